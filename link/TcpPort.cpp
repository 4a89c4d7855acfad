/*
 * Runs one TCP connection at a time as a Port, with a new socket for each opening. open() starts
 * the connection and the socket's signals or the connect timer finish it; dropSocket is the common
 * way out for closing, failing and losing, and resets the state they share. An outcome reached
 * inside open() is returned, a later one is signalled. The loss of a made connection is put off to
 * the event loop, so that several socket signals end in one report.
 */
#include "link/TcpPort.h"
#include "link/TcpPort_platform.h"

#include "link/TcpAddress.h"

#include <QPointer>
#include <QTcpSocket>


TcpPort::TcpPort(Clock& clock, QObject* parent) : Port(parent), m_connectTimer(clock, this) {
    m_connectTimer.setSingleShot(true);
    connect(&m_connectTimer, &ClockTimer::timeout, this, &TcpPort::connectTimedOut);
}

TcpPort::~TcpPort() {
    dropSocket();
}

bool TcpPort::isOpen() const {
    // The socket can be in ConnectedState before onConnected has run; until then the port still
    // counts as opening.
    return m_socket && !m_connecting && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool TcpPort::setBaudRate(int baud) {
    if (baud <= 0) return false;
    m_baud = baud;
    return true;
}

void TcpPort::dropSocket() {
    m_connectTimer.stop();
    m_connecting = false;
    m_lossQueued = false;
    if (!m_socket) return;
    // Nothing of an abandoned connection may reach the port's signals.
    m_socket->disconnect(this);
    // abort() can emit disconnected at once, hence the disconnect before it. The deletion is
    // deferred because this may be running in a slot the socket itself called.
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
}

Port::Opening TcpPort::open(const QString& device, int baud) {
    // Ends any earlier connection first, with closed() if it was open, and resets the flags used
    // below.
    close();
    m_device = device;
    if (baud > 0) m_baud = baud;
    QString problem;
    const std::optional<TcpAddress> address = parseTcpAddress(device, &problem);
    if (!address) {
        m_lastError = problem;
        return Opening::Failed;
    }
    m_lastError.clear();
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, &TcpPort::onConnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &TcpPort::onSocketError);
    connect(m_socket, &QTcpSocket::disconnected, this, &TcpPort::onDisconnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &Port::readyRead);
    m_connecting = true;
    // connectToHost may report an outcome before it returns; with this flag set, onConnected and
    // failOpening emit nothing.
    m_inOpen = true;
    m_socket->connectToHost(address->host, address->port);
    m_inOpen = false;
    // m_connecting already cleared means the outcome came during the call: a socket still
    // connected is Open, a dropped one Failed.
    if (!m_connecting) return isOpen() ? Opening::Open : Opening::Failed;
    m_connectTimer.start(m_connectTimeoutMs);
    return Opening::Connecting;
}

void TcpPort::close() {
    // Must be read before dropSocket clears the socket. Abandoning a connection still being made
    // emits no signal.
    const bool wasOpen = isOpen();
    dropSocket();
    if (wasOpen) emit closed();
}

void TcpPort::keepWatch() {
    // Requests go out as written; a connection whose far end is gone
    // without a word (a cable pulled) is noticed in seconds, not hours.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    tcpport::shortenKeepAlive(m_socket->socketDescriptor());
}

void TcpPort::onConnected() {
    if (!m_connecting) return;
    m_connecting = false;
    m_connectTimer.stop();
    keepWatch();
    if (!m_inOpen) emit opened();
}

void TcpPort::failOpening(const QString& reason) {
    // The socket is gone before openFailed is emitted, so a listener may call open() again from
    // its slot.
    dropSocket();
    m_lastError = reason;
    if (!m_inOpen) emit openFailed(reason);
}

void TcpPort::connectTimedOut() {
    if (!m_connecting) return;
    failOpening(tr("%1 毫秒内未建立连接（主机无应答）").arg(m_connectTimeoutMs));
}

void TcpPort::onSocketError(QAbstractSocket::SocketError error) {
    if (m_connecting) return failOpening(m_socket->errorString());
    queueLoss(error == QAbstractSocket::RemoteHostClosedError ? tr("串口服务器关闭了连接")
                                                              : m_socket->errorString());
}

void TcpPort::onDisconnected() {
    if (!m_connecting) queueLoss(tr("串口服务器关闭了连接"));
}

void TcpPort::queueLoss(const QString& reason) {
    // A far end that closes raises both an error and disconnected; the first reason stands and the
    // second is dropped.
    if (m_lossQueued) return;
    m_lossQueued = true;
    // dropSocket also clears m_lossQueued, so a queued call can outlive its connection. The
    // guarded pointer turns null once that socket is deleted, and the comparison catches one that
    // has been replaced but not yet deleted.
    const QPointer<QTcpSocket> socket = m_socket;
    QMetaObject::invokeMethod(
        this,
        [this, socket, reason] {
            // A later opening has replaced the connection that went.
            if (!socket || socket != m_socket) return;
            dropSocket();
            m_lastError = reason;
            emit closed();
            emit lost(reason);
        },
        Qt::QueuedConnection);
}

bool TcpPort::write(const QByteArray& bytes) {
    if (!isOpen()) return false;
    // True means the socket took all the bytes, not that they arrived; a partial write counts as
    // failed.
    const bool written = m_socket->write(bytes) == bytes.size();
    m_socket->flush();
    return written;
}

QByteArray TcpPort::readAll() {
    // Asks for a socket rather than isOpen(), so bytes received before the far end closed can be
    // read until the queued loss drops it.
    return m_socket ? m_socket->readAll() : QByteArray();
}

void TcpPort::clearInput() {
    if (m_socket) m_socket->readAll();
}
