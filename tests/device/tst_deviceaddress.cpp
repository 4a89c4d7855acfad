// Device address and baud code, end to end: the real window offscreen on an
// in-process line whose clock the test moves on, the simulator's module on
// the other end.
#include "FakeWindow.h"
#include "WindowTest.h"

#include "link/TrafficLog.h"

#include "core/Requests.h"
#include "ui/Dialogs.h"

#include <QPlainTextEdit>
#include <QPushButton>

using namespace WindowTest;

namespace {

using Pieces = QList<FakePort::Piece>;

} // namespace

// Every test builds its own FakeWindow, so window, line and module start afresh. What outlives a
// test is the record and the queue of answers in Dialogs, which is why cleanup empties the record
// after each one.
class TestDeviceAddress : public QObject {
    Q_OBJECT

    static sim::ModuleConfig at(std::uint8_t address) {
        sim::ModuleConfig c;
        c.address = address;
        return c;
    }

  private slots:
    // Has to come before the first window: a real modal box would wait for a click that nobody
    // makes in an offscreen run.
    void initTestCase() { Dialogs::interceptForTests(); }
    // Taking the record also clears it, so a count of shown dialogs in the next test starts from
    // zero.
    void cleanup() { Dialogs::takeShown(); }

    // The module sits at 5 while the settings text, whose first field is the address, says 1.
    // Whatever shows 5 afterwards can therefore have come only from the reply.
    void readCopiesTheAddressIntoTheFourBoxes() {
        FakeWindow f("1,1,40,1\r\n", at(5));
        frmMain& w = *f.window;
        // This box and the next get values of their own, 7 and 8, so that a read which wrongly
        // overwrote them would be noticed below.
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSearchAdd"))
            ->setText(QStringLiteral("7"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtInputAddid"))
            ->setText(QStringLiteral("8"));
        f.module.answerDelay = std::chrono::milliseconds(100);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        QCOMPARE(state(w), waitingText());
        QCOMPARE(frontLamp(w), QStringLiteral("imgConnected"));
        // The reply comes after its 100 ms, and is taken the moment it does.
        f.run(99);
        QCOMPARE(text(w, QStringLiteral("txtCurrentAdd")), QStringLiteral("0"));
        QCOMPARE(state(w), waitingText());
        f.run(1);
        QCOMPARE(text(w, QStringLiteral("txtCurrentAdd")), QStringLiteral("5"));
        // The request starts with FA, not with the 1 from the settings. The module at 5 answers it
        // all the same and puts its own address first in the reply.
        QCOMPARE(f.requests(), QList<QByteArray>{QByteArray::fromHex("FA250200000199FE")});
        QCOMPARE(text(w, QStringLiteral("txtCommand")), QStringLiteral("FA 25 02 00 00 01 99 FE "));
        // The reply's data bytes are 05 00, so the address is the first of the two; 41 9C is the
        // CRC.
        QCOMPARE(state(w), QStringLiteral(" 05 25 02 05 00 41 9C"));
        for (const char* b : {"txtStationID", "txtObjStationID", "txtSta"})
            QCOMPARE(text(w, QString::fromLatin1(b)), QStringLiteral("5"));
        QCOMPARE(text(w, QStringLiteral("txtSearchAdd")), QStringLiteral("7"));
        QCOMPARE(text(w, QStringLiteral("txtInputAddid")), QStringLiteral("8"));
        QCOMPARE(text(w, QStringLiteral("txtDoADDress")), QStringLiteral("1"));
        // A read fills boxes but leaves the loaded settings alone, so the address there is still
        // the 1 the window started with.
        QCOMPARE(w.moduleSettings().DeviceAddress, qint16(1));
        QCOMPARE(frontLamp(w), QStringLiteral("imgConnected"));
    }

    void exceptionReplyChangesNoBox() {
        FakeWindow f("1,1,40,1\r\n", at(5));
        frmMain& w = *f.window;
        f.module.faults.exception = 0x01;
        // Two bytes before the exception reply: seven, as long as a whole
        // one. They can begin no reply, and go to the monitor as such.
        f.module.faults.strayBefore = {0x00, 0x00};
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        QVERIFY(f.runUntil([&] { return state(w) != waitingText(); }, 5000));
        // In the exception reply the function byte is 25 with its top bit set, A5, and the next
        // byte is the exception code 01. The note goes on a second line below the bytes.
        QCOMPARE(state(w), QStringLiteral(" 05 A5 01 DB 51\n异常应答 01：非法功能，未采用"));
        TrafficLog* log = w.engine()->traffic();
        // The stray pair has a row of its own, ahead of the reply's row. Cutting the input at
        // seven bytes would have merged the two.
        QCOMPARE(log->data(log->index(1, TrafficLog::ColBytes)).toString(),
                 QStringLiteral("00 00"));
        QCOMPARE(log->data(log->index(2, TrafficLog::ColBytes)).toString(),
                 QStringLiteral("05 A5 01 DB 51"));
        QCOMPARE(text(w, QStringLiteral("txtCurrentAdd")), QStringLiteral("0"));
        QCOMPARE(text(w, QStringLiteral("txtStationID")), QStringLiteral("1"));
    }

    void noAnswerLeavesTheWaitingText() {
        FakeWindow f;
        frmMain& w = *f.window;
        f.module.faults.silent = true;
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        // The request goes out within the click itself, before the clock has moved.
        QCOMPARE(f.requests().size(), 1);
        // Up to a moment before its time-out: 3 s and 8 + 7 bytes at 9600.
        f.run(3015);
        // With ten bits to a byte, 15 bytes at 9600 baud take about 15.6 ms, so 3015 ms ends just
        // short of the limit.
        QCOMPARE(state(w), waitingText());
        // A later request answered shows the wait did not hang anything.
        f.module.faults = {};
        // Pressed while the first wait is still on, with the module's faults cleared so that it
        // answers again.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        QVERIFY(f.runUntil(
            [&] { return text(w, QStringLiteral("txtCurrentAdd")) == QStringLiteral("1"); }, 5000));
    }

    void changeMovesTheModuleToItsNewAddress_data() {
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QByteArray>("frame");
        // In the frame 01 is the old address, 06 the function, 0B00 the register, 0005 the new
        // address, and the last two bytes are the CRC.
        QTest::newRow("5") << "5" << QByteArray::fromHex("01060B0000054BED");
        // The fraction is cut off, not rounded: 5.7 gives the same frame as 5, where rounding
        // would have given 6.
        QTest::newRow("5.7 is sent as 5") << "5.7" << QByteArray::fromHex("01060B0000054BED");
    }
    void changeMovesTheModuleToItsNewAddress() {
        QFETCH(QString, newText);
        QFETCH(QByteArray, frame);
        FakeWindow f;
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSetID(%1)").arg(0))
            ->setText(QStringLiteral("1"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSetID(%1)").arg(1))->setText(newText);
        // Asked before it goes; followed once the module has confirmed it.
        Dialogs::setNextAnswer(QMessageBox::Yes);
        // Answers are used up in the order they were queued: the first Yes lets the request go,
        // this one accepts the offer to follow.
        Dialogs::setNextAnswer(QMessageBox::Yes);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdChangeID"))->click();
        // Waits on a box that changes when the offer is accepted, so the reply and the second
        // dialog are both behind us here.
        QVERIFY(f.runUntil(
            [&] { return text(w, QStringLiteral("txtStationID")) == QStringLiteral("5"); }, 5000));
        QCOMPARE(text(w, QStringLiteral("txtCurrentAdd")), QStringLiteral("5"));
        QCOMPARE(f.requests().last(), frame);
        for (const char* b : {"txtStationID", "txtObjStationID", "txtSta"})
            QCOMPARE(text(w, QString::fromLatin1(b)), QStringLiteral("5"));
        QCOMPARE(f.module.bus.at(0).address(), std::uint8_t(5));
    }

    void baudChange_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("offered"); // to follow: a rate other than the port's
        // Code 0 has no known rate, so there is nothing to follow and no offer comes.
        QTest::newRow("design texts") << "2"
                                      << "0" << QByteArray::fromHex("FA060A0200003E59") << false;
        QTest::newRow("2 to 3") << "2"
                                << "3" << QByteArray::fromHex("FA060A0200037E58") << true;
        // A half goes to the even neighbour: 2.5 is sent as 2, not 3. Code 2 is 9600, the rate the
        // port already has, so no offer follows.
        QTest::newRow("halves to even")
            << "2.5"
            << "2.5" << QByteArray::fromHex("FA060A020002BF98") << false;
    }
    void baudChange() {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QByteArray, frame);
        QFETCH(bool, offered);
        FakeWindow f;
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtCurrentBuad"))->setText(current);
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtObjectBuad"))->setText(next);
        Dialogs::setNextAnswer(QMessageBox::Yes);
        // The second answer is queued just for the row that expects an offer; it declines, so the
        // port must stay at 9600.
        if (offered) Dialogs::setNextAnswer(QMessageBox::No);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdBuadRate"))->click();
        QCOMPARE(f.requests(), QList<QByteArray>{frame});
        // The module's answer, whatever it is, leaves the program's own port
        // as it was unless the operator follows it.
        QVERIFY(f.runUntil([&] { return state(w) != waitingText(); }, 5000));
        // One more millisecond lets an offer that follows the reply's text be shown before the
        // dialogs are counted.
        f.run(1);
        QCOMPARE(Dialogs::takeShown().size(), offered ? 2 : 1);
        QCOMPARE(w.line()->baudRate(), 9600);
        QCOMPARE(WindowTest::find<QComboBox>(w, QStringLiteral("Combo2"))->currentText(),
                 QStringLiteral("9600"));
    }

    // The baud request goes to FA, yet the reply starts with the module's own address 01. That 01
    // must not be taken for the result of an address read.
    void baudEchoChangesNoBox() {
        FakeWindow f;
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtObjectBuad"))
            ->setText(QStringLiteral("3"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdBuadRate"))->click();
        QVERIFY(f.runUntil(
            [&] { return state(w).startsWith(QStringLiteral(" 01 06 0A 02 00 03")); }, 5000));
        QCOMPARE(frontLamp(w), QStringLiteral("imgConnected"));
        QCOMPARE(text(w, QStringLiteral("txtCurrentAdd")), QStringLiteral("0"));
        // The module did take the new code, so the untouched box above is not due to a refused
        // change.
        QCOMPARE(f.module.bus.at(0).baudCode(), std::uint8_t(3));
    }

    void pacedReplyIsTakenOnceWhole() {
        // At 1200 baud a byte takes 8 ms: the reply comes byte by byte. The
        // threshold of six does not cut it short: it is taken whole at its
        // seventh byte. A byte after it waits below the threshold until the
        // next request discards it.
        FakeWindow f("1,1,40,1\r\n", at(3));
        frmMain& w = *f.window;
        const QByteArray reply = QByteArray::fromHex("0325020300CA3C");
        // The script ignores the request and hands out eight pieces of one byte, 8 ms apart: the
        // seven of the reply, then EE.
        f.playModule([&](const QByteArray&, int) {
            Pieces bytes;
            for (char b : reply + QByteArray::fromHex("EE")) bytes.append({QByteArray(1, b), 8});
            return bytes;
        });
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        // After 48 ms six bytes have come. They stay in the input buffer, and the boxes still show
        // nothing of them.
        f.run(6 * 8);
        QCOMPARE(w.engine()->inputWaiting(), 6);
        QCOMPARE(state(w), waitingText());
        QCOMPARE(text(w, QStringLiteral("txtCurrentAdd")), QStringLiteral("0"));
        f.run(8);
        QCOMPARE(text(w, QStringLiteral("txtCurrentAdd")), QStringLiteral("3"));
        QCOMPARE(state(w), QStringLiteral(" 03 25 02 03 00 CA 3C"));
        f.run(8);
        // EE arrived at 64 ms, after the reply had been taken, and is left over alone.
        QCOMPARE(w.engine()->inputWaiting(), 1);
        f.run(1000);
        QCOMPARE(w.engine()->inputWaiting(), 1);
        QCOMPARE(state(w), QStringLiteral(" 03 25 02 03 00 CA 3C"));

        // Puts the simulator's module back on the line in place of the script; it is also at 3, so
        // the same reply is due.
        f.module.attach(f.line);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        // Sending empties the input first. If EE stayed, it would stand in front of the next
        // reply.
        QCOMPARE(w.engine()->inputWaiting(), 0);
        QVERIFY(f.runUntil([&] { return state(w) != waitingText(); }, 5000));
        QCOMPARE(state(w), QStringLiteral(" 03 25 02 03 00 CA 3C"));
        QCOMPARE(w.engine()->inputWaiting(), 0);
    }
};

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is declared in this source file and not in a header.
QTEST_MAIN(TestDeviceAddress)
#include "tst_deviceaddress.moc"
