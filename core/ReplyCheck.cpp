#include "core/ReplyCheck.h"

#include "core/Crc16.h"
#include "core/Requests.h"

#include <QCoreApplication>

#include <optional>

namespace {

struct ExceptionText {
    std::uint8_t code;
    const char* meaning;
};

const ExceptionText kExceptions[] = {
    {0x01, QT_TRANSLATE_NOOP("ReplyCheck", "非法功能")},
    {0x02, QT_TRANSLATE_NOOP("ReplyCheck", "非法数据地址")},
    {0x03, QT_TRANSLATE_NOOP("ReplyCheck", "非法数据值")},
    {0x04, QT_TRANSLATE_NOOP("ReplyCheck", "从站设备故障")},
    {0x05, QT_TRANSLATE_NOOP("ReplyCheck", "已确认，正在处理")},
    {0x06, QT_TRANSLATE_NOOP("ReplyCheck", "从站设备忙")},
    {0x08, QT_TRANSLATE_NOOP("ReplyCheck", "存储奇偶校验错误")},
    {0x0A, QT_TRANSLATE_NOOP("ReplyCheck", "网关路径不可用")},
    {0x0B, QT_TRANSLATE_NOOP("ReplyCheck", "网关目标设备无响应")},
};
const char* const kUnknownException = QT_TRANSLATE_NOOP("ReplyCheck", "未知异常码");
const char* const kForeignNote =
    QT_TRANSLATE_NOOP("ReplyCheck", "不是本请求的应答（站号或功能码不符），未采用");

const char* meaningSource(std::uint8_t code) {
    for (const ExceptionText& e : kExceptions)
        if (e.code == code) return e.meaning;
    return kUnknownException;
}

std::uint8_t at(const QByteArray& b, int i) {
    return static_cast<std::uint8_t>(b[i]);
}

} // namespace

bool crcMatches(const QByteArray& frame) {
    const int n = int(frame.size());
    if (n < 3) return false;
    const CrcBytes crc = Crc16(frame, n - 3);
    return at(frame, n - 2) == crc.low && at(frame, n - 1) == crc.high;
}

bool mayBeginReply(const QByteArray& request, const QByteArray& bytes) {
    if (request.size() < 2) return false;
    const std::uint8_t station = at(request, 0);
    if (!bytes.isEmpty() && station != kWildcardAddress && at(bytes, 0) != station) return false;
    if (bytes.size() < 2) return true;
    const std::uint8_t function = at(request, 1);
    return at(bytes, 1) == function || at(bytes, 1) == (function | 0x80);
}

CheckedReply checkReply(const QByteArray& request, const QByteArray& bytes, int shortest,
                        int longest) {
    CheckedReply r;
    const int n = int(bytes.size());
    if (!mayBeginReply(request, bytes)) {
        r.verdict = ReplyVerdict::Foreign;
        r.bytes = bytes;
        return r;
    }
    if (n >= 2 && at(bytes, 1) != at(request, 1)) {
        // The exception form: address, function + 0x80, code, CRC.
        r.bytes = bytes.left(kExceptionReplyLength);
        if (n < kExceptionReplyLength) {
            r.verdict = ReplyVerdict::Incomplete;
        } else if (crcMatches(r.bytes)) {
            r.verdict = ReplyVerdict::Exception;
            r.exceptionCode = at(bytes, 2);
        } else {
            r.verdict = ReplyVerdict::CrcError;
        }
        return r;
    }
    shortest = qMax(shortest, 3);
    longest = qMax(longest, shortest);
    for (int len = shortest; len <= qMin(longest, n); ++len) {
        if (crcMatches(bytes.left(len))) {
            r.verdict = ReplyVerdict::Whole;
            r.bytes = bytes.left(len);
            return r;
        }
    }
    if (n < longest) {
        r.verdict = ReplyVerdict::Incomplete;
        r.bytes = bytes;
        return r;
    }
    r.verdict = ReplyVerdict::CrcError;
    r.bytes = bytes.left(longest);
    return r;
}

namespace {

// mayBeginReply() of the bytes from `start` on, without copying them.
bool mayBeginAt(const QByteArray& request, const QByteArray& bytes, int start) {
    if (request.size() < 2) return false;
    const std::uint8_t station = at(request, 0);
    if (station != kWildcardAddress && at(bytes, start) != station) return false;
    if (start + 1 >= bytes.size()) return true;
    const std::uint8_t function = at(request, 1);
    return at(bytes, start + 1) == function || at(bytes, start + 1) == (function | 0x80);
}

} // namespace

FoundReply findReply(const QByteArray& request, const QByteArray& bytes, int shortest, int longest,
                     bool moreMayCome) {
    // Noise or a fragment may come before the reply: the whole reply (or
    // exception) at the earliest offset wins, and what comes before it is
    // stray. Where none is whole yet, a place that may still become one
    // is waited for; only when none can is the first place judged spoiled.
    FoundReply found;
    std::optional<FoundReply> firstSpoiled;
    std::optional<FoundReply> firstBegun;
    std::optional<FoundReply> begunWithFunction;
    // A whole reply is at most this long: no need to copy more of a flood.
    const int most = qMax(qMax(longest, shortest), kExceptionReplyLength);
    for (int start = 0; start < bytes.size(); ++start) {
        if (!mayBeginAt(request, bytes, start)) continue;
        FoundReply here{checkReply(request, bytes.mid(start, most), shortest, longest), start};
        switch (here.reply.verdict) {
        case ReplyVerdict::Whole:
        case ReplyVerdict::Exception:
            return here;
        case ReplyVerdict::Incomplete:
            if (!firstBegun) firstBegun = here;
            // Station and function seen: something a spoiled frame before
            // it waits for. A last lone byte is no such evidence (for the
            // wildcard address, every byte may be a station).
            if (!begunWithFunction && bytes.size() - start >= 2) begunWithFunction = here;
            break;
        case ReplyVerdict::CrcError:
        case ReplyVerdict::Foreign:
            if (!firstSpoiled) firstSpoiled = here;
            break;
        }
    }
    if (firstSpoiled) {
        if (!moreMayCome || !begunWithFunction) return *firstSpoiled;
        // The spoiled frame is kept where it is, judged once no more may
        // come: the place behind it may still grow into the whole reply.
        FoundReply waiting = *begunWithFunction;
        if (firstSpoiled->strayBefore < waiting.strayBefore) {
            waiting.reply.bytes = bytes.mid(firstSpoiled->strayBefore);
            waiting.strayBefore = firstSpoiled->strayBefore;
        }
        return waiting;
    }
    if (firstBegun) return *firstBegun;
    found.strayBefore = int(bytes.size());
    return found; // nothing yet that may begin a reply
}

QString exceptionMeaning(std::uint8_t code) {
    return QString::fromUtf8(meaningSource(code));
}

QString shownExceptionMeaning(std::uint8_t code) {
    return QCoreApplication::translate("ReplyCheck", meaningSource(code));
}

QString foreignNoteSource() {
    return QString::fromUtf8(kForeignNote);
}

QString faultNote(const CheckedReply& reply, int wholeLength) {
    switch (reply.verdict) {
    case ReplyVerdict::Whole:
        return {};
    case ReplyVerdict::Exception:
        return QCoreApplication::translate("ReplyCheck", "异常应答 %1：%2，未采用")
            .arg(FormatHex(reply.exceptionCode), shownExceptionMeaning(reply.exceptionCode));
    case ReplyVerdict::CrcError:
        return QCoreApplication::translate("ReplyCheck", "CRC 校验错误，未采用");
    case ReplyVerdict::Incomplete:
        return QCoreApplication::translate("ReplyCheck",
                                           "应答不完整：收到 %1 字节，应为 %2 字节，未采用")
            .arg(reply.bytes.size())
            .arg(wholeLength);
    case ReplyVerdict::Foreign:
        return QCoreApplication::translate("ReplyCheck", kForeignNote);
    }
    return {};
}
