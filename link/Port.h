// A byte line to the modules: opened exclusively on a device, at a rate,
// written whole, read as bytes come. The request engine speaks to every
// kind of line through this; it knows nothing of what is behind it.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class Port : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // Opens `device` at `baud`, no parity, 8 data bits, 1 stop bit; false,
    // with lastError() saying why, when it cannot be had. Bytes that came
    // before the opening are dropped.
    virtual bool open(const QString& device, int baud) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The device last opened or asked for.
    virtual QString device() const = 0;
    // The line's speed: on the open line at once, else for its next opening.
    virtual bool setBaudRate(int baud) = 0;
    virtual int baudRate() const = 0;
    virtual QString lastError() const = 0;

    // Writes the bytes whole; false when the port is closed or refused them.
    virtual bool write(const QByteArray& bytes) = 0;
    // Takes every byte that has come.
    virtual QByteArray readAll() = 0;
    // Drops what has come and not been read.
    virtual void clearInput() = 0;

  signals:
    // Bytes have come.
    void readyRead();
    // The device went away while open; the port has been closed.
    void lost(const QString& reason);
    // The port was open and is closed now, by close() or because it was lost.
    void closed();
};
