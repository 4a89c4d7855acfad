// An in-process line for tests: what is written goes to a function that
// plays the other end, and its answer comes back on a Clock, at the line's
// speed when asked, in pieces with pauses between them. With a ManualClock
// a test owns every moment of the exchange.
#pragma once

#include "ManualClock.h"
#include "link/Port.h"

#include <QList>
#include <deque>
#include <functional>

class FakePort : public Port {
    Q_OBJECT
  public:
    // What the other end sends back, a piece after a pause: the first pause
    // counts from the moment the request has crossed the line, each later
    // one from the end of the piece before it.
    struct Piece {
        QByteArray bytes;
        int pauseMs = 0;
    };
    // Sees each write with the rate the port is set to.
    using Responder = std::function<QList<Piece>(const QByteArray& written, int baud)>;

    explicit FakePort(Clock& clock, QObject* parent = nullptr);

    void setResponder(Responder responder) { m_responder = std::move(responder); }
    // On: bytes cross the line at its speed, ten bits a byte, both ways.
    // Off: a request arrives at once and each piece comes whole.
    void setPacing(bool on) { m_pacing = on; }
    // The next opening fails with this reason; empty: openings succeed.
    void setOpenError(const QString& reason) { m_openError = reason; }

    // Bytes from the other end now, whatever was asked.
    void inject(const QByteArray& bytes);
    // The adapter is pulled: the line hangs up, the port closes and says
    // why, and the device is gone until plugIn(): openings fail meanwhile.
    void hangUp(const QString& reason);
    void plugIn() { m_present = true; }
    bool present() const { return m_present; }

    // Every write since the opening or clearWritten(), oldest first.
    const QList<QByteArray>& written() const { return m_written; }
    // When each of them was written, on the clock.
    const QList<qint64>& writeTimes() const { return m_writeTimes; }
    // The same to the microsecond, for the silences between frames.
    const QList<qint64>& writeTimesUs() const { return m_writeTimesUs; }
    void clearWritten() {
        m_written.clear();
        m_writeTimes.clear();
        m_writeTimesUs.clear();
    }

    Opening open(const QString& device, int baud) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    QString device() const override { return m_device; }
    bool setBaudRate(int baud) override;
    int baudRate() const override { return m_baud; }
    QString lastError() const override { return m_lastError; }

    bool write(const QByteArray& bytes) override;
    QByteArray readAll() override;
    void clearInput() override { m_received.clear(); }

  private:
    struct Incoming {
        qint64 dueUs; // on the clock, in microseconds
        char byte;
    };
    // Microseconds one byte takes on the line.
    qint64 byteUs() const;
    void queue(const QByteArray& bytes, qint64 fromUs);
    void deliver();
    void armDelivery();

    Clock& m_clock;
    ClockTimer m_delivery;
    Responder m_responder;
    bool m_pacing = false;
    bool m_open = false;
    bool m_present = true;
    int m_baud = 9600;
    QString m_device;
    QString m_openError;
    QString m_lastError;
    QList<QByteArray> m_written;
    QList<qint64> m_writeTimes;
    QList<qint64> m_writeTimesUs;
    QByteArray m_received;           // come, not yet read
    std::deque<Incoming> m_incoming; // on their way, in order
    qint64 m_lineFreeUs = 0;         // when the last byte queued has come
};
