// What one subsystem may ask of the others. The rules between subsystems
// live in one place, the window's implementation of this interface, so that
// no subsystem reaches into another.
#pragma once

#include "link/RequestEngine.h"

#include <QString>

class SubsystemRules {
  public:
    virtual ~SubsystemRules() = default;

    // Every button that sends a request, saves or imports stops both
    // measuring cycles first.
    virtual void stopCycles() = 0;
    // Whether a batch write is running: its ticks write the import list's
    // entries one after another.
    virtual bool batchRunning() const = 0;
    // `PortIsOpen` of the serial panel: the single-channel cycle sends only
    // while it is set.
    virtual bool portIsOpen() const = 0;
    // The port as the operator knows it: "COM4（/dev/ttyS3）".
    virtual QString portText() const = 0;
    // The standard send sequence: both measuring cycles stopped and group 1
    // of the grid red, the state box emptied, the read-in panel's channel
    // box checked (its message tells the operator why, and nothing is
    // sent: Refused), then the request handed to the engine.
    virtual RequestEngine::Sent sendStandard(const Request& request,
                                             RequestEngine::Handler handler = {}) = 0;
};
