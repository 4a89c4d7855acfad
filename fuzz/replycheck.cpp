// The check every reply passes before anything is decoded from it. Byte 0
// chooses the shortest whole length (1..255), byte 1 how many longer forms
// there are (0..2), bytes 2..9 are the request, the rest the bytes that came.
#include "core/ReplyCheck.h"
#include "fuzz/FuzzCheck.h"
#include "core/Crc16.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 10) return 0;
    const int shortest = data[0] ? data[0] : 1;
    const int longest = shortest + data[1] % 3;
    const QByteArray request(reinterpret_cast<const char*>(data + 2), 8);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 10), qsizetype(size - 10));
    const FoundReply found = findReply(request, bytes, shortest, longest);
    const CheckedReply& r = found.reply;
    // Nothing before the reply could have begun one.
    FUZZ_REQUIRE(found.strayBefore >= 0 && found.strayBefore <= bytes.size());
    for (int i = 0; i < found.strayBefore; ++i)
        FUZZ_REQUIRE(!mayBeginReply(request, bytes.mid(i, 2)));
    const QByteArray from = bytes.mid(found.strayBefore);
    if (r.verdict != ReplyVerdict::Incomplete || !r.bytes.isEmpty())
        FUZZ_REQUIRE(from.startsWith(r.bytes) && mayBeginReply(request, r.bytes.left(2)));
    const auto crcRightAtAWholeLength = [&] {
        for (int len = qMax(shortest, 3); len <= qMin<int>(longest, from.size()); ++len)
            if (crcMatches(from.left(len))) return true;
        return false;
    };
    const bool exceptionForm = from.size() >= 2 && from[1] != request[1];
    switch (r.verdict) {
    case ReplyVerdict::Whole:
        FUZZ_REQUIRE(crcMatches(r.bytes) && r.bytes.size() <= qMax(longest, 3));
        FUZZ_REQUIRE(std::uint8_t(r.bytes[1]) == std::uint8_t(request[1]));
        break;
    case ReplyVerdict::CrcError:
        FUZZ_REQUIRE(!crcMatches(r.bytes));
        if (!exceptionForm) FUZZ_REQUIRE(!crcRightAtAWholeLength());
        break;
    case ReplyVerdict::Exception:
        FUZZ_REQUIRE(r.bytes.size() == kExceptionReplyLength && crcMatches(r.bytes));
        FUZZ_REQUIRE(std::uint8_t(r.bytes[1]) == (std::uint8_t(request[1]) | 0x80));
        break;
    case ReplyVerdict::Incomplete:
        FUZZ_REQUIRE(from.size() < (exceptionForm ? kExceptionReplyLength : qMax(longest, 3)));
        break;
    case ReplyVerdict::Foreign:
        FUZZ_REQUIRE(false); // skipped as stray, never handed back
        break;
    }
    // Whatever came, the note is text and the meaning has one.
    (void)faultNote(r, longest);
    FUZZ_REQUIRE(!exceptionMeaning(r.exceptionCode).isEmpty());
    return 0;
}
