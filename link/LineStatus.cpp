/*
 * Keeps the latest command text, state text and lamp, emitting a signal after storing each.
 */
#include "link/LineStatus.h"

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
