// Temperature readings: the 16-bit values of a register-read reply as the
// texts the value cells show.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

// 0..40000 are hundredths of a degree above 0, 40001..65534 below 0 as
// 65536 + V; 0xFFFF reads as 0; 0xBAD2 and 0xB492 are status words.
QString readingText(std::uint16_t raw);

// Shorter replies are ignored altogether, their text included.
constexpr int kShortestReading = 6;

// How many of the first `count` values a reply of `length` bytes lets
// through: value k needs its two bytes and two more after them.
int valuesLetThrough(int length, int count);

// The texts of the values let through, in reply order.
QStringList decodeReadings(const QByteArray& reply, int count);

// The whole reply to a read of `count` registers.
constexpr int readReplyLength(int count) {
    return 2 * count + 5;
}

// The read request: address, function, channel and start index as the
// register address, quantity; then the CRC.
QByteArray readRequestFrame(std::uint8_t station, std::uint8_t function, std::uint8_t channel,
                            std::uint8_t start, std::uint8_t count);
