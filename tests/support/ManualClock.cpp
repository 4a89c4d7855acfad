/*
 * Keeps armed timers in a map sorted by due time and arming number, with a second map from timer
 * to key for removal; both change together. Advancing fires the front entry repeatedly, setting
 * the time to each due moment. Posted events run around each firing, so timers they arm within the
 * span fire too.
 */
#include "ManualClock.h"

#include <QCoreApplication>

ManualClock::ManualClock(const QDateTime& wallStart) : m_wallStart(wallStart) {}

ManualClock::~ManualClock() = default;

void ManualClock::arm(ClockTimer& timer, qint64 dueUs) {
    disarm(timer);
    // A due time already past becomes now, so firing never turns time back.
    const auto key = std::make_pair(qMax(dueUs, m_nowUs), m_sequence++);
    m_armed.emplace(key, &timer);
    m_keyOf.emplace(&timer, key);
}

void ManualClock::disarm(ClockTimer& timer) {
    const auto it = m_keyOf.find(&timer);
    if (it == m_keyOf.end()) return;
    m_armed.erase(it->second);
    m_keyOf.erase(it);
}

bool ManualClock::fireNext(qint64 limitUs) {
    QCoreApplication::sendPostedEvents();
    if (m_armed.empty() || m_armed.begin()->first.first > limitUs) return false;
    const auto first = m_armed.begin();
    ClockTimer* timer = first->second;
    m_nowUs = first->first.first;
    // Taken out of both maps before firing, so its handler can arm it again.
    m_keyOf.erase(timer);
    m_armed.erase(first);
    fire(*timer);
    QCoreApplication::sendPostedEvents();
    return true;
}

void ManualClock::advanceUs(qint64 us) {
    const qint64 target = m_nowUs + qMax<qint64>(0, us);
    while (fireNext(target)) {
    }
    m_nowUs = target;
    QCoreApplication::sendPostedEvents();
}

bool ManualClock::advanceUntil(const std::function<bool()>& done, qint64 limitMs) {
    const qint64 limit = m_nowUs + qMax<qint64>(0, limitMs) * 1000;
    QCoreApplication::sendPostedEvents();
    while (!done()) {
        if (!fireNext(limit)) {
            m_nowUs = limit;
            return done();
        }
    }
    return true;
}
