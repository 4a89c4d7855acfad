// The serial control over a real pseudo-terminal: opening, the receive
// threshold and its event, discarding, and a line that goes away.
#include "Pty.h"

#include "link/SerialControl.h"
#include "link/WaitMs.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

// Tries SerialControl against a pseudo-terminal whose far end the test plays itself. openOn points
// port 4 at the terminal through an environment variable and opens it; the test then writes bytes
// and lets the event loop run, by QTRY_COMPARE or WaitMs, until the buffer count, OnComm or
// portLost shows the effect. Nothing arrives without that loop, so a count read straight after a
// write proves nothing. Other cases need no line and check only settings, port names and refusals,
// and two use helper processes where a second program or a user without rights is needed.
class TestSerialControl : public QObject {
    Q_OBJECT

    static void openOn(SerialControl& s, const Pty& pty) {
        // The variable belongs to the whole process and stays set, so each test that opens port 4
        // has to point it at its own terminal first.
        qputenv("KT9100_COM4", pty.device().toLocal8Bit());
        QVERIFY(s.setCommPort(4));
        QVERIFY(s.setSettings(QStringLiteral("9600,N,8,1")));
        QVERIFY2(s.setPortOpen(true), qPrintable(s.lastError()));
    }

  private slots:
    void settingsText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("baud");
        QTest::newRow("9600") << "9600,N,8,1" << true << 9600;
        QTest::newRow("2400") << "2400,N,8,1" << true << 2400;
        // Refused texts expect 9600, the rate a new control starts with: a refusal must leave the
        // rate as it was. 0 and -5 are numbers, yet no rates.
        QTest::newRow("zero baud") << "0,N,8,1" << false << 9600;
        QTest::newRow("negative baud") << "-5,N,8,1" << false << 9600;
        QTest::newRow("even parity") << "9600,E,8,1" << false << 9600;
        QTest::newRow("garbage") << "fast" << false << 9600;
    }
    void settingsText() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, baud);
        SerialControl s;
        QCOMPARE(s.setSettings(text), ok);
        QCOMPARE(s.baudRate(), baud);
    }

    void portNumberBelowOneIsRefused() {
        SerialControl s;
        QVERIFY(s.setCommPort(3));
        QVERIFY(!s.setCommPort(0));
        QVERIFY(!s.setCommPort(-2));
        QCOMPARE(s.commPort(), 3);
    }

    void portNamesFollowTheEnvironment() {
        qputenv("KT9100_COM9", "/dev/ttyUSB0");
        SerialControl s;
        s.setCommPort(9);
        QCOMPARE(s.deviceName(), QStringLiteral("/dev/ttyUSB0"));
        // The control was given port 9 only once, yet its name changes now, so the name is worked
        // out at each call. Without the variable COM9 falls back to ttyS8, one less than its
        // number.
        qunsetenv("KT9100_COM9");
        QCOMPARE(s.deviceName(), QStringLiteral("/dev/ttyS8"));
    }

    void openFailureSaysWhy() {
        qputenv("KT9100_COM4", "/dev/kt9100-no-such-device");
        SerialControl s;
        s.setCommPort(4);
        QVERIFY(!s.setPortOpen(true));
        QVERIFY(!s.portOpen());
        QVERIFY(!s.lastError().isEmpty());
    }

    void openingIsExclusive() {
        Pty pty;
        SerialControl first, second;
        openOn(first, pty);
        // openOn cannot be used for the second control, because it demands that opening succeeds.
        qputenv("KT9100_COM4", pty.device().toLocal8Bit());
        second.setCommPort(4);
        QVERIFY(!second.setPortOpen(true));
        QVERIFY(first.portOpen());
        // Qt calls a busy port a permission error too; it is not one.
        QVERIFY2(!second.lastError().contains(QStringLiteral("dialout")),
                 qPrintable(second.lastError()));
    }

    void aPortHeldByAnotherProgramIsNoPermissionProblem() {
        Pty pty;
        QProcess holder;
        // The helper prints "held" once it has the device. Waiting for that line keeps the test
        // from trying the port before it is taken.
        holder.start(QStringLiteral(PORT_HOLDER), {pty.device()});
        QVERIFY(holder.waitForStarted() && holder.waitForReadyRead(5000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
        qputenv("KT9100_COM4", pty.device().toLocal8Bit());
        SerialControl s;
        s.setCommPort(4);
        QVERIFY(!s.setPortOpen(true));
        QVERIFY2(!s.lastError().contains(QStringLiteral("dialout")), qPrintable(s.lastError()));
        // The helper ends when its input is closed. Destroying a QProcess that still runs would
        // kill it instead.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(5000));
    }

    void aDeviceTheUserMayNotUseSaysHowToGetIt() {
        // Mode 0 keeps out the pty's owner; as root the helper becomes nobody.
        Pty pty;
        QCOMPARE(::chmod(QFile::encodeName(pty.device()).constData(), 0), 0);
        QProcess open;
        // The port is named in the child's environment only; this process keeps its own.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KT9100_COM4"), pty.device());
        open.setProcessEnvironment(env);
        open.start(QStringLiteral(OPEN_PORT_UNPRIVILEGED));
        QVERIFY(open.waitForFinished(10000));
        // 77 is the helper's exit code when it cannot run without special rights, so it is sorted
        // out before 1, the refused open, is demanded.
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
        // Written before the port is open, so the bytes already wait in the terminal. Had opening
        // kept them, the count below would be 4 and the later read would start with DE.
        QVERIFY(pty.write(QByteArray::fromHex("DEADBEEF")));
        SerialControl s;
        openOn(s, pty);
        QCOMPARE(s.inBufferCount(), 0);
        pty.write(QByteArray::fromHex("55"));
        QTRY_COMPARE(s.inBufferCount(), 1);
        QCOMPARE(s.input(), QByteArray::fromHex("55"));
    }

    void receiveEventAtTheThreshold() {
        Pty pty;
        SerialControl s;
        openOn(s, pty);
        QList<int> waitingAtEvent;
        connect(&s, &SerialControl::OnComm, this, [&] {
            QCOMPARE(s.commEvent(), int(SerialControl::EventReceive));
            waitingAtEvent << s.inBufferCount();
        });
        s.setRThreshold(6);
        pty.write(QByteArray::fromHex("0102030405"));
        QTRY_COMPARE(s.inBufferCount(), 5);
        // An event could still follow in a later turn of the loop, so its absence counts only
        // after a short wait.
        WaitMs(20);
        QVERIFY(waitingAtEvent.isEmpty());
        // The sixth byte reaches the threshold: one event, with all six bytes still waiting.
        pty.write(QByteArray::fromHex("06"));
        QTRY_COMPARE(waitingAtEvent.size(), 1);
        QCOMPARE(waitingAtEvent[0], 6);
    }

    void thresholdZeroRaisesNoEvent() {
        Pty pty;
        SerialControl s;
        openOn(s, pty);
        QSignalSpy events(&s, &SerialControl::OnComm);
        // Zero switches the receive event off but not the receiving: the 20 bytes are still
        // counted.
        s.setRThreshold(0);
        pty.write(QByteArray(20, 'x'));
        QTRY_COMPARE(s.inBufferCount(), 20);
        WaitMs(20);
        QCOMPARE(events.size(), 0);
    }

    void inputTakesUpToInputLen() {
        Pty pty;
        SerialControl s;
        openOn(s, pty);
        pty.write(QByteArray::fromHex("0102030405"));
        QTRY_COMPARE(s.inBufferCount(), 5);
        // Three of the five bytes are taken and two stay in the buffer. A length of 0 then takes
        // all that is left.
        s.setInputLen(3);
        QCOMPARE(s.input(), QByteArray::fromHex("010203"));
        s.setInputLen(0);
        QCOMPARE(s.input(), QByteArray::fromHex("0405"));
    }

    void settingInBufferCountToZeroDiscards() {
        Pty pty;
        SerialControl s;
        openOn(s, pty);
        pty.write(QByteArray(10, 'x'));
        QTRY_COMPARE(s.inBufferCount(), 10);
        s.setInBufferCount(0);
        QCOMPARE(s.inBufferCount(), 0);
        QCOMPARE(s.input(), QByteArray());
    }

    void bytesArrivingDuringTheHandlersWaitStillRaiseAnEvent() {
        // The handler waits with events running; bytes that come meanwhile
        // get no readyRead of their own, yet must not be lost.
        Pty pty;
        SerialControl s;
        openOn(s, pty);
        s.setRThreshold(1);
        QList<QByteArray> got;
        connect(&s, &SerialControl::OnComm, this, [&] {
            got << s.input();
            // Only the first call writes, or each event would cause the next one without end.
            // WaitMs runs the event loop inside the handler, so BB arrives before the first OnComm
            // has returned.
            if (got.size() == 1) {
                pty.write(QByteArray::fromHex("BB"));
                WaitMs(100);
            }
        });
        pty.write(QByteArray::fromHex("AA"));
        QTRY_COMPARE(got.size(), 2);
        QCOMPARE(got[0], QByteArray::fromHex("AA"));
        QCOMPARE(got[1], QByteArray::fromHex("BB"));
    }

    void bytesLeftWaitingDoNotRepeatTheEvent() {
        Pty pty;
        SerialControl s;
        openOn(s, pty);
        s.setRThreshold(2);
        QSignalSpy events(&s, &SerialControl::OnComm);
        pty.write(QByteArray::fromHex("0102"));
        QTRY_COMPARE(events.size(), 1);
        WaitMs(50);
        QCOMPARE(events.size(), 1); // nobody read them: no new bytes, no new event
        // One new byte is fewer than the threshold of 2, but three are now waiting: the total
        // counts, checked when something new arrives.
        pty.write(QByteArray::fromHex("03"));
        QTRY_COMPARE(events.size(), 2);
    }

    void sendEventIsAnotherKind() {
        Pty pty;
        SerialControl s;
        openOn(s, pty);
        QList<int> kinds;
        // OnComm serves sending and receiving alike; a handler has to ask commEvent which of them
        // it was.
        connect(&s, &SerialControl::OnComm, this, [&] { kinds << s.commEvent(); });
        s.setSThreshold(1);
        s.output(QByteArray::fromHex("0102"));
        QTRY_VERIFY(!kinds.isEmpty());
        QCOMPARE(kinds[0], int(SerialControl::EventSend));
    }

    void hangUpClosesThePortAndReportsOnce() {
        auto* pty = new Pty;
        SerialControl s;
        openOn(s, *pty);
        QSignalSpy lost(&s, &SerialControl::portLost);
        pty->hangUp();
        QTRY_VERIFY(!s.portOpen());
        // Leaves time for a second report, so that the count of 1 means once and not merely "one
        // so far".
        WaitMs(200);
        QCOMPARE(lost.size(), 1);
        // The real cause, not a stale system error text.
        QCOMPARE(lost[0][0].toString(), QStringLiteral("设备已从系统中移除"));
        delete pty;
    }
};

QTEST_GUILESS_MAIN(TestSerialControl)
#include "tst_serialcontrol.moc"
