// The serial port over a real pseudo-terminal: opening, exclusivity, the
// permission message, discarding, and a line that goes away.
#include "Pty.h"
#include "Wait.h"

#include "link/PortNames.h"
#include "link/SerialPort.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

// Drives SerialPort against one end of a pseudo-terminal while the test writes, reads or hangs up
// at the other, so no serial hardware is needed. What another process or a user without rights
// would meet is set up with helper programs, whose output and exit code tell how far they got.
// Arrivals and losses reach the spies through the event loop, so the tests wait for them before
// looking at the port.
class TestSerialPort : public QObject {
    Q_OBJECT

    static void openOn(SerialPort& s, const Pty& pty) {
        // QVERIFY2 returns from this helper only: a failed opening is recorded, but the calling
        // test goes on with a port that is not open.
        QVERIFY2(s.open(pty.device(), 9600) == Port::Opening::Open, qPrintable(s.lastError()));
    }

  private slots:
    // A refused rate must leave the port at the rate it had. For a port never opened or set that
    // is 9600, so -5 gives false and 9600 is still read back.
    void ratesOfZeroOrLessAreRefused_data() {
        QTest::addColumn<int>("baud");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("inUse");
        QTest::newRow("2400") << 2400 << true << 2400;
        QTest::newRow("zero") << 0 << false << 9600;
        QTest::newRow("negative") << -5 << false << 9600;
    }
    void ratesOfZeroOrLessAreRefused() {
        QFETCH(int, baud);
        QFETCH(bool, ok);
        QFETCH(int, inUse);
        SerialPort s;
        QCOMPARE(s.setBaudRate(baud), ok);
        QCOMPARE(s.baudRate(), inUse);
    }

    void portNamesFollowTheEnvironment() {
        qputenv("KT9100_COM9", "/dev/ttyUSB0");
        QCOMPARE(deviceForPort(9), QStringLiteral("/dev/ttyUSB0"));
        // Without the variable the port number counts down by one to the system's name: port 9 is
        // /dev/ttyS8.
        qunsetenv("KT9100_COM9");
        QCOMPARE(deviceForPort(9), QStringLiteral("/dev/ttyS8"));
    }

    void openFailureSaysWhy() {
        SerialPort s;
        QCOMPARE(s.open(QStringLiteral("/dev/kt9100-no-such-device"), 9600), Port::Opening::Failed);
        QVERIFY(!s.isOpen());
        QVERIFY(!s.lastError().isEmpty());
    }

    void openingIsExclusive() {
        Pty pty;
        SerialPort first, second;
        openOn(first, pty);
        QCOMPARE(second.open(pty.device(), 9600), Port::Opening::Failed);
        QVERIFY(first.isOpen());
        // Qt calls a busy port a permission error too; it is not one.
        QVERIFY2(!second.lastError().contains(QStringLiteral("dialout")),
                 qPrintable(second.lastError()));
    }

    void aPortHeldByAnotherProgramIsNoPermissionProblem() {
        Pty pty;
        QProcess holder;
        holder.start(QStringLiteral(PORT_HOLDER), {pty.device()});
        // Waiting for the helper's line makes sure it has the port before this process tries; an
        // earlier attempt could win the race.
        QVERIFY(holder.waitForStarted() && holder.waitForReadyRead(5000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
        SerialPort s;
        QCOMPARE(s.open(pty.device(), 9600), Port::Opening::Failed);
        QVERIFY2(!s.lastError().contains(QStringLiteral("dialout")), qPrintable(s.lastError()));
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(5000));
    }

    void aDeviceTheUserMayNotUseSaysHowToGetIt() {
        // Mode 0 keeps out the pty's owner; as root the helper becomes nobody.
        Pty pty;
        QCOMPARE(::chmod(QFile::encodeName(pty.device()).constData(), 0), 0);
        QProcess open;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The helper gets no arguments: the device reaches it through this variable.
        env.insert(QStringLiteral("KT9100_COM4"), pty.device());
        open.setProcessEnvironment(env);
        open.start(QStringLiteral(OPEN_PORT_UNPRIVILEGED));
        QVERIFY(open.waitForFinished(10000));
        // 77 means the helper could not shed its rights, so the test is skipped. This has to be
        // looked at before the exit code is compared with 1, the expected failure to open.
        if (open.exitCode() == 77) QSKIP("cannot run as a user without special rights");
        const QString text = QString::fromUtf8(open.readAllStandardOutput());
        QCOMPARE(open.exitCode(), 1);
        QVERIFY2(text.contains(pty.device()), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("权限")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("sudo adduser $USER dialout")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("重新登录")), qPrintable(text));
    }

    void bytesWaitingBeforeOpeningAreDropped() {
        Pty pty;
        // Written while no port is open: were these bytes kept, the last comparison would see
        // DEADBEEF55 instead of 55.
        QVERIFY(pty.write(QByteArray::fromHex("DEADBEEF")));
        SerialPort s;
        openOn(s, pty);
        QSignalSpy ready(&s, &Port::readyRead);
        pty.write(QByteArray::fromHex("55"));
        QTRY_VERIFY(!ready.isEmpty());
        QCOMPARE(s.readAll(), QByteArray::fromHex("55"));
    }

    void clearingInputDropsWhatCame() {
        Pty pty;
        SerialPort s;
        openOn(s, pty);
        QSignalSpy ready(&s, &Port::readyRead);
        pty.write(QByteArray(10, 'x'));
        // Clearing must find bytes already received; without this wait an empty read could just
        // mean that nothing had come yet.
        QTRY_VERIFY(!ready.isEmpty());
        s.clearInput();
        QCOMPARE(s.readAll(), QByteArray());
    }

    void writesGoOutWhole() {
        Pty pty;
        SerialPort s;
        openOn(s, pty);
        QVERIFY(s.write(QByteArray::fromHex("FA250200000199FE")));
        QCOMPARE(pty.read(8), QByteArray::fromHex("FA250200000199FE"));
        s.close();
        QVERIFY(!s.write(QByteArray::fromHex("01")));
    }

    void hangUpClosesThePortAndReportsOnce() {
        auto* pty = new Pty;
        SerialPort s;
        openOn(s, *pty);
        QSignalSpy lost(&s, &Port::lost);
        pty->hangUp();
        QTRY_VERIFY(!s.isOpen());
        // The port is closed by now; the extra time lets a second lost signal arrive, which would
        // make the count 2.
        waitMs(200);
        QCOMPARE(lost.size(), 1);
        // The real cause, not a stale system error text.
        QCOMPARE(lost[0][0].toString(), QStringLiteral("设备已从系统中移除"));
        delete pty;
    }
};

QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serialport.moc"
