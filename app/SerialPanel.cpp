#include "app/SerialPanel.h"

#include "core/NumberText.h"
#include "core/SettingsFiles.h"
#include "link/Clock.h"
#include "link/Port.h"
#include "link/PortNames.h"
#include "link/RequestEngine.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

int listIndex(const QComboBox* combo) {
    return combo->property("listIndex").toInt();
}

void selectEntry(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    combo->setProperty("listIndex", index);
}

} // namespace

SerialPanel::SerialPanel(const SerialPanelControls& controls, Port& port, RequestEngine& engine,
                         QObject* parent)
    : QObject(parent), m_c(controls), MSComm1(port), m_engine(engine),
      m_return(new ClockTimer(engine.clock(), this)) {
    connect(m_return, &ClockTimer::timeout, this, &SerialPanel::tryReturn);
    connect(m_c.cmdOpenComm, &QPushButton::clicked, this, &SerialPanel::cmdOpenComm_Click);
    connect(m_c.cmdCloseComm, &QPushButton::clicked, this, &SerialPanel::cmdCloseComm_Click);
    connect(m_c.Combo1, &QComboBox::activated, this, &SerialPanel::Combo1_Click);
    connect(m_c.cmdCom, &QPushButton::clicked, this, &SerialPanel::cmdCom_Click);
    connect(&MSComm1, &Port::lost, this, &SerialPanel::portLost);
    // The echo setting works at once; it is saved with the port.
    connect(m_c.chkEcho, &QCheckBox::toggled, this, [this](bool on) {
        Echo = on;
        m_engine.setEcho(on);
    });
}

bool SerialPanel::setCommPort(int number) {
    if (number < 1 || number > 255) return false;
    m_commPort = number;
    return true;
}

QString SerialPanel::deviceName() const {
    return deviceForPort(m_commPort);
}

bool SerialPanel::openPort() {
    stopWatching();
    if (MSComm1.open(deviceName(), MSComm1.baudRate()) != Port::Opening::Open) return false;
    m_openedById = byIdLinkOf(deviceName());
    return true;
}

namespace {

// How often a device that went away is looked for.
constexpr int kReturnCheckMs = 500;

} // namespace

void SerialPanel::watchForReturn() {
    m_lostDevice = MSComm1.device();
    m_lostById = m_openedById;
    m_return->start(kReturnCheckMs);
}

void SerialPanel::stopWatching() {
    m_return->stop();
}

void SerialPanel::tryReturn() {
    QStringList candidates{m_lostDevice};
    if (!m_lostById.isEmpty() && m_lostById != m_lostDevice) candidates.append(m_lostById);
    for (const QString& device : candidates) {
        if (MSComm1.open(device, MSComm1.baudRate()) != Port::Opening::Open) continue;
        stopWatching();
        m_openedById = m_lostById;
        setUpReceive();
        PortIsOpen = true;
        // Said where the operator looks; nothing under way starts again.
        m_engine.status().setStateText(
            QStringLiteral("串口 COM%1（%2）已重新接入，端口已按 %3 bps 重新打开。")
                .arg(commPort())
                .arg(device)
                .arg(MSComm1.baudRate()));
        emit portReturned();
        return;
    }
}

QWidget* SerialPanel::window() const {
    return m_c.cmdOpenComm->window();
}

void SerialPanel::applyLineSettings() {
    m_engine.setResponseTimeMs(ResponseTimeMs);
    m_engine.setEcho(Echo);
}

void SerialPanel::openAtStart(qint16 portNumber, qint16 baudRate) {
    CommPortNumber = portNumber;
    BaudRate = baudRate;
    m_c.txtTimeout->setText(QString::number(ResponseTimeMs));
    m_c.chkEcho->setChecked(Echo);
    applyLineSettings();
    setCommPort(CommPortNumber);
    setUpReceive();
    MSComm1.setBaudRate(BaudRate);
    showBaudInUse();

    const int portEntry = m_c.Combo1->findText(QStringLiteral("COM%1").arg(CommPortNumber),
                                               Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (portEntry >= 0) {
        selectEntry(m_c.Combo1, portEntry);
        // The control refuses a port number it cannot stand for; then it
        // would open another port than the one saved.
        if (commPort() == CommPortNumber) openPort();
    }
    PortIsOpen = MSComm1.isOpen();
    if (!PortIsOpen)
        Dialogs::message(window(),
                         QStringLiteral("请检查串口端口,串口端口%1无法打开!").arg(CommPortNumber),
                         QStringLiteral("系统提示"));
}

void SerialPanel::showBaudInUse() {
    const QString rate = QString::number(MSComm1.baudRate());
    const int entry = m_c.Combo2->findText(rate, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0) {
        selectEntry(m_c.Combo2, entry);
    } else {
        selectEntry(m_c.Combo2, -1);
        m_c.Combo2->setEditText(rate);
    }
}

int SerialPanel::selectedPortEntry() const {
    return listIndex(m_c.Combo1);
}
int SerialPanel::selectedBaudEntry() const {
    return listIndex(m_c.Combo2);
}

void SerialPanel::OpenOnComm() {
    m_engine.setReceiveThreshold(1);
}

QString SerialPanel::portOpenFailureText() const {
    return QStringLiteral("串口 COM%1（%2）无法打开：%3")
        .arg(commPort())
        .arg(deviceName(), MSComm1.lastError());
}

void SerialPanel::setUpReceive() {
    m_engine.discardInput();
    m_engine.setReceiveThreshold(1);
}

std::optional<qint16> SerialPanel::baudFromList() {
    // The rate the list shows, picked or typed; comm.set holds a signed
    // 16-bit number.
    const QString text = m_c.Combo2->currentText();
    const std::optional<long long> rate = numtext::parseWhole(text.toStdString());
    if (rate && *rate >= 1 && *rate <= 32767) return qint16(*rate);
    Dialogs::message(window(),
                     QStringLiteral("“波特率”（Combo2）的内容“%1”不是 1 到 32767 之间的整数，"
                                    "端口未改动，设置未保存。")
                         .arg(text),
                     QStringLiteral("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
    return std::nullopt;
}

std::optional<qint16> SerialPanel::timeoutFromBox() {
    const QString text = m_c.txtTimeout->text();
    const std::optional<long long> ms = numtext::parseWhole(text.toStdString());
    if (ms && *ms >= 1 && *ms <= 32767) return qint16(*ms);
    Dialogs::message(window(),
                     QStringLiteral("“应答超时”（txtTimeout）的内容“%1”不是 1 到 32767 之间的"
                                    "整数（毫秒），端口未改动，设置未保存。")
                         .arg(text),
                     QStringLiteral("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
    return std::nullopt;
}

bool SerialPanel::takeBaud(qint16 rate) {
    if (!MSComm1.setBaudRate(rate)) {
        Dialogs::message(window(),
                         QStringLiteral("串口不接受波特率 %1，端口未打开，设置未保存。").arg(rate),
                         QStringLiteral("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
        return false;
    }
    BaudRate = rate;
    return true;
}

bool SerialPanel::openChosenPort() {
    if (!openPort()) {
        PortIsOpen = false;
        Dialogs::message(window(), QStringLiteral("所选的串行端口已被其他设备所使用!"),
                         QStringLiteral("系统信息"), QMessageBox::Ok, QMessageBox::Warning);
        return false;
    }
    OpenOnComm();
    PortIsOpen = true;
    return true;
}

void SerialPanel::cmdOpenComm_Click() {
    const std::optional<qint16> rate = baudFromList();
    if (!rate) return;
    const std::optional<qint16> timeout = timeoutFromBox();
    if (!timeout) return;
    ResponseTimeMs = *timeout;
    applyLineSettings();
    if (MSComm1.isOpen()) MSComm1.close();
    const int entry = selectedPortEntry();
    if (entry < 0) {
        PortIsOpen = false;
        Dialogs::message(window(),
                         QStringLiteral("串口号“%1”不在列表中，请选择 COM1 到 COM25 中的一个。")
                             .arg(m_c.Combo1->currentText()),
                         QStringLiteral("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    setCommPort(entry + 1);
    CommPortNumber = qint16(commPort());
    if (!takeBaud(*rate)) {
        PortIsOpen = false;
        return;
    }
    setUpReceive();
    if (!openPort()) {
        PortIsOpen = false;
        Dialogs::message(window(), portOpenFailureText(), QStringLiteral("系统提示"),
                         QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    PortIsOpen = true;
}

bool SerialPanel::useRate(qint16 rate) {
    const QString text = QString::number(rate);
    const int entry = m_c.Combo2->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    selectEntry(m_c.Combo2, entry);
    if (entry < 0) m_c.Combo2->setEditText(text);
    cmdOpenComm_Click();
    return PortIsOpen && MSComm1.baudRate() == rate;
}

void SerialPanel::cmdCloseComm_Click() {
    stopWatching();
    if (!MSComm1.isOpen()) return;
    MSComm1.close();
    PortIsOpen = false;
}

void SerialPanel::Combo1_Click() {
    if (MSComm1.isOpen()) MSComm1.close();
    setCommPort(selectedPortEntry() + 1);
    if (!openChosenPort()) return;
}

void SerialPanel::cmdCom_Click() {
    const std::optional<qint16> rate = baudFromList();
    if (!rate) return;
    const std::optional<qint16> timeout = timeoutFromBox();
    if (!timeout) return;
    ResponseTimeMs = *timeout;
    applyLineSettings();
    if (MSComm1.isOpen()) MSComm1.close();
    const int entry = selectedPortEntry();
    if (entry >= 0) setCommPort(entry + 1);
    CommPortNumber = qint16(commPort());
    if (!takeBaud(*rate)) {
        PortIsOpen = false;
        return;
    }
    if (!openChosenPort()) return;
    QString error;
    if (!settings::writeRecord(settings::commPath(),
                               {CommPortNumber, BaudRate, ResponseTimeMs, Echo ? 1 : 0}, &error)) {
        Dialogs::message(window(), QStringLiteral("串口设置无法保存到 comm.set：%1").arg(error),
                         QStringLiteral("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    Dialogs::message(window(), QStringLiteral("串口设置保存成功"), QStringLiteral("系统提示"));
}

void SerialPanel::portLost(const QString& reason) {
    PortIsOpen = false;
    watchForReturn();
    Dialogs::message(window(),
                     QStringLiteral("串口 COM%1（%2）已断开，端口已关闭：%3")
                         .arg(commPort())
                         .arg(deviceName(), reason),
                     QStringLiteral("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
}
