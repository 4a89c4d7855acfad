/*
 * Turns the scan dialog's texts into a Plan, gives that plan's probes their order and judges what
 * a probe brought back. checkPlan comes first; probeCount, probeAt and remainingMs then share one
 * numbering from 0, in which the address runs fastest and the rate slowest, so the three have to
 * change together. No state is kept here: the caller holds the plan and the index.
 */
#include "core/ScanPlan.h"

#include "core/NumberText.h"
#include "core/ShownField.h"
#include "core/Crc16.h"
#include "core/Requests.h"
#include "core/Readings.h"

#include <QCoreApplication>

namespace busscan {

namespace {

constexpr std::uint8_t kReadFunction = 0x03;

// A field as the operator knows it: by its label, as the scan window shows
// it (the labels are translated there).
QString field(const char* caption) {
    return QCoreApplication::translate("ScanPlan", "“%1”")
        .arg(QCoreApplication::translate("ScanWindow", caption));
}

// An address box: a whole number from 1 to 247, or the message naming it.
std::optional<int> readAddress(const QString& text, const QString& name, QString* problem) {
    const std::optional<long long> v = numtext::parseWhole(text.toStdString());
    if (!v) {
        *problem = QCoreApplication::translate("ScanPlan", "%1的内容“%2”不是整数，未开始搜索。")
                       .arg(name, shown::field(text));
        return std::nullopt;
    }
    if (*v < kFirstAddress || *v > kLastAddress) {
        *problem =
            QCoreApplication::translate("ScanPlan", "%1的值“%2”不在 %3 到 %4 之间，未开始搜索。")
                .arg(name, shown::field(text), QString::number(kFirstAddress),
                     QString::number(kLastAddress));
        return std::nullopt;
    }
    return int(*v);
}

} // namespace

QByteArray probeFrame(std::uint8_t address) {
    return readRequestFrame(address, kReadFunction, 1, 1, 1);
}

// Address 1 stands in for the whole range, so remainingMs needs one wait per rate and not one per
// address.
int probeWaitMs(int baud) {
    return replyTimeoutMs({RequestKind::ScanProbe, probeFrame(1)}, baud);
}

// Both ends of the range count: 1 to 247 at four rates gives 247 * 4 = 988 probes.
int probeCount(const Plan& plan) {
    return int(plan.rates.size()) * (plan.last - plan.first + 1);
}

// `index` has to lie between 0 and probeCount - 1. With addresses 5 to 7 and the rates 4800 and
// 9600, index 4 gives address 5 + 4 % 3 = 6 at rates[4 / 3], which is 9600.
Probe probeAt(const Plan& plan, int index) {
    const int perRate = plan.last - plan.first + 1;
    return {std::uint8_t(plan.first + index % perRate), plan.rates[index / perRate]};
}

qint64 remainingMs(const Plan& plan, int index) {
    const int perRate = plan.last - plan.first + 1;
    qint64 ms = 0;
    for (int r = 0; r < plan.rates.size(); ++r) {
        // (r + 1) * perRate is the index just past rate r's probes; the bounds give 0 for a rate
        // already done and perRate for one not begun. With three addresses, two rates and index 4,
        // the first rate's 3 - 4 is held at 0 and the second has 6 - 4 = 2 left.
        const int left = qBound(0, (r + 1) * perRate - index, perRate);
        ms += qint64(left) * probeWaitMs(plan.rates[r]);
    }
    return ms;
}

// The first check that fails sets the message and leaves `plan` unset. A plan that is returned has
// at least one address and one rate, and probeAt's division by the number of addresses relies on
// that.
PlanCheck checkPlan(const QString& fromText, const QString& toText, const QList<int>& tickedRates) {
    PlanCheck check;
    const QString fromName = field(QT_TRANSLATE_NOOP("ScanWindow", "起始地址"));
    const QString toName = field(QT_TRANSLATE_NOOP("ScanWindow", "结束地址"));
    const std::optional<int> first = readAddress(fromText, fromName, &check.problem);
    if (!first) return check;
    const std::optional<int> last = readAddress(toText, toName, &check.problem);
    if (!last) return check;
    if (*first > *last) {
        check.problem =
            QCoreApplication::translate("ScanPlan", "%1的值“%2”大于%3的值“%4”，未开始搜索。")
                .arg(fromName, shown::field(fromText), toName, shown::field(toText));
        return check;
    }
    if (tickedRates.isEmpty()) {
        check.problem = QCoreApplication::translate("ScanPlan", "%1一个也未勾选，未开始搜索。")
                            .arg(field(QT_TRANSLATE_NOOP("ScanWindow", "波特率")));
        return check;
    }
    check.plan = Plan{*first, *last, tickedRates};
    return check;
}

std::optional<QString> answerText(std::uint8_t address, const CheckedReply& reply) {
    if (reply.verdict == ReplyVerdict::Exception)
        return QCoreApplication::translate("ScanPlan", "异常应答 %1：%2")
            .arg(FormatHex(reply.exceptionCode), shownExceptionMeaning(reply.exceptionCode));
    if (reply.verdict != ReplyVerdict::Whole) return std::nullopt;
    const QByteArray& b = reply.bytes;
    // A whole frame of another address or function is no answer from this one.
    if (std::uint8_t(b[0]) != address || std::uint8_t(b[1]) != kReadFunction) return std::nullopt;
    // The value comes high byte first: 0x01 and 0x2C give 0x012C = 300. Each byte passes through
    // uint8_t because a plain char may be signed, and a negative one would fill the upper bits.
    return QCoreApplication::translate("ScanPlan", "读数 %1")
        .arg(shownReadingText(
            decodeReading(std::uint16_t(std::uint8_t(b[3]) << 8 | std::uint8_t(b[4])))));
}

QString progressText(const Probe& probe, qint64 remainingMs) {
    // Rounded up, so 0 seconds appears only when no wait is left: 60001 ms becomes 61 seconds,
    // shown as 1 minute 1 second.
    const qint64 seconds = (remainingMs + 999) / 1000;
    if (seconds >= 60)
        return QCoreApplication::translate("ScanPlan", "地址 %1，%2 bps，剩余约 %3 分 %4 秒")
            .arg(QString::number(probe.address), QString::number(probe.baud),
                 QString::number(seconds / 60), QString::number(seconds % 60));
    return QCoreApplication::translate("ScanPlan", "地址 %1，%2 bps，剩余约 %3 秒")
        .arg(QString::number(probe.address), QString::number(probe.baud), QString::number(seconds));
}

} // namespace busscan
