#include "link/RequestEngine.h"

#include "core/Crc16.h"
#include "link/Port.h"
#include "link/TrafficLog.h"

#include <limits>

namespace {

// The traffic record keeps its notes as their Chinese source, as its CSV
// does; the monitor translates them (context "RequestEngine") for the screen.
const char* const kAfterReplyNote = QT_TRANSLATE_NOOP("RequestEngine", "应答之后又来的字节");
const char* const kNotTakenNote = QT_TRANSLATE_NOOP("RequestEngine", "端口未接受全部字节");
const char* const kEchoHint =
    QT_TRANSLATE_NOOP("RequestEngine", "收到的开头是所发请求本身：线路回显？可勾选“RS-485 回显”");
const char* const kNoEchoHint = QT_TRANSLATE_NOOP(
    "RequestEngine", "开头不是所发请求：线路似乎不回显，已按应答判断；可取消“RS-485 回显”");

// Whether a reply to `earlier` could be taken for one to `later`: MODBUS-RTU
// carries no transaction id, only the station and the function.
bool mayBeMistaken(const QByteArray& earlier, const QByteArray& later) {
    if (earlier.size() < 2 || later.size() < 2 || earlier[1] != later[1]) return false;
    const auto station = [](const QByteArray& f) { return std::uint8_t(f[0]); };
    return station(earlier) == station(later) || station(earlier) == kWildcardAddress ||
           station(later) == kWildcardAddress;
}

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

RequestEngine::Sent RequestEngine::send(const Request& request, Handler handler) {
    // The bus scan has the line: a measurement still running when it began
    // ends at its next request instead of mixing into the scan.
    if (m_lineHeld && !requestRule(request).scan) return Sent::LineHeld;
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
        (requestRule(q.request).scan ? kept : dropped).push_back(std::move(q));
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
        // After a time-out the late reply could be taken for a request of
        // the same station and function: that one waits for the quiet.
        const qint64 quietAtUs = lateQuietUntilUs(m_queue.front().request.frame);
        if (nowUs < quietAtUs) {
            m_lineFree.startUs(quietAtUs - nowUs);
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

    m_awaited.reset();
    m_timeout.stop();
    discardStray();
    // The quiet this request waited for is over: a late reply to those
    // requests can no longer be told from this one's.
    std::erase_if(m_lateWatches, [&](const LateWatch& w) {
        return mayBeMistaken(w.request.frame, request.frame);
    });
    dropExpiredWatches(); // a scan of an empty line would pile them up
    m_expectedReplyLen = rule.expectedLen;
    m_threshold = rule.threshold;
    const bool probe = rule.scan;
    const bool open = m_port.isOpen();
    if (!open || !m_port.write(request.frame)) {
        // An open port that refused the frame may have sent part of it.
        if (open)
            m_traffic->recordNotWritten(request.frame,
                                        m_port.lastError().isEmpty()
                                            ? QString::fromUtf8(kNotTakenNote)
                                            : m_port.lastError(),
                                        probe);
        m_lastSent = {item.id, Sent::PortClosed};
        emit notWritten(request, open);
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
    m_awaited = std::move(a);
    const int baud = baudRate();
    m_lastByteAtUs = nowUs + (baud > 0 ? 10'000'000LL * request.frame.size() / baud : 0);
    m_timeout.start(m_awaited->timeoutMs);
    emit written(m_awaited->request);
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
    if (!m_stray.isEmpty()) recordPutAside(m_stray);
    m_stray.clear();
    if (m_rx.isEmpty()) return;
    if (isLate(m_rx))
        recordLate(m_rx);
    else
        m_traffic->recordStray(m_rx, note);
    m_rx.clear();
}

void RequestEngine::recordLate(const QByteArray& bytes) {
    // How late: from the write of the request it answers.
    const LateWatch* w = watchFor(bytes);
    m_traffic->recordLate(bytes, w ? (m_lastHeardAtUs - w->writtenAtUs + 999) / 1000 : -1);
}

void RequestEngine::recordPutAside(const QByteArray& bytes) {
    if (isLate(bytes))
        recordLate(bytes);
    else
        m_traffic->recordStray(bytes, foreignNoteSource());
}

// --- late replies -------------------------------------------------------------------

void RequestEngine::watchForLateReply(const Awaited& a) {
    LateWatch w;
    w.request = a.request;
    w.rule = a.rule;
    w.writtenAtUs = a.writtenAtUs;
    w.timedOutAtUs = m_clock.nowUs();
    // The time the module was given to answer: the response time, or a
    // probe's own allowance, so that the scan keeps its pace.
    w.quietUs = 1000LL * (a.rule.shortTimeout ? qMax(a.rule.answerAllowanceMs, 1) : m_responseMs);
    m_lateWatches.push_back(std::move(w));
}

qint64 RequestEngine::quietAtUs(const LateWatch& w) const {
    // Silent for its time since the time-out; bytes that never stop coming
    // hold the line no longer than twice that time.
    const qint64 silentFor = qMax(w.timedOutAtUs, m_lastByteAtUs) + w.quietUs;
    return qMin(silentFor, w.timedOutAtUs + 2 * w.quietUs);
}

void RequestEngine::dropExpiredWatches() {
    const qint64 nowUs = m_clock.nowUs();
    std::erase_if(m_lateWatches, [&](const LateWatch& w) { return nowUs >= quietAtUs(w); });
}

qint64 RequestEngine::lateQuietUntilUs(const QByteArray& request) const {
    qint64 until = std::numeric_limits<qint64>::min();
    for (const LateWatch& w : m_lateWatches)
        if (mayBeMistaken(w.request.frame, request)) until = qMax(until, quietAtUs(w));
    return until;
}

const RequestEngine::LateWatch* RequestEngine::watchFor(const QByteArray& bytes) const {
    for (auto it = m_lateWatches.rbegin(); it != m_lateWatches.rend(); ++it)
        if (mayBeginReply(it->request.frame, bytes.left(2))) return &*it;
    return nullptr;
}

bool RequestEngine::isLate(const QByteArray& bytes) {
    dropExpiredWatches();
    return !bytes.isEmpty() && watchFor(bytes) != nullptr;
}

// --- receiving --------------------------------------------------------------------

StrayCause RequestEngine::causeOf(const QByteArray& bytes) const {
    if (bytes.isEmpty()) return StrayCause::NotTheReply;
    if (watchFor(bytes)) return StrayCause::LateReply;
    // A whole frame, CRC right, of another station: another module on the
    // line, or an address that is not the one asked.
    if (m_awaited && bytes.size() >= 4 && crcMatches(bytes) &&
        std::uint8_t(bytes[0]) != std::uint8_t(m_awaited->request.frame[0]) &&
        std::uint8_t(m_awaited->request.frame[0]) != kWildcardAddress)
        return StrayCause::AnotherStation;
    return StrayCause::NotTheReply;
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

RequestEngine::Outcome RequestEngine::outcomeOf(const Awaited& a) const {
    Outcome o;
    o.echoed = a.echoed && !m_echo;
    o.notEchoed = a.notEchoed;
    return o;
}

void RequestEngine::deliver(const Handler& handler, const Outcome& outcome) {
    if (handler) handler(outcome);
}

void RequestEngine::onReadyRead() {
    const QByteArray bytes = m_port.readAll();
    if (bytes.isEmpty()) return;
    m_lastByteAtUs = m_lastHeardAtUs = m_clock.nowUs();
    m_rx += bytes;
    takeInput();
    pump();
}

void RequestEngine::takeInput(bool moreMayCome) {
    while (!m_rx.isEmpty()) {
        if (awaiting()) {
            // The echo is told from the reply before anything is judged.
            if (!judgeEcho() || m_rx.isEmpty() || !takeReply(moreMayCome)) return;
            continue; // what follows the reply is no part of it
        }
        const Late late = takeLate();
        if (late == Late::Begun) return; // the rest of it may follow
        if (late == Late::None) break;
    }
    takeStray();
}

bool RequestEngine::judgeEcho() {
    Awaited& a = *m_awaited;
    if (a.echoJudged) return true;
    const QByteArray& frame = a.request.frame;
    const qsizetype n = qMin(m_rx.size(), frame.size());
    const bool asWritten = std::equal(m_rx.cbegin(), m_rx.cbegin() + n, frame.cbegin());
    // The request's beginning so far: the echo, or a reply that begins as
    // the request does (station and function always do). Not yet told.
    if (asWritten && n < frame.size()) return false;
    a.echoJudged = true;
    if (asWritten) {
        // The exact bytes just written are the line's, never the reply:
        // whichever the setting, they are taken off; with it off, named.
        a.echoed = true;
        m_traffic->recordEcho(frame, m_echo ? QString() : echoHintText());
        m_rx.remove(0, frame.size());
        emit echoHeard(a.request);
    } else if (m_echo) {
        a.notEchoed = true;
    }
    return true;
}

bool RequestEngine::takeReply(bool moreMayCome) {
    Awaited& a = *m_awaited;
    const QByteArray& frame = a.request.frame;
    FoundReply found;
    for (;;) {
        found = findReply(frame, m_rx, a.rule.shortestReply, a.rule.longestReply, moreMayCome);
        // Bytes before the reply (another station, another function, noise,
        // a fragment) are kept aside for the monitor.
        m_stray += m_rx.left(found.strayBefore);
        m_rx.remove(0, found.strayBefore);
        // The exact request behind a stray byte is the line's echo all the
        // same (the search request begins with a frame as long as its
        // reply): never the reply.
        if (found.reply.verdict == ReplyVerdict::Incomplete || !m_rx.startsWith(frame)) break;
        a.echoed = true;
        a.notEchoed = false;
        m_traffic->recordEcho(frame, m_echo ? QString() : echoHintText());
        m_rx.remove(0, frame.size());
        emit echoHeard(a.request);
        if (m_rx.isEmpty()) return false;
    }
    const CheckedReply& reply = found.reply;
    if (reply.verdict == ReplyVerdict::Incomplete) return false; // the rest may follow
    a.answered = true;
    m_timeout.stop();
    m_rx.remove(0, reply.bytes.size());
    m_rxRecorded = 0;
    const QString hint = a.notEchoed           ? QString::fromUtf8(kNoEchoHint)
                         : a.echoed && !m_echo ? echoHintText()
                                               : QString();
    if (!m_stray.isEmpty()) recordPutAside(m_stray);
    m_stray.clear();
    // The module's time, not the tool's: up to the bytes that made the
    // reply whole, however long after they came it was judged.
    const int replyMs = heardMs(a);
    recordReply(reply, hint, replyMs);
    // What follows a reply belongs to none.
    discardStray(QString::fromUtf8(kAfterReplyNote));
    Outcome o = outcomeOf(a);
    o.reply = reply;
    o.replyMs = replyMs;
    // The handler may send the next request: nothing of this one is used
    // after it.
    const Request request = a.request;
    const Handler handler = a.handler;
    emit answered(request, o);
    deliver(handler, o);
    emit handedOver(request, o);
    return true;
}

RequestEngine::Late RequestEngine::takeLate() {
    // A late reply, as whole as it comes: recorded as late and told, never
    // handed to a sender. A piece of one waits for the rest (or for the
    // next request, which records it).
    dropExpiredWatches();
    const LateWatch* w = watchFor(m_rx);
    if (!w) return Late::None;
    const CheckedReply late =
        checkReply(w->request.frame, m_rx, w->rule.shortestReply, w->rule.longestReply);
    if (late.verdict == ReplyVerdict::Incomplete) return Late::Begun;
    const Request request = w->request;
    m_rx.remove(0, late.bytes.size());
    m_rxRecorded = 0;
    recordLate(late.bytes);
    emit lateReply(request, late.bytes);
    return Late::Taken;
}

void RequestEngine::takeStray() {
    if (m_rx.isEmpty() || awaiting() || m_threshold <= 0 || m_rx.size() < m_threshold) return;
    const qsizetype most =
        m_expectedReplyLen > 0
            ? qsizetype(qMin<std::uint32_t>(m_expectedReplyLen, std::numeric_limits<int>::max()))
            : m_rx.size();
    const QByteArray bytes = m_rx.left(most);
    m_rx.remove(0, bytes.size());
    m_rxRecorded = 0;
    // Bytes after the answer (a second frame, CRC and all, included), after
    // a time-out, or with no request written at all: recorded as stray,
    // never decoded; in the order the bytes came, the rest after them.
    const StrayCause cause = !m_awaited            ? StrayCause::NoRequest
                             : m_awaited->answered ? StrayCause::AfterReply
                                                   : StrayCause::NotTheReply;
    m_traffic->recordStray(
        bytes, cause == StrayCause::AfterReply ? QString::fromUtf8(kAfterReplyNote) : QString());
    discardStray();
    emit strayBytes(bytes, cause,
                    m_awaited ? std::optional<Request>(m_awaited->request) : std::nullopt);
}

void RequestEngine::onTimeout() {
    endAwaited(false);
}

void RequestEngine::endAwaited(bool portClosed) {
    if (!awaiting()) return;
    // No more may come: a spoiled reply that waited for a later place to
    // grow whole is judged as it is.
    if (!portClosed && m_awaited->echoJudged && !m_rx.isEmpty()) {
        takeInput(false);
        if (m_awaited && m_awaited->answered) return;
    }
    m_timeout.stop();
    Awaited& t = *m_awaited;
    t.timedOut = true;
    QByteArray partial = m_rx.left(t.rule.longestReply);
    // One byte after bytes of another station or function says nothing of
    // its own: it goes with them.
    if (!m_stray.isEmpty() && partial.size() < 2) {
        m_stray += partial;
        m_rx.remove(0, partial.size());
        partial.clear();
    }
    const QByteArray stray = m_stray;
    // The request came back (the setting off), or what came began as the
    // request itself and never became all of it.
    const bool ownBeginning = !t.echoJudged && partial.size() >= 3;
    const QString hint = !m_echo && ((t.echoed) || ownBeginning) ? echoHintText() : QString();
    if (!m_stray.isEmpty()) recordPutAside(m_stray);
    m_stray.clear();
    const StrayCause cause = causeOf(stray);
    m_traffic->recordTimeout(partial, hint, portClosed);
    m_rxRecorded = partial.size();
    // Its reply may still come: late, it is recorded so, and a request it
    // could be taken for waits until the line has been quiet.
    if (!portClosed) watchForLateReply(t);
    Outcome o = outcomeOf(t);
    o.end = Outcome::End::TimedOut;
    o.reply.bytes = partial;
    o.stray = stray;
    o.strayCause = cause;
    o.waitedMs = portClosed ? int((m_clock.nowUs() - t.writtenAtUs) / 1000) : t.timeoutMs;
    o.portClosed = portClosed;
    const Request request = t.request;
    const Handler handler = t.handler;
    emit timedOut(request, o);
    deliver(handler, o);
    pump();
}
