// The decoders and the observation-window lines of every serial-number
// reply: search, read, read-in and write step. Byte 0 is the count the
// boxes ask for, bytes 1..8 the serial number written, the rest the reply.
#include "core/SerialReplies.h"
#include "fuzz/FuzzCheck.h"
#include "core/SerialLog.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9) return 0;
    const std::string count = std::to_string(data[0]);
    serials::SerialNumber written{};
    for (int i = 0; i < 8; ++i) written[i] = data[1 + i];
    const std::span<const std::uint8_t> reply(data + 9, size - 9);

    if (const auto counts = serials::searchCounts(reply, data[0]))
        FUZZ_REQUIRE(counts->size() == data[0] &&
                     (data[0] == 0 || reply.size() >= std::size_t(data[0]) + 3));
    const serials::ReadReply read = serials::decodeReadReply(reply, data[0]);
    FUZZ_REQUIRE(read.serials.size() <= data[0]);
    FUZZ_REQUIRE(read.serials.size() * 8 + 3 <= std::max<std::size_t>(reply.size(), 3));
    FUZZ_REQUIRE(read.begun.size() < 8);
    serials::SnReadList list;
    serials::storeRead(list, read);

    if (const auto in = serials::decodeReadInReply(reply)) FUZZ_REQUIRE(reply.size() >= 11);
    if (const auto w = serials::decodeWriteReply(reply, written)) {
        FUZZ_REQUIRE(reply.size() >= 11);
        if (w->success) FUZZ_REQUIRE(w->stored == written);
    }

    // The lines never point outside their own text.
    const auto inRange = [](const serials::LogText& log) {
        const std::size_t n = serials::textLength(log.text);
        for (const serials::LogFormat& f : log.formats) FUZZ_REQUIRE(f.from <= f.to && f.to <= n);
    };
    if (const auto log = serials::searchLog("1", "1", count, reply)) inRange(*log);
    if (const auto log = serials::readLog("1", "1", count, reply)) inRange(log->serials);
    if (const auto log = serials::readInLog("1", "1", 1, reply)) inRange(*log);
    if (const auto log = serials::writeLog("1", count, written, reply)) inRange(*log);
    return 0;
}
