// The reading decoder on any reply: byte 0 is the count the caller passes
// (the sensors per channel), the rest the reply.
#include "core/Readings.h"
#include "fuzz/FuzzCheck.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int count = data[0];
    const QByteArray reply(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const int length = int(reply.size());

    const int n = valuesLetThrough(length, count);
    FUZZ_REQUIRE(n >= 0 && n <= count);
    FUZZ_REQUIRE(length < kShortestReading ? n == 0 : n == std::min(count, (length - 5) / 2));
    // Value k is let through only with its two bytes and two more after them.
    if (n > 0) FUZZ_REQUIRE(3 + 2 * (n - 1) + 3 <= length - 1);

    const QStringList texts = decodeReadings(reply, count);
    FUZZ_REQUIRE(texts.size() == n);
    for (int k = 0; k < n; ++k) {
        const int raw = std::uint8_t(reply[3 + 2 * k]) << 8 | std::uint8_t(reply[4 + 2 * k]);
        const QString& t = texts[k];
        if (raw == 0xBAD2) {
            FUZZ_REQUIRE(t == QStringLiteral("未接线"));
            continue;
        }
        if (raw == 0xB492) {
            FUZZ_REQUIRE(t == QStringLiteral("未识别"));
            continue;
        }
        // "#0.00" of whole hundredths.
        const int v = raw == 0xFFFF ? 0 : raw > 40000 ? raw - 65536 : raw;
        const int m = v < 0 ? -v : v;
        FUZZ_REQUIRE(t == QString::asprintf("%s%d.%02d", v < 0 ? "-" : "", m / 100, m % 100));
    }
    return 0;
}
