#include "link/SerialControl.h"

#include "link/PortNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// QSerialPort reports a port in use (locked, or opened exclusively) as a
// permission error too; only the device's own mode says which it was.
bool permissionsForbid(const QString& device) {
    const QByteArray path = QFile::encodeName(device);
    return ::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// Debian gives serial devices to the group dialout; a device whose group
// may read and write it names the group to join itself.
QString groupToJoin(const QString& device) {
    struct stat st {};
    if (::stat(QFile::encodeName(device).constData(), &st) == 0 && st.st_gid != 0 &&
        (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP))
        if (const group* g = ::getgrgid(st.st_gid)) return QString::fromLocal8Bit(g->gr_name);
    return QStringLiteral("dialout");
}
#endif

// Whether the line behind an open port has hung up (the device went away).
bool lineHungUp(const QSerialPort& port) {
#ifdef Q_OS_UNIX
    pollfd p{int(port.handle()), POLLIN, 0};
    return ::poll(&p, 1, 0) < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
    Q_UNUSED(port);
    return true;
#endif
}

QString openFailureText(const QSerialPort& port, const QString& device) {
#ifdef Q_OS_UNIX
    if (port.error() == QSerialPort::PermissionError && permissionsForbid(device)) {
        const QString group = groupToJoin(device);
        return QStringLiteral("当前用户没有使用 %1 的权限（%2）。在 Debian 上，串口设备归 %3 "
                              "组使用：请执行 sudo adduser $USER %3 加入该组，然后注销并重新登录。")
            .arg(device, port.errorString(), group);
    }
#else
    Q_UNUSED(device);
#endif
    return port.errorString();
}

// Why an open port was lost, for the operator. Not the port's errorString():
// Qt takes that from errno even when the failed read set none (a hung-up
// line reads as end of file), so it would name some earlier, unrelated
// failure.
QString lostReason(QSerialPort::SerialPortError error, const QString& device) {
    if (QDir::isAbsolutePath(device) && !QFileInfo::exists(device))
        return QStringLiteral("设备已从系统中移除");
    if (error == QSerialPort::ResourceError) return QStringLiteral("设备已不可用");
    return QStringLiteral("无法再从设备读取数据");
}

} // namespace

SerialControl::SerialControl(QObject* parent) : QObject(parent) {
    connect(&m_port, &QSerialPort::readyRead, this, &SerialControl::scheduleReceiveCheck);
    connect(&m_port, &QSerialPort::bytesWritten, this, &SerialControl::onBytesWritten);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialControl::onError);
}

SerialControl::~SerialControl() = default;

bool SerialControl::setCommPort(int number) {
    if (number < 1 || number > 255) return false;
    m_commPort = number;
    return true;
}

QString SerialControl::deviceName() const {
    return deviceForPort(m_commPort);
}

bool SerialControl::setSettings(const QString& settings) {
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d+)\\s*,\\s*[Nn]\\s*,\\s*8\\s*,\\s*1\\s*$"));
    const QRegularExpressionMatch m = form.match(settings);
    if (!m.hasMatch()) return false;
    bool ok = false;
    const int baud = m.captured(1).toInt(&ok);
    if (!ok || baud <= 0) return false;
    m_baud = baud;
    if (m_port.isOpen()) m_port.setBaudRate(baud);
    return true;
}

QString SerialControl::settings() const {
    return QStringLiteral("%1,N,8,1").arg(m_baud);
}

bool SerialControl::setPortOpen(bool open) {
    if (!open) {
        if (m_port.isOpen()) m_port.close();
        return true;
    }
    if (m_port.isOpen()) return true;
    m_port.setPortName(deviceName());
    // Line settings go in before opening: a pseudo-terminal refuses some of
    // them on an open port. The modem lines are left alone.
    m_port.setBaudRate(m_baud);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_lastError = openFailureText(m_port, deviceName());
        m_port.clearError();
        return false;
    }
    m_lastError.clear();
    // A freshly opened port has nothing waiting: drop what came before.
    m_port.clear(QSerialPort::AllDirections);
    m_seenWaiting = 0;
    m_closeQueued = false;
    return true;
}

int SerialControl::inBufferCount() const {
    return m_port.isOpen() ? static_cast<int>(m_port.bytesAvailable()) : 0;
}

void SerialControl::setInBufferCount(int count) {
    if (count != 0 || !m_port.isOpen()) return;
    m_port.clear(QSerialPort::Input);
    m_port.readAll(); // bytes already taken into Qt's own buffer
    m_seenWaiting = 0;
}

int SerialControl::outBufferCount() const {
    return m_port.isOpen() ? static_cast<int>(m_port.bytesToWrite()) : 0;
}

void SerialControl::setOutBufferCount(int count) {
    if (count == 0 && m_port.isOpen()) m_port.clear(QSerialPort::Output);
}

void SerialControl::setRThreshold(int count) {
    m_rThreshold = count < 0 ? 0 : count;
    // Bytes already waiting count towards the new threshold.
    m_seenWaiting = 0;
    if (m_rThreshold > 0) scheduleReceiveCheck();
}

void SerialControl::setSThreshold(int count) {
    m_sThreshold = count < 0 ? 0 : count;
}

QByteArray SerialControl::input() {
    if (!m_port.isOpen()) return {};
    QByteArray bytes = m_inputLen > 0 ? m_port.read(m_inputLen) : m_port.readAll();
    m_seenWaiting = m_port.bytesAvailable();
    return bytes;
}

QByteArray SerialControl::peek(qint64 max) {
    if (!m_port.isOpen()) return {};
    const qint64 waiting = m_port.bytesAvailable();
    return m_port.peek(max > 0 ? qMin(max, waiting) : waiting);
}

bool SerialControl::output(const QByteArray& bytes) {
    if (!m_port.isOpen()) return false;
    const bool written = m_port.write(bytes) == bytes.size();
    m_port.flush();
    return written;
}

void SerialControl::scheduleReceiveCheck() {
    if (m_checkQueued) return;
    m_checkQueued = true;
    QMetaObject::invokeMethod(this, &SerialControl::checkReceive, Qt::QueuedConnection);
}

void SerialControl::checkReceive() {
    m_checkQueued = false;
    if (m_port.isOpen() && m_port.bytesAvailable() > 0) emit bytesWaiting();
    if (!m_port.isOpen() || m_rThreshold <= 0) return;
    const qint64 waiting = m_port.bytesAvailable();
    if (waiting < m_rThreshold || waiting <= m_seenWaiting) return;
    raise(EventReceive);
    m_seenWaiting = m_port.isOpen() ? m_port.bytesAvailable() : 0;
    // readyRead is not emitted again for bytes that came while the handler
    // ran a nested event loop, so look again rather than wait for a signal.
    if (m_seenWaiting > 0) scheduleReceiveCheck();
}

void SerialControl::onBytesWritten() {
    if (m_sThreshold > 0 && m_port.bytesToWrite() < m_sThreshold) raise(EventSend);
}

void SerialControl::raise(Event event) {
    const int outer = m_commEvent;
    m_commEvent = event;
    emit OnComm();
    m_commEvent = outer;
}

void SerialControl::onError(QSerialPort::SerialPortError error) {
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) return;
    // A read that finds nothing, because waiting input was discarded after
    // the port saw it come, is reported as a read error too: only a line
    // that has hung up is lost.
    if (error == QSerialPort::ReadError && m_port.isOpen() && !lineHungUp(m_port)) {
        m_port.clearError();
        return;
    }
    // A hang-up arrives as a flood of read errors while the port stays open:
    // close once, from the event loop, and report once.
    if (m_closeQueued || !m_port.isOpen()) return;
    m_closeQueued = true;
    const QString reason = lostReason(error, deviceName());
    QMetaObject::invokeMethod(
        this,
        [this, reason] {
            if (!m_port.isOpen()) return;
            m_port.close();
            m_port.clearError();
            emit portLost(reason);
        },
        Qt::QueuedConnection);
}
