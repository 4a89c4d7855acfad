/*
 * Writes requests to the serial control, checks what comes back and shows both in the status
 * panel. A send empties the line, then output() fills m_awaited and starts the time-out;
 * onBytesWaiting() peeks until the verdict is settled, takes the bytes and passes a whole reply to
 * the handler found under PendingOp. PendingOp must therefore be set before the send.
 * collectReply() and exchange() go round that path and wait in event loops of their own. While
 * m_lineHeld is set, output() writes only for exchange().
 */
#include "link/Link.h"

#include "link/Crc16.h"
#include "link/SerialControl.h"
#include "link/TrafficLog.h"
#include "link/WaitMs.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <limits>

Link::Link(SerialControl* port, const StatusPanel& panel, QObject* parent)
    : QObject(parent), m_port(port), m_panel(panel), m_traffic(new TrafficLog(this)) {
    connect(m_port, &SerialControl::OnComm, this, &Link::MSComm1_OnComm);
    connect(m_port, &SerialControl::bytesWaiting, this, &Link::onBytesWaiting);
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, &Link::onTimeout);
}

void Link::setHandler(qint16 op, ReplyHandler handler) {
    m_handlers.insert(op, std::move(handler));
}

void Link::setBeforeStandardSend(std::function<void()> step) {
    m_beforeStandardSend = std::move(step);
}

void Link::setGuard(std::function<bool()> guard) {
    m_guard = std::move(guard);
}

// --- sending -------------------------------------------------------------------

void Link::showLamp(Lamp lamp) {
    switch (lamp) {
    case Lamp::Connected:
        m_panel.imgConnected->raise();
        break;
    case Lamp::Yellow:
        m_panel.ImgYellow->raise();
        break;
    case Lamp::NotConnected:
        m_panel.imgNotConnected->raise();
        break;
    }
}

bool Link::portOpen() const {
    return m_port->portOpen();
}

QString Link::portText() const {
    return QStringLiteral("COM%1（%2）").arg(m_port->commPort()).arg(m_port->deviceName());
}

void Link::clearRequestTexts() {
    CommandHex.clear();
    clearState();
    m_panel.txtCommand->clear();
}

void Link::prepareReceive() {
    // While the line is held, its buffer and threshold belong to the holder, so a sender's
    // preparation does nothing and its output() is refused afterwards.
    if (m_lineHeld) return;
    resetReceive();
}

// Leaves the threshold at 0, so no receive event takes bytes until setReceiveThreshold() raises
// it. Unlike prepareReceive() it disregards m_lineHeld, because exchange() needs it while the line
// is held.
void Link::resetReceive() {
    // A new request replaces the one awaited, and its time-out. One still
    // unanswered ends here as a time-out, with what came for it: in the
    // traffic log every request ends as a reply or a time-out.
    if (m_awaited && !m_awaited->answered && !m_awaited->timedOut) {
        // A length of 0 makes input() take the whole buffer. This has to come before
        // discardStray(), or the partial reply would be logged as stray bytes instead of with its
        // request.
        m_port->setInputLen(0);
        m_traffic->recordTimeout(m_port->input());
    }
    m_awaited.reset();
    m_timeout.stop();
    discardStray();
    m_port->setInputLen(0);
    m_port->setInputMode(1);
    m_port->setRThreshold(0);
}

void Link::setReceiveThreshold(int count) {
    if (m_lineHeld) return;
    m_port->setRThreshold(count);
}

int Link::baudRate() const {
    return m_port->baudRate();
}

int Link::timeoutMs(int requestBytes, int wholeLen, int extraMs) const {
    // Both lengths go into one line time because the reply follows the request on the same line.
    return 3000 + lineTimeMs(requestBytes + wholeLen, baudRate()) + extraMs;
}

bool Link::output(const QByteArray& frame, int wholeLen, int extraTimeoutMs) {
    // A closed port and a held line are refused alike; m_exchanging lets only the holder's own
    // write through.
    if (!m_port->portOpen() || (m_lineHeld && !m_exchanging)) return false;
    m_port->output(frame);
    m_traffic->recordRequest(frame);
    // Without a length nothing is awaited and no time-out runs: the caller then reads the line
    // itself, as exchange() does.
    if (wholeLen > 0) {
        m_awaited =
            Awaited{frame, wholeLen, timeoutMs(int(frame.size()), wholeLen, extraTimeoutMs)};
        m_timeout.start(m_awaited->timeoutMs);
    }
    return true;
}

CheckedReply Link::collectReply(const QByteArray& request, int wholeLen, int minMs) {
    WaitMs(minMs);
    // The deadline starts only after WaitMs(), so minMs counts twice in the longest wait: with
    // minMs 100 and a line time of 50 ms, a reply that has begun is given up after about 250 ms.
    const QDeadlineTimer deadline(lineTimeMs(int(request.size()) + wholeLen, baudRate()) + minMs,
                                  Qt::PreciseTimer);
    // Reaches at least the length of an exception reply, so that one can be recognised even where
    // the whole reply would be shorter.
    const qint64 most = qMax(wholeLen, kExceptionReplyLength);
    CheckedReply reply = checkReply(request, m_port->peek(most), wholeLen);
    // A reply that has begun is waited for while it is still coming.
    while (reply.verdict == ReplyVerdict::Incomplete && !reply.bytes.isEmpty() &&
           !deadline.hasExpired() && m_port->portOpen()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(m_port, &SerialControl::bytesWaiting, &loop, &QEventLoop::quit);
        timer.start(int(qMax<qint64>(1, deadline.remainingTime())));
        // Both connections end the loop with 0. Once the application is quitting, exec() returns
        // -1 without waiting, and going round again would spin until the deadline.
        if (loop.exec() != 0) break;
        reply = checkReply(request, m_port->peek(most), wholeLen);
    }
    if (m_lineHeld) return {}; // the bytes are the holder's, not a reply to this request
    // Takes the bytes judged as the reply, so that discardStray() logs only what follows them as
    // stray.
    m_port->setInputLen(int(reply.bytes.size()));
    m_port->input();
    discardStray();
    if (reply.verdict == ReplyVerdict::Incomplete) {
        m_traffic->recordTimeout(reply.bytes);
        if (reply.bytes.isEmpty()) return reply; // nothing came: the waiting text stays
    } else {
        recordReply(reply);
    }
    showChecked(reply, wholeLen);
    return reply;
}

void Link::holdLine(bool held) {
    // Only the flag changes: a request already awaited stays awaited until exchange() resets it.
    m_lineHeld = held;
}

bool Link::setBaudRate(int baud) {
    // 9600 becomes "9600,N,8,1": no parity, 8 data bits, 1 stop bit.
    return m_port->setSettings(QString::number(baud) + QStringLiteral(",N,8,1"));
}

Link::Exchange Link::exchange(const QByteArray& request, int wholeLen, int waitMs) {
    Exchange result;
    resetReceive();
    // Opens output() for this one write and is cleared at once, so that another sender running
    // from the event loop below is still refused. No length is passed, so m_awaited stays empty
    // and onBytesWaiting() leaves the bytes to the peeks here.
    m_exchanging = true;
    result.written = output(request);
    m_exchanging = false;
    if (!result.written) return result;
    QElapsedTimer sinceWrite;
    sinceWrite.start();
    const QDeadlineTimer deadline(waitMs, Qt::PreciseTimer);
    CheckedReply reply = checkReply(request, m_port->peek(), wholeLen);
    while (reply.verdict == ReplyVerdict::Incomplete && !deadline.hasExpired() &&
           m_port->portOpen()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        // Qt's default coarse timer may be 5 percent off, which is 50 ms on a wait of 1000 ms.
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(m_port, &SerialControl::bytesWaiting, &loop, &QEventLoop::quit);
        // Whole milliseconds, rounded up, so the wait never falls short.
        timer.start(int((deadline.remainingTimeNSecs() + 999'999) / 1'000'000));
        if (loop.exec() != 0) break;
        reply = checkReply(request, m_port->peek(), wholeLen);
    }
    // replyMs stays -1 when the wait ended without a settled reply.
    if (reply.verdict != ReplyVerdict::Incomplete) result.replyMs = int(sinceWrite.elapsed());
    // Empties the buffer, bytes beyond the reply included, so the next exchange starts with none
    // of them. Nothing read here goes to the traffic log.
    m_port->setInputLen(0);
    m_port->input();
    result.reply = reply;
    return result;
}

void Link::showWaiting() {
    m_panel.txtState->setPlainText(waitingText());
}

void Link::showRequest(const QByteArray& frame, int shownBytes) {
    // Only the display is cut: with shownBytes 6, the first six bytes of an 8-byte frame are
    // shown. A negative count shows the whole frame.
    CommandHex = requestText(shownBytes < 0 ? frame : frame.left(shownBytes));
    m_panel.txtCommand->setText(CommandHex);
}

void Link::sendStandard(const Request& request) {
    if (m_beforeStandardSend) m_beforeStandardSend();
    clearState();
    PendingOp = request.op;
    CommandHex.clear();
    // By now the state box is cleared and PendingOp names this request; a refusal leaves both so
    // and writes nothing.
    if (m_guard && !m_guard()) return;
    sendPrepared(request);
}

void Link::sendPrepared(const Request& request) {
    // Must come before the new request state is set up, as it closes the previous request in the
    // log. PendingOp is not set here: a caller that skips sendStandard() sets it first.
    prepareReceive();
    ExpectedReplyLen = request.expectedLen;
    CommandHex = requestText(request.shownBytes < 0 ? request.frame
                                                    : request.frame.left(request.shownBytes));
    // Raised after the line was emptied and before the write, so old bytes cannot raise the event
    // and the first new ones count.
    setReceiveThreshold(request.threshold);
    m_panel.txtCommand->setText(CommandHex);
    // The NotConnected lamp comes up for a held line as well as for a closed port.
    if (!output(request.frame, request.wholeLen, request.extraTimeoutMs)) {
        showLamp(Lamp::NotConnected);
        return;
    }
    showLamp(Lamp::Connected);
    showWaiting();
}

// --- receiving -----------------------------------------------------------------

void Link::setStateText(const QString& text) {
    QTextDocument* doc = m_panel.txtState->document();
    // The decoder shows the text the receiver has just shown: laying out a
    // long reply twice would double the cost of every reading.
    if (doc->revision() == m_stateRevision && text == m_stateText) return;
    m_panel.txtState->setPlainText(text);
    m_stateText = text;
    // The revision grows with every edit, so a text put in directly by showWaiting(), clearState()
    // or onTimeout() is noticed even though m_stateText still holds the older one.
    m_stateRevision = doc->revision();
}

void Link::clearState() {
    m_panel.txtState->clear();
}

bool Link::dispatchReply(const QByteArray& reply) {
    // The key is PendingOp as it stands when the reply arrives; m_awaited keeps no code of its
    // own.
    const auto it = m_handlers.constFind(PendingOp);
    if (it == m_handlers.constEnd()) return true; // no handler: the reply is only shown
    return (*it)(reply);
}

QString Link::shownText(const QByteArray& bytes) {
    // A flood of bytes is shown by its beginning and its length: laying out
    // megabytes of hex text would freeze the window.
    if (bytes.size() <= kMaxShownBytes) return replyText(bytes);
    // A reading of 5000 bytes shows its first 1300, followed by the count 5000.
    return replyText(bytes.left(kMaxShownBytes)) +
           QStringLiteral(" …（共 %1 字节）").arg(bytes.size());
}

void Link::showChecked(const CheckedReply& reply, int wholeLen) {
    const QString note = faultNote(reply, wholeLen);
    setStateText(note.isEmpty() ? shownText(reply.bytes)
                                : shownText(reply.bytes) + QLatin1Char('\n') + note);
}

void Link::recordReply(const CheckedReply& reply) {
    switch (reply.verdict) {
    case ReplyVerdict::Whole:
        m_traffic->recordReply(reply.bytes, ReplyNote::ok());
        break;
    case ReplyVerdict::Exception:
        m_traffic->recordReply(reply.bytes, ReplyNote::exception(reply.exceptionCode));
        break;
    case ReplyVerdict::CrcError:
        m_traffic->recordReply(reply.bytes, ReplyNote::crcError());
        break;
    case ReplyVerdict::Incomplete:
        m_traffic->recordReply(reply.bytes, ReplyNote::incomplete());
        break;
    }
}

void Link::discardStray() {
    m_port->setInputLen(0);
    const QByteArray stray = m_port->input();
    m_port->setInBufferCount(0);
    if (!stray.isEmpty()) m_traffic->recordStray(stray);
}

void Link::onBytesWaiting() {
    if (!m_awaited || m_awaited->answered) return;
    // peek() leaves the bytes in place, so an unfinished reply is judged again from its start when
    // more arrive.
    const CheckedReply reply = checkReply(
        m_awaited->request, m_port->peek(qMax(m_awaited->wholeLen, kExceptionReplyLength)),
        m_awaited->wholeLen);
    if (reply.verdict == ReplyVerdict::Incomplete) return; // the rest may follow
    // Set before the handler runs: a handler that sends the next request gets to resetReceive(),
    // which would otherwise log this request as a time-out.
    m_awaited->answered = true;
    m_timeout.stop();
    m_port->setInputLen(int(reply.bytes.size()));
    m_port->input();
    recordReply(reply);
    discardStray(); // what follows a reply belongs to none
    showChecked(reply, m_awaited->wholeLen);
    // Exception replies and CRC errors are logged and shown, but reach no handler and leave the
    // lamps alone.
    if (reply.verdict != ReplyVerdict::Whole) return;
    // Stays last, since a request sent by the handler replaces m_awaited.
    if (dispatchReply(reply.bytes)) showLamp(Lamp::Connected);
}

void Link::onTimeout() {
    if (!m_awaited || m_awaited->answered) return;
    // Keeps resetReceive() from logging a second time-out. m_awaited itself stays, and the bytes
    // are only peeked at, so the rest of a late reply can still complete it.
    m_awaited->timedOut = true;
    const QByteArray partial = m_port->peek(m_awaited->wholeLen);
    m_traffic->recordTimeout(partial);
    const QString noAnswer =
        QStringLiteral("%1 毫秒内未收到完整应答，请检查命令或硬件。").arg(m_awaited->timeoutMs);
    if (partial.isEmpty()) {
        m_panel.txtState->setPlainText(waitingText() + QLatin1Char('\n') + noAnswer);
    } else {
        CheckedReply incomplete;
        incomplete.bytes = partial;
        m_panel.txtState->setPlainText(replyText(partial) + QLatin1Char('\n') +
                                       faultNote(incomplete, m_awaited->wholeLen) +
                                       QLatin1Char('\n') + noAnswer);
    }
    showLamp(Lamp::NotConnected);
}

void Link::MSComm1_OnComm() {
    if (m_port->commEvent() != SerialControl::EventReceive) return;
    // An awaited reply is judged by its content, not by the threshold.
    if (m_awaited && !m_awaited->answered) return;
    // ExpectedReplyLen is unsigned and may exceed an int: 3,000,000,000 is capped at 2,147,483,647
    // instead of turning negative. A length of 0 takes everything.
    m_port->setInputLen(
        int(qMin<std::uint32_t>(ExpectedReplyLen, std::numeric_limits<int>::max())));
    const QByteArray bytes = m_port->input();
    // Bytes beyond ExpectedReplyLen are logged as stray.
    discardStray();
    // Another routine may have taken the bytes already; nothing to show then.
    if (bytes.isEmpty()) return;
    if (!m_awaited) {
        // No request written that they could answer: only shown.
        m_traffic->recordStray(bytes);
        setStateText(shownText(bytes));
        showLamp(Lamp::Connected);
        return;
    }
    // Bytes after the answer: taken again only as a whole, checked reply.
    const CheckedReply reply = checkReply(m_awaited->request, bytes, m_awaited->wholeLen);
    // Anything less than a whole reply is logged as stray, yet still shown with its fault note.
    if (reply.verdict == ReplyVerdict::Whole)
        recordReply(reply);
    else
        m_traffic->recordStray(bytes);
    showChecked(reply, m_awaited->wholeLen);
    if (reply.verdict == ReplyVerdict::Whole && dispatchReply(reply.bytes))
        showLamp(Lamp::Connected);
}
