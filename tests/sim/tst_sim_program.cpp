// The kt9100-sim program as a script or test starts it: its ready line, its link to the device,
// its options, its device vanishing and coming back on signals, and its ending on a signal or
// with its parent. Expected CRC bytes are the protocol's worked examples or come from an
// independent CRC-16/MODBUS tool.
#include "PtyClient.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// KT9100_SIM_EXECUTABLE must expand to a string literal, since QStringLiteral takes nothing else.
// The path goes to QProcess as the program itself and not through a shell, so blanks in it do no
// harm.
const QString kProgram = QStringLiteral(KT9100_SIM_EXECUTABLE);
// Sent to station FA, which the module answers under its own address: the reply begins with 01 and
// carries 01 again as its first data byte. Tests that change the address see both bytes change.
const QByteArray kAddressRead = QByteArray::fromHex("FA250200000199FE");
const QByteArray kAddressReply = QByteArray::fromHex("0125020100B29C");
// Channel 5 is not in use by default: its reply does not drift.
const QByteArray kUnwiredRead = QByteArray::fromHex("0103050100029507");
// Nine bytes: address, function, byte count 04, two registers of BAD2 and the CRC. With no drift,
// the whole reply can be compared byte for byte.
const QByteArray kUnwiredReply = QByteArray::fromHex("010304BAD2BAD28C2F");

// Waits for the one line the program prints when it is ready and returns it.
QString readyLine(QProcess& process) {
    // qWaitFor keeps the event loop running while it waits, which lets QProcess take in output.
    // After 10 s without a full line the result is an empty string, which fails the callers'
    // patterns and checks. Later lines stay buffered in the process for the next call.
    if (!QTest::qWaitFor([&process] { return process.canReadLine(); }, 10000)) return {};
    return QString::fromLocal8Bit(process.readLine());
}

// Ended, or a zombie that no one has reaped yet.
bool processEnded(qint64 pid) {
    // The entry under /proc is gone once the process has been reaped, so a failed open counts as
    // ended.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    // The stat text has the form "4242 (kt9100-sim) S 1 ...". The name in brackets may itself hold
    // a ')', so the last one is taken, and the state letter stands two characters behind it. With
    // no bracket found the result is false, and a polling caller tries again.
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) == "Z";
}

} // namespace

// Every test starts its own simulator, so no module state passes from one test to the next. Qt
// Test calls a slot ending in _data first and then runs the slot of the same name once for each
// row. A failed check returns from the test at once; the QProcess destructor then kills the child.
// Where there is a temporary directory it is declared ahead of the process, so it is removed after
// the process has gone.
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

    void replyOptions_data();
    void replyOptions();
    void byteGapOption();
    void vanishesAndComesBackOnSignals();
    void tcpReadyLineAndDrop();
    void badOptionsNameTheProblem_data();
    void badOptionsNameTheProblem();
    void everyOptionIsInTheManual();
};

void TestSimProgram::readyLineWithoutLink() {
    QProcess sim;
    sim.start(kProgram, {"--seed", "7"});
    const QString line = readyLine(sim);
    // The newline must follow the device path directly, so a "(link ...)" part would fail here.
    const auto match = QRegularExpression("^kt9100-sim ready on (/dev/\\S+)\\n$").match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    PtyClient client(match.captured(1).toStdString());
    QVERIFY(client.write(kAddressRead));
    QCOMPARE(client.read(kAddressReply.size()).toHex(' '), kAddressReply.toHex(' '));
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
    // readyLine has already taken the first line, so whatever is left in the buffer would be a
    // second one.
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
    // The link must lead to the very device that the ready line names, since scripts may use
    // either.
    QCOMPARE(QFileInfo(link).symLinkTarget(), match.captured(1));

    PtyClient client(link.toStdString());
    QVERIFY(client.write(kAddressRead));
    // With --address 7 both the station byte and the first data byte are 07, though the request
    // still goes to FA.
    QCOMPARE(client.read(7).toHex(' '), QByteArray("07 25 02 07 00 39 3c"));
    QByteArray log;
    // Reading stderr empties its buffer and the log may come in pieces, so each try appends to
    // what is already there. The reply is awaited first; by then the request must be in the log
    // too. The log prints hex in capitals, unlike toHex.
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
    // The link has to exist before the signal is sent; otherwise the last check would also pass
    // for a program that never made one.
    QVERIFY(QFileInfo(link).isSymLink());
    ::kill(static_cast<pid_t>(sim.processId()), signal);
    QVERIFY(sim.waitForFinished(10000));
    // A process that dies of the signal's default action is reported as CrashExit. NormalExit with
    // code 0 therefore shows that the program caught the signal and ended by itself.
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
    // isSymLink looks at the link itself. QFileInfo::exists would follow it and report false for a
    // link left behind that points to a vanished device. A fresh QFileInfo is used because the
    // class caches what it has read.
    QVERIFY(!QFileInfo(link).isSymLink());
}

void TestSimProgram::replacesAStaleLink() {
    QTemporaryDir dir;
    const QString link = dir.filePath("kt9100");
    // QFile::link does not need the target to exist, so this leaves a dangling link as a killed
    // run would.
    QVERIFY(QFile::link("/dev/pts/stale-from-an-earlier-run", link));
    QProcess sim;
    sim.start(kProgram, {"--link", link});
    const QString line = readyLine(sim);
    QVERIFY2(line.startsWith("kt9100-sim ready on /dev/"), qPrintable(line));
    PtyClient client(link.toStdString());
    // Opening through the link works only if it now leads to a live device and no longer to the
    // stale path.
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
    // No ready line is awaited: the program has to give up by itself. Its exit code is 1 here,
    // while bad options give 2.
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitCode(), 1);
    QCOMPARE(sim.readAllStandardOutput(), QByteArray());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep me"));
}

// The simulator is a grandchild of the test here, so QProcess can neither report its pid nor wait
// for its end. The shell prints the pid, and processEnded watches it through /proc.
void TestSimProgram::endsWithItsParent() {
    QTemporaryDir dir;
    const QString link = dir.filePath("kt9100");
    // A shell as the parent; it tells the simulator's pid, then waits for it.
    QProcess shell;
    // The arguments after the -c script become $0 and $1, so the paths need no quoting of their
    // own. The simulator inherits the shell's stdout, which is why both the pid and the ready line
    // are read from the shell. The final wait keeps the shell alive as the parent.
    shell.start("/bin/sh", {"-c", "\"$0\" --link \"$1\" & echo $!; wait", kProgram, link});
    QVERIFY(QTest::qWaitFor([&shell] { return shell.canReadLine(); }, 10000));
    const qint64 pid = shell.readLine().trimmed().toLongLong();
    // toLongLong gives 0 for text that is not a number, and that 0 must not be taken for a pid.
    QVERIFY(pid > 0);
    // Waiting for the ready line makes sure that the simulator is fully up, with its link in
    // place, before its parent dies.
    QVERIFY(readyLine(shell).startsWith("kt9100-sim ready on"));
    shell.kill(); // SIGKILL: the shell cannot pass anything on
    QVERIFY(shell.waitForFinished(10000));
    // The orphan passes to another process, which may be slow to reap it or never do so;
    // processEnded therefore counts a zombie as ended.
    QTRY_VERIFY_WITH_TIMEOUT(processEnded(pid), 10000);
    QVERIFY(!QFileInfo(link).isSymLink()); // it ended cleanly, not killed
}

void TestSimProgram::answersOnlyAtItsBaud_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<uint>("portSpeed");   // the termios constant the client sets first
    QTest::addColumn<uint>("moduleSpeed"); // and then
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QByteArray>("note"); // in the verbose log; empty: nothing ignored
    // Without --baud the module runs at 9600. The first request, at 19200, gets no reply but is
    // logged with the reason; the second, at 9600, is answered.
    QTest::newRow("default 9600, port at 19200")
        << QStringList{} << uint(B19200) << uint(B9600) << false
        << QByteArray("FA 25 02 00 00 01 99 FE (ignored: port at 19200 baud, module at 9600)");
    QTest::newRow("19200, port at 19200")
        << QStringList{"--baud", "19200"} << uint(B19200) << uint(B19200) << true << QByteArray();
    QTest::newRow("19200, port at 9600")
        << QStringList{"--baud", "19200"} << uint(B9600) << uint(B19200) << false
        << QByteArray("(ignored: port at 9600 baud, module at 19200)");
    // With --any-baud the port speed does not matter: requests at 19200 and at 9600 are both
    // answered, and the log must not mention anything ignored.
    QTest::newRow("any rate, port at 19200")
        << QStringList{"--any-baud"} << uint(B19200) << uint(B9600) << true << QByteArray();
}

// Two different requests are sent, one at each speed, so the replies show which of them was
// answered.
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
    // The speed may change only after the program has logged the first request. Changed earlier,
    // the request could still be unread and be judged by the new speed.
    QTRY_VERIFY((log += sim.readAllStandardError()).contains("FA 25 02 00 00 01 99 FE"));

    // At the module's rate the next request is answered, right behind whatever the first got.
    QVERIFY(client.setBaud(speed_t(moduleSpeed)));
    QVERIFY(client.write(kUnwiredRead));
    // Either 7 + 9 = 16 bytes or just the 9 of the second reply. An unwanted reply to the first
    // request would come first and show up as 01 25 where 01 03 is expected.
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
    // The reply is 3 + 8 + 1 + 2 = 14 bytes: header, stored data, a 01 and the CRC. Its CRC is
    // valid for the altered data, so only comparing the data with what was written reveals the
    // change.
    QCOMPARE(client.read(14).toHex(' '),
             QByteArray::fromHex("01220C28A1B2C3D500005F01BAE9").toHex(' '));
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
}

// Values just outside a range, malformed values and arguments the program does not know. Here only
// the exit code and the usage text count; badOptionsNameTheProblem checks the exact wording.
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
    // Stdout stays empty on an error, so a script that waits there for the ready line never
    // mistakes a complaint for it.
    QCOMPARE(sim.readAllStandardOutput(), QByteArray());
    QVERIFY(sim.readAllStandardError().contains("usage: kt9100-sim"));
}

void TestSimProgram::replyOptions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("request"); // one request or several back to back
    QTest::addColumn<QByteArray>("reply");   // all that comes for them
    // Takes both frames as hex text, CRC included, and adds them as bytes.
    auto row = [](const char* name, QStringList arguments, const char* request, const char* reply) {
        QTest::newRow(name) << arguments << QByteArray::fromHex(request)
                            << QByteArray::fromHex(reply);
    };
    // The request's own 8 bytes come back first, then the 7 of the reply, 15 in all.
    row("echo", {"--echo"}, "FA250200000199FE", "FA250200000199FE0125020100B29C");
    // 13 and 14 are reply lengths in bytes: 3 of header, 8 of data and 2 of CRC make 13, and the
    // longer form has a 01 ahead of the CRC. The CRC differs accordingly.
    row("write reply 13", {"--write-reply", "13"}, "01220C010128A1B2C3D400005F8F68",
        "01220C28A1B2C3D400005F62C7");
    row("write reply 14", {"--write-reply", "14"}, "01220C010128A1B2C3D400005F8F68",
        "01220C28A1B2C3D400005F018729");
    // The number is again the length of the reply. The 6-byte form has one value byte, 05, behind
    // 0B; the 7-byte form has 03 00 behind 0A; the 8-byte form has 02 00 03 there.
    row("setting reply 6", {"--setting-reply", "6"}, "01060B0000054BED", "01060B0526EA");
    row("setting reply 7", {"--setting-reply", "7"}, "FA060A0200037E58", "01060A030039BA");
    row("setting reply 8", {"--setting-reply", "8"}, "FA060A0200037E58", "01060A0200036BD3");
    // Only the station byte is foreign: the reply starts with 07, but its data still gives address
    // 01. The CRC covers the changed byte and is valid.
    row("foreign station", {"--foreign-station", "7"}, "FA250200000199FE", "07250201003A9C");
    row("byte gap", {"--byte-gap", "20"}, "FA250200000199FE", "0125020100B29C");
    row("cut reply", {"--cut-reply", "4"}, "FA250200000199FE", "01250201");
    // A gap shorter than the reply leaves the reply whole.
    row("fragment", {"--fragment-before", "3", "--fragment-gap", "5"}, "FA250200000199FE",
        "0125020125020100B29C");
    // The last byte is inverted, 9C to 63, and the rest of the reply is unchanged.
    row("corrupt CRC", {"--corrupt-crc"}, "FA250200000199FE", "0125020100B263");
    // The modules take consecutive addresses from --address on, here 3, 4 and 5, so the last one
    // answers as 05.
    row("three modules", {"--modules", "3", "--address", "3"}, "0525020000018DF1",
        "0525020500419C");
    row("silent first module: the wildcard reaches the next",
        {"--modules", "3", "--address", "3", "--silent", "3"}, "FA250200000199FE",
        "04250204007DCC");
    // --silent may be given more than once and in any order. The three requests go to 4, 3 and 5
    // in one write; the two silent modules add nothing, and the only reply comes from 5.
    row("two silent modules",
        {"--modules", "3", "--address", "3", "--silent", "4", "--silent", "3"},
        "0425020000018C20"
        "0325020000018D97"
        "0525020000018DF1",
        "0525020500419C");
}

void TestSimProgram::replyOptions() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QProcess sim;
    sim.start(kProgram, arguments);
    const auto match =
        QRegularExpression("^kt9100-sim ready on (/dev/\\S+)\\n$").match(readyLine(sim));
    QVERIFY(match.hasMatch());
    PtyClient client(match.captured(1).toStdString());
    QVERIFY(client.write(request));
    QCOMPARE(client.read(reply.size()).toHex(' '), reply.toHex(' '));
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
}

void TestSimProgram::byteGapOption() {
    // Long enough to tell the gap from ordinary scheduling delays.
    constexpr int kGapMs = 400;
    QProcess sim;
    sim.start(kProgram, {"--byte-gap", QString::number(kGapMs), "--byte-gap-at", "2"});
    const auto match = QRegularExpression("^kt9100-sim ready on (/dev/\\S+)").match(readyLine(sim));
    QVERIFY(match.hasMatch());
    PtyClient client(match.captured(1).toStdString());
    QVERIFY(client.write(kAddressRead));
    QCOMPARE(client.read(2).toHex(' '), kAddressReply.left(2).toHex(' '));
    QElapsedTimer timer;
    timer.start();
    // Nothing may arrive during the first 300 ms of the 400 ms gap, which shows that the reply
    // really stops after its second byte.
    QCOMPARE(client.read(1, std::chrono::milliseconds(kGapMs * 3 / 4)), QByteArray());
    QCOMPARE(client.read(5).toHex(' '), kAddressReply.mid(2).toHex(' '));
    // The timer starts only once the test has read the first two bytes, a little after the gap
    // began. The measured time may thus fall short of 400 ms, and 350 ms is accepted.
    QVERIFY2(timer.elapsed() >= kGapMs - 50, qPrintable(QString::number(timer.elapsed())));
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
}

void TestSimProgram::vanishesAndComesBackOnSignals() {
    QTemporaryDir dir;
    const QString link = dir.filePath("kt9100");
    QProcess sim;
    sim.start(kProgram, {"--link", link});
    const QRegularExpression readyOn("^kt9100-sim ready on (/dev/\\S+) \\(link (.+)\\)\\n$");
    const auto first = readyOn.match(readyLine(sim));
    QVERIFY(first.hasMatch());
    const pid_t pid = static_cast<pid_t>(sim.processId());
    {
        PtyClient client(link.toStdString());
        QVERIFY(client.write(QByteArray::fromHex("01060B0000054BED"))); // the module moves to 5
        // The reply to the address change still comes from address 1; the new address shows in the
        // last request of this test.
        QCOMPARE(client.read(8).toHex(' '), QByteArray::fromHex("01060B0500055BEC").toHex(' '));

        ::kill(pid, SIGUSR1);
        // The program reports the loss on stdout as well, so readyLine can fetch this line
        // although it is not a ready line.
        QCOMPARE(readyLine(sim), "kt9100-sim gone from " + first.captured(1) + "\n");
        // The client still holds the old device open and must see the hang-up there, as with an
        // adapter that is pulled out.
        QVERIFY(client.hangsUp());
        QVERIFY(!QFileInfo(link).isSymLink());
    }

    ::kill(pid, SIGUSR2);
    // The device may come back under another path, so the new one is taken from this second ready
    // line and not compared with the first. The link keeps its name and must point to the new
    // device.
    const auto again = readyOn.match(readyLine(sim));
    QVERIFY(again.hasMatch());
    QCOMPARE(again.captured(2), link);
    QCOMPARE(QFileInfo(link).symLinkTarget(), again.captured(1));
    PtyClient client(link.toStdString());
    QVERIFY(client.isOpen());
    QVERIFY(client.write(kAddressRead));
    // FA is now answered by address 5: the setting made before the device vanished has outlived
    // the change of device.
    QCOMPARE(client.read(7).toHex(' '), QByteArray::fromHex("0525020500419C").toHex(' '));

    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitCode(), 0);
    QVERIFY(!QFileInfo(link).isSymLink());
}

void TestSimProgram::tcpReadyLineAndDrop() {
    QProcess sim;
    // Port 0 lets the system choose a free port, so parallel runs do not collide. The ready line
    // is the only place to learn which one it is.
    sim.start(kProgram, {"--tcp", "0"});
    const QString line = readyLine(sim);
    const auto match =
        QRegularExpression("^kt9100-sim ready on tcp://127\\.0\\.0\\.1:(\\d+)\\n$").match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    const quint16 port = match.captured(1).toUShort();
    // toUShort gives 0 for a number past 65535, so this check also catches a port that is out of
    // range.
    QVERIFY(port != 0);

    QTcpSocket socket;
    QSignalSpy disconnected(&socket, &QTcpSocket::disconnected);
    socket.connectToHost("127.0.0.1", port);
    QVERIFY(socket.waitForConnected(5000));
    socket.write(kUnwiredRead);
    QByteArray reply;
    // TCP keeps no frame borders, so a reply may arrive in pieces and is collected up to its full
    // length. If 5 s pass without data the loop ends, and the comparison shows what did arrive.
    while (reply.size() < kUnwiredReply.size() && socket.waitForReadyRead(5000))
        reply += socket.readAll();
    QCOMPARE(reply.toHex(' '), kUnwiredReply.toHex(' '));

    ::kill(static_cast<pid_t>(sim.processId()), SIGUSR1); // drops the client
    // QTRY_COMPARE runs the event loop, which the socket needs to notice the closed connection and
    // emit its signal.
    QTRY_COMPARE(disconnected.count(), 1);
    QTcpSocket again;
    // The same port must take a new client without a SIGUSR2 in between: over TCP, SIGUSR1 drops
    // the connection but not the listener.
    again.connectToHost("127.0.0.1", port);
    QVERIFY(again.waitForConnected(5000));
    again.write(kAddressRead);
    reply.clear();
    while (reply.size() < kAddressReply.size() && again.waitForReadyRead(5000))
        reply += again.readAll();
    QCOMPARE(reply.toHex(' '), kAddressReply.toHex(' '));
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitCode(), 0);
}

void TestSimProgram::badOptionsNameTheProblem_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("complaint"); // the first line on stderr
    QTest::newRow("write reply 12") << QStringList{"--write-reply", "12"}
                                    << QByteArray("kt9100-sim: bad value '12' for --write-reply");
    QTest::newRow("setting reply 9") << QStringList{"--setting-reply", "9"}
                                     << QByteArray("kt9100-sim: bad value '9' for --setting-reply");
    QTest::newRow("byte gap not a number")
        << QStringList{"--byte-gap", "soon"}
        << QByteArray("kt9100-sim: bad value 'soon' for --byte-gap");
    QTest::newRow("byte gap of 0")
        << QStringList{"--byte-gap", "0"} << QByteArray("kt9100-sim: bad value '0' for --byte-gap");
    QTest::newRow("byte gap at, no gap")
        << QStringList{"--byte-gap-at", "3"}
        << QByteArray("kt9100-sim: --byte-gap-at needs --byte-gap");
    QTest::newRow("foreign station 256")
        << QStringList{"--foreign-station", "256"}
        << QByteArray("kt9100-sim: bad value '256' for --foreign-station");
    QTest::newRow("no module") << QStringList{"--modules", "0"}
                               << QByteArray("kt9100-sim: bad value '0' for --modules");
    // Three modules from 246 would take 246, 247 and 248, one past the limit. Both values are
    // allowed on their own, so the complaint names the two together.
    QTest::newRow("modules past 247")
        << QStringList{"--address", "246", "--modules", "3"}
        << QByteArray("kt9100-sim: --modules 3 from address 246 goes past address 247");
    // Two modules from the default address 1 occupy 1 and 2, so there is no module 3 to silence.
    QTest::newRow("silent, not on the bus")
        << QStringList{"--silent", "3", "--modules", "2"}
        << QByteArray("kt9100-sim: --silent 3 is not an address of 1..2");
    QTest::newRow("tcp port 65536")
        << QStringList{"--tcp", "65536"} << QByteArray("kt9100-sim: bad value '65536' for --tcp");
    QTest::newRow("tcp with a link")
        << QStringList{"--tcp", "0", "--link", "kt9100"}
        << QByteArray("kt9100-sim: --link needs a pseudo-terminal, not --tcp");
    // A switch given a value is reported with the whole argument, unlike a bad value, where the
    // value and the option are named separately.
    QTest::newRow("echo with a value")
        << QStringList{"--echo=yes"} << QByteArray("kt9100-sim: bad option '--echo=yes'");
    QTest::newRow("unknown option")
        << QStringList{"--vanish"} << QByteArray("kt9100-sim: bad option '--vanish'");
    QTest::newRow("value missing")
        << QStringList{"--byte-gap"} << QByteArray("kt9100-sim: --byte-gap needs a value");
}

void TestSimProgram::badOptionsNameTheProblem() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, complaint);
    QProcess sim;
    sim.start(kProgram, arguments);
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 2);
    QCOMPARE(sim.readAllStandardOutput(), QByteArray());
    const QByteArray error = sim.readAllStandardError();
    QCOMPARE(error.left(error.indexOf('\n')), complaint);
    // The leading newline demands that the usage text starts on a line of its own, behind the
    // complaint.
    QVERIFY(error.contains("\nusage: kt9100-sim"));
}

void TestSimProgram::everyOptionIsInTheManual() {
    QProcess sim;
    sim.start(kProgram, {"--help"});
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(sim.readAllStandardOutput());
    QFile manual(QStringLiteral(KT9100_SIM_MANUAL));
    QVERIFY(manual.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(manual.readAll());
    QStringList options;
    // An option counts when its help line starts with exactly two blanks and two hyphens.
    // MultilineOption lets ^ match at the start of each line and not just at the start of the
    // text.
    for (const auto& match :
         QRegularExpression("^  --([a-z-]+)", QRegularExpression::MultilineOption)
             .globalMatch(help))
        options << match.captured(1);
    // If the layout of the help changed, the pattern could find few options or none, and the loop
    // below would pass without checking them. Raising the number as options are added keeps this
    // guard tight.
    QVERIFY2(options.size() >= 21, qPrintable(options.join(' ')));
    for (const QString& option : options) {
        // The manual is roff source, where a literal minus is written \-, so byte-gap is looked up
        // as \-\-byte\-gap.
        const QString roff = "\\-\\-" + QString(option).replace('-', "\\-");
        // The option must open a .B or .BI line, as an entry of its own does; a mention in running
        // text is not enough. The backslashes in the name are escaped because they have a meaning
        // of their own in a pattern.
        QVERIFY2(page.contains(
                     QRegularExpression("^\\.B[I]? " + QRegularExpression::escape(roff) + "\\b",
                                        QRegularExpression::MultilineOption)),
                 qPrintable(option));
    }
    for (const char* signal : {"SIGUSR1", "SIGUSR2"}) {
        QVERIFY(help.contains(signal));
        QVERIFY(page.contains(signal));
    }
}

// The guiless main provides a QCoreApplication, whose event loop QProcess and the sockets rely on,
// and needs no display. The moc file is included below because the Q_OBJECT class is defined in
// this source and not in a header.
QTEST_GUILESS_MAIN(TestSimProgram)
#include "tst_sim_program.moc"
