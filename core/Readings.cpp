#include "core/Readings.h"

#include "core/Requests.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

const char* const kNotWired = QT_TRANSLATE_NOOP("Readings", "未接线");
const char* const kNotIdentified = QT_TRANSLATE_NOOP("Readings", "未识别");

} // namespace

Reading decodeReading(std::uint16_t raw) {
    int v;
    if (raw == 0xFFFF)
        v = 0;
    else if (raw > 40000)
        v = int(raw) - 65536;
    else
        v = raw;
    if (v == -17710) return {Reading::Status::NotWired, 0};
    if (v == -19310) return {Reading::Status::NotIdentified, 0};
    return {Reading::Status::Degrees, v};
}

QString readingText(const Reading& reading) {
    switch (reading.status) {
    case Reading::Status::NotWired:
        return QString::fromUtf8(kNotWired);
    case Reading::Status::NotIdentified:
        return QString::fromUtf8(kNotIdentified);
    case Reading::Status::Degrees:
        break;
    }
    const int v = reading.hundredths;
    // Whole hundredths, so the text is exact: no floating point involved.
    // Written backwards into a small buffer: this runs for every value.
    char buf[8];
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

QString shownReadingText(const Reading& reading) {
    switch (reading.status) {
    case Reading::Status::NotWired:
        return QCoreApplication::translate("Readings", kNotWired);
    case Reading::Status::NotIdentified:
        return QCoreApplication::translate("Readings", kNotIdentified);
    case Reading::Status::Degrees:
        break;
    }
    return readingText(reading);
}

int valuesLetThrough(int length, int count) {
    if (length < kShortestReading || count <= 0) return 0;
    return std::min(count, (length - 5) / 2);
}

QList<Reading> decodeReadingValues(const QByteArray& reply, int count) {
    const int n = valuesLetThrough(int(reply.size()), count);
    QList<Reading> values;
    values.reserve(n);
    for (int k = 0; k < n; ++k) {
        const int i = 3 + 2 * k;
        values << decodeReading(
            std::uint16_t(std::uint8_t(reply[i]) << 8 | std::uint8_t(reply[i + 1])));
    }
    return values;
}

QStringList decodeReadings(const QByteArray& reply, int count) {
    QStringList texts;
    for (const Reading& r : decodeReadingValues(reply, count)) texts << readingText(r);
    return texts;
}

QByteArray readRequestFrame(std::uint8_t station, std::uint8_t function, std::uint8_t channel,
                            std::uint8_t start, std::uint8_t count) {
    return frameWithCrc({station, function, channel, start, 0x00, count});
}
