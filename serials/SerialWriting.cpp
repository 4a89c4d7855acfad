#include "serials/SerialWriting.h"

#include "app/BoxRules.h"
#include "app/CycleTimer.h"
#include "app/Dialogs.h"
#include "link/Link.h"
#include "serials/ObservationWindow.h"

#include <QLineEdit>

SerialWriting::SerialWriting(const SerialWritingControls& controls, ObservationWindow& window,
                             Link& link, const serials::ImportState& importState,
                             int sensorsPerChannel, std::function<void()> stopCycles,
                             QObject* parent)
    : QObject(parent), m_c(controls), m_window(window), m_link(link), m_import(importState),
      m_sensorsPerChannel(sensorsPerChannel), m_stopCycles(std::move(stopCycles)) {
    connect(m_c.Timer5, &QTimer::timeout, this, &SerialWriting::Timer5_Timer);
}

QWidget* SerialWriting::window() const {
    return m_c.txtObjChnid->window();
}

bool SerialWriting::channelGuardPasses() {
    const numtext::ByteResult r =
        numtext::readByte(m_c.txtObjChnid->text().toStdString(), numtext::Rounding::Down);
    if (!r) {
        // Not a channel number at all: the shared rule for bad boxes.
        boxes::readByte(m_c.txtObjChnid, numtext::Rounding::Down);
        return false;
    }
    if (r.value == 0) {
        Dialogs::message(window(), QStringLiteral("请指定正确的模块及通道编号"));
        return false;
    }
    return true;
}

void SerialWriting::cmdAutoInput_Click() {}
void SerialWriting::cmdFirst_Click() {}
void SerialWriting::cmdWriteNext_Click() {}
void SerialWriting::cmdWriteAllSn_Click() {}
void SerialWriting::cmdStopWrite_Click() {}
void SerialWriting::Timer5_Timer() {}
void SerialWriting::WriteSensorID() {}
