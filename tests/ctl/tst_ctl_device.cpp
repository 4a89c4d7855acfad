// address get and set, baud set, scan and ports against the simulator,
// and the line itself: -v showing every frame as the traffic monitor does,
// the RS-485 echo setting, and progress on stderr only when it is a
// terminal. Expected CRC bytes are the protocol's worked examples or come
// from an independent CRC-16/MODBUS computation.
#include "CtlProcess.h"

#include "Pty.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace ctltest;

// Runs the command-line program against a simulated module and checks exit codes, stdout, stderr
// and the request bytes the simulator logged. The usual test starts a Sim, waits for its ready
// line, maps COM4 to its link through Ctl, runs one or more commands and then compares. Each test
// builds its own Sim and Ctl, so an address or rate changed in one does not carry over to the
// next. The simulator's log arrives through a pipe, so tests wait for a number of requests before
// they compare them.
class TestCtlDevice : public QObject {
    Q_OBJECT

  private slots:
    void addressGetAndSet();
    void addressSetOfAnAbsentModule();
    // QTest pairs the two by name: the _data slot fills the table first, then baudSet runs once
    // for each row. Renaming one without the other breaks the pairing.
    void baudSet_data();
    void baudSet();
    void scanFindsTheModules();
    void scanOfAnEmptyRange();
    void scanEndsOnASignal();
    void progressOnlyOnATerminal();
    void verboseShowsEveryFrame();
    void echo_data();
    void echo();
    void ports();
};

void TestCtlDevice::addressGetAndSet() {
    Sim sim({"--address", "7"});
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    // No module address is given, so the request goes to FA, as the frames compared at the end
    // show, and the reply tells that the module is at 7.
    const Run get = ctl.run({"address", "get", "--format", "csv"});
    QCOMPARE(get.exit, 0);
    QCOMPARE(get.out, QByteArray("address,baud\r\n7,9600\r\n"));
    const Run set = ctl.run({"address", "set", "9", "-a", "7", "--format", "csv"});
    QCOMPARE(set.exit, 0);
    QCOMPARE(set.err, QByteArray());
    QCOMPARE(set.out, QByteArray("previous,address,baud\r\n7,9,9600\r\n"));
    // Asked again without an address: the module itself must now say 9, not just the row that the
    // set command printed.
    QCOMPARE(ctl.run({"address", "get", "--format", "csv"}).out,
             QByteArray("address,baud\r\n9,9600\r\n"));
    // One request from each get and two from the set make four. The program may have ended before
    // the last log line has come through the simulator's pipe, hence the wait.
    QVERIFY(sim.waitForRequests(4));
    // The change at the old address, then channel 1's first sensor at the new one.
    QCOMPARE(sim.requests(), (QStringList{"FA 25 02 00 00 01 99 FE", "07 06 0B 00 00 09 4B 8E",
                                          "09 03 01 01 00 01 D5 7E", "FA 25 02 00 00 01 99 FE"}));
}

void TestCtlDevice::addressSetOfAnAbsentModule() {
    Sim sim({"--address", "7"});
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    // The simulator is at 7 and the command speaks to 5, so nothing answers. The short time-out
    // only keeps the test quick.
    const Run r = ctl.run({"address", "set", "9", "-a", "5", "--timeout", "100"});
    QCOMPARE(r.exit, 3);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.errLines().size(), 1);
    // Only the start is compared: what follows the bracket is the device, a path in a temporary
    // folder that differs from run to run.
    QVERIFY2(r.err.startsWith("kt9100ctl: address set: address change of module 5 on COM4 ("),
             r.err.constData());
}

void TestCtlDevice::baudSet_data() {
    // The exit code expected of the program; 1 here goes with a row on stdout as well as a
    // message, unlike the 3 of an absent module, which leaves stdout empty.
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("answers"); // the row's rate
    // The whole of stderr as one line, or empty when nothing may be said there.
    QTest::addColumn<QString>("message");
    QTest::newRow("module follows") << QStringList{} << 0 << "19200"
                                    << "";
    // The simulator takes the code but stays at its own rate.
    QTest::newRow("module at its old rate")
        << QStringList{"--keep-rate"} << 1 << "9600"
        << "kt9100ctl: baud set: module 1 took baud code 3, but answers at 9600 bps, not at "
           "19200 bps";
    QTest::newRow("module at any rate") << QStringList{"--any-baud"} << 0 << "19200"
                                        << "";
}

void TestCtlDevice::baudSet() {
    QFETCH(QStringList, simulator);
    QFETCH(int, exit);
    QFETCH(QString, answers);
    QFETCH(QString, message);
    Sim sim(simulator);
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    const Run r = ctl.run({"baud", "set", "3", "--timeout", "200", "--format", "csv"});
    QCOMPARE(r.exit, exit);
    // The code column is what was asked for and the baud column is what the module answers at, so
    // the row with --keep-rate expects 1,3,9600.
    QCOMPARE(r.out, "address,code,baud\r\n1,3," + answers.toLatin1() + "\r\n");
    QCOMPARE(r.errLines(), message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(sim.waitForRequests(1));
    // Code 2 (9600, the port's rate) to code 3.
    QCOMPARE(sim.requests().first(), QStringLiteral("FA 06 0A 02 00 03 7E 58"));
}

void TestCtlDevice::scanFindsTheModules() {
    // Two modules from address 5 on, so 5 and 6. The range 3 to 8 leaves two silent addresses on
    // either side of them, and two rates make 12 probes, of which the simulator takes the six at
    // 9600.
    Sim sim({"--address", "5", "--modules", "2"});
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    const Run r =
        ctl.run({"scan", "--from", "3", "--to", "8", "--rates", "4800,9600", "--format", "csv"});
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.err, QByteArray()); // not a terminal: no progress
    const QList<QStringList> rows = csvRows(r.out);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0], (QStringList{"address", "baud", "reply_ms", "answer"}));
    for (int i = 1; i <= 2; ++i) {
        // Row 1 is address 5 and row 2 is address 6. The reply_ms column is left out because it
        // changes with every run.
        QCOMPARE(rows[i].mid(0, 2), (QStringList{QString::number(4 + i), "9600"}));
        QVERIFY2(rows[i][3].startsWith(QStringLiteral("Reading ")), qPrintable(rows[i][3]));
    }
    // Every probe at 9600 reached the line; those at 4800 were not heard.
    QVERIFY(sim.waitForRequests(6));
    // The requests taken are for addresses 3 to 8 in order, so index 2 is address 5 and index 3 is
    // address 6.
    QCOMPARE(sim.requests().mid(2, 2),
             (QStringList{"05 03 01 01 00 01 D5 B2", "06 03 01 01 00 01 D5 81"}));
}

void TestCtlDevice::scanOfAnEmptyRange() {
    Sim sim({"--address", "5"});
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    const Run r = ctl.run({"scan", "--from", "1", "--to", "3", "--rates", "9600"});
    QCOMPARE(r.exit, 3);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.errLines(),
             QStringList{QStringLiteral("kt9100ctl: scan: no module answered on COM4 (%1) at "
                                        "addresses 1 to 3, 9600 bps")
                             .arg(sim.link())});
}

void TestCtlDevice::scanEndsOnASignal() {
    Sim sim; // at 9600: probes at 4800 go unanswered, each its whole wait
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    // Started rather than run, since the test must send a signal while the scan is under way; -v
    // gives it a Tx line for each probe to count.
    std::unique_ptr<QProcess> scan = ctl.start({"scan", "--rates", "4800", "-v"});
    QByteArray err;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Reading here takes the bytes out of the process, so they are gathered in err;
            // finish() returns only what came after, and that is added below.
            err += scan->readAllStandardError();
            return err.count(" Tx ") >= 3;
        },
        10000));
    ::kill(pid_t(scan->processId()), SIGINT);
    const Run r = Ctl::finish(*scan);
    err += r.err;
    // 128 plus 2, the number of SIGINT. It also shows that the program caught the signal and
    // exited by itself: had the signal killed it, finish() would have left -1.
    QCOMPARE(r.exit, 130);
    const QRegularExpressionMatch said =
        QRegularExpression(QStringLiteral("kt9100ctl: scan: interrupted: (\\d+) of 247 "
                                          "probes done, 0 found\n$"))
            .match(QString::fromUtf8(err));
    QVERIFY2(said.hasMatch(), err.constData());
    // The probe under way ended (its time-out recorded) before the scan did.
    QCOMPARE(int(err.count(" Tx ")), said.captured(1).toInt());
    QCOMPARE(int(err.count("Timeout: no reply")), said.captured(1).toInt());
}

void TestCtlDevice::progressOnlyOnATerminal() {
    Sim sim({"--address", "5"});
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    Pty terminal;
    QVERIFY(terminal.isValid());
    // Ctl::start() has no way to send stderr to a terminal, so the process is set up by hand and
    // needs the device mapping, home and locale given to it here.
    QProcess scan;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KT9100_COM4"), sim.link());
    env.insert(QStringLiteral("HOME"), ctl.path("home"));
    // LC_ALL would take precedence over LANG, and the texts compared below are English.
    env.remove(QStringLiteral("LC_ALL"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    scan.setProcessEnvironment(env);
    scan.setStandardErrorFile(terminal.device());
    scan.start(ctl.path("kt9100ctl"), {"scan", "--from", "4", "--to", "6", "--rates", "9600"});
    QByteArray shown;
    QVERIFY(QTest::qWaitFor(
        [&] {
            shown += terminal.readAvailable();
            return shown.contains("found module 5 at 9600 bps");
        },
        10000));
    QVERIFY(scan.waitForFinished(10000));
    QCOMPARE(scan.exitCode(), 0);
    // Module 5 is the second of three probes, so the text for address 6 comes after the wait above
    // has ended and has to be fetched now.
    shown += terminal.read(1, 200);
    // Carriage return and ESC [K, which clears to the end of the line: each progress text
    // overwrites the one before it.
    QVERIFY2(shown.contains("\r\033[Kprobe 1 of 3: address 4 at 9600 bps"), shown.constData());
    QVERIFY2(shown.contains("probe 3 of 3: address 6 at 9600 bps"), shown.constData());
    // The table itself is stdout's alone.
    QCOMPARE(scan.readAllStandardOutput().count('\n'), 2);
}

void TestCtlDevice::verboseShowsEveryFrame() {
    Sim sim({"--channels", "1", "--sensors", "0"});
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    const Run r = ctl.run({"read", "1", "-n", "2", "-v"});
    QCOMPARE(r.exit, 0);
    const QStringList lines = r.errLines();
    QCOMPARE(lines.size(), 2);
    // Hours, minutes, seconds and milliseconds. The leading anchor, with the $ of each pattern,
    // makes the whole line match, so no extra text passes.
    const QString time = QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} ");
    QVERIFY2(QRegularExpression(time + "Tx 01 03 01 01 00 02 94 37 \\(8 B\\)$")
                 .match(lines[0])
                 .hasMatch(),
             qPrintable(lines[0]));
    // Two sensors not wired: BA D2 each, and the reply's own CRC.
    QVERIFY2(QRegularExpression(time + "Rx 01 03 04 BA D2 BA D2 [0-9A-F]{2} [0-9A-F]{2} \\(9 B, "
                                       "\\d+ ms\\)$")
                 .match(lines[1])
                 .hasMatch(),
             qPrintable(lines[1]));
}

void TestCtlDevice::echo_data() {
    QTest::addColumn<QStringList>("sim");
    QTest::addColumn<QByteArray>("comm");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("message");
    const QStringList echoing{"--echo"};
    const QStringList silentEcho{"--echo", "--silent", "1"};
    const QStringList plain;
    const QStringList read{"read", "1", "-n", "2", "--timeout", "300"};
    // The first is the content Ctl writes by default; the second ends in a field that turns the
    // echo setting on.
    const QByteArray noEcho("4,9600\r\n"), echoOn("4,9600,3000,1\r\n");
    const QString echoed = QStringLiteral(
        "the line hands the request back (RS-485 echo): taken for no reply; give --echo");
    QTest::newRow("--echo") << echoing << noEcho << read + QStringList{"--echo"} << 0 << "";
    QTest::newRow("echo in comm.set") << echoing << echoOn << read << 0 << "";
    // The exact request is the line's, never the reply: the module's reply
    // behind it is taken, and the setting named.
    QTest::newRow("--no-echo over comm.set")
        << echoing << echoOn << read + QStringList{"--no-echo"} << 0 << echoed;
    QTest::newRow("not set") << echoing << noEcho << read << 0 << echoed;
    QTest::newRow("the last of --echo and --no-echo")
        << echoing << noEcho << read + QStringList{"--no-echo", "--echo"} << 0 << "";
    QTest::newRow("the last of --no-echo and --echo")
        << echoing << noEcho << read + QStringList{"--echo", "--no-echo"} << 0 << echoed;
    // Only the echo: no answer, and why.
    QTest::newRow("no module behind the echo")
        << silentEcho << noEcho << read << 3
        << "no answer in 318 ms; the line hands the request back (RS-485 echo): taken for no "
           "reply; give --echo";
    // The search request's first eight bytes are a CRC-right frame: its
    // echo is no count of sensors.
    QTest::newRow("search, no module behind the echo")
        << silentEcho << noEcho << QStringList{"search", "1", "--timeout", "300"} << 3
        << "the line hands the request back (RS-485 echo): taken for no reply; give --echo";
    // A Modbus write of one register is confirmed by the same bytes as the request, so an echo
    // alone looks just like success. Exit 3 here means it was not taken for one.
    QTest::newRow("address set, no module behind the echo")
        << silentEcho << noEcho << QStringList{"address", "set", "5", "--timeout", "300"} << 3
        << "the line hands the request back (RS-485 echo): taken for no reply; give --echo";
    // The reverse case: the only bytes that come are the module's confirmation, equal to the
    // request, and they must not be thrown away as an echo. The command succeeds and warns.
    QTest::newRow("address set, --echo on a line that does not echo")
        << plain << noEcho << QStringList{"address", "set", "5", "--timeout", "300", "--echo"} << 0
        << "the line does not seem to echo";
    QTest::newRow("--echo on a line that does not echo")
        << plain << noEcho << read + QStringList{"--echo"} << 0
        << "the line does not seem to echo: the reply was judged as it came; try --no-echo";
}

void TestCtlDevice::echo() {
    QFETCH(QStringList, sim);
    QFETCH(QByteArray, comm);
    QFETCH(QStringList, arguments);
    QFETCH(int, exit);
    QFETCH(QString, message);
    Sim module(sim);
    QVERIFY(module.ready());
    Ctl ctl;
    ctl.setCom4(module.link());
    // Replaces the comm.set that Ctl wrote when it was built; it has to be there before the
    // program starts.
    ctl.put(QStringLiteral("comm.set"), comm);
    const Run r = ctl.run(arguments);
    QCOMPARE(r.exit, exit);
    if (message.isEmpty()) {
        QCOMPARE(r.err, QByteArray());
        // The header and one line for each of the two sensors read.
        QCOMPARE(r.outLines().size(), 3);
    } else {
        QCOMPARE(r.errLines().size(), 1);
        QVERIFY2(r.errLines().first().contains(message), r.err.constData());
        if (exit == 0 && arguments[0] == QLatin1String("read")) QCOMPARE(r.outLines().size(), 3);
    }
}

void TestCtlDevice::ports() {
    Sim sim;
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    ctl.setEnv(QStringLiteral("KT9100_COM5"), QStringLiteral("/nonexistent/ttyKT"));
    const Run r = ctl.run({"ports", "--format", "csv"});
    QCOMPARE(r.exit, 0);
    const QList<QStringList> rows = csvRows(r.out);
    QCOMPARE(rows.first(), (QStringList{"port", "device", "exists", "mapped", "description",
                                        "manufacturer", "serial_number", "by_id"}));
    QList<QStringList> mapped;
    // The machine's own ports may be listed too, so only the two mapped here are kept, and only
    // their first four columns.
    for (const QStringList& row : rows)
        if (row[0] == QLatin1String("COM4") || row[0] == QLatin1String("COM5"))
            mapped << row.mid(0, 4);
    QCOMPARE(mapped, (QList<QStringList>{{"COM4", sim.link(), "yes", "yes"},
                                         {"COM5", "/nonexistent/ttyKT", "no", "yes"}}));
    const Run all = ctl.run({"ports", "--all", "--format", "json"});
    QCOMPARE(all.exit, 0);
    const QJsonArray list = QJsonDocument::fromJson(all.out).array();
    QCOMPARE(list.size(), 25);
    QCOMPARE(list[24].toObject().value("device").toString(), QStringLiteral("/dev/ttyS24"));
    // The default of true makes a missing "exists" key fail the comparison instead of passing as
    // false.
    QCOMPARE(list[4].toObject().value("exists").toBool(true), false);
}

// A QCoreApplication without a GUI, so no display is needed, yet the events that qWaitFor and the
// QProcess signals depend on are still handled.
QTEST_GUILESS_MAIN(TestCtlDevice)
#include "tst_ctl_device.moc"
