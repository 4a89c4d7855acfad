#include "ctl/Session.h"

#include "core/Crc16.h"
#include "ctl/Console.h"
#include "link/Port.h"
#include "link/TrafficLog.h"

#include <QCoreApplication>

#include <cstdio>

namespace ctl {

namespace {

int rank(int exit) {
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

int worseExit(int a, int b) {
    return rank(b) > rank(a) ? b : a;
}

Judged judge(const RequestEngine::Outcome& o, int timeoutMs) {
    using End = RequestEngine::Outcome::End;
    switch (o.end) {
    case End::NotWritten:
        return {ExitNoAnswer, QStringLiteral("nothing written: the port is closed")};
    case End::TimedOut:
        if (o.reply.bytes.isEmpty())
            return {ExitNoAnswer, QStringLiteral("no answer in %1 ms").arg(timeoutMs)};
        return {ExitNoAnswer, QStringLiteral("no whole reply in %1 ms, only%2")
                                  .arg(timeoutMs)
                                  .arg(replyText(o.reply.bytes.left(64)))};
    case End::Answered:
        break;
    }
    switch (o.reply.verdict) {
    case ReplyVerdict::Whole:
        return {};
    case ReplyVerdict::Exception:
        return {ExitFault, QStringLiteral("exception %1 (%2)")
                               .arg(FormatHex(o.reply.exceptionCode),
                                    exceptionMeaning(o.reply.exceptionCode))};
    case ReplyVerdict::CrcError:
        return {ExitFault,
                QStringLiteral("CRC error in the reply%1").arg(replyText(o.reply.bytes))};
    case ReplyVerdict::Incomplete:
    case ReplyVerdict::Foreign:
        break;
    }
    return {ExitFault, QStringLiteral("no reply to this request:%1").arg(replyText(o.reply.bytes))};
}

Session::Session(const Invocation& invocation, std::unique_ptr<Port> port, const QString& portName,
                 QObject* parent)
    : QObject(parent), m_invocation(invocation), m_command(commandName(*invocation.command)),
      m_port(std::move(port)), m_portName(portName), m_terminal(stderrIsTerminal()) {
    m_engine = new RequestEngine(*m_port, Clock::system(), this);
    connect(new StopRequests(this), &StopRequests::requested, this, &Session::onSignal);
    if (invocation.flags.contains(QStringLiteral("verbose")))
        connect(m_engine->traffic(), &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) { printTraffic(first, last); });
    // A reply after its time-out is never used; the first one says why the
    // module seemed silent, and what would help.
    connect(m_engine->traffic(), &TrafficLog::countsChanged, this, [this] {
        const TrafficLog& log = *m_engine->traffic();
        if (m_lateNoted || log.counts().lateReplies == 0 || log.rowCount() == 0) return;
        m_lateNoted = true;
        const QString ms =
            log.data(log.index(log.rowCount() - 1, TrafficLog::ColSinceRequest)).toString();
        note(ms.isEmpty() ? QStringLiteral("a reply came after its time-out and was not used; a "
                                           "longer --timeout may help")
                          : QStringLiteral("a reply came %1 ms after its request, after the "
                                           "time-out, and was not used; a longer --timeout may "
                                           "help")
                                .arg(ms));
    });
    connect(m_port.get(), &Port::lost, this, [this](const QString& reason) {
        error(ExitNoAnswer, QStringLiteral("%1 is gone: %2").arg(m_portName, reason));
        finish();
    });
}

Session::~Session() {
    // The engine refers to the port: it goes first.
    delete m_engine;
    m_engine = nullptr;
}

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
const char* const kEchoed =
    "the line hands the request back (RS-485 echo): taken for no reply; give --echo";
const char* const kNotEchoed =
    "the line does not seem to echo: the reply was judged as it came; try --no-echo";

} // namespace

void Session::ask(const Request& request, Then then) {
    auto settled = std::make_shared<bool>(false);
    m_engine->send(request, [this, settled, then](const RequestEngine::Outcome& o) {
        if (*settled) return true;
        *settled = true;
        // A reply taken in spite of the echo setting: said once a run, the
        // command goes on. A request left unanswered says it in its error.
        if (o.whole() && (o.echoed || o.notEchoed) && !m_echoNoted) {
            m_echoNoted = true;
            note(QString::fromLatin1(o.echoed ? kEchoed : kNotEchoed));
        }
        if (m_onOutcome) m_onOutcome(o);
        then(o);
        return true;
    });
}

Judged Session::judged(const Request& request, const RequestEngine::Outcome& o) const {
    Judged j = judge(o, m_engine->timeoutMs(request));
    if (j.exit == ExitDone) return j;
    const QByteArray& came = o.reply.bytes;
    if (o.echoed || o.notEchoed)
        j.problem += QStringLiteral("; ") + QString::fromLatin1(o.echoed ? kEchoed : kNotEchoed);
    // What came began as the request itself and never became all of it.
    else if (!m_engine->echo() && came.size() >= 3 && request.frame.startsWith(came))
        j.problem += QStringLiteral("; it begins with the request itself: RS-485 echo? (--echo)");
    return j;
}

void Session::askWhole(const Request& request, const QString& what,
                       std::function<void(const QByteArray&)> then,
                       std::function<void(int)> failed) {
    ask(request, [this, request, what, then, failed](const RequestEngine::Outcome& o) {
        const Judged j = judged(request, o);
        if (j.exit == ExitDone) return then(o.reply.bytes);
        error(j.exit, QStringLiteral("%1 on %2: %3").arg(what, m_portName, j.problem));
        failed(j.exit);
    });
}

void Session::onSignal(int /*signal*/) {
    if (m_interrupted) {
        // A second one: no more waiting for the request under way.
        note(QStringLiteral("interrupted again: ending now"));
        finish();
        return;
    }
    m_interrupted = true;
    if (m_onInterrupt) m_onInterrupt();
}

void Session::setColumns(QList<Column> columns, bool streamed) {
    m_columns = std::move(columns);
    if (streamed) m_stream.emplace(m_invocation.format(), m_columns, stdout);
}

void Session::row(const Row& cells) {
    if (m_finished) return;
    if (m_stream) {
        clearProgress();
        m_stream->row(cells);
        ++m_streamedRows;
    } else {
        m_rows << cells;
    }
}

void Session::finish(int exit) {
    if (m_finished) return;
    m_exit = worseExit(m_exit, exit);
    clearProgress();
    m_finished = true;
    // Rows of a command that failed before it had any are no output.
    if (!m_stream && !m_columns.isEmpty() && (!m_rows.isEmpty() || m_exit == ExitDone)) {
        const QByteArray out = render(m_invocation.format(), m_columns, m_rows);
        std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
    }
    std::fflush(stdout);
    QCoreApplication::exit(m_exit);
}

} // namespace ctl
