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

// --- ManualClock ------------------------------------------------------------------

ManualClock::ManualClock(const QDateTime& wallStart) : m_wallStart(wallStart) {}

ManualClock::~ManualClock() = default;

void ManualClock::arm(ClockTimer& timer, qint64 dueMs) {
    disarm(timer);
    const auto key = std::make_pair(qMax(dueMs, m_now), m_sequence++);
    m_armed.emplace(key, &timer);
    m_keyOf.emplace(&timer, key);
}

void ManualClock::disarm(ClockTimer& timer) {
    const auto it = m_keyOf.find(&timer);
    if (it == m_keyOf.end()) return;
    m_armed.erase(it->second);
    m_keyOf.erase(it);
}

bool ManualClock::fireNext(qint64 limit) {
    QCoreApplication::sendPostedEvents();
    if (m_armed.empty() || m_armed.begin()->first.first > limit) return false;
    const auto first = m_armed.begin();
    ClockTimer* timer = first->second;
    m_now = first->first.first;
    m_keyOf.erase(timer);
    m_armed.erase(first);
    fire(*timer);
    QCoreApplication::sendPostedEvents();
    return true;
}

void ManualClock::advance(qint64 ms) {
    const qint64 target = m_now + qMax<qint64>(0, ms);
    while (fireNext(target)) {
    }
    m_now = target;
    QCoreApplication::sendPostedEvents();
}

bool ManualClock::advanceUntil(const std::function<bool()>& done, qint64 limitMs) {
    const qint64 limit = m_now + qMax<qint64>(0, limitMs);
    QCoreApplication::sendPostedEvents();
    while (!done()) {
        if (!fireNext(limit)) {
            m_now = limit;
            return done();
        }
    }
    return true;
}
