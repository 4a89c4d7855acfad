// A real MQTT broker for the gateway's tests: Debian's mosquitto on a free
// loopback port with a configuration of its own in a folder of its own,
// stopped and started again as a test needs; and a subscriber,
// mosquitto_sub, that keeps every message it gets with its retain flag.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

#include <pwd.h>
#include <unistd.h>

namespace ctltest {

// The program, or empty when it is not installed.
inline QString mqttProgram(const QString& name) {
    return QStandardPaths::findExecutable(name).isEmpty()
               ? QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/local/sbin"})
               : QStandardPaths::findExecutable(name);
}

// What the tests need that is missing, empty when all is there.
inline QString missingMqttPrograms() {
    QStringList missing;
    for (const char* name :
         {"mosquitto", "mosquitto_sub", "mosquitto_pub", "mosquitto_passwd", "openssl"})
        if (mqttProgram(QString::fromLatin1(name)).isEmpty()) missing << QString::fromLatin1(name);
    return missing.join(QStringLiteral(", "));
}

// Below the range the system hands out to outgoing connections (read
// from the system: machines set it apart): a gateway reconnecting to a
// stopped broker's port there could be given that very port for its own
// end and hold it against the broker's restart.
inline int freeLoopbackPort(int unlike = 0) {
    int ephemeralLow = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        const int low = range.readAll().simplified().split(' ').value(0).toInt();
        if (low > 0) ephemeralLow = low;
    }
    const int first = ephemeralLow > 12000 ? 10000 : 1024;
    const int count = std::max(1, ephemeralLow - first);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int port = first + int(QRandomGenerator::global()->bounded(count));
        if (port == unlike) continue;
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, quint16(port))) return port;
    }
    return 0;
}

// Until `port` is free on 127.0.0.1 (TIME_WAIT, or a program that held it
// for a moment), at most `timeoutMs`.
inline bool waitUntilFree(int port, int timeoutMs = 10000) {
    return QTest::qWaitFor(
        [port] {
            QTcpServer probe;
            return probe.listen(QHostAddress::LocalHost, quint16(port));
        },
        timeoutMs);
}

inline bool runProgram(const QString& name, const QStringList& arguments,
                       const QString& folder = QString()) {
    QProcess p;
    if (!folder.isEmpty()) p.setWorkingDirectory(folder);
    p.start(mqttProgram(name), arguments);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

class Broker {
  public:
    // `listenerOptions` follow the listener line, `config` the rest, "DIR"
    // in it standing for the broker's folder and "PORT2" for a second free
    // port (secondPort()), chosen anew with the first; anyone may connect
    // unless `config` says otherwise.
    explicit Broker(const QString& listenerOptions = QString(), const QString& config = QString())
        : m_listenerOptions(listenerOptions), m_configTemplate(config) {
        m_configTemplate.replace(QStringLiteral("DIR"), m_dir.path());
        writeConfig(freeLoopbackPort());
    }
    ~Broker() { stop(); }
    Broker(const Broker&) = delete;
    Broker& operator=(const Broker&) = delete;

    int port() const { return m_port; }
    int secondPort() const { return m_secondPort; }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString url(const QString& prefix, const QString& user = QString(), bool tls = false) const {
        return QString::fromLatin1(tls ? "mqtts://" : "mqtt://") +
               (user.isEmpty() ? QString() : user + QLatin1Char('@')) +
               QStringLiteral("127.0.0.1:%1/").arg(m_port) + prefix;
    }

    // Started, and taking connections. A first start whose ports another
    // took since they were found free tries others; a restart keeps its
    // ports (its clients know them), once they are free again.
    bool start() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (m_started) {
                stop(); // what a failed attempt left running
                const bool free =
                    waitUntilFree(m_port) && (m_secondPort == 0 || waitUntilFree(m_secondPort));
                if (!free) m_log += QByteArray("port still taken after the broker stopped\n");
                if (free && startOnce()) return true;
                if (!free) return false;
                continue;
            }
            if (startOnce()) return m_started = true;
            writeConfig(freeLoopbackPort());
        }
        return false;
    }
    // As systemd stops it: SIGTERM, its sessions saved.
    void stop() {
        if (!m_process) return;
        m_process->terminate();
        if (!m_process->waitForFinished(10000)) m_process->kill();
        m_process->waitForFinished();
        m_log += m_process->readAll(); // why it ended, when it did by itself
        m_process.reset();
    }
    QByteArray log() const { return m_log; }

  private:
    void writeConfig(int port) {
        m_port = port;
        m_config = m_configTemplate;
        if (m_config.contains(QLatin1String("PORT2"))) {
            m_secondPort = freeLoopbackPort(m_port);
            m_config.replace(QStringLiteral("PORT2"), QString::number(m_secondPort));
        }
        // Run as root, mosquitto would become user mosquitto, who may not
        // read this folder.
        const passwd* me = ::getpwuid(::geteuid());
        QString text =
            QStringLiteral("listener %1 127.0.0.1\n%2\n").arg(m_port).arg(m_listenerOptions);
        text += QStringLiteral("persistence true\npersistence_location %1/\n"
                               "max_queued_messages 0\nlog_dest stderr\nuser %2\n")
                    .arg(m_dir.path(), QString::fromLocal8Bit(me ? me->pw_name : "root"));
        if (!m_config.contains(QLatin1String("allow_anonymous")))
            text += QStringLiteral("allow_anonymous true\n");
        text += m_config;
        QFile f(path(QStringLiteral("mosquitto.conf")));
        if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
    }

    bool startOnce() {
        stop();
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(m_process.get(), &QProcess::readyRead,
                         [this] { m_log += m_process->readAll(); });
        m_process->start(mqttProgram(QStringLiteral("mosquitto")),
                         {QStringLiteral("-c"), path(QStringLiteral("mosquitto.conf"))});
        // Running before the probe below can succeed: a broker quick to
        // listen would otherwise be taken as one that never started.
        if (!m_process->waitForStarted(30000)) return false;
        return QTest::qWaitFor(
                   [this] {
                       if (m_process->state() == QProcess::NotRunning) return true;
                       // Every listener: it opens them one by one, and a
                       // client of a later one that comes too early is refused.
                       for (int port : {m_port, m_secondPort}) {
                           if (port == 0) continue;
                           QTcpSocket probe;
                           probe.connectToHost(QHostAddress::LocalHost, quint16(port));
                           if (!probe.waitForConnected(200)) return false;
                       }
                       return true;
                   },
                   30000) &&
               m_process->state() == QProcess::Running;
    }

    QTemporaryDir m_dir;
    QString m_listenerOptions;
    QString m_configTemplate;
    QString m_config;
    int m_port = 0;
    int m_secondPort = 0;
    bool m_started = false;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_log;
};

// One message as mosquitto_sub prints it with -F '%r %t %p'.
struct Message {
    bool retained = false;
    QString topic;
    QByteArray payload;
};

// mosquitto_sub on `filter`, QoS 1, with a session the broker keeps
// (-c) so that nothing published while it reconnects is lost to it.
class Subscriber {
  public:
    Subscriber(int port, const QString& filter, const QString& id,
               const QStringList& login = QStringList())
        : m_port(port), m_filter(filter), m_login(login) {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_out += m_process.readAllStandardOutput(); });
        m_process.start(mqttProgram(QStringLiteral("mosquitto_sub")),
                        QStringList{"-h", "127.0.0.1", "-p", QString::number(port), "-q", "1", "-c",
                                    "-i", id, "-t", filter, "-F", "%r %t %p"} +
                            login);
    }
    ~Subscriber() {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) m_process.kill();
        m_process.waitForFinished();
    }

    // Subscribed: a probe published under the filter has come back.
    bool waitUntilSubscribed(const QString& probeTopic) {
        for (int attempt = 0; attempt < 50; ++attempt) {
            runProgram(QStringLiteral("mosquitto_pub"),
                       QStringList{"-h", "127.0.0.1", "-p", QString::number(m_port), "-t",
                                   probeTopic, "-m", "probe"} +
                           m_login);
            if (QTest::qWaitFor([&] { return has(probeTopic); }, 200)) return true;
        }
        return false;
    }

    QList<Message> messages() const {
        QList<Message> all;
        for (const QByteArray& line : m_out.split('\n')) {
            const qsizetype a = line.indexOf(' ');
            const qsizetype b = line.indexOf(' ', a + 1);
            if (a < 0 || b < 0) continue;
            all << Message{line.left(a) == "1", QString::fromUtf8(line.mid(a + 1, b - a - 1)),
                           line.mid(b + 1)};
        }
        return all;
    }
    // Payloads that came on `topic`, retained ones (the broker's copy at
    // subscribing) left out unless asked for.
    QList<QByteArray> payloads(const QString& topic, bool withRetained = false) const {
        QList<QByteArray> out;
        for (const Message& m : messages())
            if (m.topic == topic && (withRetained || !m.retained)) out << m.payload;
        return out;
    }
    bool has(const QString& topic, const QByteArray& payload = QByteArray()) const {
        for (const Message& m : messages())
            if (m.topic == topic && (payload.isNull() || m.payload == payload)) return true;
        return false;
    }

  private:
    int m_port;
    QString m_filter;
    QStringList m_login;
    QProcess m_process;
    QByteArray m_out;
};

} // namespace ctltest
