// The commands that talk to the module, each a job on a Session: made and
// checked before the port is opened (so that bad usage or a bad file is
// told before anything is sent), then started in the event loop.
#pragma once

#include "ctl/CommandLine.h"
#include "ctl/Defaults.h"

#include <QString>
#include <memory>

namespace ctl {

class Session;

class Job {
  public:
    virtual ~Job() = default;
    // Sends its first request; the job ends with session.finish().
    virtual void start(Session& session) = 0;
};

struct Prepared {
    std::unique_ptr<Job> job;
    QString error; // bad usage or a bad file, one line
};

// The job of the invocation's command; `defaults` hold every value the
// command line did not give.
Prepared prepareJob(const Invocation& invocation, const Defaults& defaults);

// One kind of job each.
Prepared prepareReadings(const Invocation& invocation, const Defaults& defaults);
Prepared prepareSerials(const Invocation& invocation, const Defaults& defaults);
Prepared prepareDevice(const Invocation& invocation, const Defaults& defaults);

// "module 1" or, for the address every module answers, "the module
// (address 250)".
QString moduleText(int address);

} // namespace ctl
