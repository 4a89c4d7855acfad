// The four serial-number requests: search, read, manual read-in and one
// batch-write step, each with the numbers that govern its reply.
#pragma once

#include "serials/SerialNumber.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace serials {

// Codes of the awaited reply; they select the reply handler, as in the link.
constexpr std::int16_t kOpReadIn = 2;
constexpr std::int16_t kOpSerialRead = 3;
constexpr std::int16_t kOpWriteStep = 6;
constexpr std::int16_t kOpSearch = 10;

struct SerialRequest {
    std::int16_t op = 0;
    std::vector<std::uint8_t> frame; // everything written to the port
    std::size_t shownBytes = 0;      // the request text shows this many from byte 0
    std::uint32_t expectedLen = 0;   // the most bytes one read takes: an upper bound only
    int threshold = 0;               // the receive event comes at this many waiting bytes
    std::uint32_t replyLen = 0;      // the whole reply the handler reads, check bytes included
};

// address 06 0C first 01 count CRC, then 00: nine bytes written, eight
// shown. The reply holds one count per channel after three header bytes.
SerialRequest searchRequest(std::uint8_t address, std::uint8_t firstChannel,
                            std::uint8_t channelCount);

// address 22 02 channel 00 count CRC. The reply holds `count` serial
// numbers of eight bytes after three header bytes.
SerialRequest readRequest(std::uint8_t address, std::uint8_t channel, std::uint8_t count);

// address 22 01 channel position 04 CRC. The reply holds the serial number
// identified on the channel in bytes 3 to 10.
SerialRequest readInRequest(std::uint8_t address, std::uint8_t channel, std::uint8_t position);

// address 22 0C channel position, the eight serial-number bytes, CRC over
// bytes 0 to 12. The reply holds the serial number now stored in bytes 3 to 10.
SerialRequest writeStepRequest(std::uint8_t address, std::uint8_t channel, std::uint8_t position,
                               const SerialNumber& serial);

// The read-in's reply: header, serial number, CRC.
constexpr std::uint32_t kSerialReplyLen = 13;
// The write step's: header, the serial number now stored, the position, CRC.
constexpr std::uint32_t kWriteReplyLen = 14;

// MODBUS CRC-16 of all the bytes given; the low byte is sent first.
std::uint16_t crc16(std::span<const std::uint8_t> bytes);

} // namespace serials
