// Temperature readings: the 16-bit values of a register-read reply as the
// texts the value cells show.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// One sensor's value as a reply carries it: degrees in whole hundredths,
// or a status word.
struct Reading {
    enum class Status : std::uint8_t { Degrees, NotWired, NotIdentified };
    Status status = Status::Degrees;
    std::int32_t hundredths = 0; // for Degrees
    bool isDegrees() const { return status == Status::Degrees; }
    double degrees() const { return hundredths / 100.0; }
    bool operator==(const Reading&) const = default;
};

// 0..40000 are hundredths of a degree above 0, 40001..65534 below 0 as
// 65536 + V; 0xFFFF reads as 0; 0xBAD2 and 0xB492 are status words.
Reading decodeReading(std::uint16_t raw);
// "25.30", "-0.05", "未接线", "未识别": the status words as their Chinese
// source, as the readings log and the command line write them.
QString readingText(const Reading& reading);
inline QString readingText(std::uint16_t raw) {
    return readingText(decodeReading(raw));
}
// What a value cell shows: the same, the status words in the interface's
// language.
QString shownReadingText(const Reading& reading);

// Shorter replies are ignored altogether, their text included.
constexpr int kShortestReading = 6;

// How many of the first `count` values a reply of `length` bytes lets
// through: value k needs its two bytes and two more after them.
int valuesLetThrough(int length, int count);

// The values let through, in reply order.
QList<Reading> decodeReadingValues(const QByteArray& reply, int count);
// Their texts.
QStringList decodeReadings(const QByteArray& reply, int count);

// The whole reply to a read of `count` registers.
constexpr int readReplyLength(int count) {
    return 2 * count + 5;
}

// The read request: address, function, channel and start index as the
// register address, quantity; then the CRC.
QByteArray readRequestFrame(std::uint8_t station, std::uint8_t function, std::uint8_t channel,
                            std::uint8_t start, std::uint8_t count);
