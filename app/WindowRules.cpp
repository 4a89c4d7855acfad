#include "app/WindowRules.h"

#include "measure/Measurement.h"
#include "serials/SerialWriting.h"

void WindowRules::stopCycles() {
    if (m_measurement) m_measurement->stopCycles();
}

bool WindowRules::batchRunning() const {
    return m_writing && m_writing->batchRunning();
}
