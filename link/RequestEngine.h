// The one way to the modules and back. Every request goes out through
// send(): the engine frames nothing and decodes nothing, but it keeps the
// request state, writes the frame once the line is free, awaits the reply
// the request's kind gives (core/Requests.h), checks that it answers this
// request, records the traffic, times the wait out, and hands the outcome
// to whoever asked. It shows nothing: it tells what happened on the line
// (written, not written, echo, answered, timed out, late, stray) through
// its signals, for whoever shows it; kt9100ctl listens to none of them.
#pragma once

#include "core/ReplyCheck.h"
#include "core/Requests.h"
#include "link/Clock.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

class Port;
class TrafficLog;

// What bytes that are no reply to the request awaited were taken for.
enum class StrayCause : std::uint8_t {
    NotTheReply,    // noise, another function, a fragment: no reply to the request
    AnotherStation, // a whole frame, CRC right, of another station than the one asked
    LateReply,      // the reply of a request that timed out earlier
    AfterReply,     // after the reply (a second frame included)
    NoRequest,      // nothing was written that they could answer
};

class RequestEngine : public QObject {
    Q_OBJECT
  public:
    // How a request ended, as handed to whoever sent it.
    struct Outcome {
        enum class End {
            Answered,   // a reply judged: whole, an exception, or a CRC error
            TimedOut,   // no whole reply in time (one that comes later is not handed on)
            NotWritten, // it never went out: the port closed, or a bus scan took the line
        };
        End end = End::Answered;
        // Answered: the reply; otherwise what came of it, if anything.
        CheckedReply reply;
        // The echo setting off, the line handed the request back first: it
        // was taken for no reply, and the setting is worth ticking.
        bool echoed = false;
        // The echo setting on, the input did not begin with the request: it
        // was judged as the reply, and the line seems not to echo.
        bool notEchoed = false;
        // Answered: from the write of the request (its last byte handed to
        // the port) to the arrival of the bytes that completed the reply,
        // on the engine's clock. The module's time and the line's, never
        // the tool's own wait.
        int replyMs = -1;
        // TimedOut: bytes of another station or function that came while
        // the reply was awaited, so that a message can say whose they were.
        QByteArray stray;
        StrayCause strayCause = StrayCause::NotTheReply;
        // TimedOut: how long the reply was awaited (its time-out), or, when
        // the port closed under the request, from the write until then.
        int waitedMs = 0;
        bool portClosed = false;
        bool whole() const { return end == End::Answered && reply.verdict == ReplyVerdict::Whole; }
    };
    using Handler = std::function<void(const Outcome&)>;

    enum class Sent {
        Written,    // on the line now
        Queued,     // goes out once the reply awaited has come or timed out
        PortClosed, // nothing written: the red lamp
        LineHeld,   // nothing written: the bus scan has the line
        Refused,    // nothing handed to the engine: the sender's own guard stopped it
    };

    RequestEngine(Port& port, Clock& clock, QObject* parent = nullptr);
    ~RequestEngine() override;

    Port& port() const { return m_port; }
    Clock& clock() const { return m_clock; }
    TrafficLog* traffic() const { return m_traffic; }

    bool portOpen() const;
    int baudRate() const;
    // On the open port at once (or for its next opening); nothing is saved.
    bool setBaudRate(int baud);

    // The time a module has to answer, on top of the line time of request
    // and reply: 3000 ms unless the operator sets another.
    static constexpr int kDefaultResponseMs = 3000;
    void setResponseTimeMs(int ms) { m_responseMs = ms > 0 ? ms : kDefaultResponseMs; }
    int responseTimeMs() const { return m_responseMs; }
    // How long `request`'s reply is awaited at the port's rate.
    int timeoutMs(const Request& request) const;

    // RS-485 adapters without receiver disable hand every request back.
    // Either way, input that begins with the exact bytes just written is
    // the line's echo, never the reply; on, it is expected, off, it is
    // named so that the operator ticks the setting.
    void setEcho(bool on) { m_echo = on; }
    bool echo() const { return m_echo; }

    // Sends the request: at once when the line is free, otherwise once the
    // reply awaited has come or timed out and the line has been silent for
    // 3.5 characters; after a time-out, a request that the late reply could
    // be taken for (the same station and function) waits until the line has
    // been silent for the response time. What waits on the line is
    // discarded first, the request state and the request text are set, and
    // the frame goes out if the port is open.
    Sent send(const Request& request, Handler handler = {});

    // Whether a reply is awaited (a request out, neither answered nor timed
    // out) or a request waits to go out.
    bool busy() const { return awaiting() || !m_queue.empty(); }
    bool awaiting() const { return m_awaited && !m_awaited->answered && !m_awaited->timedOut; }

    // Bytes that come with no request awaiting them are taken once this
    // many wait (0: left waiting until the next request discards them).
    void setReceiveThreshold(int count);
    // What waits on the line is dropped, unrecorded (a freshly opened port).
    void discardInput();
    // Bytes come and not yet taken.
    int inputWaiting() const { return int(m_rx.size()); }

    // While the bus scan holds the line only its probes go out; requests
    // waiting to go out are dropped, their senders told.
    void holdLine(bool held);
    bool lineHeld() const { return m_lineHeld; }

    // The silence MODBUS-RTU wants between frames, in microseconds: 3.5
    // characters of the port's 8N1 frames (10 bits), a fixed 1.75 ms above
    // 19200 baud.
    static qint64 frameGapUs(int baud);

  signals:
    // The rate was set through setBaudRate() (the bus scan's rates, and
    // the rate it puts back).
    void baudRateSet(int baud);

    // What happened on the line, as it happens. A request's own events
    // come before its sender is handed the outcome, so that whoever shows
    // them has shown the reply before the sender adds to it.
    // The request is on the line; its reply is awaited.
    void written(const Request& request);
    // Nothing of it went out: the port is closed, or (`portOpen`) it did
    // not take the frame.
    void notWritten(const Request& request, bool portOpen);
    // The line handed the request back.
    void echoHeard(const Request& request);
    // Its reply was judged: whole, an exception, or a CRC error; then, once
    // the sender has had it, handed over.
    void answered(const Request& request, const RequestEngine::Outcome& outcome);
    void handedOver(const Request& request, const RequestEngine::Outcome& outcome);
    // No whole reply came in time, or the port closed under the request.
    void timedOut(const Request& request, const RequestEngine::Outcome& outcome);
    // The reply of `request`, which timed out earlier, came after all.
    void lateReply(const Request& request, const QByteArray& bytes);
    // Bytes no request takes, shown as they come (a late reply aside);
    // `around`: the request last written, if any.
    void strayBytes(const QByteArray& bytes, StrayCause cause,
                    const std::optional<Request>& around);

  private:
    struct Queued {
        Request request;
        Handler handler;
        std::uint64_t id = 0;
    };
    struct Awaited {
        Request request;
        RequestRule rule;
        Handler handler;
        qint64 writtenAtUs = 0; // the frame handed to the port
        int timeoutMs = 0;
        bool answered = false;
        bool timedOut = false;   // and recorded so
        bool echoJudged = false; // the input's beginning compared with the request
        bool echoed = false;     // the request came back whole, and was taken off
        bool notEchoed = false;  // the echo setting on, and it did not come back
    };
    // A request that timed out: its reply may still come, and is then
    // late, until the line has been silent for the module's answer time.
    struct LateWatch {
        Request request;
        RequestRule rule;
        qint64 writtenAtUs = 0;
        qint64 timedOutAtUs = 0;
        qint64 quietUs = 0;
    };

    void pump();
    void write(Queued item);
    void onReadyRead();
    // The one receive path: whatever has come is taken as the reply
    // awaited (its echo first), as a late reply, or as stray bytes.
    // `moreMayCome`: false at the time-out, when a spoiled reply is judged
    // although a later place might still have grown into a whole one.
    void takeInput(bool moreMayCome = true);
    // Whether the beginning of the input is known to be, or not to be, the
    // request's echo; false while it may still be either.
    bool judgeEcho();
    // The reply awaited found in the input, and handed on; false while the
    // rest may still come.
    bool takeReply(bool moreMayCome);
    // A late reply, whole, taken off the input.
    enum class Late { None, Begun, Taken };
    Late takeLate();
    // Bytes no reply awaits, once the threshold's many have come.
    void takeStray();
    void onTimeout();
    // Ends the request awaited as at its time-out; `portClosed`: earlier,
    // because the port closed under it and no reply can come.
    void endAwaited(bool portClosed);
    // What waits on the line is recorded as bytes no request asked for
    // (or as late replies, where they are that).
    void discardStray(const QString& note = QString());
    void recordLate(const QByteArray& bytes);
    // Bytes put aside while a reply was awaited: late replies or stray.
    void recordPutAside(const QByteArray& bytes);

    // --- late replies (after a time-out) ---
    void watchForLateReply(const Awaited& awaited);
    void dropExpiredWatches();
    // When the line is quiet enough for `request`: no watched request
    // whose late reply it could be taken for is left.
    qint64 lateQuietUntilUs(const QByteArray& request) const;
    // The watched request whose reply `bytes` may begin, newest first.
    const LateWatch* watchFor(const QByteArray& bytes) const;
    // Whether `bytes` begin as a late reply of a watched request (whole or not).
    bool isLate(const QByteArray& bytes);
    // When the line is quiet enough after `watch`'s time-out.
    qint64 quietAtUs(const LateWatch& watch) const;

    // What bytes that answer no request were: a late reply, another
    // station's frame, or no reply to the request awaited.
    StrayCause causeOf(const QByteArray& bytes) const;
    static QString echoHintText();
    void recordReply(const CheckedReply& reply, const QString& hint, int replyMs);
    // From the write of the request awaited to the last bytes heard.
    int heardMs(const Awaited& awaited) const;
    // What the echo judgement says of the request awaited, for its outcome.
    Outcome outcomeOf(const Awaited& awaited) const;
    static void deliver(const Handler& handler, const Outcome& outcome);

    Port& m_port;
    Clock& m_clock;
    TrafficLog* m_traffic;
    ClockTimer m_timeout;
    ClockTimer m_lineFree; // the silence between frames has passed

    std::uint32_t m_expectedReplyLen = 0;
    int m_threshold = 0;
    bool m_lineHeld = false;
    int m_responseMs = kDefaultResponseMs;
    bool m_echo = false;

    QByteArray m_rx; // come and not yet taken
    // Of those, how many from the first were recorded already, as what came
    // for a request that timed out.
    qsizetype m_rxRecorded = 0;
    QByteArray m_stray;                     // come while a reply is awaited, no part of it
    qint64 m_lastByteAtUs = -1'000'000'000; // the last byte on the line, either way
    qint64 m_lastHeardAtUs = 0;             // when bytes last came
    std::deque<Queued> m_queue;
    std::uint64_t m_nextId = 0;
    // What became of the last request taken off the queue.
    std::pair<std::uint64_t, Sent> m_lastSent{0, Sent::Queued};
    qint64 m_quietSinceMs = -1; // since when the head of the queue waits for silence
    bool m_pumping = false;
    // The request whose reply is awaited, until the next request goes out.
    // Once it has timed out or been answered, nothing that comes is handed
    // to its sender any more: MODBUS-RTU has no transaction id, and a reply
    // after the time-out could as well answer the next request.
    std::optional<Awaited> m_awaited;
    // Timed-out requests whose late replies may still come, oldest first.
    std::deque<LateWatch> m_lateWatches;
};
