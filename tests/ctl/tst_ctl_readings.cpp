// read, pass and watch against the simulator: the rows in the readings
// log's columns in each format, the log they append to, the channels and
// sensors ModSet.set gives, the requests on the line, and watch ended by a
// signal, waiting for a port that goes away to come back. Expected CRC bytes come from an
// independent CRC-16/MODBUS computation.
#include "CtlProcess.h"
#include "Fifo.h"
#include "PassOverCases.h"

#include "sim/ModuleModel.h"

#include <QDate>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace ctltest;

namespace {

const QRegularExpression
    kTime(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d$"));
const QRegularExpression kDegrees(QStringLiteral("^-?\\d+\\.\\d\\d$"));

// Handles events until `p` has written `lines` lines to stdout, keeping them.
bool waitForLines(QProcess& p, QByteArray& out, int lines, int timeoutMs = 10000) {
    return QTest::qWaitFor(
        [&] {
            out += p.readAllStandardOutput();
            return out.count('\n') >= lines;
        },
        timeoutMs);
}

// Handles events until `p` has said `text` on stderr, keeping what it said.
bool waitForErr(QProcess& p, QByteArray& err, const QByteArray& text, int timeoutMs = 10000) {
    return QTest::qWaitFor(
        [&] {
            err += p.readAllStandardError();
            return err.contains(text);
        },
        timeoutMs);
}

} // namespace

class TestCtlReadings : public QObject {
    Q_OBJECT

  private slots:
    void aChannelAsCsv();
    void formats_data();
    void formats();
    void theLogHoldsWhatWasPrinted();
    void logIntervalKeepsOnePassOfSeveral_data();
    void logIntervalKeepsOnePassOfSeveral();
    void passTakesChannelsAndSensorsFromModSet();
    void passOfTenChannels();
    void silentModule();
    void allModulesPassOverASilentOne();
    void passOverOnlyAModuleThatGivesNoByte_data();
    void passOverOnlyAModuleThatGivesNoByte();
    void allModulesReachingPastTheLastAddress();
    void overASerialDeviceServer();
    void watchEndsOnASignal_data();
    void watchEndsOnASignal();
    void watchCyclesAsJsonLines();
    void watchWaitsForTheLineToComeBack_data();
    void watchWaitsForTheLineToComeBack();
    void watchInterruptedWhileTheLineIsGone();
    void watchLogIntoAFifoIsRefused();
};

void TestCtlReadings::aChannelAsCsv() {
    Sim sim({"--channels", "4", "--sensors", "12", "--seed", "5"});
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link()); // comm.set: COM4 at 9600
    const Run r = ctl.run({"read", "1", "-n", "16", "--format", "csv"});
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.out.count("\r\n"), 17);
    const QList<QStringList> rows = csvRows(r.out);
    QCOMPARE(rows.size(), 17);
    QCOMPARE(rows[0].join(','), QStringLiteral("time,address,channel,sensor,value,status"));
    // The same module, as the simulator draws it from its seed.
    sim::ModuleConfig config;
    config.channelsInUse = 4;
    config.sensorsPerChannel = 12;
    config.seed = 5;
    const sim::ModuleModel model(config);
    for (int k = 1; k <= 16; ++k) {
        const QStringList& row = rows[k];
        QCOMPARE(row.size(), 6);
        QVERIFY2(kTime.match(row[0]).hasMatch(), qPrintable(row[0]));
        QCOMPARE(row.mid(1, 3), (QStringList{"1", "1", QString::number(k)}));
        const std::uint16_t raw = model.registerValue(1, k);
        if (k > 12) {
            QCOMPARE(row.mid(4), (QStringList{"", "未接线"}));
        } else if (raw == sim::ModuleModel::kNotIdentified) {
            QCOMPARE(row.mid(4), (QStringList{"", "未识别"}));
        } else {
            QVERIFY2(kDegrees.match(row[4]).hasMatch(), qPrintable(row[4]));
            QCOMPARE(row[5], QString());
            // It drifts, but never further than twice its swing (0.59 °C).
            const double atStart = (raw > 40000 ? int(raw) - 65536 : int(raw)) / 100.0;
            QVERIFY2(
                qAbs(row[4].toDouble() - atStart) <= 1.18,
                qPrintable(
                    QStringLiteral("sensor %1: %2, at start %3").arg(k).arg(row[4]).arg(atStart)));
        }
    }
    QVERIFY(sim.waitForRequests(1));
    QCOMPARE(sim.requests(), QStringList{"01 03 01 01 00 10 14 3A"});
}

void TestCtlReadings::formats_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("table") << "table";
    QTest::newRow("csv") << "csv";
    QTest::newRow("json") << "json";
}

void TestCtlReadings::formats() {
    QFETCH(QString, format);
    // Sensor 3 is not wired.
    Sim sim({"--channels", "1", "--sensors", "2"});
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    const Run r = ctl.run({"read", "1", "-n", "3", "--format", format});
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.err, QByteArray());
    QList<QStringList> rows; // sensor, value, status
    if (format == QLatin1String("json")) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
        QVERIFY2(doc.isArray(), qPrintable(error.errorString()));
        for (const QJsonValue& v : doc.array()) {
            const QJsonObject o = v.toObject();
            QCOMPARE(o.keys().size(), 7);
            QVERIFY(o.value("time").isString());
            QCOMPARE(o.value("address").toInt(-1), 1);
            QCOMPARE(o.value("channel").toInt(-1), 1);
            QVERIFY(o.value("value").isDouble() || o.value("value").isNull());
            rows << QStringList{QString::number(o.value("sensor").toInt()),
                                o.value("value").isNull()
                                    ? QString()
                                    : QString::number(o.value("value").toDouble(), 'f', 2),
                                o.value("status_text").toString()};
            // The same code in every language.
            QCOMPARE(o.value("status").toString(),
                     o.value("value").isNull() ? QStringLiteral("no-wire") : QStringLiteral("ok"));
        }
    } else if (format == QLatin1String("csv")) {
        for (const QStringList& row : csvRows(r.out).mid(1)) rows << row.mid(3);
    } else {
        const QStringList lines = r.outLines();
        QVERIFY2(lines.first().contains(
                     QRegularExpression("^time +address +channel +sensor +value +status$")),
                 qPrintable(lines.first()));
        // time, address, channel, sensor, then a value or a status.
        const QRegularExpression cells(
            QStringLiteral("^\\S+ +1 +1 +(\\d+) +(?:(-?\\d+\\.\\d\\d)|(\\S.*))$"));
        for (const QString& line : lines.mid(1)) {
            const QRegularExpressionMatch m = cells.match(line);
            QVERIFY2(m.hasMatch(), qPrintable(line));
            rows << QStringList{m.captured(1), m.captured(2), m.captured(3)};
        }
    }
    QCOMPARE(rows.size(), 3);
    for (int k = 0; k < 3; ++k) QCOMPARE(rows[k][0], QString::number(k + 1));
    QVERIFY2(kDegrees.match(rows[0][1]).hasMatch() || !rows[0][2].isEmpty(),
             qPrintable(rows[0].join('|')));
    // CSV keeps the log's word; the others speak the run's language.
    QCOMPARE(rows[2].mid(1),
             (QStringList{"", format == QLatin1String("csv") ? "未接线" : "No wire"}));
}

void TestCtlReadings::theLogHoldsWhatWasPrinted() {
    Sim sim;
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    QByteArray printed;
    for (int run = 0; run < 2; ++run) {
        const Run r = ctl.run({"read", "2", "-n", "4", "--format", "csv", "--log"});
        QCOMPARE(r.exit, 0);
        printed += r.out.mid(r.out.indexOf('\n') + 1); // without the header
    }
    // The window's log of the day, in the program folder: one header, then
    // the rows as they were printed, byte for byte.
    const QByteArray log = ctl.get(
        QStringLiteral("logs/readings-%1.csv").arg(QDate::currentDate().toString("yyyy-MM-dd")));
    QCOMPARE(log, QByteArray("\xEF\xBB\xBFtime,address,channel,sensor,value,status\r\n") + printed);
    QCOMPARE(printed.count("\r\n"), 8);
}

void TestCtlReadings::logIntervalKeepsOnePassOfSeveral_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("modset");
    QTest::addColumn<int>("rows"); // in the log, of 3 passes over 2 channels of 2 sensors
    QTest::newRow("every pass") << QStringList{} << QByteArray("1,2,2,1\r\n") << 12;
    QTest::newRow("--log-interval 3600")
        << QStringList{"--log-interval", "3600"} << QByteArray("1,2,2,1\r\n") << 4;
    QTest::newRow("ModSet.set's interval")
        << QStringList{} << QByteArray("1,2,2,1,0,3600\r\n") << 4;
    QTest::newRow("--log-interval 0 over ModSet.set's")
        << QStringList{"--log-interval", "0"} << QByteArray("1,2,2,1,0,3600\r\n") << 12;
}

void TestCtlReadings::logIntervalKeepsOnePassOfSeveral() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, modset);
    QFETCH(int, rows);
    Sim sim;
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    ctl.put(QStringLiteral("ModSet.set"), modset);
    const Run r = ctl.run(
        QStringList{"watch", "--cycles", "3", "--interval", "0", "--format", "csv", "--log"} +
        options);
    QCOMPARE(r.exit, 0);
    QCOMPARE(csvRows(r.out).size(), 1 + 12); // every pass printed
    const QByteArray log = ctl.get(
        QStringLiteral("logs/readings-%1.csv").arg(QDate::currentDate().toString("yyyy-MM-dd")));
    QCOMPARE(int(log.count("\r\n")), 1 + rows);
}

void TestCtlReadings::passTakesChannelsAndSensorsFromModSet() {
    Sim sim;
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    ctl.put(QStringLiteral("ModSet.set"), "1,3,5,1\r\n");
    const Run r = ctl.run({"pass", "--format", "csv"});
    QCOMPARE(r.exit, 0);
    const QList<QStringList> rows = csvRows(r.out).mid(1);
    QCOMPARE(rows.size(), 15);
    for (int i = 0; i < 15; ++i)
        QCOMPARE(rows[i].mid(1, 3),
                 (QStringList{"1", QString::number(i / 5 + 1), QString::number(i % 5 + 1)}));
    QVERIFY(sim.waitForRequests(3));
    QCOMPARE(sim.requests(), (QStringList{"01 03 01 01 00 05 D5 F5", "01 03 02 01 00 05 D5 B1",
                                          "01 03 03 01 00 05 D4 4D"}));
}

// How fast it goes is the benchmarks' business; here every channel is read.
void TestCtlReadings::passOfTenChannels() {
    Sim sim({"--channels", "10", "--sensors", "16"});
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    const Run r = ctl.run({"pass", "--channels", "10", "-n", "16", "--format", "csv"});
    QCOMPARE(r.exit, 0);
    QCOMPARE(csvRows(r.out).size(), 1 + 160);
}

void TestCtlReadings::silentModule() {
    Sim sim({"--silent", "1"});
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    const Run r = ctl.run({"pass", "--channels", "10", "-n", "2", "--timeout", "100"});
    QCOMPARE(r.exit, 3);
    QCOMPARE(r.out, QByteArray());
    // One time-out a pass, not ten: the other channels are passed over.
    const QStringList lines = r.errLines();
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(QStringLiteral("kt9100ctl: pass: channel 1 of module 1 on "
                                                "COM4 (%1): no answer in ")
                                     .arg(sim.link())),
             qPrintable(lines[0]));
    QCOMPARE(lines[1], QStringLiteral("kt9100ctl: pass: module 1 gave no byte to channel 1: "
                                      "passed over for the rest of this pass"));
    QVERIFY(sim.waitForRequests(1));
    QCOMPARE(sim.requests().size(), 1);
}

// Three modules from ModSet.set's address on; the second never answers. It
// is asked its first channel only, named once, and the walk goes on.
void TestCtlReadings::allModulesPassOverASilentOne() {
    Sim sim({"--modules", "3", "--silent", "2", "--channels", "2", "--sensors", "2"});
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    ctl.put(QStringLiteral("ModSet.set"), "1,2,2,3\r\n");
    const Run r = ctl.run({"pass", "--all-modules", "--timeout", "100", "--format", "csv"});
    QCOMPARE(r.exit, 3);
    QStringList where;
    for (const QStringList& row : csvRows(r.out).mid(1)) where << row.mid(1, 3).join('/');
    QCOMPARE(where,
             (QStringList{"1/1/1", "1/1/2", "1/2/1", "1/2/2", "3/1/1", "3/1/2", "3/2/1", "3/2/2"}));
    const QStringList lines = r.errLines();
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(QStringLiteral("kt9100ctl: pass: channel 1 of module 2 on ")),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(QStringLiteral("kt9100ctl: pass: module 2 gave no byte")),
             qPrintable(lines[1]));
    QVERIFY(sim.waitForRequests(5));
    QCOMPARE(sim.requests().filter(QRegularExpression(QStringLiteral("^02 03"))).size(), 1);
    // --modules overrides the count: the first module alone.
    const Run one = ctl.run({"pass", "--all-modules", "--modules", "1", "--format", "csv"});
    QCOMPARE(one.exit, 0);
    QCOMPARE(csvRows(one.out).size(), 1 + 4);
}

// The rule the window's pass follows too (tst_modules, same table).
void TestCtlReadings::passOverOnlyAModuleThatGivesNoByte_data() {
    QTest::addColumn<int>("row");
    const QList<PassOverCase> cases = passOverCases();
    for (int i = 0; i < cases.size(); ++i) QTest::newRow(cases[i].name) << i;
}

void TestCtlReadings::passOverOnlyAModuleThatGivesNoByte() {
    QFETCH(int, row);
    const PassOverCase c = passOverCases()[row];
    Sim sim(QStringList{"--modules", "2", "--channels", QString::number(kPassOverChannels),
                        "--sensors", "2"} +
            c.simArguments);
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    ctl.put(QStringLiteral("ModSet.set"),
            "1," + QByteArray::number(kPassOverChannels) + ",2,2\r\n");
    const Run r = ctl.run({"pass", "--all-modules", "--timeout", "100", "--format", "csv"});
    QVERIFY(r.exit != 0);
    const int total = c.channelsAsked[0] + c.channelsAsked[1];
    QVERIFY(sim.waitForRequests(total));
    const QStringList heard = sim.requests();
    QCOMPARE(heard.size(), total);
    const QList<int> asked{int(heard.filter(QRegularExpression(QStringLiteral("^01 03"))).size()),
                           int(heard.filter(QRegularExpression(QStringLiteral("^02 03"))).size())};
    QCOMPARE(asked, c.channelsAsked);
    for (int a = 1; a <= 2; ++a)
        QCOMPARE(r.err.contains(QStringLiteral("module %1 gave no byte").arg(a).toUtf8()),
                 c.channelsAsked[a - 1] == 1);
}

void TestCtlReadings::allModulesReachingPastTheLastAddress() {
    Ctl ctl;
    ctl.put(QStringLiteral("ModSet.set"), "241,1,1,10\r\n");
    const Run r = ctl.run({"pass", "-p", "/dev/null", "-b", "9600", "--all-modules"});
    QCOMPARE(r.exit, 2);
    QCOMPARE(r.errLines().size(), 1);
    QVERIFY2(r.err.contains("10 modules from address 241 on reach past address 249"), r.err);
    const Run lone = ctl.run({"pass", "-p", "/dev/null", "-b", "9600", "--modules", "2"});
    QCOMPARE(lone.exit, 2);
    QVERIFY2(lone.err.contains("--modules goes with --all-modules"), lone.err);
}

// A serial device server given with -p, and the one comm.set names after
// the window was on it.
void TestCtlReadings::overASerialDeviceServer() {
    Sim sim({"--tcp", "0", "--channels", "1", "--sensors", "3"});
    QVERIFY(sim.ready());
    QVERIFY2(sim.link().startsWith(QStringLiteral("tcp://127.0.0.1:")), qPrintable(sim.link()));
    Ctl ctl;
    const Run given = ctl.run({"-p", sim.link(), "read", "1", "-n", "3", "--format", "csv"});
    QCOMPARE(given.exit, 0);
    QCOMPARE(csvRows(given.out).size(), 1 + 3);
    QVERIFY(sim.waitForRequests(1));
    QCOMPARE(sim.requests().value(0), QStringLiteral("01 03 01 01 00 03 55 F7"));

    ctl.put(QStringLiteral("comm.set"), "4,9600,3000,0," + sim.link().toLatin1() + "\r\n");
    const Run saved = ctl.run({"read", "1", "-n", "3", "--format", "csv"});
    QCOMPARE(saved.exit, 0);
    QCOMPARE(csvRows(saved.out).size(), 1 + 3);

    ctl.put(QStringLiteral("comm.set"), "4,9600,3000,0,tcp://nowhere\r\n");
    const Run bad = ctl.run({"read", "1", "-n", "3"});
    QCOMPARE(bad.exit, 2);
    QVERIFY2(bad.err.contains("field 5 (server) \"tcp://nowhere\""), bad.err);
}

void TestCtlReadings::watchEndsOnASignal_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
}

void TestCtlReadings::watchEndsOnASignal() {
    QFETCH(int, signal);
    Sim sim;
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    std::unique_ptr<QProcess> watch =
        ctl.start({"watch", "--channels", "2", "-n", "4", "--interval", "0", "--format", "csv"});
    QByteArray out;
    QVERIFY(waitForLines(*watch, out, 1 + 2 * 8)); // two passes
    ::kill(pid_t(watch->processId()), signal);
    const Run r = Ctl::finish(*watch);
    out += r.out;
    QCOMPARE(r.exit, 128 + signal);
    const QStringList err = r.errLines();
    QCOMPARE(err.size(), 1);
    const QRegularExpressionMatch said =
        QRegularExpression(QStringLiteral("^kt9100ctl: watch: interrupted: (\\d+) pass(es)? done, "
                                          "(\\d+) readings$"))
            .match(err.first());
    QVERIFY2(said.hasMatch(), qPrintable(err.first()));
    const int readings = said.captured(3).toInt();
    const QList<QStringList> rows = csvRows(out);
    QCOMPARE(rows.first().join(','), QStringLiteral("time,address,channel,sensor,value,status"));
    QCOMPARE(rows.size() - 1, readings);
    QCOMPARE(said.captured(1).toInt(), readings / 8);
    // Every request that went out was answered and printed whole.
    QCOMPARE(readings % 4, 0);
    QVERIFY(sim.waitForRequests(readings / 4));
    QCOMPARE(sim.requests().size(), readings / 4);
}

void TestCtlReadings::watchCyclesAsJsonLines() {
    Sim sim;
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    const Run r = ctl.run({"watch", "--channels", "2", "-n", "3", "--cycles", "2", "--interval",
                           "0", "--format", "json"});
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.err, QByteArray());
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 12);
    for (int i = 0; i < 12; ++i) {
        const QJsonDocument doc = QJsonDocument::fromJson(lines[i]);
        QVERIFY2(doc.isObject(), lines[i].constData());
        QCOMPARE(doc.object().value("channel").toInt(), i % 6 / 3 + 1);
        QCOMPARE(doc.object().value("sensor").toInt(), i % 3 + 1);
    }
}

// An adapter pulled and plugged in again: watch says once that it waits,
// goes on when the device is back, and its log goes on in the same file.
void TestCtlReadings::watchWaitsForTheLineToComeBack_data() {
    QTest::addColumn<bool>("server");
    QTest::newRow("adapter pulled and plugged in") << false;
    QTest::newRow("server drops the connection") << true;
}

void TestCtlReadings::watchWaitsForTheLineToComeBack() {
    QFETCH(bool, server);
    Sim sim(server ? QStringList{"--tcp", "0"} : QStringList{});
    QVERIFY(sim.ready());
    Ctl ctl;
    if (server)
        ctl.put(QStringLiteral("comm.set"), "4,9600,3000,0," + sim.link().toLatin1() + "\r\n");
    else
        ctl.setCom4(sim.link());
    const QString portName = server ? sim.link() : QStringLiteral("COM4 (%1)").arg(sim.link());
    std::unique_ptr<QProcess> watch = ctl.start(
        {"watch", "--channels", "1", "-n", "1", "--interval", "20", "--format", "csv", "--log"});
    QByteArray out, err;
    QVERIFY(waitForLines(*watch, out, 3));
    sim.signal(SIGUSR1); // the device vanishes, or the server drops its client
    QVERIFY2(waitForErr(*watch, err, "waiting for it to come back"), err.constData());
    QCOMPARE(watch->state(), QProcess::Running);
    out += watch->readAllStandardOutput();
    const int before = int(out.count('\n'));
    if (!server) sim.signal(SIGUSR2); // the device comes back; the server takes the next client
    QVERIFY2(waitForErr(*watch, err, "is back: watching again"), err.constData());
    QVERIFY(waitForLines(*watch, out, before + 3));
    ::kill(pid_t(watch->processId()), SIGTERM);
    const Run r = Ctl::finish(*watch);
    QCOMPARE(r.exit, 128 + SIGTERM); // a watch is never done
    out += r.out;
    err += r.err;
    QCOMPARE(err.count("is gone"), 1); // once, however many tries
    QVERIFY2(err.contains(QStringLiteral("kt9100ctl: watch: %1 is gone: ").arg(portName).toUtf8()),
             err.constData());
    // One file of the day: its byte-order mark and header once, then every
    // row printed, before the loss and after it.
    const QByteArray log = ctl.get(
        QStringLiteral("logs/readings-%1.csv").arg(QDate::currentDate().toString("yyyy-MM-dd")));
    QCOMPARE(log, "\xEF\xBB\xBF" + out);
}

void TestCtlReadings::watchInterruptedWhileTheLineIsGone() {
    Sim sim;
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    std::unique_ptr<QProcess> watch =
        ctl.start({"watch", "--channels", "1", "-n", "1", "--interval", "20", "--format", "csv"});
    QByteArray out, err;
    QVERIFY(waitForLines(*watch, out, 3));
    sim.signal(SIGUSR1);
    QVERIFY(waitForErr(*watch, err, "waiting for it to come back"));
    ::kill(pid_t(watch->processId()), SIGTERM);
    const Run r = Ctl::finish(*watch);
    err += r.err;
    // Ended at once, with the port still gone: the signal's status, and
    // both said.
    QCOMPARE(r.exit, 128 + SIGTERM);
    QVERIFY2(err.contains(QStringLiteral("COM4 (%1) did not come back").arg(sim.link()).toUtf8()),
             err.constData());
    QVERIFY2(err.contains("interrupted: "), err.constData());
}

// A FIFO in place of the day's log is refused, naming it, and nothing waits
// for a reader; as for any log it cannot write, the command ends there.
void TestCtlReadings::watchLogIntoAFifoIsRefused() {
    Sim sim;
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    QVERIFY(QDir().mkpath(ctl.path(QStringLiteral("logs"))));
    const QString day = ctl.path(
        QStringLiteral("logs/readings-%1.csv").arg(QDate::currentDate().toString("yyyy-MM-dd")));
    Fifo fifo(day);
    QVERIFY(fifo.isValid());
    const Run r = ctl.run({"watch", "--channels", "1", "-n", "2", "--interval", "0", "--cycles",
                           "3", "--format", "csv", "--log"});
    QVERIFY(!fifo.waitedOut());
    QCOMPARE(r.exit, 2);
    QCOMPARE(csvRows(r.out).size(), 1 + 2); // the first channel's, then the end
    const QStringList lines = r.errLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(day) && lines[0].endsWith(QStringLiteral("a named pipe (FIFO), not a regular file")),
             qPrintable(lines[0]));
}

QTEST_GUILESS_MAIN(TestCtlReadings)
#include "tst_ctl_readings.moc"
