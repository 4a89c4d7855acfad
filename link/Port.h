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

    // How an opening went when open() returned.
    enum class Opening {
        Open,       // open now
        Failed,     // not had: lastError() says why
        Connecting, // on its way (a network connection): opened() or openFailed() follows
    };
    Q_ENUM(Opening)

    // Opens `device` at `baud`, no parity, 8 data bits, 1 stop bit. A
    // serial device answers Open or Failed at once; a line that takes time
    // to reach answers Connecting and the outcome comes from the event
    // loop, so that no caller waits. An opening under way is abandoned,
    // without a signal, by the next open() or by close(). Bytes that came
    // before the opening are dropped.
    virtual Opening open(const QString& device, int baud) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // An opening on its way: not open yet, writes are refused.
    virtual bool isOpening() const { return false; }
    // The device last opened or asked for.
    virtual QString device() const = 0;
    // The line's speed: on the open line at once, else for its next opening.
    virtual bool setBaudRate(int baud) = 0;
    virtual int baudRate() const = 0;
    // Whether setBaudRate() sets the line's speed. Not where the far end
    // sets it (a serial device server): the rate is then only what line
    // times are reckoned at.
    virtual bool setsLineRate() const { return true; }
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
    // An opening that answered Connecting: the port is open now.
    void opened();
    // An opening that answered Connecting was not had; lastError() is `reason`.
    void openFailed(const QString& reason);
};
