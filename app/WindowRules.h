// The rules between the window's subsystems, in one place: who stops whom,
// and what one may ask of another.
#pragma once

#include "ui/SubsystemRules.h"

class Measurement;
class SerialWriting;

class WindowRules : public SubsystemRules {
  public:
    // The subsystems are created after the rules they are handed.
    void setSubsystems(Measurement* measurement, SerialWriting* writing) {
        m_measurement = measurement;
        m_writing = writing;
    }

    void stopCycles() override;
    bool batchRunning() const override;

  private:
    Measurement* m_measurement = nullptr;
    SerialWriting* m_writing = nullptr;
};
