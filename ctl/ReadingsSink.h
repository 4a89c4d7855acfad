// Where the readings of pass and watch go besides stdout: the bus side
// hands over each channel's readings and each module's pass, and knows
// nothing of what takes them (the MQTT gateway).
#pragma once

#include "core/ShownReadings.h"

#include <QDateTime>
#include <functional>

namespace ctl {

class Session;

// One module's part of a pass: its requests and how they ended.
struct ModulePass {
    int address = 0;
    QDateTime time; // its first request
    qint64 durationMs = 0;
    int answered = 0;
    int timedOut = 0;
    int crcErrors = 0;
};

class ReadingsSink {
  public:
    virtual ~ReadingsSink() = default;
    // Before the first request. `stop` ends the run after the request under
    // way, for a sink that cannot go on (the broker refused the login); it
    // tells the session why itself.
    virtual void start(Session& session, std::function<void()> stop) = 0;
    virtual void channelRead(const ShownReadings& shown) = 0;
    virtual void modulePassed(const ModulePass& pass) = 0;
    // The run ends: `done` once what waits has gone out or cannot; a
    // failure is told to the session with its exit status.
    virtual void close(std::function<void()> done) = 0;
};

} // namespace ctl
