#include "link/FineTimer.h"

#include <QSocketNotifier>

// No timer the event loop watches finer than a millisecond: never usable,
// so the clock arms its millisecond timer, rounded up, in its place.
FineTimer::FineTimer(ClockTimer&) {}

FineTimer::~FineTimer() = default;

void FineTimer::start(qint64) {}

void FineTimer::stop() {}
