// The kt9100-sim program as a script or test starts it: its ready line, its link to the device,
// its options, and its ending on a signal or with its parent.
#include "PtyClient.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

const QString kProgram = QStringLiteral(KT9100_SIM_EXECUTABLE);
const QByteArray kAddressRead = QByteArray::fromHex("FA250200000199FE");
const QByteArray kAddressReply = QByteArray::fromHex("0125020100B29C");
// Channel 5 is not in use by default: its reply does not drift.
const QByteArray kUnwiredRead = QByteArray::fromHex("0103050100029507");
const QByteArray kUnwiredReply = QByteArray::fromHex("010304BAD2BAD28C2F");

// Waits for the one line the program prints when it is ready and returns it.
QString readyLine(QProcess& process) {
    if (!QTest::qWaitFor([&process] { return process.canReadLine(); }, 10000)) return {};
    return QString::fromLocal8Bit(process.readLine());
}

// Ended, or a zombie that no one has reaped yet.
bool processEnded(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) == "Z";
}

} // namespace

class TestSimProgram : public QObject {
    Q_OBJECT

  private slots:
    void readyLineWithoutLink();
    void linkAndVerboseLog();
    void endsCleanlyOnSignal_data();
    void endsCleanlyOnSignal();
    void replacesAStaleLink();
    void neverReplacesAFile();
    void endsWithItsParent();
    void answersOnlyAtItsBaud_data();
    void answersOnlyAtItsBaud();
    void corruptWriteOption();
    void badOptions_data();
    void badOptions();
};

void TestSimProgram::readyLineWithoutLink() {
    QProcess sim;
    sim.start(kProgram, {"--seed", "7"});
    const QString line = readyLine(sim);
    const auto match = QRegularExpression("^kt9100-sim ready on (/dev/\\S+)\\n$").match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    PtyClient client(match.captured(1).toStdString());
    QVERIFY(client.write(kAddressRead));
    QCOMPARE(client.read(kAddressReply.size()).toHex(' '), kAddressReply.toHex(' '));
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.readAllStandardOutput(), QByteArray()); // one line only
}

void TestSimProgram::linkAndVerboseLog() {
    QTemporaryDir dir;
    const QString link = dir.filePath("kt9100");
    QProcess sim;
    sim.start(kProgram, {"--link", link, "--verbose", "--address", "7"});
    const QString line = readyLine(sim);
    const auto match =
        QRegularExpression("^kt9100-sim ready on (/dev/\\S+) \\(link (.+)\\)\\n$").match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    QCOMPARE(match.captured(2), link);
    QCOMPARE(QFileInfo(link).symLinkTarget(), match.captured(1));

    PtyClient client(link.toStdString());
    QVERIFY(client.write(kAddressRead));
    QCOMPARE(client.read(7).toHex(' '), QByteArray("07 25 02 07 00 39 3c"));
    QByteArray log;
    QTRY_VERIFY((log += sim.readAllStandardError()).contains("07 25 02 07 00 39 3C"));
    QVERIFY2(log.contains("FA 25 02 00 00 01 99 FE"), log.constData());
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
}

void TestSimProgram::endsCleanlyOnSignal_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

void TestSimProgram::endsCleanlyOnSignal() {
    QFETCH(int, signal);
    QTemporaryDir dir;
    const QString link = dir.filePath("kt9100");
    QProcess sim;
    sim.start(kProgram, {"--link", link});
    QVERIFY(!readyLine(sim).isEmpty());
    QVERIFY(QFileInfo(link).isSymLink());
    ::kill(static_cast<pid_t>(sim.processId()), signal);
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
    QVERIFY(!QFileInfo(link).isSymLink());
}

void TestSimProgram::replacesAStaleLink() {
    QTemporaryDir dir;
    const QString link = dir.filePath("kt9100");
    QVERIFY(QFile::link("/dev/pts/stale-from-an-earlier-run", link));
    QProcess sim;
    sim.start(kProgram, {"--link", link});
    const QString line = readyLine(sim);
    QVERIFY2(line.startsWith("kt9100-sim ready on /dev/"), qPrintable(line));
    PtyClient client(link.toStdString());
    QVERIFY(client.isOpen());
    QVERIFY(client.write(kAddressRead));
    QCOMPARE(client.read(kAddressReply.size()).toHex(' '), kAddressReply.toHex(' '));
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
}

void TestSimProgram::neverReplacesAFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("notes");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    QProcess sim;
    sim.start(kProgram, {"--link", path});
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitCode(), 1);
    QCOMPARE(sim.readAllStandardOutput(), QByteArray());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep me"));
}

void TestSimProgram::endsWithItsParent() {
    QTemporaryDir dir;
    const QString link = dir.filePath("kt9100");
    // A shell as the parent; it tells the simulator's pid, then waits for it.
    QProcess shell;
    shell.start("/bin/sh", {"-c", "\"$0\" --link \"$1\" & echo $!; wait", kProgram, link});
    QVERIFY(QTest::qWaitFor([&shell] { return shell.canReadLine(); }, 10000));
    const qint64 pid = shell.readLine().trimmed().toLongLong();
    QVERIFY(pid > 0);
    QVERIFY(readyLine(shell).startsWith("kt9100-sim ready on"));
    shell.kill(); // SIGKILL: the shell cannot pass anything on
    QVERIFY(shell.waitForFinished(10000));
    QTRY_VERIFY_WITH_TIMEOUT(processEnded(pid), 10000);
    QVERIFY(!QFileInfo(link).isSymLink()); // it ended cleanly, not killed
}

void TestSimProgram::answersOnlyAtItsBaud_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<uint>("portSpeed");   // the termios constant the client sets first
    QTest::addColumn<uint>("moduleSpeed"); // and then
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QByteArray>("note"); // in the verbose log; empty: nothing ignored
    QTest::newRow("default 9600, port at 19200")
        << QStringList{} << uint(B19200) << uint(B9600) << false
        << QByteArray("FA 25 02 00 00 01 99 FE (ignored: port at 19200 baud, module at 9600)");
    QTest::newRow("19200, port at 19200")
        << QStringList{"--baud", "19200"} << uint(B19200) << uint(B19200) << true << QByteArray();
    QTest::newRow("19200, port at 9600")
        << QStringList{"--baud", "19200"} << uint(B9600) << uint(B19200) << false
        << QByteArray("(ignored: port at 9600 baud, module at 19200)");
    QTest::newRow("any rate, port at 19200")
        << QStringList{"--any-baud"} << uint(B19200) << uint(B9600) << true << QByteArray();
}

void TestSimProgram::answersOnlyAtItsBaud() {
    QFETCH(QStringList, arguments);
    QFETCH(uint, portSpeed);
    QFETCH(uint, moduleSpeed);
    QFETCH(bool, answered);
    QFETCH(QByteArray, note);
    QProcess sim;
    sim.start(kProgram, arguments + QStringList{"--verbose"});
    const auto match = QRegularExpression("^kt9100-sim ready on (/dev/\\S+)").match(readyLine(sim));
    QVERIFY(match.hasMatch());
    PtyClient client(match.captured(1).toStdString(), PtyClient::Mode::Raw, speed_t(portSpeed));
    QVERIFY(client.write(kAddressRead));
    QByteArray log;
    QTRY_VERIFY((log += sim.readAllStandardError()).contains("FA 25 02 00 00 01 99 FE"));

    // At the module's rate the next request is answered, right behind whatever the first got.
    QVERIFY(client.setBaud(speed_t(moduleSpeed)));
    QVERIFY(client.write(kUnwiredRead));
    const QByteArray expected = (answered ? kAddressReply : QByteArray()) + kUnwiredReply;
    QCOMPARE(client.read(expected.size()).toHex(' '), expected.toHex(' '));
    if (note.isEmpty())
        QVERIFY2(!log.contains("ignored"), log.constData());
    else
        QVERIFY2(log.contains(note), log.constData());
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
}

void TestSimProgram::corruptWriteOption() {
    QProcess sim;
    sim.start(kProgram, {"--corrupt-write"});
    const auto match = QRegularExpression("^kt9100-sim ready on (/dev/\\S+)").match(readyLine(sim));
    QVERIFY(match.hasMatch());
    PtyClient client(match.captured(1).toStdString());
    // Written 28 A1 B2 C3 D4 00 00 5F at channel 1, position 1; stored with D5.
    QVERIFY(client.write(QByteArray::fromHex("01220C010128A1B2C3D400005F8F68")));
    QCOMPARE(client.read(14).toHex(' '),
             QByteArray::fromHex("01220C28A1B2C3D500005F01BAE9").toHex(' '));
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
}

void TestSimProgram::badOptions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("address 0") << QStringList{"--address", "0"};
    QTest::newRow("address 250") << QStringList{"--address", "250"};
    QTest::newRow("11 channels") << QStringList{"--channels", "11"};
    QTest::newRow("161 sensors") << QStringList{"--sensors", "161"};
    QTest::newRow("negative delay") << QStringList{"--delay", "-1"};
    QTest::newRow("baud not a number") << QStringList{"--baud", "fast"};
    QTest::newRow("unknown option") << QStringList{"--bogus"};
    QTest::newRow("any-baud with a value") << QStringList{"--any-baud=1"};
    QTest::newRow("stray argument") << QStringList{"extra"};
}

void TestSimProgram::badOptions() {
    QFETCH(QStringList, arguments);
    QProcess sim;
    sim.start(kProgram, arguments);
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitCode(), 2);
    QCOMPARE(sim.readAllStandardOutput(), QByteArray());
    QVERIFY(sim.readAllStandardError().contains("usage: kt9100-sim"));
}

QTEST_GUILESS_MAIN(TestSimProgram)
#include "tst_sim_program.moc"
