// Runs a bus scan on the line, one probe at a time, through the request
// engine; the plan and the judging of replies are in core/ScanPlan.h.
#pragma once

#include "core/ScanPlan.h"
#include "link/Clock.h"
#include "link/RequestEngine.h"

#include <QObject>
#include <functional>

class BusScanner : public QObject {
    Q_OBJECT
  public:
    enum class End { Completed, Stopped, PortClosed };

    explicit BusScanner(RequestEngine& engine, QObject* parent = nullptr);

    // What the window does as a scan starts (true) and ends (false): hold
    // the other senders off and let them go again.
    void setHoldOff(std::function<void(bool scanning)> holdOff);

    bool portOpen() const;
    // Scans on the open port; false, with nothing sent, when the port is
    // closed or a scan runs already.
    bool start(const busscan::Plan& plan);
    // Ends the scan as soon as the probe under way has ended.
    void stop();
    bool running() const { return m_running; }

  signals:
    // Before each probe; `done` probes of `total` have ended.
    void probing(int done, int total, const busscan::Probe& probe, qint64 remainingMs);
    void found(const busscan::Found& found);
    // The port is back at the rate it had; `done` probes have been sent.
    void finished(BusScanner::End end, int done);

  private:
    void step();
    void probeAnswered(const busscan::Probe& probe, const RequestEngine::Outcome& outcome);
    void finish(End end);

    RequestEngine& m_engine;
    std::function<void(bool)> m_holdOff;
    busscan::Plan m_plan;
    int m_next = 0;
    int m_savedBaud = 0;
    bool m_running = false;
    bool m_stopAsked = false;
    bool m_probing = false; // a probe is out, its reply or time-out awaited
    ClockTimer m_stepTimer;
};
