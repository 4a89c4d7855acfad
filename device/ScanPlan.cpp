/*
 * Checks what the operator entered for a bus scan, turns it into a plan, and answers questions
 * about that plan and its replies. A probe is known by one running index: addresses run fastest,
 * and the rates follow in the plan's order. probeAt and remainingMs split that index the same way,
 * so they must change together. Apart from checkPlan, the functions take a plan's first address to
 * be no higher than its last.
 */
#include "device/ScanPlan.h"

#include "core/NumberText.h"
#include "link/Crc16.h"
#include "link/Requests.h"
#include "measure/Readings.h"

namespace busscan {

namespace {

// Used both to build the probe and to match its reply, so that the two cannot differ.
constexpr std::uint8_t kReadFunction = 0x03;

// A field as the operator knows it: by its label.
QString field(const char* caption) {
    return QStringLiteral("“%1”").arg(QString::fromUtf8(caption));
}

const QString kNotStarted = QStringLiteral("，未开始搜索。");

// An address box: a whole number from 1 to 247, or the message naming it.
std::optional<int> readAddress(const QString& text, const QString& name, QString* problem) {
    const std::optional<long long> v = numtext::parseWhole(text.toStdString());
    if (!v) {
        *problem = QStringLiteral("%1的内容“%2”不是整数").arg(name, text) + kNotStarted;
        return std::nullopt;
    }
    if (*v < kFirstAddress || *v > kLastAddress) {
        *problem = QStringLiteral("%1的值“%2”不在 %3 到 %4 之间")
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

int probeWaitMs(int baud) {
    return replyTimeoutMs({RequestKind::ScanProbe, probeFrame(1)}, baud);
}

int probeCount(const Plan& plan) {
    return int(plan.rates.size()) * (plan.last - plan.first + 1);
}

// index must lie between 0 and probeCount - 1. With addresses 1 to 10 and two rates, index 13
// gives address 1 + 13 % 10 = 4 at rates[13 / 10], the second rate.
Probe probeAt(const Plan& plan, int index) {
    const int perRate = plan.last - plan.first + 1;
    return {std::uint8_t(plan.first + index % perRate), plan.rates[index / perRate]};
}

qint64 remainingMs(const Plan& plan, int index) {
    const int perRate = plan.last - plan.first + 1;
    qint64 ms = 0;
    for (int r = 0; r < plan.rates.size(); ++r) {
        // The probes still to come at rate r. With 10 addresses, three rates and index 13, the
        // differences -3, 7 and 17 are clamped to 0, 7 and 10.
        const int left = qBound(0, (r + 1) * perRate - index, perRate);
        ms += qint64(left) * probeWaitMs(plan.rates[r]);
    }
    return ms;
}

// The first problem found ends the check, so problem holds a single message and plan stays empty.
PlanCheck checkPlan(const QString& fromText, const QString& toText, const QList<int>& tickedRates) {
    PlanCheck check;
    const QString fromName = field("起始地址");
    const QString toName = field("结束地址");
    const std::optional<int> first = readAddress(fromText, fromName, &check.problem);
    if (!first) return check;
    const std::optional<int> last = readAddress(toText, toName, &check.problem);
    if (!last) return check;
    if (*first > *last) {
        check.problem =
            QStringLiteral("%1的值“%2”大于%3的值“%4”").arg(fromName, fromText, toName, toText) +
            kNotStarted;
        return check;
    }
    if (tickedRates.isEmpty()) {
        check.problem = QStringLiteral("%1一个也未勾选").arg(field("波特率")) + kNotStarted;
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
    // High byte first: 0x09 and 0xC4 give 2500. The inner casts keep a byte of 0x80 or more from
    // turning negative.
    return QStringLiteral("读数 ") +
           readingText(std::uint16_t(std::uint8_t(b[3]) << 8 | std::uint8_t(b[4])));
}

QString progressText(const Probe& probe, qint64 remainingMs) {
    // Rounded up, so 1 ms left still shows a second; 59001 ms becomes 60 and shows as 1 minute 0
    // seconds.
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
