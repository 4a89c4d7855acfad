// kt9100ctl as a script runs it, against kt9100-sim on a pseudo-terminal:
// the simulator started by the test and read for its ready line, and the
// program copied into a folder of its own, which is then its program folder
// (comm.set and ModSet.set beside the executable), with a home of its own
// and no display, under an English locale unless a test gives another.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include <csignal>

namespace ctltest {

// The module simulator with every request it hears logged (--verbose).
// With --tcp among the arguments it is a serial device server, and link()
// its address (tcp://127.0.0.1:PORT).
class Sim {
  public:
    explicit Sim(const QStringList& arguments = {}) {
        const bool server = arguments.contains(QStringLiteral("--tcp"));
        m_link = m_dir.filePath(QStringLiteral("line"));
        // Read as it comes: a full pipe would stop the simulator.
        QObject::connect(&m_process, &QProcess::readyReadStandardError,
                         [this] { m_log += m_process.readAllStandardError(); });
        m_process.start(QStringLiteral(KT9100_SIM),
                        (server ? QStringList{} : QStringList{"--link", m_link}) +
                            QStringList{"--verbose"} + arguments);
        if (!QTest::qWaitFor([this] { return m_process.canReadLine(); }, 10000)) return;
        const QByteArray line = m_process.readLine().trimmed();
        m_ready = line.startsWith("kt9100-sim ready on ");
        if (server && m_ready) m_link = QString::fromLatin1(line.mid(line.lastIndexOf(' ') + 1));
    }
    ~Sim() {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) m_process.kill();
        m_process.waitForFinished();
    }
    Sim(const Sim&) = delete;
    Sim& operator=(const Sim&) = delete;

    bool ready() const { return m_ready; }
    QString link() const { return m_link; }
    void signal(int number) { ::kill(pid_t(m_process.processId()), number); }

    // Every request the module has heard and taken (requests at another
    // rate are heard and ignored), in hex as the simulator logs them.
    QStringList requests() {
        m_log += m_process.readAllStandardError();
        QStringList heard;
        for (const QByteArray& line : m_log.split('\n'))
            if (line.startsWith("kt9100-sim: <-") && !line.contains("(ignored"))
                heard << QString::fromLatin1(line.mid(15));
        return heard;
    }
    // Each request taken and the bytes sent for it (empty: none), in hex as
    // the simulator logs them.
    QList<std::pair<QByteArray, QByteArray>> exchanges() {
        m_log += m_process.readAllStandardError();
        QList<std::pair<QByteArray, QByteArray>> got;
        for (const QByteArray& line : m_log.split('\n')) {
            if (line.startsWith("kt9100-sim: <-") && !line.contains("(ignored"))
                got.append({QByteArray::fromHex(line.mid(15)), QByteArray()});
            else if (line.startsWith("kt9100-sim: ->") && !got.isEmpty() &&
                     !line.contains("(no reply)"))
                got.last().second = QByteArray::fromHex(line.mid(15));
        }
        return got;
    }
    // Handles events until the simulator has logged `count` requests.
    bool waitForRequests(int count, int timeoutMs = 10000) {
        return QTest::qWaitFor([&] { return requests().size() >= count; }, timeoutMs);
    }

  private:
    QTemporaryDir m_dir;
    QString m_link;
    QProcess m_process;
    QByteArray m_log;
    bool m_ready = false;
};

struct Run {
    int exit = -1; // -1: it did not end by itself in time
    QByteArray out;
    QByteArray err;
    QStringList errLines() const {
        return QString::fromUtf8(err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList outLines() const {
        return QString::fromUtf8(out).split(QStringLiteral("\n"), Qt::SkipEmptyParts);
    }
};

class Ctl {
  public:
    Ctl() {
        QDir().mkpath(m_dir.filePath(QStringLiteral("home")));
        m_program = m_dir.filePath(QStringLiteral("kt9100ctl"));
        m_ok = QFile::copy(QStringLiteral(KT9100_CTL), m_program);
        put(QStringLiteral("comm.set"), "4,9600\r\n");
        put(QStringLiteral("ModSet.set"), "1,4,16,1\r\n");
    }

    bool ok() const { return m_ok; }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    void put(const QString& name, const QByteArray& content) {
        QFile f(path(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(content);
    }
    QByteArray get(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // COM4 stands for this device, as for the window.
    void setCom4(const QString& device) { m_env.insert(QStringLiteral("KT9100_COM4"), device); }
    void setEnv(const QString& name, const QString& value) { m_env.insert(name, value); }

    // `stdoutFile`: stdout goes there; `through`: a program that runs this
    // one, given its path before the arguments (bash -c "..." for what a
    // shell does to stdout).
    std::unique_ptr<QProcess> start(const QStringList& arguments,
                                    const QString& stdoutFile = QString(),
                                    const QStringList& through = {}) const {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_DATA_HOME",
                                 "LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        // A script's usual locale: English, unless a test sets LANG.
        env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        for (const QString& k : env.keys())
            if (k.startsWith(QStringLiteral("KT9100_COM"))) env.remove(k);
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        for (const QString& k : m_env.keys()) env.insert(k, m_env.value(k));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(m_dir.path());
        if (!stdoutFile.isEmpty()) p->setStandardOutputFile(stdoutFile);
        if (through.isEmpty())
            p->start(m_program, arguments);
        else
            p->start(through.first(), through.mid(1) + QStringList{m_program} + arguments);
        p->waitForStarted();
        return p;
    }

    static Run finish(QProcess& p, int timeoutMs = 30000) {
        Run r;
        if (p.waitForFinished(timeoutMs) && p.exitStatus() == QProcess::NormalExit)
            r.exit = p.exitCode();
        else
            p.kill(), p.waitForFinished();
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }

    Run run(const QStringList& arguments, int timeoutMs = 30000) const {
        std::unique_ptr<QProcess> p = start(arguments);
        return finish(*p, timeoutMs);
    }

  private:
    QTemporaryDir m_dir;
    QString m_program;
    QProcessEnvironment m_env;
    bool m_ok = false;
};

// Rows of CSV output (CR LF ends), the header first; no quoted fields.
inline QList<QStringList> csvRows(const QByteArray& out) {
    QList<QStringList> rows;
    for (const QByteArray& line : out.split('\n'))
        if (!line.isEmpty())
            rows << QString::fromUtf8(line.chopped(line.endsWith('\r') ? 1 : 0))
                        .split(QLatin1Char(','));
    return rows;
}

} // namespace ctltest
