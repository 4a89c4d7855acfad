// The request side of the serial line: the request state, the send steps
// the senders share, the receive event and the dispatch of each reply to
// the handler its subsystem registered for the request's code. Requests,
// replies, lamps and the waiting text are shown in the status panel; the
// link knows nothing of what a reply means.
#pragma once

#include "link/ReplyCheck.h"
#include "link/Requests.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class SerialControl;
class TrafficLog;

// The request box, the state box and the three stacked lamps.
struct StatusPanel {
    QLineEdit* txtCommand{};
    QPlainTextEdit* txtState{};
    QLabel *imgConnected{}, *ImgYellow{}, *imgNotConnected{};
};

enum class Lamp { Connected, Yellow, NotConnected };

class Link : public QObject {
    Q_OBJECT
  public:
    Link(SerialControl* port, const StatusPanel& panel, QObject* parent = nullptr);

    // A handler returns whether the green lamp is to come to the front.
    using ReplyHandler = std::function<bool(const QByteArray& reply)>;
    void setHandler(qint16 op, ReplyHandler handler);

    // What the standard sequence does before its own steps (stopping the
    // measuring cycles, marking the first group) and its guard; set by the
    // window, which knows who owns them.
    void setBeforeStandardSend(std::function<void()> step);
    void setGuard(std::function<bool()> guard);

    // The standard send sequence.
    void sendStandard(const Request& request);
    // Its steps from the port's preparation on: for senders that do the
    // first steps their own way.
    void sendPrepared(const Request& request);

    // Steps shared by the senders with a sequence of their own.
    void clearRequestTexts(); // CommandHex, the state box and the request box
    void prepareReceive();    // no receive event while a request is prepared
    void setReceiveThreshold(int count);
    // Writes the frame when the port is open; false (and nothing written)
    // when it is closed. With a whole-reply length the reply is awaited:
    // taken once whole (or an exception reply), checked, and handed to the
    // handler of `PendingOp`; not whole in time, the operator is told.
    bool output(const QByteArray& frame, int wholeLen = 0, int extraTimeoutMs = 0);
    // For a sender that reads the line itself, after output(): waits at
    // least `minMs`, then, while a reply is coming, until it is whole or
    // its line time plus `minMs` has passed. Returns the checked reply and
    // shows it; the caller decodes only a whole one.
    CheckedReply collectReply(const QByteArray& request, int wholeLen, int minMs);
    void showWaiting();
    void showRequest(const QByteArray& frame, int shownBytes = -1);
    void showLamp(Lamp lamp);
    bool portOpen() const;
    // The port as messages name it: "COM4（/dev/ttyS3）".
    QString portText() const;
    // The line's speed, for time-outs.
    int baudRate() const;
    // Time-out of a request: three seconds, as the waiting text promises,
    // plus the line time of request and reply.
    int timeoutMs(int requestBytes, int wholeLen, int extraMs = 0) const;

    // For the bus scan, which has the line to itself for a while: meanwhile
    // the other senders' steps write nothing, leave the receive set-up alone
    // and take nothing off the line, so a measurement still running when
    // the scan starts ends at its next request instead of mixing into it.
    void holdLine(bool held);
    bool lineHeld() const { return m_lineHeld; }
    // The line's speed, on the open port at once (or for its next opening);
    // nothing is saved.
    bool setBaudRate(int baud);
    // One request and its reply, for the holder of the line: empties the
    // receive buffer, writes `request` and waits in the event loop until
    // the bytes are a reply (whole, exception, or as long as a whole one)
    // or `waitMs` has passed since the write. What came is taken off the
    // line; the status panel is left alone.
    struct Exchange {
        bool written = false;
        CheckedReply reply;
        int replyMs = -1; // from the write until the reply was there
    };
    Exchange exchange(const QByteArray& request, int wholeLen, int waitMs);

    // The state box's text; a text it already shows is not set again.
    void setStateText(const QString& text);
    void clearState();

    // Every frame written and read, for the traffic monitor.
    TrafficLog* traffic() const { return m_traffic; }

    // Request state: the last request prepared, answered or not.
    qint16 PendingOp = OpNone;
    std::uint32_t ExpectedReplyLen = 0;
    QString CommandHex;

  private:
    void MSComm1_OnComm();
    void onBytesWaiting();
    void onTimeout();
    bool dispatchReply(const QByteArray& reply);
    void resetReceive();
    void showChecked(const CheckedReply& reply, int wholeLen);
    static constexpr int kMaxShownBytes = 1300; // the longest reply is 1,285 bytes
    static QString shownText(const QByteArray& bytes);
    void recordReply(const CheckedReply& reply);
    // Takes what waits on the line and records it as bytes no request asked for.
    void discardStray();

    // The request whose reply is awaited, until a new request replaces it;
    // a reply after its time-out is still taken.
    struct Awaited {
        QByteArray request;
        int wholeLen = 0;
        int timeoutMs = 0;
        bool answered = false;
        bool timedOut = false; // and recorded so
    };
    std::optional<Awaited> m_awaited;
    QTimer m_timeout;
    TrafficLog* m_traffic;

    SerialControl* m_port;
    StatusPanel m_panel;
    QHash<qint16, ReplyHandler> m_handlers;
    std::function<void()> m_beforeStandardSend;
    std::function<bool()> m_guard;
    QString m_stateText;
    int m_stateRevision = -1;
    bool m_lineHeld = false;
    bool m_exchanging = false; // the holder's own write
};
