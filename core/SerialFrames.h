// The four serial-number requests: search, read, manual read-in and one
// batch-write step. How each reply is awaited comes from the table of
// request kinds (core/Requests.h).
#pragma once

#include "core/RequestKind.h"
#include "core/SerialNumber.h"

#include <cstdint>
#include <vector>

namespace serials {

struct SerialRequest {
    RequestKind kind = RequestKind::Search;
    std::vector<std::uint8_t> frame; // everything written to the port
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

} // namespace serials
