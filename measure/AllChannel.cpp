// Every channel in use, one request each: "单次", "循 坏", "停止".
#include "measure/Measurement.h"

#include "core/Readings.h"
#include "ui/BoxRules.h"
#include "ui/CycleTimer.h"

#include <QLineEdit>

namespace {

// Each channel's request is followed by at least this wait.
constexpr int kPassWaitMs = 300;

} // namespace

void Measurement::runPass() {
    m_engine.clearRequestTexts();
    m_c.Timer2->setOn(false);
    if (!m_engine.portOpen()) {
        m_engine.status().showNotOpen();
        return;
    }
    m_measuring = true;
    m_pass = PassStep();
    // Walking the bus, the pass runs over each module in turn.
    m_walk = m_allModules ? m_modules.modules() : QList<int>();
    m_walkAt = 0;
    if (!m_walk.isEmpty()) {
        m_pass.module = m_walk[0];
        m_modules.walkBegins(m_pass.module);
    }
    passNextChannel();
}

void Measurement::passNextChannel() {
    int c = m_pass.channel + 1;
    if (!m_walk.isEmpty() && (c > m_channelCount || m_pass.passOver)) {
        emit modulesChanged();
        if (++m_walkAt >= m_walk.size()) return endMeasurement();
        m_pass = PassStep();
        m_pass.module = m_walk[m_walkAt];
        m_modules.walkBegins(m_pass.module);
        c = 1;
    }
    if (c > m_channelCount) return endMeasurement();
    // The boxes are read anew for every channel; this path rounds to the
    // nearest whole number.
    std::uint8_t b[4];
    if (!boxes::readBytes({m_c.txtStationID, m_c.txtFunID, m_c.txtStartID, m_c.txtDataLength},
                          numtext::Rounding::HalfEven, b,
                          [this] { m_c.Timer7->setOn(false); })) // one message, not one a tick
        return endMeasurement();
    const std::uint8_t function = b[1], start = b[2], count = b[3];
    const int module = m_pass.module;
    const std::uint8_t station = module > 0 ? std::uint8_t(module) : b[0];
    ReadChannel = std::uint8_t(c);
    m_c.txtChannel->setText(QString::number(c));
    if (showsModule(station)) colourGroup(c, Qt::red, true);
    m_engine.status().showLamp(Lamp::Yellow);
    m_pass = PassStep{};
    m_pass.channel = c;
    m_pass.module = module;
    m_pass.frame = readRequestFrame(station, function, ReadChannel, start, count);
    m_pass.sending = true;
    // What is left of an earlier reply belongs to no channel of this pass:
    // the engine discards it before the request goes out.
    const RequestEngine::Sent sent = m_engine.send({RequestKind::PassRead, m_pass.frame},
                                                   [this](const RequestEngine::Outcome& o) {
                                                       passReply(o);
                                                       return false;
                                                   });
    m_pass.sending = false;
    // The port went away, or a bus scan took the line, during the pass.
    if (sent != RequestEngine::Sent::Written && sent != RequestEngine::Sent::Queued)
        return endMeasurement();
    // At the line's pace the channel ends with its reply.
    if (m_lineSpeed)
        passWaited();
    else
        m_passWait.start(kPassWaitMs);
}

void Measurement::passReply(const RequestEngine::Outcome& outcome) {
    if (m_pass.outcome) return; // this channel is done with
    // Not written: what send() said ends the pass when that was at once; a
    // request that waited its turn found the port closed or the line held.
    if (outcome.end == RequestEngine::Outcome::End::NotWritten) {
        if (!m_pass.sending) {
            m_passWait.stop();
            endMeasurement();
        }
        return;
    }
    m_pass.outcome = outcome;
    const int station = std::uint8_t(m_pass.frame[0]);
    noteFault(station, outcome);
    // A module of the walk that does not answer its first channel is marked
    // and passed over: the walk goes on with the next.
    if (m_pass.module > 0 && m_pass.channel == 1 &&
        outcome.end == RequestEngine::Outcome::End::TimedOut && outcome.reply.bytes.isEmpty()) {
        m_modules.silent(station);
        m_pass.passOver = true;
    }
    // The channel is done once its reply is in (or has timed out) and its
    // least wait is over: a module slower than the wait keeps its reply
    // for its own channel.
    if (m_pass.leastWaitOver) passChannelDone();
}

void Measurement::passWaited() {
    m_pass.leastWaitOver = true;
    if (m_pass.outcome) passChannelDone();
}

void Measurement::passChannelDone() {
    m_passWait.stop();
    const std::optional<RequestEngine::Outcome> outcome = m_pass.outcome;
    m_pass.outcome.reset();
    if (outcome && outcome->whole()) {
        m_replyMs = outcome->replyMs;
        DoData(outcome->reply.bytes, ReadChannel, std::uint8_t(m_sensorsPerChannel));
    }
    passNextChannel();
}

void Measurement::cmdOnceDo1_Click() {
    if (deferIfMeasuring(Deferred::PassClick)) return;
    runPass();
}

void Measurement::Timer7_Timer() {
    if (deferIfMeasuring(Deferred::PassTick)) {
        m_c.Timer7->hold();
        return;
    }
    runPass();
}

void Measurement::CmdReadDataCircle_Click() {
    const std::optional<int> interval = intervalFromBox(m_c.txtTimerSet[1]);
    if (!interval) return;
    m_c.Timer2->setOn(false);
    m_c.Timer7->setIntervalMs(*interval);
    m_c.Timer7->setOn(true);
}

void Measurement::cmdStopCircle_Click() {
    m_c.Timer7->setIntervalMs(0);
}
