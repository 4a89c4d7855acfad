/*
 * Lets the operator choose a COM port, a device path or a serial server, opens it through the
 * Port, and keeps the request engine, the status texts and comm.set in step with it. Each opening
 * goes through beginOpen() with an After value saying what it was for, and openEnded() finishes
 * the job, at once or when the Port signals the outcome of a connection. A lost port is retried by
 * a timer until it comes back or another action ends the wait. m_commPort, m_server and m_device
 * describe the port chosen now, while CommPortNumber, Server and Device go with the saved
 * settings.
 */
#include "app/SerialPanel.h"

#include "app/PortList.h"
#include "core/NumberText.h"
#include "core/SettingsFiles.h"
#include "core/ShownField.h"
#include "link/Clock.h"
#include "link/Port.h"
#include "link/PortNames.h"
#include "link/RequestEngine.h"
#include "link/TcpAddress.h"
#include "ui/Dialogs.h"
#include "ui/StatusPresenter.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// The chosen entry is held in a property of the combo box, apart from currentIndex(), and -1
// stands for a text that is no entry. A combo whose property was never set reads as 0, the first
// entry.
int listIndex(const QComboBox* combo) {
    return combo->property("listIndex").toInt();
}

// Moves the shown entry and the property together; setCurrentIndex() alone would leave
// selectedPortEntry() or selectedBaudEntry() on the old one. It does not emit activated(), so
// selecting from code opens no port.
void selectEntry(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    combo->setProperty("listIndex", index);
}

QString serversPath() {
    return settings::programFolder() + QStringLiteral("/servers.set");
}

constexpr int kServerField = int(settings::kCommServerField);

} // namespace

SerialPanel::SerialPanel(QWidget* page, Port& port, RequestEngine& engine, StatusPresenter& status,
                         QObject* parent)
    : SerialPanel(buildPanel(page), port, engine, status, parent) {}

SerialPanel::SerialPanel(const SerialPanelControls& controls, Port& port, RequestEngine& engine,
                         StatusPresenter& status, QObject* parent)
    : QObject(parent), m_c(controls), MSComm1(port), m_engine(engine), m_status(status),
      m_return(new ClockTimer(engine.clock(), this)) {
    connect(m_return, &ClockTimer::timeout, this, &SerialPanel::tryReturn);
    connect(m_c.cmdOpenComm, &QPushButton::clicked, this, &SerialPanel::cmdOpenComm_Click);
    connect(m_c.cmdCloseComm, &QPushButton::clicked, this, &SerialPanel::cmdCloseComm_Click);
    // The entry picked, also when it is the one the list held before a
    // text was typed over it.
    connect(m_c.Combo1, &QComboBox::activated, this, [this](int index) {
        selectEntry(m_c.Combo1, index);
        Combo1_Click();
    });
    // The devices are read again before the list opens, so an adapter plugged in since then is
    // offered.
    if (auto* list = qobject_cast<PortList*>(m_c.Combo1))
        connect(list, &PortList::aboutToShowPopup, this, [this] {
            m_devices = serialDevices();
            showRecentServers();
        });
    connect(m_c.cmdCom, &QPushButton::clicked, this, &SerialPanel::cmdCom_Click);
    connect(&MSComm1, &Port::lost, this, &SerialPanel::portLost);
    // m_after is cleared before openEnded() runs, because that may show a message box or lead to
    // another opening, which must not find the old purpose still set.
    connect(&MSComm1, &Port::opened, this,
            [this] { openEnded(std::exchange(m_after, After::Nothing), true); });
    connect(&MSComm1, &Port::openFailed, this,
            [this] { openEnded(std::exchange(m_after, After::Nothing), false); });
    connect(&MSComm1, &Port::closed, this, &SerialPanel::showPortState);
    // The bus scan's rates, and the one it puts back.
    connect(&m_engine, &RequestEngine::baudRateSet, this, &SerialPanel::showPortState);
    // The echo setting works at once; it is saved with the port.
    connect(m_c.chkEcho, &QCheckBox::toggled, this, [this](bool on) {
        Echo = on;
        m_engine.setEcho(on);
    });
    showPortState();
}

// A refused number leaves the earlier one in place, so a caller that ignores the result has to
// compare commPort() with what it asked for, as openAtStart() does.
bool SerialPanel::setCommPort(int number) {
    if (number < 1 || number > 255) return false;
    m_commPort = number;
    return true;
}

// A server goes before a device path, and both before the COM number. Choosing a COM port
// therefore has to clear m_server and m_device, or the number would have no effect.
QString SerialPanel::deviceName() const {
    if (onServer()) return m_server;
    return onDevice() ? m_device : deviceForPort(m_commPort);
}

QString SerialPanel::portText() const {
    return onServer() ? m_server : namedPort(deviceName());
}

// A path chosen directly is shown as it is; a COM number is shown with the device behind it, such
// as COM3 with /dev/ttyS2.
QString SerialPanel::namedPort(const QString& device) const {
    return onDevice() ? device : tr("COM%1（%2）").arg(commPort()).arg(device);
}

QString SerialPanel::openPortText() const {
    if (!MSComm1.setsLineRate()) return MSComm1.device();
    return namedPort(MSComm1.device());
}

// The states are tested in order: open, connecting, waiting for a lost port, closed. Connecting
// comes before waiting because the timer keeps running while a retry to a server is on its way.
// The not-open text is left alone while the port is open.
void SerialPanel::showPortState() {
    if (MSComm1.isOpen()) {
        m_status.setPortState(
            MSComm1.setsLineRate()
                ? QStringLiteral("%1 %2 bps").arg(openPortText()).arg(MSComm1.baudRate())
                : tr("%1（波特率由串口服务器设定）").arg(openPortText()));
        return;
    }
    if (MSComm1.isOpening()) {
        m_status.setPortState(tr("正在连接 %1 …").arg(MSComm1.device()));
        m_status.setNotOpenText(
            tr("正在连接串口服务器 %1，连接后才能发送。").arg(MSComm1.device()));
        return;
    }
    if (m_return->isActive()) {
        if (onServer()) {
            m_status.setPortState(
                tr("端口未打开：串口服务器 %1 已断开，等待重新接入").arg(m_lostDevice));
            m_status.setNotOpenText(tr("端口未打开：串口服务器 %1 已断开，接回后自动重新打开；"
                                       "也可在“仪器设置”页点击“打开端口”。")
                                        .arg(m_lostDevice));
            return;
        }
        m_status.setPortState(
            tr("端口未打开：%1已断开，等待重新接入").arg(namedPort(m_lostDevice)));
        m_status.setNotOpenText(tr("端口未打开：%1已断开，接回后自动重新打开；"
                                   "也可在“仪器设置”页点击“打开端口”。")
                                    .arg(namedPort(m_lostDevice)));
        return;
    }
    m_status.setPortState(tr("端口未打开"));
    m_status.setNotOpenText(tr("端口未打开，请先在“仪器设置”页点击“打开端口”。"));
}

namespace {

// How often a device that went away is looked for.
constexpr int kReturnCheckMs = 500;

} // namespace

// The timer has to be started before showPortState(), which tells waiting from closed by whether
// it is active. The name comes from the Port, so it is the one that was really open.
void SerialPanel::watchForReturn() {
    m_lostDevice = MSComm1.device();
    m_lostById = m_openedById;
    m_return->start(kReturnCheckMs);
    showPortState();
}

// Does nothing when no wait is on, so callers may use it freely and returnAbandoned is emitted
// only for a wait that was given up. `returned` is true when the port itself came back.
void SerialPanel::stopWatching(bool returned) {
    if (!m_return->isActive()) return;
    m_return->stop();
    showPortState();
    if (!returned) emit returnAbandoned();
}

void SerialPanel::tryReturn() {
    // A connection attempt is on its way: its outcome first.
    if (MSComm1.isOpening()) return;
    // A device plugged in again may get another name, so the link noted when it was opened is
    // tried second. The link is left out when it is empty or the same name.
    QStringList candidates{m_lostDevice};
    if (!m_lostById.isEmpty() && m_lostById != m_lostDevice) candidates.append(m_lostById);
    for (const QString& device : candidates) {
        switch (MSComm1.open(device, MSComm1.baudRate())) {
        case Port::Opening::Open:
            return returned(device);
        case Port::Opening::Connecting:
            // The outcome arrives later in openEnded(), which calls returned() on success. On
            // failure the timer is still running and tries again at a later tick.
            m_after = After::Return;
            return;
        case Port::Opening::Failed:
            break;
        }
    }
}

// The watch ends first, so the state text no longer says waiting. portReturned goes out last, when
// input is discarded, the flags are set and the status is up to date, since its receivers may
// start sending at once.
void SerialPanel::returned(const QString& device) {
    stopWatching(true);
    m_openedById = m_lostById;
    setUpReceive();
    PortIsOpen = true;
    showWhoSetsTheRate();
    // Said where the operator looks; the cycles that ran come back too.
    m_portStateSaid = MSComm1.setsLineRate()
                          ? tr("串口 %1已重新接入，端口已按 %2 bps 重新打开。")
                                .arg(namedPort(device))
                                .arg(MSComm1.baudRate())
                          : tr("串口服务器 %1 已重新接入，连接已恢复。").arg(device);
    m_status.say(m_portStateSaid);
    showPortState();
    emit portReturned();
}

QWidget* SerialPanel::window() const {
    return m_c.cmdOpenComm->window();
}

void SerialPanel::applyLineSettings() {
    m_engine.setResponseTimeMs(ResponseTimeMs);
    m_engine.setEcho(Echo);
}

// Puts the saved line settings into the controls and the engine, then opens the saved port. The
// rate is given to the Port before showBaudInUse(), which shows what the Port holds and not what
// was asked for. A saved server or device path takes precedence over the COM number, which is then
// not looked up in the list.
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
    loadRecentServers();
    if (!Server.isEmpty() || !Device.isEmpty()) {
        m_server = Server;
        m_device = Server.isEmpty() ? Device : QString();
        showRecentServers();
        beginOpen(deviceName(), After::Start);
        return;
    }
    showRecentServers();

    const int portEntry = m_c.Combo1->findText(QStringLiteral("COM%1").arg(CommPortNumber),
                                               Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Only the fixed COM entries count. With a saved number of 0 or 300 no entry matches, and the
    // function falls through to report a failed start without trying to open anything.
    if (portEntry >= 0 && portEntry < kComEntries) {
        selectEntry(m_c.Combo1, portEntry);
        // The control refuses a port number it cannot stand for; then it
        // would open another port than the one saved.
        if (commPort() == CommPortNumber) return beginOpen(deviceName(), After::Start);
    }
    openEnded(After::Start, false);
}

void SerialPanel::showBaudInUse() {
    const QString rate = QString::number(MSComm1.baudRate());
    const int entry = m_c.Combo2->findText(rate, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0) {
        selectEntry(m_c.Combo2, entry);
    } else {
        // Selecting -1 clears the edit field, so the text has to be set after it.
        selectEntry(m_c.Combo2, -1);
        m_c.Combo2->setEditText(rate);
    }
}

void SerialPanel::showWhoSetsTheRate() {
    const bool server = (MSComm1.isOpen() || MSComm1.isOpening()) && !MSComm1.setsLineRate();
    // Returns when nothing changed, which also protects m_baudToolTip: a second call during a
    // server connection would otherwise store the server's tooltip as the one to restore.
    if (server == m_rateHeld) return;
    m_rateHeld = server;
    if (server) m_baudToolTip = m_c.Combo2->toolTip();
    m_c.Combo2->setEnabled(!server);
    m_c.Combo2->setToolTip(server ? tr("波特率由串口服务器设定") : m_baudToolTip);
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
    return tr("串口 %1无法打开：%2").arg(portText(), MSComm1.lastError());
}

QString SerialPanel::startFailureText() const {
    // One line each: the design's sentence, then the device, the cause and
    // what to do.
    if (onDevice())
        return QStringList{portOpenFailureText(), tr("请在“仪器设置”页的端口列表中选择串口，"
                                                     "点击“打开端口”，再点击“保存设置”。")}
            .join(QLatin1Char('\n'));
    QStringList lines{tr("请检查串口端口,串口端口%1无法打开!").arg(CommPortNumber)};
    // Start-up opens only a port the list offers.
    if (CommPortNumber < 1 || CommPortNumber > kComEntries || commPort() != CommPortNumber) {
        lines << tr("comm.set 中的串口号 %1 不在端口列表（COM1 到 COM%2）中："
                    "请在“仪器设置”页选择串口，点击“打开端口”，再点击“保存设置”。")
                     .arg(CommPortNumber)
                     .arg(kComEntries);
        return lines.join(QLatin1Char('\n'));
    }
    const QString device = MSComm1.device();
    QString cause = MSComm1.lastError();
    // Only a path can be looked up as a file. A name such as COM3 or a server address is not
    // absolute and keeps the Port's own error text.
    if (QDir::isAbsolutePath(device) && !QFileInfo::exists(device))
        cause = tr("设备不存在（%1）").arg(cause);
    lines << tr("COM%1 即设备 %2，无法打开：%3").arg(CommPortNumber).arg(device, cause);
#ifndef Q_OS_WIN
    // What a menu user can do in the window: USB adapters are offered by
    // their device names.
    lines << tr("模块接在其他设备上（如 USB 转串口）时，请在“仪器设置”页的端口列表中选择它"
                "（列在 COM25 之后，如 /dev/ttyUSB0），或输入设备路径，点击“打开端口”，"
                "再点击“保存设置”。");
#else
    lines << tr("也可在“仪器设置”页选择其他串口，点击“打开端口”。");
#endif
    return lines.join(QLatin1Char('\n'));
}

QString SerialPanel::connectFailureText() const {
    return tr("无法连接 %1：%2").arg(MSComm1.device(), MSComm1.lastError());
}

void SerialPanel::setUpReceive() {
    m_engine.discardInput();
    m_engine.setReceiveThreshold(1);
}

std::optional<qint16> SerialPanel::wholeFrom(const QString& text, const QString& refusal) {
    // comm.set holds signed 16-bit numbers.
    const std::optional<long long> v = numtext::parseWhole(text.toStdString());
    // parseWhole() takes no "+" and no decimal point, so "9600.0" is refused like any other text.
    // The upper limit also refuses 115200, which a signed 16-bit field cannot hold.
    if (v && *v >= 1 && *v <= 32767) return qint16(*v);
    Dialogs::message(window(), refusal.arg(shown::field(text)), tr("系统提示"), QMessageBox::Ok,
                     QMessageBox::Warning);
    return std::nullopt;
}

std::optional<qint16> SerialPanel::baudFromList() {
    // The rate the list shows, picked or typed.
    return wholeFrom(m_c.Combo2->currentText(),
                     tr("“波特率”的内容“%1”不是 1 到 32767 之间的整数，端口未改动，设置未保存。"));
}

std::optional<qint16> SerialPanel::timeoutFromBox() {
    return wholeFrom(
        m_c.txtTimeout->text(),
        tr("“应答超时”的内容“%1”不是 1 到 32767 之间的整数（毫秒），端口未改动，设置未保存。"));
}

// Both boxes are read before either value is used, so a bad timeout changes nothing. The rate is
// only handed back: the Port gets it in takeBaud(), once the line is closed.
std::optional<qint16> SerialPanel::takeLineSettings() {
    const std::optional<qint16> rate = baudFromList();
    if (!rate) return std::nullopt;
    const std::optional<qint16> timeout = timeoutFromBox();
    if (!timeout) return std::nullopt;
    ResponseTimeMs = *timeout;
    applyLineSettings();
    return rate;
}

// Entries below kComEntries are COM ports by position, so index 2 is COM3. Later ones carry their
// target and kind in the item data that showRecentServers() sets. A comPort of 0 marks a choice
// that is not a COM number, and then only one of server and device is filled.
std::optional<SerialPanel::Choice> SerialPanel::entryChoice(int index) const {
    if (index < 0 || index >= m_c.Combo1->count()) return std::nullopt;
    if (index < kComEntries) return Choice{index + 1, {}, {}};
    const QString target = m_c.Combo1->itemData(index, Qt::UserRole).toString();
    if (m_c.Combo1->itemData(index, Qt::UserRole + 1).toString() == QLatin1String("device"))
        return Choice{0, {}, target};
    return Choice{0, target, {}};
}

std::optional<SerialPanel::Choice> SerialPanel::portFromList() {
    const QString text = m_c.Combo1->currentText();
    int entry = selectedPortEntry();
    // A typed text that equals an entry, such as "COM3", counts as picking it. Only a text that
    // matches none is read as a server address and then as a device path.
    if (entry < 0) entry = m_c.Combo1->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (const std::optional<Choice> picked = entryChoice(entry)) return picked;
    QString problem;
    if (const std::optional<TcpAddress> address = parseTcpAddress(text, &problem))
        return Choice{0, address->text(), {}};
    // A device typed by its path; comm.set keeps it in a field of its own.
    if (looksLikeDevicePath(text.trimmed())) return Choice{0, {}, text.trimmed()};
    const QString held = shown::field(text);
    Dialogs::message(window(),
                     looksLikeTcpAddress(text)
                         ? tr("“串口号”的内容“%1”不是有效的串口服务器地址：%2。"
                              "请按 tcp://主机:端口 输入，如 tcp://192.168.1.20:4001 或 "
                              "tcp://[::1]:4001。端口未改动，设置未保存。")
                               .arg(held, problem)
                         : tr("“串口号”的内容“%1”不在列表中：请选择 COM1 到 COM25 "
                              "中的一个或列表中的串口设备、串口服务器，或输入设备路径（如 "
                              "/dev/ttyUSB0）或 tcp://主机:端口（如 "
                              "tcp://192.168.1.20:4001）。端口未改动，设置未保存。")
                               .arg(held),
                     tr("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
    return std::nullopt;
}

// Everything the operator typed is checked before closeLine(), so a bad rate, timeout or port
// leaves an open line open. From closeLine() on the line is down, and the caller has to open it
// again.
bool SerialPanel::takeChosenPort() {
    const std::optional<qint16> rate = takeLineSettings();
    if (!rate) return false;
    // A text that names no port leaves the port in use as it is.
    const std::optional<Choice> choice = portFromList();
    if (!choice) return false;
    closeLine();
    take(*choice);
    return takeBaud(*rate);
}

void SerialPanel::take(const Choice& choice) {
    m_server = choice.server;
    m_device = choice.device;
    if (choice.comPort > 0) {
        setCommPort(choice.comPort);
        // Changed only for a COM choice. With a server or device the earlier number stays, so the
        // record written by saveSettings() still starts with a port number.
        CommPortNumber = qint16(commPort());
    }
}

bool SerialPanel::takeBaud(qint16 rate) {
    // The Port may refuse a rate that passed the range check; BaudRate then keeps its old value.
    if (!MSComm1.setBaudRate(rate)) {
        Dialogs::message(window(), tr("串口不接受波特率 %1，端口未打开，设置未保存。").arg(rate),
                         tr("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
        return false;
    }
    BaudRate = rate;
    showPortState();
    return true;
}

void SerialPanel::closeLine() {
    // Cleared before the close, so that an outcome still arriving for a cancelled connection
    // reaches openEnded() as Nothing and is ignored.
    m_after = After::Nothing;
    if (MSComm1.isOpen() || MSComm1.isOpening()) MSComm1.close();
    PortIsOpen = false;
    showWhoSetsTheRate();
    showPortState();
}

void SerialPanel::beginOpen(const QString& device, After after) {
    stopWatching();
    // While open() runs there is no purpose set: should the Port signal the outcome from inside
    // the call, openEnded() ignores it, and the return value below handles it once.
    m_after = After::Nothing;
    const Port::Opening opening = MSComm1.open(device, MSComm1.baudRate());
    if (opening != Port::Opening::Connecting)
        return openEnded(after, opening == Port::Opening::Open);
    // The window goes on meanwhile; the outcome finishes what was begun.
    m_after = after;
    PortIsOpen = false;
    m_status.say(tr("正在连接串口服务器 %1 …").arg(device));
    showWhoSetsTheRate();
    showPortState();
}

// Every opening ends here. Nothing is an outcome nobody waits for, and Return belongs to the
// watch, which shows no box when a retry fails. The other purposes share the state update and then
// differ in what they say, and in that Save also writes the settings.
void SerialPanel::openEnded(After after, bool opened) {
    switch (after) {
    case After::Nothing:
        return;
    case After::Return:
        if (opened) returned(MSComm1.device());
        return; // not back yet: the watch goes on
    default:
        break;
    }
    const bool server = !MSComm1.setsLineRate();
    PortIsOpen = opened;
    showWhoSetsTheRate();
    showPortState();
    if (opened) {
        // Noted while the device is present, because tryReturn() needs it after the device has
        // gone. A server has no such link.
        m_openedById = server ? QString() : byIdLinkOf(deviceName());
        if (server) {
            serverUsed(MSComm1.device());
            m_status.say(tr("已连接串口服务器 %1。").arg(MSComm1.device()));
        } else if (after == After::Open) {
            m_status.say(tr("已打开串口 %1，%2 bps。").arg(openPortText()).arg(MSComm1.baudRate()));
        }
        if (after == After::Pick || after == After::Save) OpenOnComm();
        // Saving waits for the port to open, so a port that cannot be opened does not replace the
        // one in comm.set.
        if (after == After::Save) saveSettings();
        return;
    }
    if (server) {
        m_status.say(connectFailureText());
        const QString text = after == After::Save
                                 ? connectFailureText() + QLatin1Char('\n') + tr("串口设置未保存。")
                                 : connectFailureText();
        Dialogs::message(window(), text, tr("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    switch (after) {
    case After::Start:
        Dialogs::message(window(), startFailureText(), tr("系统提示"));
        break;
    case After::Open:
        m_status.say(portOpenFailureText());
        Dialogs::message(window(), portOpenFailureText(), tr("系统提示"), QMessageBox::Ok,
                         QMessageBox::Warning);
        break;
    default:
        // Reached for Pick and Save on a serial port.
        Dialogs::message(window(), tr("所选的串行端口已被其他设备所使用!"), tr("系统信息"),
                         QMessageBox::Ok, QMessageBox::Warning);
        break;
    }
}

void SerialPanel::cmdOpenComm_Click() {
    if (!takeChosenPort()) return;
    setUpReceive();
    beginOpen(deviceName(), After::Open);
}

// Shows `rate` in the list first, because cmdOpenComm_Click() reads the rate back from there. The
// result is true only if the port is open at that rate on return; a server connection still under
// way gives false.
bool SerialPanel::useRate(qint16 rate) {
    const QString text = QString::number(rate);
    const int entry = m_c.Combo2->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    selectEntry(m_c.Combo2, entry);
    if (entry < 0) m_c.Combo2->setEditText(text);
    // A server runs its line at its own rate: reconnecting would change
    // nothing but drop the connection.
    if (MSComm1.isOpen() && !MSComm1.setsLineRate()) return takeBaud(rate);
    cmdOpenComm_Click();
    return PortIsOpen && MSComm1.baudRate() == rate;
}

void SerialPanel::cmdCloseComm_Click() {
    // Also ends a wait for a lost port. In that case the port is not open, so the function returns
    // below with nothing more to say.
    stopWatching();
    QString done;
    if (MSComm1.isOpening())
        done = tr("已取消连接串口服务器 %1。").arg(MSComm1.device());
    else if (!MSComm1.isOpen())
        return;
    else if (!MSComm1.setsLineRate())
        done = tr("已断开与串口服务器 %1 的连接。").arg(MSComm1.device());
    else
        done = tr("已关闭串口 %1。").arg(openPortText());
    // `done` and `before` are taken ahead of closeLine(): the first names the port while it is
    // still open, the second lets a text that appears during the close be noticed.
    const QString before = m_status.status().stateText();
    closeLine();
    // A reply the close cut short has been reported meanwhile: that stays.
    if (m_status.status().stateText() != before)
        m_status.addLine(done);
    else
        m_status.say(done);
}

void SerialPanel::Combo1_Click() {
    // The line in use is closed before the new choice is stored, whether or not the new port
    // opens.
    closeLine();
    // A pick changes what is opened, not what is saved.
    if (const std::optional<Choice> picked = entryChoice(selectedPortEntry())) {
        // Sets m_commPort and not CommPortNumber, unlike take(). Server and device are cleared
        // because deviceName() would prefer them.
        if (picked->comPort > 0 && setCommPort(picked->comPort)) {
            m_server.clear();
            m_device.clear();
        } else if (picked->comPort == 0) {
            m_server = picked->server;
            m_device = picked->device;
        }
    }
    beginOpen(deviceName(), After::Pick);
}

// Saving closes the line and opens the chosen port anew; the file is written from openEnded() once
// that succeeds, which for a server is after this function has returned.
void SerialPanel::cmdCom_Click() {
    if (takeChosenPort()) beginOpen(deviceName(), After::Save);
}

void SerialPanel::saveSettings() {
    // Earlier versions read the port number in front, as a signed 16-bit
    // number, and ignore what follows the fields they know.
    QByteArray record =
        settings::recordText({CommPortNumber, BaudRate, ResponseTimeMs, Echo ? 1 : 0});
    // The last two bytes of the record are its line end, so the extra field goes in front of them:
    // "3,9600,300,0" becomes "3,9600,300,0,/dev/ttyUSB0". A server and a device share this one
    // place, and take() sets at most one of them.
    if (onServer()) record.insert(record.size() - 2, ',' + m_server.toLatin1());
    if (onDevice()) record.insert(record.size() - 2, ',' + QFile::encodeName(m_device));
    QString error;
    if (!settings::replaceFile(settings::commPath(), record, &error)) {
        Dialogs::message(window(), tr("串口设置无法保存到 comm.set：%1").arg(error), tr("系统提示"),
                         QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    // Updated only after the file is written, so a failed save leaves them at the earlier values.
    Server = m_server;
    Device = m_device;
    Dialogs::message(window(), tr("串口设置保存成功"), tr("系统提示"));
}

void SerialPanel::portLost(const QString& reason) {
    PortIsOpen = false;
    // Started before the message box below, so the port can be found again while the box is still
    // open.
    watchForReturn();
    showWhoSetsTheRate();
    const QString text =
        onServer() ? tr("与串口服务器 %1 的连接已断开，端口已关闭：%2").arg(m_server, reason)
                   : tr("串口 %1已断开，端口已关闭：%2").arg(portText(), reason);
    // In the status panel, beside the port label that says the same: in
    // place of what this panel said before (that the port was back), after
    // what a request cut short by the loss left there.
    const QString before = m_status.status().stateText();
    // True when the status line is empty or begins with what this panel said last about the port.
    // Such a line is replaced; any other is kept and the loss is added below it.
    const bool ours =
        before.isEmpty() || (!m_portStateSaid.isEmpty() && before.startsWith(m_portStateSaid));
    if (ours)
        m_status.say(text);
    else
        m_status.addLine(text);
    m_portStateSaid = text;
    // A line that comes and goes while the box is open (a server that
    // accepts and closes at once) opens no second one over it.
    if (m_lostBoxOpen) return;
    m_lostBoxOpen = true;
    // The box runs its own event loop, in which this panel may be deleted; the guarded pointer
    // keeps the flag from being written to a dead object.
    const QPointer<SerialPanel> self(this);
    Dialogs::message(window(), text, tr("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
    if (self) m_lostBoxOpen = false;
}

// --- servers ------------------------------------------------------------------------

QStringList SerialPanel::readSavedServer() {
    // Fills Server or Device from one shared field and returns the problems found, none when the
    // field is absent, blank or usable. The address form is tried first, then the device path.
    QString error;
    const std::optional<QByteArray> content =
        settings::readRegularFile(settings::commPath(), settings::kRecordBytesRead, &error);
    // An unreadable file is named by the record's own problems.
    if (!content) return {};
    const QList<QByteArray> fields = settings::commRecordFields(*content);
    // Earlier versions write no server: a serial port.
    if (fields.size() <= kServerField || fields[kServerField].trimmed().isEmpty()) return {};
    const QString text = QString::fromUtf8(fields[kServerField]);
    QString problem;
    if (const std::optional<TcpAddress> address = parseTcpAddress(text, &problem)) {
        Server = address->text();
        return {};
    }
    if (looksLikeDevicePath(text.trimmed())) {
        // Decoded from the raw bytes and not from `text`, to match the encodeName() in
        // saveSettings(); a path need not be UTF-8.
        Device = QFile::decodeName(fields[kServerField].trimmed());
        return {};
    }
    return {tr("comm.set 第%1项（串口服务器） 的内容“%2”不是串口服务器地址（%3）")
                .arg(kServerField + 1)
                .arg(shown::field(text), problem)};
}

void SerialPanel::loadRecentServers() {
    m_recent.clear();
    QString error;
    const std::optional<QByteArray> content =
        settings::readRegularFile(serversPath(), settings::kRecordBytesRead, &error);
    // None used yet, or a list that cannot be read: the list starts anew.
    if (!content) return;
    for (const QByteArray& line : content->split('\n')) {
        const std::optional<TcpAddress> address = parseTcpAddress(QString::fromUtf8(line));
        // Lines that are no address, blank ones included, are skipped. Of two equal addresses the
        // first stays, which is the more recently used.
        if (!address || m_recent.contains(address->text())) continue;
        m_recent.append(address->text());
        if (m_recent.size() == kRecentServers) break;
    }
}

void SerialPanel::serverUsed(const QString& server) {
    // Reconnecting to the server already in front changes nothing, so the file is not written
    // again. Otherwise the server moves to the front: A, B, C becomes C, A, B when C is used.
    if (!m_recent.isEmpty() && m_recent.first() == server) return;
    m_recent.removeAll(server);
    m_recent.prepend(server);
    while (m_recent.size() > kRecentServers) m_recent.removeLast();
    QByteArray text;
    for (const QString& s : std::as_const(m_recent)) text += s.toLatin1() + "\r\n";
    // A convenience: a list that cannot be written costs the operator some
    // typing next time, nothing more.
    QString error;
    settings::replaceFile(serversPath(), text, &error);
    showRecentServers();
}

// Rebuilds the entries after the fixed COM ports: devices first, then recent servers. Removing
// items can move the current index and change the text, so text, entry and position are noted
// beforehand and put back at the end.
void SerialPanel::showRecentServers() {
    QComboBox* combo = m_c.Combo1;
    const QString text = combo->currentText();
    const int entry = selectedPortEntry();
    const bool onEntry = combo->currentIndex() >= 0 && combo->currentIndex() < kComEntries;
    while (combo->count() > kComEntries) combo->removeItem(combo->count() - 1);
    for (const SerialDevice& device : std::as_const(m_devices)) {
        combo->addItem(device.description.isEmpty()
                           ? device.path
                           : tr("%1（%2）").arg(device.path, device.description),
                       device.path);
        // entryChoice() tells a device from a server by this role, so every entry added after the
        // COM ports needs it.
        combo->setItemData(combo->count() - 1, QStringLiteral("device"), Qt::UserRole + 1);
        combo->setItemData(combo->count() - 1,
                           device.description.isEmpty()
                               ? device.path
                               : device.path + QLatin1Char('\n') + device.description,
                           Qt::ToolTipRole);
    }
    for (const QString& server : std::as_const(m_recent)) {
        combo->addItem(server, server);
        combo->setItemData(combo->count() - 1, QStringLiteral("server"), Qt::UserRole + 1);
        combo->setItemData(combo->count() - 1, tr("串口服务器（RTU over TCP）：%1").arg(server),
                           Qt::ToolTipRole);
    }
    // A long name is read whole in the open list.
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = qMax(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
    combo->view()->setMinimumWidth(widest + 2 * combo->fontMetrics().averageCharWidth());
    // The chosen server stays shown; otherwise the list shows what it did.
    if (onServer() || onDevice()) {
        const QString target = deviceName();
        int now = -1;
        // Compares the stored target and not the visible text, which for a device may include its
        // description. If the target is no longer listed, its name is shown as typed text.
        for (int i = kComEntries; i < combo->count() && now < 0; ++i)
            if (combo->itemData(i, Qt::UserRole).toString() == target) now = i;
        selectEntry(combo, now);
        if (now < 0) combo->setEditText(target);
        return;
    }
    if (!onEntry) combo->setCurrentIndex(-1);
    // An index past the COM ports may now belong to another device or server, so it is dropped to
    // -1. The text is set last, because selecting -1 clears it.
    combo->setProperty("listIndex", entry < kComEntries ? entry : -1);
    combo->setEditText(text);
}
