// The one way to the modules and back. Every request goes out through
// send(): the engine frames nothing and decodes nothing, but it keeps the
// request state, writes the frame, awaits the reply the request's kind
// gives (link/Requests.h), checks it, records the traffic, times the wait
// out, and hands the outcome to whoever asked. What the status panel shows
// is kept in status(); the window's panel is a view of it.
#pragma once

#include "link/Clock.h"
#include "link/LineStatus.h"
#include "link/ReplyCheck.h"
#include "link/Requests.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class Port;
class TrafficLog;

// The first steps of the standard send sequence and its guard belong to
// other subsystems: stopping the measuring cycles, marking the first value
// group, the channel box of the read-in panel.
class StandardSteps {
  public:
    virtual ~StandardSteps() = default;
    virtual void beforeStandardSend() = 0;
    // Tells the operator why, when it does not pass.
    virtual bool standardGuardPasses() = 0;
};

class RequestEngine : public QObject {
    Q_OBJECT
  public:
    // How a request ended, as handed to whoever sent it.
    struct Outcome {
        enum class End {
            Answered, // a reply judged: whole, an exception, or a CRC error
            TimedOut, // no whole reply in time (a reply may still come)
            Replaced, // a newer request went out before the reply or the time-out
        };
        End end = End::Answered;
        // Answered: the reply; otherwise what came of it, if anything.
        CheckedReply reply;
        bool late = false; // answered after its time-out, or once more after its reply
        int replyMs = -1;  // from the write to the reply, when answered
        bool whole() const { return end == End::Answered && reply.verdict == ReplyVerdict::Whole; }
    };
    // Returns whether the green lamp is to come to the front (asked only
    // for whole replies).
    using Handler = std::function<bool(const Outcome&)>;

    enum class Sent {
        Written,
        PortClosed, // nothing written: the red lamp
        LineHeld,   // nothing written: the bus scan has the line
        Refused,    // the standard sequence's guard stopped it
    };

    RequestEngine(Port& port, Clock& clock, QObject* parent = nullptr);
    ~RequestEngine() override;

    Port& port() const { return m_port; }
    Clock& clock() const { return m_clock; }
    LineStatus& status() { return m_status; }
    TrafficLog* traffic() const { return m_traffic; }

    bool portOpen() const;
    int baudRate() const;
    // On the open port at once (or for its next opening); nothing is saved.
    bool setBaudRate(int baud);

    void setStandardSteps(StandardSteps* steps) { m_steps = steps; }

    // Writes the request: what waits on the line is discarded first, the
    // request awaited before it is replaced, the request state and the
    // request text are set, and the frame goes out if the port is open.
    Sent send(const Request& request, Handler handler = {});
    // The standard send sequence: the other subsystems' first steps, the
    // state box cleared, `PendingOp` set, the guard, then send().
    Sent sendStandard(const Request& request, Handler handler = {});

    // `PendingOp` := the kind's code and `CommandHex` := empty, as senders
    // do before their boxes are read.
    void beginRequest(RequestKind kind);
    // `CommandHex`, the request box and the state box emptied.
    void clearRequestTexts();
    // `CommandHex` and the request box emptied.
    void clearCommandText();

    // The request awaited gives up now, as at its time-out.
    void giveUp();
    bool awaiting() const { return m_awaited && !m_awaited->answered && !m_awaited->timedOut; }
    // Whether bytes have come since the awaited request was written.
    bool replyBegun() const { return !m_rx.isEmpty(); }

    // Bytes that come with no request awaiting them are taken once this
    // many wait (0: left waiting until the next request discards them).
    void setReceiveThreshold(int count);
    int receiveThreshold() const { return m_threshold; }
    // What waits on the line is dropped, unrecorded (a freshly opened port).
    void discardInput();
    // Bytes come and not yet taken.
    int inputWaiting() const { return int(m_rx.size()); }

    // While the bus scan holds the line only its probes go out.
    void holdLine(bool held) { m_lineHeld = held; }
    bool lineHeld() const { return m_lineHeld; }

    // The request state as the senders leave it.
    qint16 pendingOp() const { return m_pendingOp; }
    std::uint32_t expectedReplyLen() const { return m_expectedReplyLen; }
    const QString& commandHex() const { return m_commandHex; }

    // The longest a state text shows of a flood of bytes: the longest reply
    // of any request is 1,285 bytes.
    static constexpr int kMaxShownBytes = 1300;
    static QString shownText(const QByteArray& bytes);

  private:
    struct Awaited {
        Request request;
        RequestRule rule;
        Handler handler;
        qint64 writtenAtMs = 0;
        int timeoutMs = 0;
        bool answered = false;
        bool timedOut = false; // and recorded so
    };

    void onReadyRead();
    void takeInput();
    void judgeAwaited();
    void takeUnsolicited();
    void onTimeout();
    // Ends the request awaited, as replaced, before a new one goes out.
    void replaceAwaited();
    // What waits on the line is recorded as bytes no request asked for.
    void discardStray();
    void recordReply(const CheckedReply& reply);
    void showChecked(const CheckedReply& reply, int wholeLen);
    void showTimeout(const Awaited& awaited, const QByteArray& partial);
    bool deliver(const Handler& handler, const Outcome& outcome);

    Port& m_port;
    Clock& m_clock;
    LineStatus m_status;
    TrafficLog* m_traffic;
    ClockTimer m_timeout;
    StandardSteps* m_steps = nullptr;

    qint16 m_pendingOp = OpNone;
    std::uint32_t m_expectedReplyLen = 0;
    QString m_commandHex;
    int m_threshold = 0;
    bool m_lineHeld = false;

    QByteArray m_rx; // come and not yet taken
    // The request whose reply is awaited, until a new request replaces it;
    // a reply after its time-out is still taken.
    std::optional<Awaited> m_awaited;
};
