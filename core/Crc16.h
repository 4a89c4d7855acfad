// MODBUS-RTU check bytes and the hexadecimal texts of frames.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>

struct CrcBytes {
    std::uint8_t low = 0; // sent first
    std::uint8_t high = 0;
};

// MODBUS CRC-16 of all the bytes given (reflected 0x8005, start 0xFFFF),
// computed bit by bit: no request covers more than 13 bytes and replies are
// checked once each, so a table would buy nothing.
std::uint16_t crc16(std::span<const std::uint8_t> bytes);

// CRC-16 of bytes 0..n of the frame.
CrcBytes Crc16(const QByteArray& frame, int n);

// Writes the CRC of bytes 0..n into bytes n+1 and n+2 (low byte first).
void appendCrc(QByteArray& frame, int n);

// Two upper-case hexadecimal digits: 10 -> "0A", 250 -> "FA".
QString FormatHex(std::uint8_t byte);

// The request text: two digits and one space per byte, so it ends in a space.
QString requestText(const QByteArray& frame);

// The reply text: one space and two digits per byte, so it begins with one.
QString replyText(const QByteArray& reply);
