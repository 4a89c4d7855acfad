#include "link/RequestEngine.h"

#include "link/Crc16.h"
#include "link/Port.h"
#include "link/TrafficLog.h"

#include <limits>

RequestEngine::RequestEngine(Port& port, Clock& clock, QObject* parent)
    : QObject(parent), m_port(port), m_clock(clock), m_traffic(new TrafficLog(this)),
      m_timeout(clock, this) {
    m_traffic->setClock([&clock] { return TrafficInstant{clock.nowMs(), clock.wallTime()}; });
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &ClockTimer::timeout, this, &RequestEngine::onTimeout);
    connect(&m_port, &Port::readyRead, this, &RequestEngine::onReadyRead);
}

RequestEngine::~RequestEngine() = default;

bool RequestEngine::portOpen() const {
    return m_port.isOpen();
}

int RequestEngine::baudRate() const {
    return m_port.baudRate();
}

bool RequestEngine::setBaudRate(int baud) {
    return m_port.setBaudRate(baud);
}

// --- sending ----------------------------------------------------------------------

void RequestEngine::beginRequest(RequestKind kind) {
    const RequestRule rule = requestRule({kind, {}});
    if (rule.setsPendingOp) m_pendingOp = rule.pendingOp;
    m_commandHex.clear();
}

void RequestEngine::clearRequestTexts() {
    m_commandHex.clear();
    m_status.clearState();
    m_status.setCommandText(QString());
}

void RequestEngine::clearCommandText() {
    m_commandHex.clear();
    m_status.setCommandText(QString());
}

RequestEngine::Sent RequestEngine::sendStandard(const Request& request, Handler handler) {
    if (m_steps) m_steps->beforeStandardSend();
    m_status.clearState();
    beginRequest(request.kind);
    if (m_steps && !m_steps->standardGuardPasses()) return Sent::Refused;
    return send(request, std::move(handler));
}

RequestEngine::Sent RequestEngine::send(const Request& request, Handler handler) {
    // The bus scan has the line: a measurement still running when it began
    // ends at its next request instead of mixing into the scan.
    if (m_lineHeld && request.kind != RequestKind::ScanProbe) return Sent::LineHeld;
    const RequestRule rule = requestRule(request);
    const bool shown = rule.shown != Presentation::Quiet;

    replaceAwaited();
    discardStray();
    if (rule.setsPendingOp) m_pendingOp = rule.pendingOp;
    m_expectedReplyLen = rule.expectedLen;
    m_threshold = rule.threshold;
    if (shown) {
        m_commandHex = requestText(request.frame.left(rule.shownBytes));
        m_status.setCommandText(m_commandHex);
    }
    if (!m_port.isOpen() || !m_port.write(request.frame)) {
        if (shown) m_status.showLamp(Lamp::NotConnected);
        return Sent::PortClosed;
    }
    m_traffic->recordRequest(request.frame);
    Awaited a;
    a.request = request;
    a.rule = rule;
    a.handler = std::move(handler);
    a.writtenAtMs = m_clock.nowMs();
    a.timeoutMs = replyTimeoutMs(request, m_port.baudRate());
    m_awaited = std::move(a);
    m_timeout.start(m_awaited->timeoutMs);
    if (rule.shown == Presentation::Standard) m_status.showLamp(Lamp::Connected);
    if (shown) m_status.setStateText(waitingText());
    return Sent::Written;
}

void RequestEngine::replaceAwaited() {
    m_timeout.stop();
    if (!m_awaited) return;
    Awaited old = std::move(*m_awaited);
    m_awaited.reset();
    if (old.answered || old.timedOut) return;
    // In the traffic log every request ends as a reply or a time-out: one
    // replaced before either ends here, with what came for it.
    const QByteArray partial = m_rx;
    m_rx.clear();
    m_traffic->recordTimeout(partial);
    Outcome o;
    o.end = Outcome::End::Replaced;
    o.reply.bytes = partial;
    deliver(old.handler, o);
}

void RequestEngine::giveUp() {
    if (!awaiting()) return;
    m_timeout.stop();
    Awaited a = std::move(*m_awaited);
    m_awaited.reset();
    // What came belongs to this request's time-out row, not to the next.
    const QByteArray partial = m_rx.left(a.rule.longestReply);
    m_rx.clear();
    m_traffic->recordTimeout(partial);
    showTimeout(a, partial);
    Outcome o;
    o.end = Outcome::End::TimedOut;
    o.reply.bytes = partial;
    deliver(a.handler, o);
}

void RequestEngine::setReceiveThreshold(int count) {
    m_threshold = count < 0 ? 0 : count;
    takeInput();
}

void RequestEngine::discardInput() {
    m_rx.clear();
    m_port.clearInput();
}

void RequestEngine::discardStray() {
    m_rx += m_port.readAll();
    if (m_rx.isEmpty()) return;
    m_traffic->recordStray(m_rx);
    m_rx.clear();
}

// --- receiving --------------------------------------------------------------------

QString RequestEngine::shownText(const QByteArray& bytes) {
    // A flood of bytes is shown by its beginning and its length: laying out
    // megabytes of hex text would freeze the window.
    if (bytes.size() <= kMaxShownBytes) return replyText(bytes);
    return replyText(bytes.left(kMaxShownBytes)) +
           QStringLiteral(" …（共 %1 字节）").arg(bytes.size());
}

void RequestEngine::showChecked(const CheckedReply& reply, int wholeLen) {
    const QString note = faultNote(reply, wholeLen);
    m_status.setStateText(note.isEmpty() ? shownText(reply.bytes)
                                         : shownText(reply.bytes) + QLatin1Char('\n') + note);
}

void RequestEngine::showTimeout(const Awaited& a, const QByteArray& partial) {
    CheckedReply incomplete;
    incomplete.bytes = partial;
    switch (a.rule.shown) {
    case Presentation::Quiet:
        return;
    case Presentation::Pass:
        // The pass goes on with the next channel: a channel that sent
        // nothing leaves the waiting text, one cut short is named.
        if (!partial.isEmpty()) showChecked(incomplete, a.rule.longestReply);
        return;
    case Presentation::Standard:
    case Presentation::Reading:
        break;
    }
    const QString noAnswer =
        QStringLiteral("%1 毫秒内未收到完整应答，请检查命令或硬件。").arg(a.timeoutMs);
    if (partial.isEmpty())
        m_status.setStateText(waitingText() + QLatin1Char('\n') + noAnswer);
    else
        m_status.setStateText(shownText(partial) + QLatin1Char('\n') +
                              faultNote(incomplete, a.rule.longestReply) + QLatin1Char('\n') +
                              noAnswer);
    m_status.showLamp(Lamp::NotConnected);
}

void RequestEngine::recordReply(const CheckedReply& reply) {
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

bool RequestEngine::deliver(const Handler& handler, const Outcome& outcome) {
    return handler ? handler(outcome) : true; // no handler: the reply is only shown
}

void RequestEngine::onReadyRead() {
    m_rx += m_port.readAll();
    takeInput();
}

void RequestEngine::takeInput() {
    if (m_rx.isEmpty()) return;
    if (m_awaited && !m_awaited->answered)
        judgeAwaited();
    else
        takeUnsolicited();
}

void RequestEngine::judgeAwaited() {
    // An awaited reply is judged by its content, not by a threshold.
    const CheckedReply reply =
        checkReply(m_awaited->request.frame, m_rx, m_awaited->rule.shortestReply,
                   m_awaited->rule.longestReply);
    if (reply.verdict == ReplyVerdict::Incomplete) return; // the rest may follow
    m_awaited->answered = true;
    m_timeout.stop();
    m_rx.remove(0, reply.bytes.size());
    recordReply(reply);
    discardStray(); // what follows a reply belongs to none
    Outcome o;
    o.reply = reply;
    o.late = m_awaited->timedOut;
    o.replyMs = int(m_clock.nowMs() - m_awaited->writtenAtMs);
    const Presentation shown = m_awaited->rule.shown;
    const int wholeLen = m_awaited->rule.longestReply;
    // The handler may send the next request: nothing of this one is used
    // after it.
    const Handler handler = m_awaited->handler;
    if (shown != Presentation::Quiet) showChecked(reply, wholeLen);
    const bool green = deliver(handler, o);
    if (reply.verdict == ReplyVerdict::Whole && green &&
        (shown == Presentation::Standard || shown == Presentation::Reading))
        m_status.showLamp(Lamp::Connected);
}

void RequestEngine::takeUnsolicited() {
    if (m_threshold <= 0 || m_rx.size() < m_threshold) return;
    const qsizetype most =
        m_expectedReplyLen > 0
            ? qsizetype(qMin<std::uint32_t>(m_expectedReplyLen, std::numeric_limits<int>::max()))
            : m_rx.size();
    const QByteArray bytes = m_rx.left(most);
    m_rx.remove(0, bytes.size());
    discardStray();
    if (!m_awaited) {
        // No request written that they could answer: only shown.
        m_traffic->recordStray(bytes);
        m_status.setStateText(shownText(bytes));
        m_status.showLamp(Lamp::Connected);
        return;
    }
    // Bytes after the answer: taken again only as a whole, checked reply.
    const CheckedReply reply =
        checkReply(m_awaited->request.frame, bytes, m_awaited->rule.shortestReply,
                   m_awaited->rule.longestReply);
    if (reply.verdict == ReplyVerdict::Whole)
        recordReply(reply);
    else
        m_traffic->recordStray(bytes);
    const Presentation shown = m_awaited->rule.shown;
    const Handler handler = m_awaited->handler;
    if (shown != Presentation::Quiet) showChecked(reply, m_awaited->rule.longestReply);
    if (reply.verdict != ReplyVerdict::Whole) return;
    Outcome o;
    o.reply = reply;
    o.late = true;
    if (deliver(handler, o) && (shown == Presentation::Standard || shown == Presentation::Reading))
        m_status.showLamp(Lamp::Connected);
}

void RequestEngine::onTimeout() {
    if (!awaiting()) return;
    m_awaited->timedOut = true;
    const QByteArray partial = m_rx.left(m_awaited->rule.longestReply);
    m_traffic->recordTimeout(partial);
    showTimeout(*m_awaited, partial);
    Outcome o;
    o.end = Outcome::End::TimedOut;
    o.reply.bytes = partial;
    const Handler handler = m_awaited->handler;
    deliver(handler, o);
}
