#include "link/Clock.h"
#include "link/FineTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

// Named outside an anonymous namespace: ClockTimer lets it arm its QTimer.
class SystemClock : public Clock {
  public:
    SystemClock() { m_elapsed.start(); }
    qint64 nowMs() const override { return m_elapsed.elapsed(); }
    qint64 nowUs() const override { return m_elapsed.nsecsElapsed() / 1000; }
    QDateTime wallTime() const override { return QDateTime::currentDateTime(); }

  protected:
    void arm(ClockTimer& timer, qint64 dueUs) override;
    void disarm(ClockTimer& timer) override;

  private:
    QElapsedTimer m_elapsed;
};

// The system clock arms the timer's own QTimer, a precise one: a cycle of
// 200 ms must not come 10 ms early or late. A timer started to the
// microsecond gets the fine timer, where there is one.
void SystemClock::arm(ClockTimer& timer, qint64 dueUs) {
    const qint64 inUs = qMax<qint64>(0, dueUs - nowUs());
    if (timer.m_fine) {
        if (!timer.m_fineTimer) timer.m_fineTimer = std::make_unique<FineTimer>(timer);
        if (timer.m_fineTimer->usable()) {
            timer.m_systemTimer.stop();
            timer.m_fineTimer->start(inUs);
            return;
        }
    }
    if (timer.m_fineTimer) timer.m_fineTimer->stop();
    timer.m_systemTimer.start(int(qBound<qint64>(0, (inUs + 999) / 1000, qint64(INT_MAX))));
}

void SystemClock::disarm(ClockTimer& timer) {
    timer.m_systemTimer.stop();
    if (timer.m_fineTimer) timer.m_fineTimer->stop();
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
    m_held = false;
    m_interval = ms < 0 ? 0 : ms;
    m_active = true;
    m_fine = false;
    m_dueUs = m_clock.nowUs() + qint64(m_interval) * 1000;
    m_clock.arm(*this, m_dueUs);
}

void ClockTimer::startUs(qint64 us) {
    m_held = false;
    m_active = true;
    m_fine = true;
    m_dueUs = m_clock.nowUs() + qMax<qint64>(0, us);
    m_clock.arm(*this, m_dueUs);
}

void ClockTimer::stop() {
    m_held = false;
    if (!m_active) return;
    m_active = false;
    m_clock.disarm(*this);
}

void ClockTimer::hold() {
    if (!m_active || m_held) return;
    m_held = true;
    m_clock.disarm(*this);
}

bool ClockTimer::release() {
    if (!m_held) return false;
    m_held = false;
    if (!m_active) return false;
    const qint64 now = m_clock.nowUs();
    const bool passed = m_dueUs <= now;
    if (passed && !m_singleShot) {
        // The ticks missed are one tick, acted on by the caller: the next
        // one comes on the phase, after now.
        const qint64 step = qint64(qMax(m_interval, 1)) * 1000;
        m_dueUs += ((now - m_dueUs) / step + 1) * step;
    } else if (passed) {
        m_active = false;
        return true;
    }
    m_clock.arm(*this, m_dueUs);
    return passed;
}

qint64 ClockTimer::remainingUs() const {
    return m_active ? qMax<qint64>(0, m_dueUs - m_clock.nowUs()) : -1;
}

qint64 ClockTimer::remainingMs() const {
    return m_active ? qMax<qint64>(0, (m_dueUs - m_clock.nowUs() + 999) / 1000) : -1;
}

void ClockTimer::fired() {
    if (!m_active) return;
    if (m_singleShot) {
        m_active = false;
    } else {
        // The next tick one interval after this one's due time, so the
        // cycle keeps its phase; never in the past, never at once.
        m_fine = false;
        m_dueUs = qMax(m_dueUs + qint64(qMax(m_interval, 1)) * 1000, m_clock.nowUs());
        m_clock.arm(*this, m_dueUs);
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
