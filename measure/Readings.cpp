/*
 * Turns the registers of a reply into cell texts and builds the request that asks for them.
 * decodeReadings takes the count from valuesLetThrough, which keeps its byte access inside the
 * reply, and passes each value to readingText.
 */
#include "measure/Readings.h"

#include "link/Requests.h"

#include <algorithm>

QString readingText(std::uint16_t raw) {
    int v;
    if (raw == 0xFFFF)
        v = 0;
    else if (raw > 40000)
        v = int(raw) - 65536;
    else
        v = raw;
    if (v == -17710) return QStringLiteral("未接线");
    if (v == -19310) return QStringLiteral("未识别");
    // Whole hundredths, so the text is exact: no floating point involved.
    // Written backwards into a small buffer: this runs for every value.
    char buf[8];
    // The longest text is "-255.35", seven characters, so eight are enough. 65486 becomes -50 and
    // is written "-0.50".
    char* p = buf + sizeof buf;
    unsigned m = unsigned(v < 0 ? -v : v);
    *--p = char('0' + m % 10);
    *--p = char('0' + m / 10 % 10);
    *--p = '.';
    m /= 100;
    do *--p = char('0' + m % 10);
    while (m /= 10);
    if (v < 0) *--p = '-';
    return QString::fromLatin1(p, buf + sizeof buf - p);
}

int valuesLetThrough(int length, int count) {
    if (length < kShortestReading || count <= 0) return 0;
    // Nine bytes let two values through, however many were asked for; six bytes let none through.
    return std::min(count, (length - 5) / 2);
}

QStringList decodeReadings(const QByteArray& reply, int count) {
    const int n = valuesLetThrough(int(reply.size()), count);
    QStringList texts;
    texts.reserve(n);
    for (int k = 0; k < n; ++k) {
        const int i = 3 + 2 * k;
        // The high byte comes first. Without the unsigned casts a byte of 0x80 or more would be
        // sign-extended and spoil the value.
        const auto raw = std::uint16_t(std::uint8_t(reply[i]) << 8 | std::uint8_t(reply[i + 1]));
        texts << readingText(raw);
    }
    return texts;
}

QByteArray readRequestFrame(std::uint8_t station, std::uint8_t function, std::uint8_t channel,
                            std::uint8_t start, std::uint8_t count) {
    return frameWithCrc({station, function, channel, start, 0x00, count});
}
