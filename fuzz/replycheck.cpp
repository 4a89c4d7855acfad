// The check every reply passes before anything is decoded from it. Byte 0
// chooses the shortest whole length (1..255), byte 1 how many longer forms
// there are (0..2) and in its high bit that no more may come, bytes 2..9 are
// the request, the rest the bytes that came.
#include "core/ReplyCheck.h"
#include "core/Crc16.h"
#include "fuzz/FuzzCheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 10) return 0;
    const int shortest = data[0] ? data[0] : 1;
    const int longest = shortest + data[1] % 3;
    const QByteArray request(reinterpret_cast<const char*>(data + 2), 8);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 10), qsizetype(size - 10));
    // Data byte 1's high bit: whether more may still come.
    const bool moreMayCome = (data[1] & 0x80) == 0;
    const FoundReply found = findReply(request, bytes, shortest, longest, moreMayCome);
    const CheckedReply& r = found.reply;
    FUZZ_REQUIRE(found.strayBefore >= 0 && found.strayBefore <= bytes.size());
    // What the place at `i` holds, judged alone.
    const auto at = [&](int i) {
        return checkReply(request, bytes.mid(i, qMax(longest, kExceptionReplyLength)), shortest,
                          longest)
            .verdict;
    };
    const auto taken = [&](int i) {
        return mayBeginReply(request, bytes.mid(i, 2)) &&
               (at(i) == ReplyVerdict::Whole || at(i) == ReplyVerdict::Exception);
    };
    // The whole reply at the earliest place is taken: none before it.
    const int firstTaken = [&] {
        for (int i = 0; i < bytes.size(); ++i)
            if (taken(i)) return i;
        return int(bytes.size());
    }();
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
        FUZZ_REQUIRE(found.strayBefore == firstTaken);
        FUZZ_REQUIRE(crcMatches(r.bytes) && r.bytes.size() <= qMax(longest, 3));
        FUZZ_REQUIRE(std::uint8_t(r.bytes[1]) == std::uint8_t(request[1]));
        break;
    case ReplyVerdict::CrcError:
        // Nothing whole anywhere, and the first place that began like one.
        FUZZ_REQUIRE(firstTaken == bytes.size());
        FUZZ_REQUIRE(!crcMatches(r.bytes));
        if (!exceptionForm) FUZZ_REQUIRE(!crcRightAtAWholeLength());
        for (int i = 0; i < found.strayBefore; ++i)
            FUZZ_REQUIRE(!mayBeginReply(request, bytes.mid(i, 2)) ||
                         at(i) != ReplyVerdict::CrcError);
        break;
    case ReplyVerdict::Exception:
        FUZZ_REQUIRE(found.strayBefore == firstTaken);
        FUZZ_REQUIRE(r.bytes.size() == kExceptionReplyLength && crcMatches(r.bytes));
        FUZZ_REQUIRE(std::uint8_t(r.bytes[1]) == (std::uint8_t(request[1]) | 0x80));
        break;
    case ReplyVerdict::Incomplete:
        // Nothing whole yet; the place kept may still grow into the reply,
        // or holds a spoiled frame with such a place behind it.
        FUZZ_REQUIRE(firstTaken == bytes.size());
        for (int i = 0; i < found.strayBefore; ++i)
            FUZZ_REQUIRE(!mayBeginReply(request, bytes.mid(i, 2)));
        FUZZ_REQUIRE(from.isEmpty() || mayBeginReply(request, from.left(2)));
        if (!moreMayCome && !from.isEmpty())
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
