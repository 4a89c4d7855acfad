/*
 * Carries one command from its requests to its exit status inside the Qt event loop. A request
 * goes through ask() to the engine; its outcome comes back to a handler, where judge() and
 * judged() turn anything but a whole reply into a status and a message. Statuses gather in m_exit,
 * which worseExit() only lets get worse, while rows are either held in m_rows or streamed.
 * Signals, a lost port and refused output can also lead to finish(), which acts once: it prints
 * what is held and leaves the loop with m_exit.
 */
#include "ctl/Session.h"

#include "ctl/Console.h"
#include "ctl/Text.h"

#include "core/Crc16.h"
#include "link/Port.h"
#include "link/TcpPort.h"
#include "link/TrafficLog.h"

#include <QCoreApplication>

#include <cstdio>

namespace ctl {

namespace {

// The numeric order of the codes is not their severity: ExitUsage is 2 and ExitNoAnswer 3, yet
// usage ranks 3 and no answer 2. An unlisted code below ExitSignalBase ranks with usage.
int rank(int exit) {
    if (exit >= ExitSignalBase) return 4;
    switch (exit) {
    case ExitDone:
        return 0;
    case ExitFault:
        return 1;
    case ExitNoAnswer:
        return 2;
    default:
        return 3;
    }
}

void writeErr(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

// On a tie the first stays, so a status already held keeps its value: worseExit(3, 2) gives 2,
// worseExit(130, 143) gives 130.
int worseExit(int a, int b) {
    return rank(b) > rank(a) ? b : a;
}

// A time-out is sorted by order of checks: a closed port, then stray bytes, then silence, then a
// partial reply. The verdict on the reply counts only once the engine says Answered. With a
// station of -1 a stray reply is not blamed on another station.
Judged judge(const RequestEngine::Outcome& o, int station, bool server) {
    using End = RequestEngine::Outcome::End;
    switch (o.end) {
    case End::NotWritten:
        return {ExitNoAnswer, ctl::Texts::tr("nothing written: the port is closed")};
    case End::TimedOut: {
        // Partial bytes are quoted up to 64, so a flood of noise cannot swamp the message; with
        // none the text stays empty and can be appended freely.
        const QString only =
            o.reply.bytes.isEmpty()
                ? QString()
                : ctl::Texts::tr(", only%1").arg(replyText(o.reply.bytes.left(64)));
        if (o.portClosed)
            return {ExitNoAnswer,
                    (server ? ctl::Texts::tr("the server closed the connection %1 ms after "
                                             "the request")
                            : ctl::Texts::tr("the line hung up %1 ms after the request"))
                            .arg(o.waitedMs) +
                        only};
        // Bytes of another station or function, and nothing of the reply.
        if (!o.stray.isEmpty()) {
            // Through std::uint8_t, because char may be signed: station 200 would otherwise read
            // as -56 and never equal the station asked.
            const int from = std::uint8_t(o.stray[0]);
            const QString came =
                station >= 0 && station != kWildcardAddress && from != station
                    ? ctl::Texts::tr("a reply came from station %1, not %2").arg(from).arg(station)
                    : ctl::Texts::tr("a reply came that answers another request");
            return {ExitNoAnswer, ctl::Texts::tr("%1:%2; no reply of its own in %3 ms")
                                          .arg(came, replyText(o.stray.left(64)))
                                          .arg(o.waitedMs) +
                                      only};
        }
        if (o.reply.bytes.isEmpty())
            return {ExitNoAnswer, ctl::Texts::tr("no answer in %1 ms").arg(o.waitedMs)};
        return {ExitNoAnswer,
                ctl::Texts::tr("no whole reply in %1 ms%2").arg(o.waitedMs).arg(only)};
    }
    case End::Answered:
        break;
    }
    switch (o.reply.verdict) {
    case ReplyVerdict::Whole:
        return {};
    case ReplyVerdict::Exception:
        return {ExitFault, ctl::Texts::tr("exception %1 (%2)")
                               .arg(FormatHex(o.reply.exceptionCode),
                                    exceptionMeaning(o.reply.exceptionCode))};
    case ReplyVerdict::CrcError:
        return {ExitFault,
                ctl::Texts::tr("CRC error in the reply%1").arg(replyText(o.reply.bytes))};
    // Bytes did come, so these end as a fault below and not as ExitNoAnswer.
    case ReplyVerdict::Incomplete:
    case ReplyVerdict::Foreign:
        break;
    }
    return {ExitFault, ctl::Texts::tr("no reply to this request:%1").arg(replyText(o.reply.bytes))};
}

Session::Session(const Invocation& invocation, std::unique_ptr<Port> port, const QString& portName,
                 QObject* parent)
    : QObject(parent), m_invocation(invocation), m_command(commandName(*invocation.command)),
      m_port(std::move(port)), m_portName(portName), m_terminal(stderrIsTerminal()) {
    // Before the engine's own: the request the close ends is judged knowing it.
    connect(m_port.get(), &Port::closed, this, &Session::onLineClosed);
    // The port must already be owned by m_port here, since the engine is built on it.
    m_engine = new RequestEngine(*m_port, Clock::system(), this);
    connect(new StopRequests(this), &StopRequests::requested, this, &Session::onSignal);
    if (invocation.flags.contains(QStringLiteral("verbose")))
        connect(m_engine->traffic(), &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) { printTraffic(first, last); });
    // A reply after its time-out is never used; the first one says why the
    // module seemed silent, and what would help.
    connect(m_engine->traffic(), &TrafficLog::countsChanged, this, [this] {
        // With no row to read, this returns before m_lateNoted is set, so a later change of the
        // counts can still give the note.
        const TrafficLog& log = *m_engine->traffic();
        if (m_lateNoted || log.counts().lateReplies == 0 || log.rowCount() == 0) return;
        m_lateNoted = true;
        const QString ms =
            log.data(log.index(log.rowCount() - 1, TrafficLog::ColSinceRequest)).toString();
        note(ms.isEmpty() ? ctl::Texts::tr("a reply came after its time-out and was not used; a "
                                           "longer --timeout may help")
                          : ctl::Texts::tr("a reply came %1 ms after its request, after the "
                                           "time-out, and was not used; a longer --timeout may "
                                           "help")
                                .arg(ms));
    });
    connect(m_port.get(), &Port::lost, this, [this](const QString& reason) {
        // A handler takes over entirely: no message, no status and no finish() from here.
        if (m_onLost) return m_onLost(reason);
        // The request it closed under has said so already.
        if (!m_lossTold)
            error(ExitNoAnswer, ctl::Texts::tr("%1 is gone: %2").arg(m_portName, reason));
        m_lossTold = true;
        // The default ExitDone cannot lower the status that error() or an earlier failed request
        // has set.
        finish();
    });
}

void Session::onLineClosed() {
    m_lineClosed = true;
}

// As a child, the engine would otherwise be deleted by ~QObject, which runs after the members,
// m_port among them, are destroyed. Deleting it here also takes it off the list of children, so it
// is not deleted twice.
Session::~Session() {
    // The engine refers to the port: it goes first.
    delete m_engine;
    m_engine = nullptr;
}

// The flag is set only on a terminal, so no escape sequence gets into a redirected stderr through
// here.
void Session::clearProgress() {
    if (!m_progressShown) return;
    m_progressShown = false;
    writeErr("\r\033[K");
}

void Session::error(int exit, const QString& text) {
    m_exit = worseExit(m_exit, exit);
    note(text);
}

void Session::note(const QString& text) {
    clearProgress();
    QString line = text;
    line.replace(QLatin1Char('\n'), QStringLiteral("; "));
    // Both values go into one arg() call, so a "%2" inside the first is not taken for a place to
    // fill.
    writeErr(QStringLiteral("kt9100ctl: %1: %2\n").arg(m_command, line).toUtf8());
}

void Session::progress(const QString& text) {
    if (!m_terminal || m_finished) return;
    writeErr("\r\033[K" + text.toUtf8());
    m_progressShown = true;
}

void Session::progressLine(const QString& text) {
    if (!m_terminal || m_finished) return;
    clearProgress();
    writeErr(text.toUtf8() + '\n');
}

// Both ends are inclusive, as rowsInserted reports them. Empty cells are left out with their
// separators: a row reads "time direction bytes (8 B, 12 ms) note", or just "time direction (8
// B)".
void Session::printTraffic(int first, int last) {
    const TrafficLog& log = *m_engine->traffic();
    clearProgress();
    for (int r = first; r <= last; ++r) {
        const auto cell = [&](int column) { return log.data(log.index(r, column)).toString(); };
        QString line =
            cell(TrafficLog::ColTime) + QLatin1Char(' ') + cell(TrafficLog::ColDirection);
        const QString bytes = cell(TrafficLog::ColBytes);
        if (!bytes.isEmpty()) line += QLatin1Char(' ') + bytes;
        line += QStringLiteral(" (%1 B").arg(cell(TrafficLog::ColLength));
        const QString since = cell(TrafficLog::ColSinceRequest);
        if (!since.isEmpty()) line += QStringLiteral(", %1 ms").arg(since);
        line += QLatin1Char(')');
        const QString note = cell(TrafficLog::ColNote);
        if (!note.isEmpty()) line += QLatin1Char(' ') + note;
        writeErr(line.toUtf8() + '\n');
    }
}

namespace {

// What the engine found of the echo, as the window's state box says it.
const char* const kEchoed = QT_TRANSLATE_NOOP(
    "kt9100ctl", "the line hands the request back (RS-485 echo): taken for no reply; give --echo");
const char* const kNotEchoed = QT_TRANSLATE_NOOP(
    "kt9100ctl", "the line does not seem to echo: the reply was judged as it came; try --no-echo");

} // namespace

// Once the line has closed, `then` is not called at all, so a command must not count on it to end
// itself; the port's loss does that.
void Session::ask(const Request& request, Then then) {
    // The port's loss, which follows its close, ends the command.
    if (m_lineClosed) return;
    // Shared, because std::function may copy the lambda and the copies must see one flag. It is
    // set before `then` runs, which may itself send the next request.
    auto settled = std::make_shared<bool>(false);
    m_engine->send(request, [this, settled, then](const RequestEngine::Outcome& o) {
        if (*settled) return;
        *settled = true;
        noteEcho(o);
        then(o);
    });
}

void Session::noteEcho(const RequestEngine::Outcome& o) {
    // A reply taken in spite of the echo setting: said once a run, the
    // command goes on. A request left unanswered says it in its error.
    if (o.whole() && (o.echoed || o.notEchoed) && !m_echoNoted) {
        m_echoNoted = true;
        note(ctl::Texts::tr(o.echoed ? kEchoed : kNotEchoed));
    }
}

// Not a mere query: for a request the close ended it marks the loss as told, which silences the
// message of Port::lost. A caller must therefore report the result through error(), or both the
// reason and the status are missing.
Judged Session::judged(const Request& request, const RequestEngine::Outcome& o) const {
    // The message made of it tells the loss.
    if (o.end == RequestEngine::Outcome::End::TimedOut && o.portClosed) m_lossTold = true;
    Judged j = judge(o, request.frame.isEmpty() ? -1 : std::uint8_t(request.frame[0]),
                     qobject_cast<const TcpPort*>(m_port.get()) != nullptr);
    if (j.exit == ExitDone) return j;
    // The hint needs at least 3 bytes, as a genuine reply cut short also opens with the station
    // asked. With an 8-byte request, its first 5 bytes coming back match; 9 bytes cannot.
    const QByteArray& came = o.reply.bytes;
    if (o.echoed || o.notEchoed)
        j.problem += QStringLiteral("; ") + ctl::Texts::tr(o.echoed ? kEchoed : kNotEchoed);
    // What came began as the request itself and never became all of it.
    else if (!m_engine->echo() && came.size() >= 3 && request.frame.startsWith(came))
        j.problem += ctl::Texts::tr("; it begins with the request itself: RS-485 echo? (--echo)");
    return j;
}

// Both handlers must be set, since they are called unchecked. On failure the status is already
// raised and the message written when `failed` runs; it decides whether the command goes on or
// calls finish().
void Session::askWhole(const Request& request, const QString& what,
                       std::function<void(const QByteArray&)> then,
                       std::function<void(int)> failed) {
    ask(request, [this, request, what, then, failed](const RequestEngine::Outcome& o) {
        const Judged j = judged(request, o);
        if (j.exit == ExitDone) return then(o.reply.bytes);
        error(j.exit, ctl::Texts::tr("%1 on %2: %3").arg(what, m_portName, j.problem));
        failed(j.exit);
    });
}

void Session::onSignal(int signal) {
    if (m_interrupted) {
        // A second one: no more waiting for the request under way.
        finishInterrupted(ctl::Texts::tr("again, ending now"));
        return;
    }
    // The first signal only sets the flag and tells the handler; its number stays the one
    // reported, even if the second signal differs.
    m_interrupted = true;
    m_signal = signal;
    if (m_onInterrupt) m_onInterrupt();
}

void Session::finishInterrupted(const QString& done) {
    if (m_finished) return;
    note(ctl::Texts::tr("interrupted: %1").arg(done));
    // Needs m_signal from onSignal(): SIGINT, 2, gives 130 and SIGTERM, 15, gives 143.
    finish(ExitSignalBase + m_signal);
}

// False, with the command's status and a message, once stdout refuses them.
bool Session::printed(const QByteArray& bytes) {
    // After one refusal nothing more is tried, so the error is reported once.
    if (m_outputFailed) return false;
    QString why;
    if (writeOut(bytes, &why)) return true;
    m_outputFailed = true;
    error(ExitUsage, ctl::Texts::tr("cannot write the output to stdout: %1").arg(why));
    return false;
}

// Needed before the first row(): without columns finish() prints no held rows, and without the
// stream rows are held instead of written. The stream is built from m_columns because `columns`
// has been moved from.
void Session::setColumns(QList<Column> columns, bool streamed) {
    m_columns = std::move(columns);
    if (streamed) m_stream.emplace(m_invocation.format(), m_columns);
}

void Session::row(const Row& cells) {
    if (m_finished) return;
    if (m_stream) {
        clearProgress();
        // Streamed rows are not kept, so rowCount() relies on this counter.
        ++m_streamedRows;
        // Nothing more can reach whoever reads the rows: the command ends.
        if (!printed(m_stream->row(cells))) finish();
    } else {
        m_rows << cells;
    }
}

// A status passed to a later call is dropped. A successful command without rows still renders its
// columns; a failed one prints only if it has rows.
void Session::finish(int exit) {
    if (m_finished) return;
    m_exit = worseExit(m_exit, exit);
    clearProgress();
    m_finished = true;
    // Rows of a command that failed before it had any are no output.
    if (!m_stream && !m_columns.isEmpty() && (!m_rows.isEmpty() || m_exit == ExitDone))
        printed(render(m_invocation.format(), m_columns, m_rows));
    printed(QByteArray()); // flushed, and checked, before the exit
    // Read last, because a refused write above can still raise m_exit. The call returns, so the
    // caller's code runs on until control is back in the event loop.
    QCoreApplication::exit(m_exit);
}

} // namespace ctl
