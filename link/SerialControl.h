// The serial port as the window uses it: a port number, a settings text,
// buffer counts and a receive event raised once a threshold of waiting bytes
// is reached. Built on QSerialPort.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

class SerialControl : public QObject {
    Q_OBJECT
  public:
    enum Event { EventNone = 0, EventSend = 1, EventReceive = 2 };

    explicit SerialControl(QObject* parent = nullptr);
    ~SerialControl() override;

    // Port number n stands for COMn; numbers below 1 are refused and the
    // previous number stays.
    bool setCommPort(int number);
    int commPort() const { return m_commPort; }
    QString deviceName() const;

    // "9600,N,8,1": only no parity, 8 data bits and 1 stop bit are offered.
    bool setSettings(const QString& settings);
    QString settings() const;
    int baudRate() const { return m_baud; }

    // Opening is exclusive; on failure lastError() says why, and for a
    // device the user may not use, how to be given it.
    bool setPortOpen(bool open);
    bool portOpen() const { return m_port.isOpen(); }
    QString lastError() const { return m_lastError; }

    void setInputMode(int mode) { m_inputMode = mode; }
    int inputMode() const { return m_inputMode; }
    void setInputLen(int len) { m_inputLen = len < 0 ? 0 : len; }
    int inputLen() const { return m_inputLen; }

    int inBufferCount() const;
    void setInBufferCount(int count); // 0 discards what is waiting
    int outBufferCount() const;
    void setOutBufferCount(int count); // 0 discards what is unsent

    void setRThreshold(int count);
    int rThreshold() const { return m_rThreshold; }
    void setSThreshold(int count);
    int sThreshold() const { return m_sThreshold; }

    // Takes up to InputLen waiting bytes (all of them when InputLen is 0).
    QByteArray input();
    // The waiting bytes (at most `max` of them, all when 0), left waiting.
    QByteArray peek(qint64 max = 0);
    bool output(const QByteArray& bytes);

    // The kind of the event being handled.
    int commEvent() const { return m_commEvent; }

  signals:
    void OnComm();
    // Bytes have come, whatever the threshold: for a reader that judges a
    // reply by its content rather than by a count.
    void bytesWaiting();
    // The device went away while open; the port has been closed.
    void portLost(const QString& reason);

  private:
    void scheduleReceiveCheck();
    void checkReceive();
    void onBytesWritten();
    void onError(QSerialPort::SerialPortError error);
    void raise(Event event);

    QSerialPort m_port;
    int m_commPort = 1;
    int m_baud = 9600;
    int m_inputMode = 1;
    int m_inputLen = 0;
    int m_rThreshold = 0;
    int m_sThreshold = 0;
    int m_commEvent = EventNone;
    // Bytes waiting when the last receive event was handled: an event is
    // raised again only for new bytes, so a handler that leaves bytes
    // waiting does not make the event repeat forever.
    qint64 m_seenWaiting = 0;
    bool m_checkQueued = false;
    bool m_closeQueued = false;
    QString m_lastError;
};
