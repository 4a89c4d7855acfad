// A timer that is switched on and given an interval separately, and ticks
// only while it is on and its interval is above 0: an interval of 0 means
// "on, but no ticks", never "tick as fast as possible". It runs on the
// line's clock, so tests move the cycles on as they move the line.
#pragma once

#include "link/Clock.h"

class CycleTimer : public ClockTimer {
    Q_OBJECT
  public:
    explicit CycleTimer(Clock& clock, QObject* parent = nullptr) : ClockTimer(clock, parent) {}
    // A cycle's timer under the name the design gives it (tests find it by
    // that), off, with its interval.
    static CycleTimer* named(Clock& clock, const QString& name, int intervalMs, QObject* parent) {
        auto* t = new CycleTimer(clock, parent);
        t->setObjectName(name);
        t->setIntervalMs(intervalMs);
        return t;
    }

    void setOn(bool on) {
        m_on = on;
        apply();
    }
    bool isOn() const { return m_on; }

    void setIntervalMs(int ms) {
        m_interval = ms < 0 ? 0 : ms;
        apply();
    }
    int intervalMs() const { return m_interval; }

  private:
    void apply() {
        if (m_on && m_interval > 0) {
            if (!isActive() || interval() != m_interval) start(m_interval);
        } else {
            stop();
            setInterval(m_interval);
        }
    }

    bool m_on = false;
    int m_interval = 0;
};
