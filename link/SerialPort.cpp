#include "link/SerialPort.h"
#include "link/SerialPort_platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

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
        m_lastError = serialport::openFailureText(m_port, device);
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
    if (m_port.isOpen() && !serialport::lineHungUp(m_port) && QFileInfo::exists(m_device)) {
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
