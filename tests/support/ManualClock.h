// The clock of the tests: a test moves time on itself, so that waits and
// time-outs take no real time. Kept out of the program's own libraries.
#pragma once

#include "link/Clock.h"

#include <QDateTime>
#include <cstdint>
#include <functional>
#include <map>

// A clock that stands still until the test moves it on. Timers fall due in
// order of their due times (in order of arming for equal ones), each
// handled at its own moment; events posted meanwhile are handled after each.
class ManualClock : public Clock {
  public:
    explicit ManualClock(const QDateTime& wallStart = QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    ~ManualClock() override;

    qint64 nowMs() const override { return m_nowUs / 1000; }
    qint64 nowUs() const override { return m_nowUs; }
    QDateTime wallTime() const override { return m_wallStart.addMSecs(nowMs()); }

    // Moves time on by `ms`, firing every timer that falls due meanwhile.
    void advance(qint64 ms) { advanceUs(ms * 1000); }
    void advanceUs(qint64 us);
    // Moves on from one due time to the next until `done()` holds, but not
    // beyond `limitMs` from now; whether `done()` held.
    bool advanceUntil(const std::function<bool()>& done, qint64 limitMs = 60'000);

  protected:
    void arm(ClockTimer& timer, qint64 dueUs) override;
    void disarm(ClockTimer& timer) override;

  private:
    // Fires the earliest timer due at or before `limitUs`; false when none is.
    bool fireNext(qint64 limitUs);

    QDateTime m_wallStart;
    qint64 m_nowUs = 0;
    std::uint64_t m_sequence = 0;
    // (due in us, arming order) -> timer
    std::map<std::pair<qint64, std::uint64_t>, ClockTimer*> m_armed;
    std::map<ClockTimer*, std::pair<qint64, std::uint64_t>> m_keyOf;
};
