#include "link/SerialPort.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
        return QCoreApplication::translate(
                   "SerialPort",
                   "当前用户没有使用 %1 的权限（%2）。在 Debian 上，串口设备归 %3 "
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
        return QCoreApplication::translate("SerialPort", "设备已从系统中移除");
    if (error == QSerialPort::ResourceError)
        return QCoreApplication::translate("SerialPort", "设备已不可用");
    return QCoreApplication::translate("SerialPort", "无法再从设备读取数据");
}

} // namespace

SerialPort::SerialPort(QObject* parent) : Port(parent) {
    connect(&m_port, &QSerialPort::readyRead, this, &Port::readyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialPort::onError);
}

SerialPort::~SerialPort() = default;

bool SerialPort::setBaudRate(int baud) {
    if (baud <= 0) return false;
    m_baud = baud;
    if (m_port.isOpen()) m_port.setBaudRate(baud);
    return true;
}

Port::Opening SerialPort::open(const QString& device, int baud) {
    close();
    m_device = device;
    if (baud > 0) m_baud = baud;
    m_port.setPortName(device);
    // Line settings go in before opening: a pseudo-terminal refuses some of
    // them on an open port. The modem lines are left alone.
    m_port.setBaudRate(m_baud);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_lastError = openFailureText(m_port, device);
        m_port.clearError();
        return Opening::Failed;
    }
    m_lastError.clear();
    // A freshly opened port has nothing waiting: drop what came before.
    m_port.clear(QSerialPort::AllDirections);
    m_port.readAll();
    m_closeQueued = false;
    return Opening::Open;
}

void SerialPort::close() {
    if (!m_port.isOpen()) return;
    m_port.close();
    emit closed();
}

bool SerialPort::write(const QByteArray& bytes) {
    if (!m_port.isOpen()) return false;
    const bool written = m_port.write(bytes) == bytes.size();
    m_port.flush();
    return written;
}

QByteArray SerialPort::readAll() {
    return m_port.isOpen() ? m_port.readAll() : QByteArray();
}

void SerialPort::clearInput() {
    if (!m_port.isOpen()) return;
    m_port.clear(QSerialPort::Input);
    m_port.readAll(); // bytes already taken into Qt's own buffer
}

void SerialPort::onError(QSerialPort::SerialPortError error) {
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) return;
    // A read that finds nothing, because waiting input was discarded after
    // the port saw it come, is reported as a read error too, and a busy
    // moment of the driver as a resource error: only a line that has hung
    // up, or a device that is gone, is lost.
    if (m_port.isOpen() && !lineHungUp(m_port) && QFileInfo::exists(m_device)) {
        m_port.clearError();
        return;
    }
    // A hang-up arrives as a flood of read errors while the port stays open:
    // close once, from the event loop, and report once.
    if (m_closeQueued || !m_port.isOpen()) return;
    m_closeQueued = true;
    const QString reason = lostReason(error, m_device);
    QMetaObject::invokeMethod(
        this,
        [this, reason] {
            if (!m_port.isOpen()) return;
            m_port.close();
            m_port.clearError();
            emit closed();
            emit lost(reason);
        },
        Qt::QueuedConnection);
}
