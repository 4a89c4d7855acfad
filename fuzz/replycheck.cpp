// The check every reply passes before anything is decoded from it. Byte 0
// chooses the whole length (1..255), bytes 1..8 are the request, the rest
// the bytes that came.
#include "link/ReplyCheck.h"
#include "fuzz/FuzzCheck.h"
#include "link/Crc16.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9) return 0;
    const int whole = data[0] ? data[0] : 1;
    const QByteArray request(reinterpret_cast<const char*>(data + 1), 8);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 9), qsizetype(size - 9));
    const CheckedReply r = checkReply(request, bytes, whole);
    switch (r.verdict) {
    case ReplyVerdict::Whole:
        FUZZ_REQUIRE(r.bytes == bytes.left(whole) && crcMatches(r.bytes));
        break;
    case ReplyVerdict::CrcError:
        FUZZ_REQUIRE(r.bytes == bytes.left(whole) && !crcMatches(r.bytes));
        break;
    case ReplyVerdict::Exception:
        FUZZ_REQUIRE(r.bytes.size() == kExceptionReplyLength && crcMatches(r.bytes));
        FUZZ_REQUIRE(std::uint8_t(r.bytes[1]) == (std::uint8_t(request[1]) | 0x80));
        break;
    case ReplyVerdict::Incomplete:
        FUZZ_REQUIRE(bytes.size() < whole && r.bytes == bytes);
        break;
    }
    // Whatever came, the note is text and the meaning has one.
    (void)faultNote(r, whole);
    FUZZ_REQUIRE(!exceptionMeaning(r.exceptionCode).isEmpty());
    return 0;
}
