// The line on a serial device, through QSerialPort: opened exclusively, a
// device the user may not use reported with the way to be given it, and a
// device that goes away reported once, as the port closes.
#pragma once

#include "link/Port.h"

#include <QSerialPort>

class SerialPort : public Port {
    Q_OBJECT
  public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    Opening open(const QString& device, int baud) override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    QString device() const override { return m_device; }
    // Rates of 0 or less are refused and the rate in use stays.
    bool setBaudRate(int baud) override;
    int baudRate() const override { return m_baud; }
    QString lastError() const override { return m_lastError; }

    bool write(const QByteArray& bytes) override;
    QByteArray readAll() override;
    void clearInput() override;

  private:
    void onError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    QString m_device;
    int m_baud = 9600;
    bool m_closeQueued = false;
    QString m_lastError;
};
