// What the tool trusts of a reply: the whole reply its request kind gives,
// with its check bytes right, or a MODBUS exception reply from the address
// asked. Nothing else is decoded.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

enum class ReplyVerdict {
    Whole,      // the whole reply, CRC right
    Exception,  // five bytes: address, function + 0x80, code, CRC
    CrcError,   // as long as the longest whole reply, CRC wrong at every length
    Incomplete, // shorter than that, and no whole reply yet
};

struct CheckedReply {
    ReplyVerdict verdict = ReplyVerdict::Incomplete;
    QByteArray bytes; // the reply's bytes: whole, exception, or what came
    std::uint8_t exceptionCode = 0;
};

constexpr int kExceptionReplyLength = 5;

// Whether the last two bytes are the CRC-16 of the bytes before them.
bool crcMatches(const QByteArray& frame);

// Whether `bytes` begins with an exception reply to `request`: its address
// (any, for a request to the wildcard address), its function with the top
// bit set, a code, and a right CRC.
bool startsWithException(const QByteArray& request, const QByteArray& bytes);

// The reply to `request` that `bytes` holds, its whole reply being from
// `shortest` to `longest` bytes long: whole at the first of those lengths
// at which the CRC is right. Bytes past it are not part of it.
CheckedReply checkReply(const QByteArray& request, const QByteArray& bytes, int shortest,
                        int longest);
inline CheckedReply checkReply(const QByteArray& request, const QByteArray& bytes,
                               int wholeLength) {
    return checkReply(request, bytes, wholeLength, wholeLength);
}

// "非法数据地址" for 02, and so on.
QString exceptionMeaning(std::uint8_t code);

// The line shown under the reply text for a reply not taken, or empty;
// `wholeLength` is the longest whole reply.
QString faultNote(const CheckedReply& reply, int wholeLength);
