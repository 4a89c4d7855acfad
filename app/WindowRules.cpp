#include "app/WindowRules.h"

#include "app/SerialPanel.h"
#include "measure/Measurement.h"
#include "serials/SerialWriting.h"

#include <QColor>

void WindowRules::stopCycles() {
    if (m_measurement) m_measurement->stopCycles();
}

bool WindowRules::batchRunning() const {
    return m_writing && m_writing->batchRunning();
}

bool WindowRules::portIsOpen() const {
    return m_panel && m_panel->PortIsOpen;
}

QString WindowRules::portText() const {
    if (!m_panel) return QString();
    return m_panel->portText();
}

void WindowRules::beforeStandardSend() {
    if (!m_measurement) return;
    m_measurement->stopCycles();
    m_measurement->colourGroup(1, Qt::red, false);
}

bool WindowRules::standardGuardPasses() {
    return !m_writing || m_writing->channelGuardPasses();
}

void WindowRules::portLost() {
    // A batch's ticks would step through the rest of the list writing
    // nothing while the operator reads the message; it stays stopped where
    // it was. An unattended cycle (and the log it feeds) goes on once the
    // line is back.
    if (m_writing) m_writing->cmdStopWrite_Click();
    if (m_measurement) m_measurement->pauseCycles();
}

void WindowRules::portReturned() {
    if (m_measurement) m_measurement->resumeCycles();
}

void WindowRules::returnAbandoned() {
    // The operator took the port in hand: what runs next is theirs to start.
    if (m_measurement) m_measurement->forgetPausedCycles();
}
