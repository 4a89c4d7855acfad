// What the tool trusts of a reply: from the station asked (any station for
// the wildcard address), with the request's function code, as long as one
// of the whole forms its request kind gives and with its check bytes right;
// or a MODBUS exception reply from that station. Nothing else is decoded.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

enum class ReplyVerdict {
    Whole,      // the whole reply, CRC right
    Exception,  // five bytes: address, function + 0x80, code, CRC
    CrcError,   // from the station and function asked, CRC wrong at every length
    Incomplete, // shorter than the longest whole reply, and no whole reply yet
    Foreign,    // begins as no reply to the request can: another station or function
};

struct CheckedReply {
    ReplyVerdict verdict = ReplyVerdict::Incomplete;
    QByteArray bytes; // the reply's bytes: whole, exception, or what came
    std::uint8_t exceptionCode = 0;
};

constexpr int kExceptionReplyLength = 5;

// Whether the last two bytes are the CRC-16 of the bytes before them.
bool crcMatches(const QByteArray& frame);

// Whether `bytes` may begin a reply to `request`: the station asked (any,
// for a request to the wildcard address), then the request's function or
// its exception form. Fewer bytes than that may begin one.
bool mayBeginReply(const QByteArray& request, const QByteArray& bytes);

// The reply to `request` that `bytes` begins with, its whole reply being
// from `shortest` to `longest` bytes long: whole at the first of those
// lengths at which the CRC is right. Bytes past it are not part of it.
CheckedReply checkReply(const QByteArray& request, const QByteArray& bytes, int shortest,
                        int longest);

// The reply to `request` somewhere in `bytes`: noise or a fragment may come
// before it. The whole reply (or exception) at the earliest offset is
// taken, the bytes before it stray (`strayBefore` of them); with none
// whole, a place that may still grow into one is waited for (Incomplete)
// while `moreMayCome`, and otherwise the first place that began like a
// reply is judged (a CRC error). A reply of another station or function,
// CRC and all, is never taken for this one's.
struct FoundReply {
    CheckedReply reply;
    int strayBefore = 0;
};
FoundReply findReply(const QByteArray& request, const QByteArray& bytes, int shortest, int longest,
                     bool moreMayCome = true);
inline CheckedReply checkReply(const QByteArray& request, const QByteArray& bytes,
                               int wholeLength) {
    return checkReply(request, bytes, wholeLength, wholeLength);
}

// "非法数据地址" for 02, and so on: the Chinese source, as files and the
// command line keep it (translated in the context "ReplyCheck").
QString exceptionMeaning(std::uint8_t code);
// The same in the interface's language, for the screen.
QString shownExceptionMeaning(std::uint8_t code);

// The line shown under the reply text for a reply not taken, or empty;
// `wholeLength` is the longest whole reply. In the interface's language.
QString faultNote(const CheckedReply& reply, int wholeLength);
// faultNote() of bytes that cannot begin the reply, as its Chinese source,
// for the traffic record.
QString foreignNoteSource();
