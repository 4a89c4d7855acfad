// How the simulator hears that it is to stop, or that its device is to vanish or come back, and
// that the process that started it has gone; one file per platform. POSIX: SIGINT and SIGTERM,
// SIGUSR1 and SIGUSR2, the parent watched. Windows: Ctrl-C, Ctrl-Break and a closed console.
#pragma once

namespace sim::control {

enum class Event { None, Stop, Vanish, Reappear };

// Before the line is served; false, with a message on stderr, when the events cannot be heard.
bool install();
// The next event, or None once timeoutMs have passed without one.
Event next(int timeoutMs);
bool parentGone();

} // namespace sim::control
