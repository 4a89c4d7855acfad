// Waiting while the window goes on handling its events.
#pragma once

#include <cstdint>

// Handles window events for `durationMs` milliseconds (one pass when 0 or
// less). Between events it sleeps in the event loop rather than spinning.
// The deadline is kept on a monotonic clock, so no counter wrap can cut a
// wait short or stretch it.
void WaitMs(std::int32_t durationMs);
