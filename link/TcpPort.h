// The line through a serial device server in raw mode ("RTU over TCP"):
// the bytes of a TCP connection go to the server's serial line and back,
// with no header of their own. The server sets the line's rate itself.
#pragma once

#include "link/Clock.h"
#include "link/Port.h"

#include <QAbstractSocket>

class QTcpSocket;

class TcpPort : public Port {
    Q_OBJECT
  public:
    // How long a connection may take to be made, name look-up included.
    static constexpr int kConnectTimeoutMs = 5000;
    // For the openings after it; the command line's follows its --timeout.
    void setConnectTimeoutMs(int ms) { m_connectTimeoutMs = ms > 0 ? ms : kConnectTimeoutMs; }

    // The connect time-out runs on `clock`.
    explicit TcpPort(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~TcpPort() override;

    // `device` is tcp://HOST:PORT (link/TcpAddress.h). Connecting while the
    // connection is being made; Failed, with nothing sent anywhere, for any
    // other text.
    Opening open(const QString& device, int baud) override;
    void close() override;
    bool isOpen() const override;
    bool isOpening() const override { return m_connecting; }
    QString device() const override { return m_device; }
    // Only recorded, for line times: the server runs its line at its own rate.
    bool setBaudRate(int baud) override;
    int baudRate() const override { return m_baud; }
    bool setsLineRate() const override { return false; }
    QString lastError() const override { return m_lastError; }

    bool write(const QByteArray& bytes) override;
    QByteArray readAll() override;
    void clearInput() override;

  private:
    void onConnected();
    void onSocketError(QAbstractSocket::SocketError error);
    void onDisconnected();
    void connectTimedOut();
    void failOpening(const QString& reason);
    // Closes once, from the event loop, and says so once.
    void queueLoss(const QString& reason);
    void dropSocket();
    void keepWatch();

    QTcpSocket* m_socket = nullptr; // one for each opening
    ClockTimer m_connectTimer;
    int m_connectTimeoutMs = kConnectTimeoutMs;
    QString m_device;
    QString m_lastError;
    int m_baud = 9600;
    bool m_connecting = false;
    bool m_inOpen = false; // an outcome during open() is its return value, not a signal
    bool m_lossQueued = false;
};
