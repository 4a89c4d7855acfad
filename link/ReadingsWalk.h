// One pass over the channels of one module or of several: each channel's
// request in turn through the engine, each waiting for its reply or its
// time-out (and a least wait, when one is set) before the next goes out.
// The window's all-channel pass and its cycle, and kt9100ctl's pass and
// watch, walk with this, so that both pass over a module by one rule.
#pragma once

#include "link/Clock.h"
#include "link/RequestEngine.h"

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

class ReadingsWalk : public QObject {
    Q_OBJECT
  public:
    enum class End {
        Completed,  // every channel of every module asked, or passed over
        Stopped,    // stop() asked for it, or the request could not be built
        NotWritten, // the port closed, or a bus scan took the line
    };
    Q_ENUM(End)

    // The request for `channel` of `module` (an entry of the list start()
    // was given); none ends the walk (a box that cannot be sent).
    using Build = std::function<std::optional<Request>(int module, int channel)>;

    explicit ReadingsWalk(RequestEngine& engine, QObject* parent = nullptr);

    // The least time from each request to the next: the window's 300 ms;
    // 0 moves on with the reply.
    void setLeastWaitMs(int ms) { m_leastWaitMs = ms; }

    // Asks channels first..last of each module in turn; false when a walk
    // runs already. Every outcome, the end included, may come before this
    // returns.
    bool start(const QList<int>& modules, int firstChannel, int lastChannel, Build build);
    // Ends the walk once the request under way has ended.
    void stop() { m_stopAsked = true; }
    bool running() const { return m_running; }

    // The rule for passing a module over: it gave no byte to the request
    // of its first channel in this pass. A reply cut short, a CRC error or
    // an exception is an answer, and its other channels are still asked.
    static bool silent(const RequestEngine::Outcome& outcome);

  signals:
    // `module`'s channels are about to be asked.
    void moduleBegins(int module);
    // Its reply has come (or timed out) and its least wait is over.
    // `station` is the address the request went to.
    void channelEnded(int module, int station, int channel, const RequestEngine::Outcome& outcome);
    // The module was silent on its first channel: its `skipped` other
    // channels are not asked in this pass.
    void passedOver(int module, int station, int channel, int skipped);
    // `whole`: each of its channels was asked, or passed over; not when the
    // walk ended inside it.
    void moduleEnded(int module, bool whole);
    // The port closed under the request of `channel`: the walk ends
    // (finished(End::NotWritten) follows) and the outcome says nothing of
    // the module, only of the line.
    void closedUnder(int module, int station, int channel, const RequestEngine::Outcome& outcome);
    void finished(ReadingsWalk::End end);

  private:
    void next();
    void ask();
    void replied(const RequestEngine::Outcome& outcome);
    void waited();
    void channelDone();
    // `moduleOpen`: moduleEnded() is still to come for the module walked.
    void finish(End end, bool moduleOpen = true);

    RequestEngine& m_engine;
    ClockTimer m_leastWait;
    int m_leastWaitMs = 0;
    Build m_build;
    QList<int> m_modules;
    int m_firstChannel = 1, m_lastChannel = 1;
    int m_moduleAt = 0; // index into m_modules
    int m_channel = 0;
    bool m_running = false;
    bool m_stopAsked = false;
    // The channel under way.
    struct Step {
        Request request;
        int timeoutMs = 0;
        bool waitOver = false;
        bool sending = false; // inside send(): what it returns tells
        std::optional<RequestEngine::Outcome> outcome;
        std::uint64_t serial = 0; // stale handlers of earlier steps are ignored
    };
    Step m_step;
    std::uint64_t m_serial = 0;
};
