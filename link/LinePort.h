// The one port the request engine is given for its life, in front of a
// serial port and a TCP port: each opening goes to the one its device
// names (tcp://HOST:PORT a serial device server, anything else a serial
// device), and the other is closed.
#pragma once

#include "link/Clock.h"
#include "link/Port.h"

class SerialPort;
class TcpPort;

class LinePort : public Port {
    Q_OBJECT
  public:
    // The TCP port's connect time-out runs on `clock`.
    explicit LinePort(Clock& clock = Clock::system(), QObject* parent = nullptr);
    explicit LinePort(QObject* parent) : LinePort(Clock::system(), parent) {}
    ~LinePort() override;

    Opening open(const QString& device, int baud) override;
    void close() override;
    bool isOpen() const override { return m_active->isOpen(); }
    bool isOpening() const override { return m_active->isOpening(); }
    QString device() const override { return m_active->device(); }
    // Both ports take the rate, so that whichever opens next has it.
    bool setBaudRate(int baud) override;
    int baudRate() const override { return m_active->baudRate(); }
    bool setsLineRate() const override { return m_active->setsLineRate(); }
    QString lastError() const override { return m_active->lastError(); }

    bool write(const QByteArray& bytes) override { return m_active->write(bytes); }
    QByteArray readAll() override { return m_active->readAll(); }
    void clearInput() override { m_active->clearInput(); }

  private:
    void forward(Port* from);

    SerialPort* m_serial;
    TcpPort* m_tcp;
    Port* m_active;
};
