#include "app/WindowRules.h"

#include "app/ModuleSettingsSave.h"
#include "app/SerialPanel.h"
#include "device/DevicePanels.h"
#include "device/DeviceSettings.h"
#include "link/BusScan.h"
#include "link/Port.h"
#include "measure/DataPage.h"
#include "measure/Measurement.h"
#include "measure/ModuleList.h"
#include "measure/ReadingsKeeping.h"
#include "serials/SensorPage.h"
#include "serials/SerialWriting.h"
#include "ui/StatusPresenter.h"

#include <QColor>
#include <QWidget>
#include <algorithm>

void WindowRules::watchLine(Port& line, RequestEngine& engine, StatusPresenter& status) {
    m_line = &line;
    m_engine = &engine;
    m_status = &status;
    // A batch whose line has gone would move through the rest writing
    // nothing while the operator reads the message: it stops first, where
    // it was, for "下一个" once the port is back.
    connect(m_line, &Port::lost, this, &WindowRules::portLost);
}

void WindowRules::setParts(const Parts& parts) {
    m_p = parts;
    // A change the module confirmed, followed as a scan's result is taken
    // over: nothing is saved until the settings are.
    connect(m_p.serialPanel, &SerialPanel::portReturned, this, &WindowRules::portReturned);
    connect(m_p.serialPanel, &SerialPanel::returnAbandoned, this, &WindowRules::returnAbandoned);
    connect(&m_p.device->settings(), &DeviceSettings::followAddress, this,
            &WindowRules::useAddress);
    connect(&m_p.device->settings(), &DeviceSettings::followBaud, this,
            [this](int baud) { m_p.serialPanel->useRate(qint16(baud)); });
    connect(&m_p.device->settings(), &DeviceSettings::addressRead, this, [this](int address) {
        const QString text = QString::number(address);
        m_p.data->showAddress(text);
        m_p.sensors->showAddress(text);
    });
    m_p.data->moduleList().setWalkBoxes(m_p.moduleSettings->addressBox(),
                                        m_p.moduleSettings->moduleCountBox());
    connect(m_p.moduleSettings, &ModuleSettingsSave::logIntervalTaken, &m_p.data->readings(),
            &ReadingsKeeping::setLogInterval);
    connect(m_p.device, &DevicePanels::useScanResult, this, &WindowRules::useScanResult);
    m_p.scanner->setHoldOff([this](bool scanning) { holdOffSenders(scanning); });
    // Once a scan has run, the pass over every module walks what it found
    // at the rate the port is at.
    connect(m_p.scanner, &BusScanner::found, this, [this](const busscan::Found& found) {
        m_found.append({found.address, found.baud});
    });
    connect(m_p.scanner, &BusScanner::probing, this, [this](int done) {
        if (done == 0) m_found.clear();
    });
    connect(m_p.scanner, &BusScanner::finished, this, &WindowRules::scanFinished);
}

void WindowRules::stopCycles() {
    if (m_p.data) m_p.data->measurement().stopCycles();
}

bool WindowRules::batchRunning() const {
    return m_p.sensors && m_p.sensors->writing().batchRunning();
}

bool WindowRules::portIsOpen() const {
    return m_p.serialPanel && m_p.serialPanel->PortIsOpen;
}

QString WindowRules::portText() const {
    if (!m_p.serialPanel) return QString();
    return m_p.serialPanel->portText();
}

RequestEngine::Sent WindowRules::sendStandard(const Request& request,
                                              RequestEngine::Handler handler) {
    if (m_p.data) {
        m_p.data->measurement().stopCycles();
        m_p.data->measurement().colourGroup(1, Qt::red, false);
    }
    m_status->clearState();
    if (m_p.sensors && !m_p.sensors->writing().channelGuardPasses())
        return RequestEngine::Sent::Refused;
    return m_engine->send(request, std::move(handler));
}

void WindowRules::portLost() {
    // A batch's ticks would step through the rest of the list writing
    // nothing while the operator reads the message; it stays stopped where
    // it was. An unattended cycle (and the log it feeds) goes on once the
    // line is back.
    if (m_p.sensors) m_p.sensors->writing().cmdStopWrite_Click();
    if (m_p.data) m_p.data->measurement().pauseCycles();
}

void WindowRules::portReturned() {
    if (m_p.data) m_p.data->measurement().resumeCycles();
}

void WindowRules::returnAbandoned() {
    // The operator took the port in hand: what runs next is theirs to start.
    if (m_p.data) m_p.data->measurement().forgetPausedCycles();
}

void WindowRules::useAddress(int address) {
    const QString text = QString::number(address);
    m_p.data->showAddress(text);
    m_p.sensors->showStartAddress(text);
    m_p.device->showStartAddress(text);
    m_p.moduleSettings->showStartAddress(text);
}

void WindowRules::holdOffSenders(bool scanning) {
    if (!scanning) {
        for (QWidget* w : std::as_const(m_heldOff)) w->setEnabled(true);
        m_heldOff.clear();
        return;
    }
    stopCycles();
    m_p.sensors->writing().cmdStopWrite_Click(); // a batch would write into the scan
    // Every control that sends a request or changes the port the scan uses.
    const QList<QWidget*> senders = m_p.data->senders() + m_p.sensors->senders() +
                                    m_p.device->senders() + m_p.serialPanel->senders();
    for (QWidget* w : senders) {
        if (!w->isEnabled()) continue; // left as it is afterwards
        w->setEnabled(false);
        m_heldOff.append(w);
    }
}

void WindowRules::useScanResult(int address, int baud) {
    if (m_p.serialPanel->useRate(qint16(baud))) useAddress(address);
}

void WindowRules::scanFinished() {
    QList<int> atRate;
    for (const auto& [address, baud] : std::as_const(m_found))
        if (baud == m_line->baudRate() && !atRate.contains(address)) atRate << address;
    std::sort(atRate.begin(), atRate.end());
    m_p.data->moduleList().useScanned(atRate);
}
