#include "link/BusScan.h"

#include "link/Port.h"

namespace {

// A request that was written just before the scan took the line gets this
// long to be answered and handled as usual before the first probe.
constexpr int kSettleMs = 50;

} // namespace

BusScanner::BusScanner(RequestEngine& engine, QObject* parent)
    : QObject(parent), m_engine(engine), m_stepTimer(engine.clock(), this) {
    m_stepTimer.setSingleShot(true);
    connect(&m_stepTimer, &ClockTimer::timeout, this, &BusScanner::step);
}

void BusScanner::setHoldOff(std::function<void(bool)> holdOff) {
    m_holdOff = std::move(holdOff);
}

bool BusScanner::portOpen() const {
    return m_engine.portOpen();
}

bool BusScanner::start(const busscan::Plan& plan) {
    if (m_running || !m_engine.portOpen() || busscan::probeCount(plan) <= 0) return false;
    m_plan = plan;
    // Behind a serial device server the line runs at the server's rate,
    // whatever the port is set to: each address once, at the rate in use.
    if (!m_engine.port().setsLineRate()) m_plan.rates = {m_engine.baudRate()};
    m_next = 0;
    m_stopAsked = false;
    m_running = true;
    m_probing = false;
    m_savedBaud = m_engine.baudRate();
    if (m_holdOff) m_holdOff(true);
    m_engine.holdLine(true);
    m_stepTimer.start(kSettleMs);
    return true;
}

void BusScanner::stop() {
    if (!m_running) return;
    m_stopAsked = true;
    // Between probes nothing is under way: end now.
    if (!m_probing) {
        m_stepTimer.stop();
        finish(End::Stopped);
    }
}

void BusScanner::step() {
    if (m_stopAsked) return finish(End::Stopped);
    if (!m_engine.portOpen()) return finish(End::PortClosed);
    const int total = busscan::probeCount(m_plan);
    if (m_next >= total) return finish(End::Completed);

    const busscan::Probe probe = busscan::probeAt(m_plan, m_next);
    if (m_engine.baudRate() != probe.baud) m_engine.setBaudRate(probe.baud);
    emit probing(m_next, total, probe, busscan::remainingMs(m_plan, m_next));
    m_probing = true;
    const RequestEngine::Sent sent =
        m_engine.send({RequestKind::ScanProbe, busscan::probeFrame(probe.address)},
                      [this, probe](const RequestEngine::Outcome& o) { probeAnswered(probe, o); });
    // Queued: out once the line has been quiet after the last reply.
    if (sent != RequestEngine::Sent::Written && sent != RequestEngine::Sent::Queued) {
        m_probing = false;
        return finish(End::PortClosed);
    }
}

void BusScanner::probeAnswered(const busscan::Probe& probe, const RequestEngine::Outcome& o) {
    // A reply later than its probe's allowance is no answer to the next one:
    // the engine never hands it on.
    if (!m_probing) return;
    m_probing = false;
    ++m_next;
    if (o.end == RequestEngine::Outcome::End::Answered)
        if (const std::optional<QString> answer = busscan::answerText(probe.address, o.reply))
            emit found({probe.address, probe.baud, o.replyMs, *answer});
    // The next probe from the event loop, so that a stop or a close asked
    // meanwhile is seen first.
    m_stepTimer.start(0);
}

void BusScanner::finish(End end) {
    m_engine.setBaudRate(m_savedBaud);
    m_engine.holdLine(false);
    m_running = false;
    m_probing = false;
    if (m_holdOff) m_holdOff(false);
    emit finished(end, m_next);
}
