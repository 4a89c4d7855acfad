#include "ManualClock.h"

#include <QCoreApplication>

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
