#include "link/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>

// Named outside an anonymous namespace: ClockTimer lets it arm its QTimer.
class SystemClock : public Clock {
  public:
    SystemClock() { m_elapsed.start(); }
    qint64 nowMs() const override { return m_elapsed.elapsed(); }
    QDateTime wallTime() const override { return QDateTime::currentDateTime(); }

  protected:
    void arm(ClockTimer& timer, qint64 dueMs) override;
    void disarm(ClockTimer& timer) override;

  private:
    QElapsedTimer m_elapsed;
};

// The system clock arms the timer's own QTimer, a precise one: a cycle of
// 200 ms must not come 10 ms early or late.
void SystemClock::arm(ClockTimer& timer, qint64 dueMs) {
    timer.m_systemTimer.start(int(qBound<qint64>(0, dueMs - nowMs(), qint64(INT_MAX))));
}

void SystemClock::disarm(ClockTimer& timer) {
    timer.m_systemTimer.stop();
}

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

void Clock::fire(ClockTimer& timer) {
    timer.fired();
}

// --- ClockTimer -------------------------------------------------------------------

ClockTimer::ClockTimer(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {
    m_systemTimer.setSingleShot(true);
    m_systemTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_systemTimer, &QTimer::timeout, this, &ClockTimer::fired);
}

ClockTimer::~ClockTimer() {
    if (m_active) m_clock.disarm(*this);
}

void ClockTimer::start(int ms) {
    m_interval = ms < 0 ? 0 : ms;
    m_active = true;
    m_due = m_clock.nowMs() + m_interval;
    m_clock.arm(*this, m_due);
}

void ClockTimer::stop() {
    if (!m_active) return;
    m_active = false;
    m_clock.disarm(*this);
}

qint64 ClockTimer::remainingMs() const {
    return m_active ? qMax<qint64>(0, m_due - m_clock.nowMs()) : -1;
}

void ClockTimer::fired() {
    if (!m_active) return;
    if (m_singleShot) {
        m_active = false;
    } else {
        // The next tick one interval after this one's due time, so the
        // cycle keeps its phase; never in the past, never at once.
        m_due = qMax(m_due + qMax(m_interval, 1), m_clock.nowMs());
        m_clock.arm(*this, m_due);
    }
    emit timeout();
}

void ClockTimer::singleShot(Clock& clock, int ms, QObject* context, std::function<void()> f) {
    auto* timer = new ClockTimer(clock, context);
    timer->setSingleShot(true);
    QObject::connect(timer, &ClockTimer::timeout, timer, [timer, f = std::move(f)] {
        timer->deleteLater();
        f();
    });
    timer->start(ms);
}
