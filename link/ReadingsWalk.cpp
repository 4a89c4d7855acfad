#include "link/ReadingsWalk.h"

#include "link/Port.h"

#include <QPointer>

ReadingsWalk::ReadingsWalk(RequestEngine& engine, QObject* parent)
    : QObject(parent), m_engine(engine), m_leastWait(engine.clock(), this) {
    m_leastWait.setSingleShot(true);
    connect(&m_leastWait, &ClockTimer::timeout, this, &ReadingsWalk::waited);
    // A reply in hand when the port closes is this pass's last: it is
    // handed on at once, before whatever the loss brings.
    connect(&engine.port(), &Port::closed, this, [this] {
        if (m_running && m_step.outcome) channelDone();
    });
}

bool ReadingsWalk::silent(const RequestEngine::Outcome& outcome) {
    return outcome.end == RequestEngine::Outcome::End::TimedOut && outcome.reply.bytes.isEmpty();
}

bool ReadingsWalk::start(const QList<int>& modules, int firstChannel, int lastChannel,
                         Build build) {
    if (m_running) return false;
    m_build = std::move(build);
    m_modules = modules;
    m_firstChannel = firstChannel;
    m_lastChannel = lastChannel;
    m_stopAsked = false;
    m_running = true;
    m_moduleAt = 0;
    if (m_modules.isEmpty() || firstChannel > lastChannel) {
        finish(End::Completed, false);
        return true;
    }
    m_channel = firstChannel;
    emit moduleBegins(m_modules[0]);
    ask();
    return true;
}

void ReadingsWalk::next() {
    const bool moduleDone = m_channel >= m_lastChannel;
    const bool walkDone = moduleDone && m_moduleAt + 1 >= m_modules.size();
    // A stop asked during the last request ends a walk that is whole.
    if (m_stopAsked && !walkDone) return finish(End::Stopped);
    if (!moduleDone) {
        ++m_channel;
    } else {
        emit moduleEnded(m_modules[m_moduleAt], true);
        if (walkDone) return finish(End::Completed, false);
        ++m_moduleAt;
        m_channel = m_firstChannel;
        emit moduleBegins(m_modules[m_moduleAt]);
    }
    ask();
}

void ReadingsWalk::ask() {
    // The port went while the last channel ended: nothing more is asked.
    if (!m_engine.portOpen()) return finish(End::NotWritten);
    const std::optional<Request> request = m_build(m_modules[m_moduleAt], m_channel);
    if (!request) return finish(End::Stopped);
    m_step = Step{};
    m_step.request = *request;
    m_step.serial = ++m_serial;
    m_step.sending = true;
    // The engine keeps a handler for a late reply after the walk has gone
    // on, or gone.
    const QPointer<ReadingsWalk> self(this);
    const std::uint64_t serial = m_step.serial;
    const RequestEngine::Sent sent =
        m_engine.send(*request, [self, serial](const RequestEngine::Outcome& o) {
            if (self && self->m_running && serial == self->m_step.serial) self->replied(o);
        });
    if (!m_running || serial != m_step.serial) return; // ended inside send()
    m_step.sending = false;
    if (sent != RequestEngine::Sent::Written && sent != RequestEngine::Sent::Queued)
        return finish(End::NotWritten);
    if (m_leastWaitMs > 0)
        m_leastWait.start(m_leastWaitMs);
    else
        waited();
}

void ReadingsWalk::replied(const RequestEngine::Outcome& outcome) {
    if (m_step.outcome) return; // this channel is done with
    // A port that closed under the request says nothing of the module: the
    // walk ends as for a request never written.
    if (outcome.end == RequestEngine::Outcome::End::NotWritten || !m_engine.portOpen()) {
        if (outcome.end != RequestEngine::Outcome::End::NotWritten) {
            const QByteArray& frame = m_step.request.frame;
            emit closedUnder(m_modules[m_moduleAt], frame.isEmpty() ? 0 : std::uint8_t(frame[0]),
                             m_channel, outcome);
        }
        // At once: what send() returns ends the walk.
        if (!m_step.sending) finish(End::NotWritten);
        return;
    }
    m_step.outcome = outcome;
    // A module slower than the least wait keeps its reply for its own channel.
    if (m_step.waitOver) channelDone();
}

void ReadingsWalk::waited() {
    m_step.waitOver = true;
    if (m_step.outcome) channelDone();
}

void ReadingsWalk::channelDone() {
    m_leastWait.stop();
    const RequestEngine::Outcome outcome = *m_step.outcome;
    const int module = m_modules[m_moduleAt];
    const QByteArray& frame = m_step.request.frame;
    const int station = frame.isEmpty() ? 0 : std::uint8_t(frame[0]);
    const int channel = m_channel;
    emit channelEnded(module, station, channel, outcome);
    if (!m_running) return;
    if (channel == m_firstChannel && silent(outcome)) {
        emit passedOver(module, station, channel, m_lastChannel - channel);
        m_channel = m_lastChannel;
    }
    next();
}

void ReadingsWalk::finish(End end, bool moduleOpen) {
    if (!m_running) return;
    m_running = false;
    m_leastWait.stop();
    m_stopAsked = false;
    ++m_serial; // no handler of this walk speaks any more
    if (moduleOpen && m_moduleAt < m_modules.size()) emit moduleEnded(m_modules[m_moduleAt], false);
    emit finished(end);
}
