// Waiting while the window goes on handling its events.
#pragma once

#include <cstdint>

// Milliseconds since the program started, wrapping after 2^32 ms.
std::uint32_t tickCount();

// True once `durationMs` have passed since `start`; the difference is taken
// modulo 2^32 so a wait across the counter's wrap lasts the requested time.
constexpr bool waitIsOver(std::uint32_t start, std::uint32_t now, std::int32_t durationMs) {
    return durationMs <= 0 ||
           static_cast<std::uint32_t>(now - start) >= static_cast<std::uint32_t>(durationMs);
}

// Handles window events for `durationMs` milliseconds (one pass when 0 or
// less). Between events it sleeps in the event loop rather than spinning.
void WaitMs(std::int32_t durationMs);

// Test seam: shifts tickCount() so a wait can be made to span the wrap.
void setTickOffsetForTest(std::uint32_t offset);
