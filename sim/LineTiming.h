// How long bytes and silences last on a serial line of 8N1 frames, as a module's UART sees it.
#pragma once

#include <chrono>

namespace sim {

// One character: a start bit, eight data bits and a stop bit.
constexpr std::chrono::nanoseconds byteTime(int baud) {
    return std::chrono::nanoseconds(10'000'000'000LL / (baud > 0 ? baud : 1));
}

// The silence MODBUS-RTU wants before a frame: 3.5 characters, and a fixed 1.75 ms above
// 19200 baud, where 3.5 characters would be shorter than a UART's timers can tell.
constexpr std::chrono::nanoseconds frameSilence(int baud) {
    if (baud > 19200) return std::chrono::microseconds(1750);
    return std::chrono::nanoseconds(35'000'000'000LL / (baud > 0 ? baud : 1));
}

} // namespace sim
