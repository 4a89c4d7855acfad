// Whether the window stays responsive: ticks every 10 ms and keeps the
// longest time between two ticks.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

class TickGaps {
  public:
    TickGaps() {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = qMax(m_longest, now - m_last);
            m_last = now;
            ++m_ticks;
        });
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.start(10);
    }
    qint64 longestMs() const { return qMax(m_longest, m_clock.elapsed() - m_last); }
    int ticks() const { return m_ticks; }

  private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    int m_ticks = 0;
};
