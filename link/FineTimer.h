// A timer to the microsecond: Qt's timers count whole milliseconds, and a
// silence of 1.8 ms rounded to 2 or 3 costs a fast cycle a fifth of its
// rate. On Linux a timerfd the event loop watches (FineTimer_posix.cpp);
// on Windows none (FineTimer_win.cpp): there it is never usable and the
// millisecond timer, rounded up, serves.
#pragma once

#include <QtGlobal>

#include <memory>

class ClockTimer;
class QSocketNotifier;

class FineTimer {
  public:
    explicit FineTimer(ClockTimer& owner);
    ~FineTimer();
    FineTimer(const FineTimer&) = delete;
    FineTimer& operator=(const FineTimer&) = delete;

    bool usable() const { return m_fd >= 0; }
    void start(qint64 us);
    void stop();

  private:
    int m_fd = -1;
    bool m_armed = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
