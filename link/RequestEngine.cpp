#include "link/RequestEngine.h"

#include "core/Crc16.h"
#include "link/Port.h"
#include "link/TrafficLog.h"

#include <limits>

namespace {

// Shown in the state box, in the interface's language.
QString foreignNote() {
    return faultNote(CheckedReply{ReplyVerdict::Foreign, {}, 0}, 0);
}

// The traffic record keeps its notes as their Chinese source, as its CSV
// does; the monitor translates them (context "RequestEngine") for the screen.
const char* const kAfterReplyNote = QT_TRANSLATE_NOOP("RequestEngine", "应答之后又来的字节");
const char* const kNotTakenNote = QT_TRANSLATE_NOOP("RequestEngine", "端口未接受全部字节");
const char* const kEchoHint =
    QT_TRANSLATE_NOOP("RequestEngine", "收到的开头是所发请求本身：线路回显？可勾选“RS-485 回显”");

} // namespace

RequestEngine::RequestEngine(Port& port, Clock& clock, QObject* parent)
    : QObject(parent), m_port(port), m_clock(clock), m_traffic(new TrafficLog(this)),
      m_timeout(clock, this), m_lineFree(clock, this) {
    m_traffic->setClock([&clock] { return TrafficInstant{clock.nowMs(), clock.wallTime()}; });
    m_timeout.setSingleShot(true);
    m_lineFree.setSingleShot(true);
    connect(&m_timeout, &ClockTimer::timeout, this, &RequestEngine::onTimeout);
    connect(&m_lineFree, &ClockTimer::timeout, this, &RequestEngine::pump);
    connect(&m_port, &Port::readyRead, this, &RequestEngine::onReadyRead);
    // A port closed under the request awaited brings no reply: the next
    // request need not wait out its time-out.
    connect(&m_port, &Port::closed, this, [this] { endAwaited(true); });
}

RequestEngine::~RequestEngine() = default;

bool RequestEngine::portOpen() const {
    return m_port.isOpen();
}

int RequestEngine::baudRate() const {
    return m_port.baudRate();
}

bool RequestEngine::setBaudRate(int baud) {
    if (!m_port.setBaudRate(baud)) return false;
    emit baudRateSet(baud);
    return true;
}

int RequestEngine::timeoutMs(const Request& request) const {
    return replyTimeoutMs(request, baudRate(), m_responseMs);
}

qint64 RequestEngine::frameGapUs(int baud) {
    if (baud <= 0) return 2000;
    if (baud > 19200) return 1750;
    return (35'000'000LL + baud - 1) / baud; // 3.5 x 10 bits, rounded up
}

// --- sending ----------------------------------------------------------------------

void RequestEngine::clearRequestTexts() {
    m_status.clearState();
    m_status.setCommandText(QString());
}

void RequestEngine::clearCommandText() {
    m_status.setCommandText(QString());
}

RequestEngine::Sent RequestEngine::sendStandard(const Request& request, Handler handler) {
    if (m_steps) m_steps->beforeStandardSend();
    m_status.clearState();
    if (m_steps && !m_steps->standardGuardPasses()) return Sent::Refused;
    return send(request, std::move(handler));
}

RequestEngine::Sent RequestEngine::send(const Request& request, Handler handler) {
    // The bus scan has the line: a measurement still running when it began
    // ends at its next request instead of mixing into the scan.
    if (m_lineHeld && request.kind != RequestKind::ScanProbe) return Sent::LineHeld;
    const std::uint64_t id = ++m_nextId;
    m_queue.push_back({request, std::move(handler), id});
    pump();
    return m_lastSent.first == id ? m_lastSent.second : Sent::Queued;
}

void RequestEngine::holdLine(bool held) {
    m_lineHeld = held;
    if (!held) return;
    // Requests that wait to go out would write into the scan.
    std::deque<Queued> kept, dropped;
    for (Queued& q : m_queue)
        (q.request.kind == RequestKind::ScanProbe ? kept : dropped).push_back(std::move(q));
    m_queue.swap(kept);
    for (const Queued& q : dropped) {
        Outcome o;
        o.end = Outcome::End::NotWritten;
        deliver(q.handler, o);
    }
}

void RequestEngine::pump() {
    if (m_pumping) return;
    m_pumping = true;
    while (!m_queue.empty() && !awaiting()) {
        // No frame within 3.5 characters of the last byte on the line,
        // ours or the module's; bytes that never stop coming (noise) hold
        // a request back no longer than a module has to answer.
        const qint64 nowUs = m_clock.nowUs();
        const qint64 now = nowUs / 1000;
        if (m_quietSinceMs < 0) m_quietSinceMs = now;
        const qint64 freeAtUs = m_lastByteAtUs + frameGapUs(baudRate());
        if (nowUs < freeAtUs && now - m_quietSinceMs < m_responseMs) {
            m_lineFree.startUs(freeAtUs - nowUs);
            break;
        }
        Queued item = std::move(m_queue.front());
        m_queue.pop_front();
        m_quietSinceMs = -1;
        write(std::move(item));
    }
    m_pumping = false;
}

void RequestEngine::write(Queued item) {
    const Request& request = item.request;
    const RequestRule rule = requestRule(request);
    const bool shown = rule.shown != Presentation::Quiet;

    m_awaited.reset(); // its late replies are no longer taken
    m_timeout.stop();
    discardStray();
    m_expectedReplyLen = rule.expectedLen;
    m_threshold = rule.threshold;
    if (shown) m_status.setCommandText(requestText(request.frame.left(rule.shownBytes)));
    const bool probe = request.kind == RequestKind::ScanProbe;
    const bool open = m_port.isOpen();
    if (!open || !m_port.write(request.frame)) {
        // An open port that refused the frame may have sent part of it.
        if (open)
            m_traffic->recordNotWritten(request.frame,
                                        m_port.lastError().isEmpty()
                                            ? QString::fromUtf8(kNotTakenNote)
                                            : m_port.lastError(),
                                        probe);
        if (shown) m_status.showLamp(Lamp::NotConnected);
        // Said where the operator looks, the same for every sender.
        if (shown && !open) m_status.showNotOpen();
        m_lastSent = {item.id, Sent::PortClosed};
        Outcome o;
        o.end = Outcome::End::NotWritten;
        deliver(item.handler, o);
        return;
    }
    m_lastSent = {item.id, Sent::Written};
    // Its last byte is with the port now: reply times count from here.
    const qint64 nowUs = m_clock.nowUs();
    m_traffic->recordRequest(request.frame, probe);
    Awaited a;
    a.request = request;
    a.rule = rule;
    a.handler = std::move(item.handler);
    a.writtenAtUs = nowUs;
    a.timeoutMs = timeoutMs(request);
    if (m_echo) a.echoLeft = request.frame;
    m_awaited = std::move(a);
    const int baud = baudRate();
    m_lastByteAtUs = nowUs + (baud > 0 ? 10'000'000LL * request.frame.size() / baud : 0);
    m_timeout.start(m_awaited->timeoutMs);
    if (rule.shown == Presentation::Standard) m_status.showLamp(Lamp::Connected);
    if (shown) m_status.setStateText(waitingText());
}

void RequestEngine::setReceiveThreshold(int count) {
    m_threshold = count < 0 ? 0 : count;
    takeInput();
}

void RequestEngine::discardInput() {
    m_rx.clear();
    m_rxRecorded = 0;
    m_stray.clear();
    m_port.clearInput();
}

void RequestEngine::discardStray(const QString& note) {
    m_rx += m_port.readAll();
    m_rx.remove(0, qMin(m_rxRecorded, m_rx.size()));
    m_rxRecorded = 0;
    m_rx.prepend(m_stray);
    m_stray.clear();
    if (m_rx.isEmpty()) return;
    m_traffic->recordStray(m_rx, note);
    m_rx.clear();
}

// --- receiving --------------------------------------------------------------------

QString RequestEngine::shownText(const QByteArray& bytes) {
    // A flood of bytes is shown by its beginning and its length: laying out
    // megabytes of hex text would freeze the window.
    if (bytes.size() <= kMaxShownBytes) return replyText(bytes);
    return tr("%1 …（共 %2 字节）")
        .arg(replyText(bytes.left(kMaxShownBytes)), QString::number(bytes.size()));
}

void RequestEngine::showChecked(const CheckedReply& reply, int wholeLen) {
    const QString note = faultNote(reply, wholeLen);
    m_status.setStateText(note.isEmpty() ? shownText(reply.bytes)
                                         : shownText(reply.bytes) + QLatin1Char('\n') + note);
}

void RequestEngine::showTimeout(const Awaited& a, const QByteArray& partial,
                                const QByteArray& stray, bool portClosed) {
    CheckedReply incomplete;
    incomplete.bytes = partial;
    // What came: the beginning of a reply cut short, or only bytes that are
    // no reply to this request.
    QString came;
    if (!partial.isEmpty())
        came = shownText(partial) + QLatin1Char('\n') + faultNote(incomplete, a.rule.longestReply);
    else if (!stray.isEmpty())
        came = shownText(stray) + QLatin1Char('\n') + foreignNote();
    switch (a.rule.shown) {
    case Presentation::Quiet:
        return;
    case Presentation::Pass:
        // The pass goes on with the next channel: a channel that sent
        // nothing leaves the waiting text, one cut short is named.
        if (!came.isEmpty()) m_status.setStateText(came);
        return;
    case Presentation::Standard:
    case Presentation::Reading:
        break;
    }
    const QString noAnswer =
        portClosed ? tr("端口已关闭，未等到完整应答。")
                   : tr("%1 毫秒内未收到完整应答，请检查命令或硬件。").arg(a.timeoutMs);
    m_status.setStateText((came.isEmpty() ? waitingText() : came) + QLatin1Char('\n') + noAnswer);
    m_status.showLamp(Lamp::NotConnected);
}

QString RequestEngine::echoHint(const CheckedReply* judged) const {
    if (m_echo || !m_awaited) return QString();
    const QByteArray& frame = m_awaited->request.frame;
    // The request again and more behind it, or a spoiled "reply" that is
    // the request's own beginning.
    const bool requestAgain =
        m_awaited->heard.size() > frame.size() && m_awaited->heard.startsWith(frame);
    const bool requestsOwn = judged && judged->verdict != ReplyVerdict::Whole &&
                             judged->bytes.size() >= 3 && frame.startsWith(judged->bytes);
    return requestAgain || requestsOwn ? echoHintText() : QString();
}

QString RequestEngine::echoHintText() {
    return QString::fromUtf8(kEchoHint);
}

void RequestEngine::recordReply(const CheckedReply& reply, const QString& hint, int replyMs) {
    switch (reply.verdict) {
    case ReplyVerdict::Whole:
        m_traffic->recordReply(reply.bytes, ReplyNote::ok(), hint, replyMs);
        break;
    case ReplyVerdict::Exception:
        m_traffic->recordReply(reply.bytes, ReplyNote::exception(reply.exceptionCode), hint,
                               replyMs);
        break;
    case ReplyVerdict::CrcError:
        m_traffic->recordReply(reply.bytes, ReplyNote::crcError(), hint, replyMs);
        break;
    case ReplyVerdict::Incomplete:
    case ReplyVerdict::Foreign:
        m_traffic->recordReply(reply.bytes, ReplyNote::incomplete(), hint, replyMs);
        break;
    }
}

int RequestEngine::heardMs(const Awaited& awaited) const {
    // In whole milliseconds begun, as line times are counted.
    return int((m_lastHeardAtUs - awaited.writtenAtUs + 999) / 1000);
}

bool RequestEngine::deliver(const Handler& handler, const Outcome& outcome) {
    return handler ? handler(outcome) : true; // no handler: the reply is only shown
}

void RequestEngine::onReadyRead() {
    const QByteArray bytes = m_port.readAll();
    if (bytes.isEmpty()) return;
    m_lastByteAtUs = m_lastHeardAtUs = m_clock.nowUs();
    if (m_awaited && !m_awaited->answered) {
        const qsizetype room = m_awaited->request.frame.size() + 1 - m_awaited->heard.size();
        if (room > 0) m_awaited->heard += bytes.left(room);
    }
    m_rx += bytes;
    takeInput();
    pump();
}

void RequestEngine::takeInput() {
    if (m_rx.isEmpty()) return;
    if (m_awaited && !m_awaited->answered) {
        takeEcho();
        if (!m_rx.isEmpty()) judgeAwaited();
    } else {
        takeUnsolicited();
    }
}

void RequestEngine::takeEcho() {
    Awaited& a = *m_awaited;
    if (a.echoLeft.isEmpty()) return;
    qsizetype same = 0;
    while (same < a.echoLeft.size() && same < m_rx.size() && m_rx[same] == a.echoLeft[same]) ++same;
    a.echoGot += m_rx.left(same);
    m_rx.remove(0, same);
    a.echoLeft.remove(0, same);
    // The whole request back, or a byte that is not the request's: the
    // echo is over either way; the rest is the reply's.
    if (!a.echoLeft.isEmpty() && m_rx.isEmpty()) return;
    a.echoLeft.clear();
    if (!a.echoGot.isEmpty()) m_traffic->recordEcho(a.echoGot);
    a.echoGot.clear();
}

void RequestEngine::judgeAwaited() {
    Awaited& a = *m_awaited;
    const FoundReply found =
        findReply(a.request.frame, m_rx, a.rule.shortestReply, a.rule.longestReply);
    // Bytes that cannot begin the reply (another station, another
    // function) are kept aside for the monitor.
    m_stray += m_rx.left(found.strayBefore);
    m_rx.remove(0, found.strayBefore);
    const CheckedReply& reply = found.reply;
    if (reply.verdict == ReplyVerdict::Incomplete) return; // the rest may follow
    a.answered = true;
    a.replyWasRequest = reply.bytes == a.request.frame;
    m_timeout.stop();
    m_rx.remove(0, reply.bytes.size());
    m_rxRecorded = 0;
    const QString hint = echoHint(&reply);
    if (!m_stray.isEmpty()) m_traffic->recordStray(m_stray, foreignNoteSource());
    m_stray.clear();
    // The module's time, not the tool's: up to the bytes that made the
    // reply whole, however long after they came it was judged.
    const int replyMs = heardMs(a);
    recordReply(reply, hint, replyMs);
    // What follows a reply belongs to none.
    discardStray(QString::fromUtf8(kAfterReplyNote));
    Outcome o;
    o.reply = reply;
    o.late = a.timedOut;
    o.replyMs = replyMs;
    const Presentation shown = a.rule.shown;
    const int wholeLen = a.rule.longestReply;
    // The handler may send the next request: nothing of this one is used
    // after it.
    const Handler handler = a.handler;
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
    if (!m_awaited) {
        // No request written that they could answer: only shown.
        m_traffic->recordStray(bytes);
        discardStray();
        m_status.setStateText(shownText(bytes));
        m_status.showLamp(Lamp::Connected);
        return;
    }
    // Bytes after the answer: taken again only as a whole reply of the same
    // station and function.
    const CheckedReply reply =
        checkReply(m_awaited->request.frame, bytes, m_awaited->rule.shortestReply,
                   m_awaited->rule.longestReply);
    // A setting written with function 06 may be answered by the request's
    // own bytes: a second reply after such a one is the module's behind an
    // echo.
    const bool afterEcho = !m_echo && m_awaited->replyWasRequest;
    const int replyMs = heardMs(*m_awaited);
    if (reply.verdict == ReplyVerdict::Whole)
        recordReply(reply, afterEcho ? echoHintText() : QString(), replyMs);
    else
        m_traffic->recordStray(bytes);
    discardStray(); // in the order the bytes came: the rest after them
    const Presentation shown = m_awaited->rule.shown;
    const Handler handler = m_awaited->handler;
    if (shown != Presentation::Quiet) showChecked(reply, m_awaited->rule.longestReply);
    if (reply.verdict != ReplyVerdict::Whole) return;
    Outcome o;
    o.reply = reply;
    o.late = true;
    o.replyMs = replyMs;
    if (deliver(handler, o) && (shown == Presentation::Standard || shown == Presentation::Reading))
        m_status.showLamp(Lamp::Connected);
}

void RequestEngine::onTimeout() {
    endAwaited(false);
}

void RequestEngine::endAwaited(bool portClosed) {
    if (!awaiting()) return;
    m_timeout.stop();
    Awaited& a = *m_awaited;
    a.timedOut = true;
    if (!a.echoGot.isEmpty()) m_traffic->recordEcho(a.echoGot);
    a.echoGot.clear();
    a.echoLeft.clear();
    QByteArray partial = m_rx.left(a.rule.longestReply);
    // One byte after bytes of another station or function says nothing of
    // its own: it goes with them.
    if (!m_stray.isEmpty() && partial.size() < 2) {
        m_stray += partial;
        m_rx.remove(0, partial.size());
        partial.clear();
    }
    const QByteArray stray = m_stray;
    const QString hint = echoHint(nullptr);
    if (!m_stray.isEmpty()) m_traffic->recordStray(m_stray, foreignNoteSource());
    m_stray.clear();
    m_traffic->recordTimeout(partial, hint, portClosed);
    m_rxRecorded = partial.size();
    showTimeout(a, partial, stray, portClosed);
    Outcome o;
    o.end = Outcome::End::TimedOut;
    o.reply.bytes = partial;
    const Handler handler = a.handler;
    deliver(handler, o);
    pump();
}
