// The values a command takes from comm.set and ModSet.set when the command
// line does not give them, read from the window's program folder, and only
// those it needs: a missing comm.set is no fault when -p and -b are given.
#pragma once

#include "ctl/CommandLine.h"

#include <QString>

namespace ctl {

struct LineSettings {
    QString port; // "COM4" or a device path
    int baud = 9600;
    int timeoutMs = 3000;
    bool echo = false;
};

struct ModuleSettings {
    int address = 1;
    int channels = 1;
    int sensors = 40;
    // --all-modules: the modules from `address` on; otherwise 1.
    int modules = 1;
    // --log: seconds between the passes the readings log keeps; 0: every one.
    int logIntervalSeconds = 0;
};

struct Defaults {
    LineSettings line;
    ModuleSettings module;
    QString error; // a needed value no file could give: bad usage or a bad file
    bool ok() const { return error.isEmpty(); }
};

// The address, channels and sensors come from ModSet.set only for the
// commands that use them.
Defaults resolveDefaults(const Invocation& invocation);

} // namespace ctl
