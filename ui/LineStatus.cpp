/*
 * Stores each value before emitting its signal, so a slot that reads the status back gets the new
 * one; only the port state drops repeats.
 */
#include "ui/LineStatus.h"

void LineStatus::setCommandText(const QString& text) {
    m_command = text;
    emit commandTextSet(text);
}

void LineStatus::setStateText(const QString& text) {
    m_state = text;
    emit stateTextSet(text);
}

void LineStatus::showLamp(Lamp lamp) {
    m_lamp = lamp;
    emit lampShown(lamp);
}

void LineStatus::setPortState(const QString& text) {
    if (text == m_portState) return;
    m_portState = text;
    emit portStateSet(text);
}

void LineStatus::showNotOpen() {
    if (!m_notOpen.isEmpty()) setStateText(m_notOpen);
}
