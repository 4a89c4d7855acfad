/*
 * Checks the scan dialog's fields into a plan, derives each probe from one running index, and
 * sends the probes singly over the link. start() saves the port's rate, holds the line and arms a
 * single-shot timer; each step() makes one exchange, reports what answered and arms the timer
 * again. Every end of a started scan goes through finish(), which restores the rate and releases
 * the line. m_next is both the index of the next probe and the count of those sent, so progress
 * and remaining time follow from it.
 */
#include "device/BusScan.h"

#include "core/NumberText.h"
#include "link/Crc16.h"
#include "link/Link.h"
#include "link/Requests.h"
#include "measure/Readings.h"

namespace busscan {

namespace {

// Six bytes and a two-byte CRC; it counts only towards the wait, so it must follow the frame that
// probeFrame builds.
constexpr int kProbeRequestLength = 8;
constexpr std::uint8_t kReadFunction = 0x03;

// A request that was written just before the scan took the line gets this
// long to be answered and handled as usual before the first probe.
constexpr int kSettleMs = kAllowanceMs;

QString field(const char* caption, const char* name) {
    return QStringLiteral("“%1”（%2）").arg(QString::fromUtf8(caption), QString::fromUtf8(name));
}

const QString kNotStarted = QStringLiteral("，未开始搜索。");

// An address box: a whole number from 1 to 247, or the message naming it.
std::optional<int> readAddress(const QString& text, const QString& name, QString* problem) {
    // Kept as long long until the range check has passed, so that the conversion to int cannot
    // change the number.
    const std::optional<long long> v = numtext::parseWhole(text.toStdString());
    if (!v) {
        *problem = QStringLiteral("%1 的内容“%2”不是整数").arg(name, text) + kNotStarted;
        return std::nullopt;
    }
    if (*v < kFirstAddress || *v > kLastAddress) {
        *problem = QStringLiteral("%1 的值“%2”不在 %3 到 %4 之间")
                       .arg(name, text)
                       .arg(kFirstAddress)
                       .arg(kLastAddress) +
                   kNotStarted;
        return std::nullopt;
    }
    return int(*v);
}

} // namespace

QByteArray probeFrame(std::uint8_t address) {
    return readRequestFrame(address, kReadFunction, 1, 1, 1);
}

// Request and reply are timed together as 8 + 7 = 15 bytes at this rate, then the allowance is
// added.
int probeWaitMs(int baud) {
    return lineTimeMs(kProbeRequestLength + kProbeReplyLength, baud) + kAllowanceMs;
}

// Both ends count: 1 to 247 at two rates gives 494 probes. Without a rate the result is 0, which
// start() refuses.
int probeCount(const Plan& plan) {
    return int(plan.rates.size()) * (plan.last - plan.first + 1);
}

// The remainder picks the address, the quotient the rate: with addresses 1 to 10 at 4800 and 9600,
// index 13 is address 4 at 9600. The index must lie below probeCount(), as nothing is checked
// here.
Probe probeAt(const Plan& plan, int index) {
    const int perRate = plan.last - plan.first + 1;
    return {std::uint8_t(plan.first + index % perRate), plan.rates[index / perRate]};
}

qint64 remainingMs(const Plan& plan, int index) {
    const int perRate = plan.last - plan.first + 1;
    qint64 ms = 0;
    for (int r = 0; r < plan.rates.size(); ++r) {
        // Probes still to come at this rate, clamped between none and a full round. With 10
        // addresses, two rates and index 13, the first rate gives -3, so 0, and the second gives
        // 7.
        const int left = qBound(0, (r + 1) * perRate - index, perRate);
        ms += qint64(left) * probeWaitMs(plan.rates[r]);
    }
    return ms;
}

PlanCheck checkPlan(const QString& fromText, const QString& toText, const QList<int>& tickedRates) {
    PlanCheck check;
    const QString fromName = field("起始地址", "txtScanFrom");
    const QString toName = field("结束地址", "txtScanTo");
    const std::optional<int> first = readAddress(fromText, fromName, &check.problem);
    if (!first) return check;
    const std::optional<int> last = readAddress(toText, toName, &check.problem);
    if (!last) return check;
    // Equal addresses pass and make a scan of a single address.
    if (*first > *last) {
        check.problem =
            QStringLiteral("%1 的值“%2”大于 %3 的值“%4”").arg(fromName, fromText, toName, toText) +
            kNotStarted;
        return check;
    }
    if (tickedRates.isEmpty()) {
        check.problem =
            QStringLiteral("%1 一个也未勾选").arg(field("波特率", "chkScan4800 至 chkScan19200")) +
            kNotStarted;
        return check;
    }
    check.plan = Plan{*first, *last, tickedRates};
    return check;
}

std::optional<QString> answerText(std::uint8_t address, const CheckedReply& reply) {
    if (reply.verdict == ReplyVerdict::Exception)
        return QStringLiteral("异常应答 %1：%2")
            .arg(FormatHex(reply.exceptionCode), exceptionMeaning(reply.exceptionCode));
    if (reply.verdict != ReplyVerdict::Whole) return std::nullopt;
    const QByteArray& b = reply.bytes;
    // A whole frame of another address or function is no answer from this one.
    if (std::uint8_t(b[0]) != address || std::uint8_t(b[1]) != kReadFunction) return std::nullopt;
    // The value comes high byte first, so 01 2C is 300. The casts to unsigned keep a byte of 80 or
    // above from spreading its sign over the other one.
    return QStringLiteral("读数 ") +
           readingText(std::uint16_t(std::uint8_t(b[3]) << 8 | std::uint8_t(b[4])));
}

QString progressText(const Probe& probe, qint64 remainingMs) {
    // Rounded up, so the last part of a second still shows as 1: 61500 ms becomes 62 s, shown as 1
    // minute 2 seconds.
    const qint64 seconds = (remainingMs + 999) / 1000;
    const QString left = seconds >= 60
                             ? QStringLiteral("%1 分 %2 秒").arg(seconds / 60).arg(seconds % 60)
                             : QStringLiteral("%1 秒").arg(seconds);
    return QStringLiteral("地址 %1，%2 bps，剩余约 %3")
        .arg(probe.address)
        .arg(probe.baud)
        .arg(left);
}

} // namespace busscan

BusScanner::BusScanner(Link& link, QObject* parent) : QObject(parent), m_link(link) {
    // Single-shot, so no further step comes due until step() has finished its exchange and armed
    // the timer itself.
    m_stepTimer.setSingleShot(true);
    connect(&m_stepTimer, &QTimer::timeout, this, &BusScanner::step);
}

void BusScanner::setHoldOff(std::function<void(bool)> holdOff) {
    m_holdOff = std::move(holdOff);
}

bool BusScanner::portOpen() const {
    return m_link.portOpen();
}

bool BusScanner::start(const busscan::Plan& plan) {
    // Tested before any member changes, so a refused call leaves a running scan as it was.
    if (m_running || !m_link.portOpen() || busscan::probeCount(plan) <= 0) return false;
    m_plan = plan;
    m_next = 0;
    m_stopAsked = false;
    m_running = true;
    // Must be read before the first step changes the rate, as finish() sets the port back to it.
    m_savedBaud = m_link.baudRate();
    if (m_holdOff) m_holdOff(true);
    m_link.holdLine(true);
    m_stepTimer.start(busscan::kSettleMs);
    return true;
}

void BusScanner::stop() {
    if (!m_running) return;
    // With a probe under way the flag is all that is set, and the next step() ends the scan.
    m_stopAsked = true;
    // Between probes nothing is under way: end now.
    if (m_stepTimer.isActive()) {
        m_stepTimer.stop();
        finish(End::Stopped);
    }
}

void BusScanner::step() {
    // A stop is looked at first, so one asked during the last probe ends the scan as Stopped
    // although all probes were sent.
    if (m_stopAsked) return finish(End::Stopped);
    if (!m_link.portOpen()) return finish(End::PortClosed);
    const int total = busscan::probeCount(m_plan);
    if (m_next >= total) return finish(End::Completed);

    const busscan::Probe probe = busscan::probeAt(m_plan, m_next);
    if (m_link.baudRate() != probe.baud) m_link.setBaudRate(probe.baud);
    emit probing(m_next, total, probe, busscan::remainingMs(m_plan, m_next));
    const QByteArray request = busscan::probeFrame(probe.address);
    const Link::Exchange e =
        m_link.exchange(request, busscan::kProbeReplyLength, busscan::probeWaitMs(probe.baud));
    // A probe that could not be written is not counted in the number finished() reports.
    if (!e.written) return finish(End::PortClosed);
    ++m_next;
    if (const std::optional<QString> answer = busscan::answerText(probe.address, e.reply))
        emit found({probe.address, probe.baud, e.replyMs, *answer});
    // The next probe from the event loop, so that a stop or a close asked
    // meanwhile is seen first.
    m_stepTimer.start(0);
}

void BusScanner::finish(End end) {
    m_link.setBaudRate(m_savedBaud);
    m_link.holdLine(false);
    // Cleared before the callback and the signal, so that a slot of finished() can start another
    // scan at once.
    m_running = false;
    if (m_holdOff) m_holdOff(false);
    emit finished(end, m_next);
}
