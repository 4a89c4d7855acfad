// The rules between the window's subsystems, in one place: who stops whom,
// what one may ask of another, and the standard send sequence's first steps
// and guard.
#pragma once

#include "link/RequestEngine.h"
#include "ui/SubsystemRules.h"

class Measurement;
class SerialPanel;
class SerialWriting;

class WindowRules : public SubsystemRules, public StandardSteps {
  public:
    // The subsystems are created after the rules they are handed.
    void setSubsystems(Measurement* measurement, SerialWriting* writing, SerialPanel* panel) {
        m_measurement = measurement;
        m_writing = writing;
        m_panel = panel;
    }

    void stopCycles() override;
    bool batchRunning() const override;
    bool portIsOpen() const override;
    QString portText() const override;

    // Both measuring cycles stop and group 1 of the grid turns red before a
    // standard request; its guard is the read-in panel's channel box.
    void beforeStandardSend() override;
    bool standardGuardPasses() override;

    // The port's device went away: a batch write stops where it was, and
    // the measuring cycles stop, to run again once the same port is back.
    void portLost();
    void portReturned();
    void returnAbandoned();

  private:
    Measurement* m_measurement = nullptr;
    SerialWriting* m_writing = nullptr;
    SerialPanel* m_panel = nullptr;
};
