// Time as the line sees it: a monotonic reading, in milliseconds and in
// microseconds, and timers that fire on it. The program runs on the system's clock; tests run the
// same code on a clock they move on themselves, so that waits and time-outs take no real time and
// every moment is the test's own.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class ClockTimer;
class FineTimer;

class Clock {
  public:
    virtual ~Clock() = default;

    // Milliseconds on a monotonic reading: a wall clock that is set or
    // jumps never stretches or cuts a wait.
    virtual qint64 nowMs() const = 0;
    // The same reading in microseconds, for what lasts a fraction of a
    // millisecond: the silence between frames.
    virtual qint64 nowUs() const = 0;
    // Local time, for labelling what happened when.
    virtual QDateTime wallTime() const = 0;

    // The system's clock, shared by everything that is given no other.
    static Clock& system();

  protected:
    friend class ClockTimer;
    // Lets `timer` fire at `dueUs` (on nowUs()'s reading); one due time a
    // timer, a new one replacing the old.
    virtual void arm(ClockTimer& timer, qint64 dueUs) = 0;
    virtual void disarm(ClockTimer& timer) = 0;
    static void fire(ClockTimer& timer);
};

// A timer on a Clock, single-shot or repeating, with QTimer's few calls the
// program uses. A repeating timer keeps its phase: each tick falls due one
// interval after the one before, however late that one was handled.
class ClockTimer : public QObject {
    Q_OBJECT
  public:
    explicit ClockTimer(Clock& clock, QObject* parent = nullptr);
    ~ClockTimer() override;

    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    void setInterval(int ms) { m_interval = ms < 0 ? 0 : ms; }
    int interval() const { return m_interval; }

    void start(int ms);
    void start() { start(m_interval); }
    // As start(), but due in `us` microseconds, to a fraction of a
    // millisecond where the system's timers allow it.
    void startUs(qint64 us);
    void stop();
    bool isActive() const { return m_active; }
    // Held, an active timer keeps its phase but does not fire: no tick
    // while none could be acted on. Let go, it fires at its next due time
    // on its phase; whether a due time passed meanwhile.
    void hold();
    bool release();
    bool isHeld() const { return m_held; }
    // Milliseconds until the timer fires; -1 when it is not active.
    qint64 remainingMs() const;
    qint64 remainingUs() const;

    Clock& clock() const { return m_clock; }

    // Fires `f` once after `ms` on `clock`, as QTimer::singleShot does.
    static void singleShot(Clock& clock, int ms, QObject* context, std::function<void()> f);

  signals:
    void timeout();

  private:
    friend class Clock;
    friend class SystemClock;
    friend class FineTimer;
    void fired();

    Clock& m_clock;
    QTimer m_systemTimer; // what the system clock arms
    // The system clock's timer for due times finer than a millisecond,
    // made the first time one is asked for.
    std::unique_ptr<FineTimer> m_fineTimer;
    int m_interval = 0;
    bool m_singleShot = false;
    bool m_active = false;
    bool m_fine = false; // started with startUs()
    bool m_held = false;
    qint64 m_dueUs = 0;
};
