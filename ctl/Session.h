// One run of a command on the line: the port and the request engine, the
// frames on stderr with -v, progress on a terminal, the requests to stop
// (ctl/Console), the rows for stdout and the exit status. Everything
// happens in the event loop: a command sends a request and goes on in its
// handler.
#pragma once

#include "ctl/CommandLine.h"
#include "ctl/Output.h"
#include "link/RequestEngine.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Port;

namespace ctl {

enum Exit : int {
    ExitDone = 0,
    ExitFault = 1,    // the module answered with a fault, or a check failed
    ExitUsage = 2,    // bad usage or a bad file
    ExitNoAnswer = 3, // no answer, or no port
    // A command a signal ended before its work was done exits 128 + the
    // signal, as the shell reports a program the signal killed.
    ExitSignalBase = 128,
};

// The worse of two: a signal above usage above no answer above a fault
// above done.
int worseExit(int a, int b);

// What an outcome that is no whole reply means, for a message; empty for
// a whole reply.
struct Judged {
    int exit = ExitDone;
    QString problem;
};
// `station`: the one asked; `server`: the line is a serial device server,
// not a serial port.
Judged judge(const RequestEngine::Outcome& outcome, int station = -1, bool server = false);

class Session : public QObject {
    Q_OBJECT
  public:
    Session(const Invocation& invocation, std::unique_ptr<Port> port, const QString& portName,
            QObject* parent = nullptr);
    ~Session() override;

    RequestEngine& engine() { return *m_engine; }
    Port& port() { return *m_port; }
    const QString& portName() const { return m_portName; }
    const Invocation& invocation() const { return m_invocation; }

    // One line on stderr, "kt9100ctl: COMMAND: text"; error() also makes
    // the exit status at least `exit`.
    void error(int exit, const QString& text);
    void note(const QString& text);
    // Replaces the progress line; only on a terminal.
    void progress(const QString& text);
    // A line that stays, such as a module found; only on a terminal.
    void progressLine(const QString& text);
    bool onTerminal() const { return m_terminal; }

    // Sends the request; `then` gets its outcome once: the reply, the
    // time-out, or that it was never written. A reply after the time-out
    // is not handed on: the command has gone on by then.
    using Then = std::function<void(const RequestEngine::Outcome&)>;
    void ask(const Request& request, Then then);
    // judge(), with the station asked and, when the echo setting is off and
    // the reply begins with the request's own bytes, the hint.
    Judged judged(const Request& request, const RequestEngine::Outcome& outcome) const;
    // What the engine found of the echo, said once a run of a reply taken.
    void noteEcho(const RequestEngine::Outcome& outcome);
    // ask(), and a message naming `what` for anything but a whole reply;
    // `then` gets only whole replies, `failed` the rest.
    void askWhole(const Request& request, const QString& what,
                  std::function<void(const QByteArray& reply)> then,
                  std::function<void(int exit)> failed);

    // While set, a port that goes away does not end the command: `f` gets
    // the reason.
    void setOnLost(std::function<void(const QString& reason)> f) { m_onLost = std::move(f); }

    // SIGINT or SIGTERM (on Windows Ctrl-C, Ctrl-Break, a closed console) came: the command ends
    // after the request under way.
    bool interrupted() const { return m_interrupted; }
    void setOnInterrupt(std::function<void()> f) { m_onInterrupt = std::move(f); }
    // The command ends, its work not done because of the signal: "interrupted:
    // `done`" on stderr, what was collected on stdout, and 128 + the signal.
    void finishInterrupted(const QString& done);

    // The rows: collected and printed at the end, or printed as they come.
    void setColumns(QList<Column> columns, bool streamed = false);
    void row(const Row& cells);
    int rowCount() const { return int(m_rows.size()) + m_streamedRows; }

    // Prints what was collected and leaves the event loop with the exit
    // status; later calls do nothing.
    void finish(int exit = ExitDone);
    int exitStatus() const { return m_exit; }

  private:
    void onSignal(int signal);
    void onLineClosed();
    bool printed(const QByteArray& bytes);
    void printTraffic(int first, int last);
    void clearProgress();

    Invocation m_invocation;
    QString m_command;
    std::unique_ptr<Port> m_port;
    QString m_portName;
    RequestEngine* m_engine = nullptr;
    bool m_terminal = false;
    bool m_progressShown = false;
    bool m_interrupted = false;
    int m_signal = 0;
    bool m_lineClosed = false; // told once, by the request it closed under or alone
    mutable bool m_lossTold = false;
    bool m_outputFailed = false;
    bool m_finished = false;
    bool m_echoNoted = false;
    bool m_lateNoted = false;
    int m_exit = ExitDone;
    std::function<void()> m_onInterrupt;
    std::function<void(const QString&)> m_onLost;
    QList<Column> m_columns;
    QList<Row> m_rows;
    std::optional<RowStream> m_stream;
    int m_streamedRows = 0;
};

} // namespace ctl
