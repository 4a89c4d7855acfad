// pass and watch with --mqtt against a real broker the test starts: the
// readings under their topics with the simulator's values, an outage of
// the broker that loses nothing, the last will of a gateway killed, a login
// refused, TLS with a certificate authority made here, a broker away from
// the start; and the bad URLs, options and settings files refused before
// anything is opened.
#include "Broker.h"
#include "CtlProcess.h"
#include "TcpServers.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace ctltest;

namespace {

// The readings as CSV printed them: time, address, channel, sensor, value, status.
QList<QStringList> csvReadings(const QByteArray& out) {
    QList<QStringList> rows = csvRows(out);
    if (!rows.isEmpty()) rows.removeFirst();
    return rows;
}

QJsonObject json(const QByteArray& payload) {
    return QJsonDocument::fromJson(payload).object();
}

// Handles events until `p` has printed `count` rows of sensor 1/1/1 as CSV.
bool waitForPasses(QProcess& p, QByteArray& out, int count, int timeoutMs = 20000) {
    return QTest::qWaitFor(
        [&] {
            out += p.readAllStandardOutput();
            return out.count(",1,1,1,") >= count;
        },
        timeoutMs);
}

bool waitForErr(QProcess& p, QByteArray& err, const QByteArray& text, int timeoutMs = 20000) {
    return QTest::qWaitFor(
        [&] {
            err += p.readAllStandardError();
            return err.contains(text);
        },
        timeoutMs);
}

// A certificate authority, a broker certificate for 127.0.0.1 and one for
// another name that it signed, and a second authority that signed nothing
// of the broker's.
bool makeCertificates(const QString& folder) {
    const auto openssl = [&](const QStringList& args) {
        return runProgram(QStringLiteral("openssl"), args, folder);
    };
    QFile ext(QDir(folder).filePath(QStringLiteral("ext.cnf")));
    if (!ext.open(QIODevice::WriteOnly)) return false;
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    ext.close();
    QFile elsewhere(QDir(folder).filePath(QStringLiteral("elsewhere.cnf")));
    if (!elsewhere.open(QIODevice::WriteOnly)) return false;
    elsewhere.write("subjectAltName=DNS:elsewhere.example\n");
    elsewhere.close();
    return openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out",
                    "ca.pem", "-days", "2", "-subj", "/CN=Test CA"}) &&
           openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "broker.key", "-out",
                    "broker.csr", "-subj", "/CN=127.0.0.1"}) &&
           openssl({"x509", "-req", "-in", "broker.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                    "-CAcreateserial", "-out", "broker.pem", "-days", "2", "-extfile",
                    "ext.cnf"}) &&
           openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "elsewhere.key", "-out",
                    "elsewhere.csr", "-subj", "/CN=elsewhere.example"}) &&
           openssl({"x509", "-req", "-in", "elsewhere.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                    "-CAcreateserial", "-out", "elsewhere.pem", "-days", "2", "-extfile",
                    "elsewhere.cnf"}) &&
           openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "other.key", "-out",
                    "other.pem", "-days", "2", "-subj", "/CN=Other CA"});
}

} // namespace

class TestCtlMqtt : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void readingsArriveUnderTheirTopics();
    void anOutageOfTheBrokerLosesNothing();
    void theLastWillOfAKilledGateway();
    void login_data();
    void login();
    void tls_data();
    void tls();
    void aBrokerAwayFromTheStart();
    void badInput_data();
    void badInput();

  private:
    bool m_haveMosquitto = false;
};

void TestCtlMqtt::init() {
    const QString missing = missingMqttPrograms();
    m_haveMosquitto = missing.isEmpty();
    const QByteArray test = QTest::currentTestFunction();
    if (!m_haveMosquitto && test != "badInput")
        QSKIP(
            qPrintable(QStringLiteral("not installed: %1 (scripts/install-deps.sh)").arg(missing)));
}

void TestCtlMqtt::readingsArriveUnderTheirTopics() {
    Sim sim({"--channels", "2", "--sensors", "2", "--seed", "3"});
    QVERIFY(sim.ready());
    Broker broker;
    QVERIFY2(broker.start(), broker.log().constData());
    Ctl ctl;
    // A zone east of UTC, without the zone files: its offset is in every time.
    ctl.setEnv(QStringLiteral("TZ"), QStringLiteral("CST-8"));
    // The gateway's settings file; the command line's -n wins over it.
    ctl.put(QStringLiteral("gateway.conf"),
            QStringLiteral("# site 1\nport = %1\naddress = 1\nchannels = 2\nsensors = 9\n"
                           "mqtt = %2\n")
                .arg(sim.link(), broker.url(QStringLiteral("plant/site1")))
                .toUtf8());
    const Run r = ctl.run({"--config", ctl.path(QStringLiteral("gateway.conf")), "pass", "-n", "3",
                           "--format", "csv"});
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.err, QByteArray());
    const QList<QStringList> rows = csvReadings(r.out);
    QCOMPARE(rows.size(), 6);

    // Retained: a subscriber that comes after the gateway has gone gets
    // the last of each.
    Subscriber sub(broker.port(), QStringLiteral("plant/site1/#"), QStringLiteral("late"));
    QVERIFY(QTest::qWaitFor([&] { return sub.messages().size() >= 8; }, 10000));
    for (const QStringList& row : rows) {
        const QString topic = QStringLiteral("plant/site1/%1/%2/%3").arg(row[1], row[2], row[3]);
        const QList<QByteArray> got = sub.payloads(topic, true);
        QVERIFY2(got.size() == 1, qPrintable(topic));
        const QJsonObject o = json(got.first());
        QCOMPARE(o.value("time").toString(), row[0]);
        if (row[5].isEmpty()) {
            QCOMPARE(o.value("status").toString(), QStringLiteral("ok"));
            QCOMPARE(o.value("value").toDouble(), row[4].toDouble());
            // As the module's hundredths, not as a float printed anew.
            QVERIFY2(got.first().contains("\"value\":" + row[4].toUtf8() + ","), got.first());
        } else {
            QCOMPARE(row[5], QStringLiteral("未接线"));
            QCOMPARE(o.value("status").toString(), QStringLiteral("no-wire"));
            QVERIFY(o.value("value").isNull());
        }
    }
    const QList<QByteArray> pass = sub.payloads(QStringLiteral("plant/site1/1/pass"), true);
    QCOMPARE(pass.size(), 1);
    const QJsonObject p = json(pass.first());
    QCOMPARE(p.value("answered").toInt(-1), 2);
    QCOMPARE(p.value("timed_out").toInt(-1), 0);
    QCOMPARE(p.value("crc_errors").toInt(-1), 0);
    QVERIFY(p.value("duration_ms").toInt(-1) >= 0);
    QVERIFY(p.value("time").toString().endsWith(QStringLiteral("+08:00")));
    // A clean end leaves `offline`.
    QCOMPARE(sub.payloads(QStringLiteral("plant/site1/status"), true),
             QList<QByteArray>{"offline"});
}

void TestCtlMqtt::anOutageOfTheBrokerLosesNothing() {
    Sim sim({"--channels", "1", "--sensors", "2"});
    QVERIFY(sim.ready());
    Broker broker;
    QVERIFY2(broker.start(), broker.log().constData());
    Subscriber sub(broker.port(), QStringLiteral("outage/#"), QStringLiteral("historian"));
    QVERIFY(sub.waitUntilSubscribed(QStringLiteral("outage/probe")));
    Ctl ctl;
    ctl.setCom4(sim.link());
    auto gateway = ctl.start({"watch", "--interval", "200", "--channels", "1", "-n", "2",
                              "--format", "csv", "--mqtt", broker.url(QStringLiteral("outage"))});
    QByteArray out, err;
    QVERIFY(QTest::qWaitFor([&] { return sub.payloads("outage/1/1/1").size() >= 2; }, 20000));

    broker.stop();
    QVERIFY(waitForErr(*gateway, err, "lost the MQTT broker"));
    // Passes go on while it is away.
    waitForPasses(*gateway, out, 0, 0);
    const int before = int(out.count(",1,1,1,"));
    QVERIFY(waitForPasses(*gateway, out, before + 4));
    // The end of the log says why a restart failed: QTest shows only a message's start.
    QVERIFY2(broker.start(), broker.log().right(900).constData());
    QVERIFY(waitForErr(*gateway, err, "answers again"));
    const int back = int(out.count(",1,1,1,"));
    QVERIFY(waitForPasses(*gateway, out, back + 2));
    gateway->terminate();
    const Run r = Ctl::finish(*gateway);
    // A watch a signal ends is never done.
    QCOMPARE(r.exit, 128 + SIGTERM);
    out += r.out;

    // Every reading printed arrived, in order; QoS 1 may deliver one twice.
    QStringList printed;
    for (const QStringList& row : csvReadings(out))
        if (row[3] == QLatin1String("1")) printed << row[0];
    const auto arrived = [&] {
        QStringList times;
        for (const QByteArray& payload : sub.payloads("outage/1/1/1")) {
            const QString time = json(payload).value("time").toString();
            if (times.isEmpty() || times.last() != time) times << time;
        }
        return times;
    };
    // The gateway's own "offline" comes after its last reading; the broker's
    // copy at the subscriber's return (retained) says nothing of the end, and
    // the subscriber's session may still be handing over what was queued.
    QVERIFY(QTest::qWaitFor(
        [&] { return sub.payloads("outage/status").contains("offline") && arrived() == printed; },
        20000));
    QCOMPARE(arrived(), printed);
    QVERIFY(printed.size() >= 8);
}

void TestCtlMqtt::theLastWillOfAKilledGateway() {
    Sim sim({"--channels", "1", "--sensors", "1"});
    QVERIFY(sim.ready());
    Broker broker;
    QVERIFY2(broker.start(), broker.log().constData());
    Subscriber sub(broker.port(), QStringLiteral("will/status"), QStringLiteral("watcher"));
    QVERIFY(sub.waitUntilSubscribed(QStringLiteral("will/status")));
    Ctl ctl;
    ctl.setCom4(sim.link());
    auto gateway = ctl.start({"watch", "--interval", "500", "--channels", "1", "-n", "1", "--mqtt",
                              broker.url(QStringLiteral("will"))});
    QVERIFY2(QTest::qWaitFor([&] { return sub.has("will/status", "online"); }, 20000),
             (gateway->readAllStandardError() + broker.log()).constData());
    gateway->kill(); // no clean end: the broker says it
    gateway->waitForFinished();
    QVERIFY(QTest::qWaitFor([&] { return sub.has("will/status", "offline"); }, 20000));
}

void TestCtlMqtt::login_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("passwordFile"); // content; empty: none
    QTest::addColumn<QString>("environment");  // KT9100_MQTT_PASSWORD
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("said");
    QTest::newRow("right password from a file") << "gw"
                                                << "s3cret\n"
                                                << "" << 0 << "";
    QTest::newRow("right password from the environment") << "gw"
                                                         << ""
                                                         << "s3cret" << 0 << "";
    QTest::newRow("wrong password")
        << "gw"
        << ""
        << "guess" << 3 << "refused the login: Connection Refused: not authorised";
    QTest::newRow("no login") << ""
                              << ""
                              << "" << 3 << "refused the login";
}

void TestCtlMqtt::login() {
    QFETCH(QString, user);
    QFETCH(QString, passwordFile);
    QFETCH(QString, environment);
    QFETCH(int, exit);
    QFETCH(QString, said);
    Sim sim({"--channels", "1", "--sensors", "1"});
    QVERIFY(sim.ready());
    Broker broker(QString(),
                  QStringLiteral("allow_anonymous false\npassword_file DIR/passwords\n"));
    QVERIFY(runProgram(QStringLiteral("mosquitto_passwd"),
                       {"-b", "-c", broker.path(QStringLiteral("passwords")), "gw", "s3cret"}));
    QVERIFY2(broker.start(), broker.log().constData());
    Ctl ctl;
    ctl.setCom4(sim.link());
    QStringList args{
        "pass", "--channels", "1", "-n", "1", "--mqtt", broker.url(QStringLiteral("login"), user)};
    if (!passwordFile.isEmpty()) {
        ctl.put(QStringLiteral("password"), passwordFile.toUtf8());
        args << "--mqtt-password-file" << ctl.path(QStringLiteral("password"));
    }
    if (!environment.isEmpty()) ctl.setEnv(QStringLiteral("KT9100_MQTT_PASSWORD"), environment);
    const Run r = ctl.run(args);
    QVERIFY2(r.exit == exit, r.err.constData());
    if (exit == 0) {
        QCOMPARE(r.err, QByteArray());
        Subscriber sub(broker.port(), QStringLiteral("login/#"), QStringLiteral("check"),
                       {"-u", "gw", "-P", "s3cret"});
        QVERIFY(QTest::qWaitFor([&] { return sub.has("login/status", "offline"); }, 10000));
        QCOMPARE(sub.payloads("login/1/1/1", true).size(), 1);
    } else {
        QVERIFY2(r.errLines().size() == 1 && r.err.contains(said.toUtf8()), r.err);
        QVERIFY(!r.err.contains("s3cret") && !r.err.contains("guess"));
    }
}

void TestCtlMqtt::tls_data() {
    QTest::addColumn<QString>("certificate"); // the broker's
    QTest::addColumn<QString>("ca");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("said");
    QTest::newRow("the authority that signed it") << "broker"
                                                  << "ca.pem" << 0 << "";
    QTest::newRow("another authority")
        << "broker"
        << "other.pem" << 3
        << "TLS failed: the broker's certificate: unable to get local issuer certificate";
    QTest::newRow("made out to another name")
        << "elsewhere"
        << "ca.pem" << 3 << "TLS failed: the broker's certificate is not made out to 127.0.0.1";
}

void TestCtlMqtt::tls() {
    QFETCH(QString, certificate);
    QFETCH(QString, ca);
    QFETCH(int, exit);
    QFETCH(QString, said);
    Sim sim({"--channels", "1", "--sensors", "2"});
    QVERIFY(sim.ready());
    QTemporaryDir certs;
    QVERIFY(makeCertificates(certs.path()));
    // TLS for the gateway; a plain listener beside it for the subscriber.
    Broker broker(
        QStringLiteral("certfile %1\nkeyfile %2\n")
            .arg(certs.filePath(certificate + ".pem"), certs.filePath(certificate + ".key")),
        QStringLiteral("listener PORT2 127.0.0.1\nallow_anonymous true\n"));
    QVERIFY2(broker.start(), broker.log().constData());
    // allow_anonymous is per listener in mosquitto 2: the first one's too.
    Subscriber sub(broker.secondPort(), QStringLiteral("tls/#"), QStringLiteral("tls-check"));
    QVERIFY(sub.waitUntilSubscribed(QStringLiteral("tls/probe")));
    Ctl ctl;
    ctl.setCom4(sim.link());
    const Run r = ctl.run({"pass", "--channels", "1", "-n", "2", "--mqtt",
                           broker.url(QStringLiteral("tls"), QString(), true), "--mqtt-ca",
                           certs.filePath(ca)});
    QVERIFY2(r.exit == exit, r.err.constData());
    if (exit == 0) {
        QCOMPARE(r.err, QByteArray());
        QVERIFY(QTest::qWaitFor([&] { return sub.has("tls/status", "offline"); }, 10000));
        QCOMPARE(sub.payloads("tls/1/1/1").size(), 1);
        QCOMPARE(sub.payloads("tls/1/1/2").size(), 1);
    } else {
        QVERIFY2(r.err.contains(said.toUtf8()), r.err);
        QVERIFY(!sub.has("tls/1/1/1"));
    }
}

void TestCtlMqtt::aBrokerAwayFromTheStart() {
    Sim sim({"--channels", "1", "--sensors", "2"});
    QVERIFY(sim.ready());
    // Held, not listened on: refused, and no other program's broker meanwhile.
    const TcpServers::ClosedPort closed;
    const int nobody = closed.port;
    QVERIFY(nobody != 0);
    Ctl ctl;
    ctl.setCom4(sim.link());
    // Two passes of two readings and a pass message: 6 messages, 3 kept.
    const Run r = ctl.run({"watch", "--interval", "0", "--cycles", "2", "--channels", "1", "-n",
                           "2", "--format", "csv", "--mqtt-queue", "3", "--mqtt",
                           QStringLiteral("mqtt://127.0.0.1:%1/away").arg(nobody)});
    QCOMPARE(r.exit, 3);
    // The bus is read all the same.
    QCOMPARE(csvReadings(r.out).size(), 4);
    const QStringList lines = r.errLines();
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines[0].startsWith(QStringLiteral("kt9100ctl: watch: cannot reach the MQTT broker at "
                                                "127.0.0.1:%1 (")
                                     .arg(nobody)) &&
                 lines[0].contains("reading the bus all the same"),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].contains("the MQTT queue is full (3 messages)"), qPrintable(lines[1]));
    QVERIFY2(lines[2].contains("3 messages not published"), qPrintable(lines[2]));
    QVERIFY2(lines[3].contains("3 messages dropped"), qPrintable(lines[3]));
}

void TestCtlMqtt::badInput_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("config"); // the settings file given with --config; empty: none
    QTest::addColumn<QString>("said");
    const QStringList watch{"watch", "--mqtt"};
    QTest::newRow("another scheme")
        << watch + QStringList{"http://127.0.0.1/site1"} << ""
        << "--mqtt 'http://127.0.0.1/site1' does not begin with mqtt://";
    QTest::newRow("no prefix") << watch + QStringList{"mqtt://127.0.0.1"} << ""
                               << "names no topic prefix";
    QTest::newRow("a wildcard in the prefix") << watch + QStringList{"mqtt://127.0.0.1/a/+/b"} << ""
                                              << "has + or # in its topic prefix";
    QTest::newRow("port out of range") << watch + QStringList{"mqtt://127.0.0.1:70000/a"} << ""
                                       << "--mqtt 'mqtt://127.0.0.1:70000/a' is no URL";
    QTest::newRow("a password in the URL")
        << watch + QStringList{"mqtt://gw:hunter2@127.0.0.1/a"} << ""
        << "--mqtt 'mqtt://gw@127.0.0.1/a' holds a password";
    QTest::newRow("a CA for a plain connection")
        << watch + QStringList{"mqtt://127.0.0.1/a", "--mqtt-ca", "/etc/hostname"} << ""
        << "--mqtt-ca needs an mqtts:// URL";
    QTest::newRow("a CA that is no certificate")
        << watch + QStringList{"mqtts://127.0.0.1/a", "--mqtt-ca", "gateway.conf"} << "# empty\n"
        << "holds no PEM certificate";
    QTest::newRow("no password file")
        << watch + QStringList{"mqtt://gw@127.0.0.1/a", "--mqtt-password-file", "missing"} << ""
        << "--mqtt-password-file 'missing': ";
    QTest::newRow("a password without a user")
        << watch + QStringList{"mqtt://127.0.0.1/a", "--mqtt-password-file", "gateway.conf"}
        << "secret\n"
        << "names no user for the password";
    QTest::newRow("an empty queue")
        << watch + QStringList{"mqtt://127.0.0.1/a", "--mqtt-queue", "0"} << ""
        << "--mqtt-queue '0' is out of range 1 to 100000000";
    QTest::newRow("an MQTT option without --mqtt") << QStringList{"pass", "--mqtt-queue", "5"} << ""
                                                   << "--mqtt-queue needs --mqtt URL";
    QTest::newRow("an unknown setting") << QStringList{"watch"} << "port = COM4\nbroker = x\n"
                                        << "--config '%1', line 2: 'broker' is no option";
    QTest::newRow("a setting without a value") << QStringList{"watch"} << "interval\n"
                                               << "--config '%1', line 1: not NAME = VALUE";
    QTest::newRow("a flag neither yes nor no") << QStringList{"watch"} << "log = maybe\n"
                                               << "log is a flag: yes or no, not 'maybe'";
    QTest::newRow("a value that is no option's") << QStringList{"watch"} << "interval = 5 --help\n"
                                                 << "--interval '5 --help' is not a whole number";
    QTest::newRow("a bad URL in the file") << QStringList{"pass"} << "mqtt = ftp://x/y\n"
                                           << "--mqtt 'ftp://x/y' does not begin with mqtt://";
}

void TestCtlMqtt::badInput() {
    QFETCH(QStringList, args);
    QFETCH(QString, config);
    QFETCH(QString, said);
    Ctl ctl;
    if (!config.isEmpty()) {
        ctl.put(QStringLiteral("gateway.conf"), config.toUtf8());
        if (!args.contains(QStringLiteral("gateway.conf")))
            args = QStringList{"--config", ctl.path(QStringLiteral("gateway.conf"))} + args;
        args.replaceInStrings(QRegularExpression(QStringLiteral("^gateway.conf$")),
                              ctl.path(QStringLiteral("gateway.conf")));
    }
    const Run r = ctl.run(args);
    QCOMPARE(r.exit, 2);
    QCOMPARE(r.out, QByteArray());
    if (said.contains(QLatin1String("%1")))
        said = said.arg(ctl.path(QStringLiteral("gateway.conf")));
    QVERIFY2(r.err.contains(said.toUtf8()), r.err);
    QVERIFY(!r.err.contains("hunter2"));
}

QTEST_GUILESS_MAIN(TestCtlMqtt)
#include "tst_ctl_mqtt.moc"
