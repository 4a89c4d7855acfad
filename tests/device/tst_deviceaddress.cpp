// Device address and baud code, end to end: the real window offscreen and
// the module simulator on a pseudo-terminal.
#include "SimWindow.h"
#include "WindowTest.h"

#include "link/Port.h"
#include "link/Requests.h"
#include "ui/Dialogs.h"

#include <QPlainTextEdit>
#include <QPushButton>

using namespace WindowTest;

class TestDeviceAddress : public QObject {
    Q_OBJECT

    static sim::ModuleConfig at(std::uint8_t address) {
        sim::ModuleConfig c;
        c.address = address;
        return c;
    }

  private slots:
    void initTestCase() { Dialogs::interceptForTests(); }
    void cleanup() { Dialogs::takeShown(); }

    void readCopiesTheAddressIntoTheFourBoxes() {
        SimWindow s("1,1,40,1\r\n", at(5));
        frmMain& w = *s.window;
        w.txtSearchAdd->setText(QStringLiteral("7"));
        w.txtInputAddid->setText(QStringLiteral("8"));
        s.module.setAnswerDelay(std::chrono::milliseconds(100));
        w.cmdReadAdd->click();
        QCOMPARE(w.txtState->toPlainText(), waitingText());
        QCOMPARE(frontLamp(w), QStringLiteral("imgConnected"));
        QTRY_COMPARE(text(w, QStringLiteral("txtCurrentAdd")), QStringLiteral("5"));
        QCOMPARE(s.requests(), QList<QByteArray>{QByteArray::fromHex("FA250200000199FE")});
        QCOMPARE(text(w, QStringLiteral("txtCommand")), QStringLiteral("FA 25 02 00 00 01 99 FE "));
        QCOMPARE(w.txtState->toPlainText(), QStringLiteral(" 05 25 02 05 00 41 9C"));
        for (const char* b : {"txtStationID", "txtObjStationID", "txtSta"})
            QCOMPARE(text(w, QString::fromLatin1(b)), QStringLiteral("5"));
        QCOMPARE(text(w, QStringLiteral("txtSearchAdd")), QStringLiteral("7"));
        QCOMPARE(text(w, QStringLiteral("txtInputAddid")), QStringLiteral("8"));
        QCOMPARE(text(w, QStringLiteral("txtDoADDress")), QStringLiteral("1"));
        QCOMPARE(w.Settings.DeviceAddress, qint16(1));
        QCOMPARE(frontLamp(w), QStringLiteral("imgConnected"));
        QCOMPARE(w.engine->pendingOp(), qint16(OpAddressRead));
    }

    void exceptionReplyChangesNoBox() {
        SimWindow s("1,1,40,1\r\n", at(5));
        frmMain& w = *s.window;
        sim::Faults f;
        f.exception = 0x01;
        f.strayBefore = {0x00, 0x00}; // long enough to reach the threshold
        s.module.setFaults(f);
        w.cmdReadAdd->click();
        QTRY_VERIFY(w.txtState->toPlainText() != waitingText());
        QVERIFY2(w.txtState->toPlainText().startsWith(QStringLiteral(" 00 00 05 A5 01")),
                 qPrintable(w.txtState->toPlainText()));
        QCOMPARE(text(w, QStringLiteral("txtCurrentAdd")), QStringLiteral("0"));
        QCOMPARE(text(w, QStringLiteral("txtStationID")), QStringLiteral("1"));
    }

    void noAnswerLeavesTheWaitingText() {
        SimWindow s;
        frmMain& w = *s.window;
        sim::Faults f;
        f.silent = true;
        s.module.setFaults(f);
        w.cmdReadAdd->click();
        QTRY_COMPARE(s.module.requestCount(), size_t(1));
        // A later request answered shows the wait did not hang anything.
        s.module.setFaults({});
        QCOMPARE(w.txtState->toPlainText(), waitingText());
        w.cmdReadAdd->click();
        QTRY_COMPARE(text(w, QStringLiteral("txtCurrentAdd")), QStringLiteral("1"));
    }

    void changeMovesTheModuleToItsNewAddress_data() {
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<uint>("expected");
        QTest::newRow("5") << "5" << QByteArray::fromHex("01060B0000054BED") << 15u;
        QTest::newRow("5.7 is sent as 5")
            << "5.7" << QByteArray::fromHex("01060B0000054BED") << 15u;
    }
    void changeMovesTheModuleToItsNewAddress() {
        QFETCH(QString, newText);
        QFETCH(QByteArray, frame);
        QFETCH(uint, expected);
        SimWindow s;
        frmMain& w = *s.window;
        w.txtSetID[0]->setText(QStringLiteral("1"));
        w.txtSetID[1]->setText(newText);
        w.cmdChangeID->click();
        QCOMPARE(w.engine->expectedReplyLen(), expected);
        QCOMPARE(w.engine->receiveThreshold(), 6);
        QCOMPARE(w.engine->pendingOp(), qint16(OpAddressChange));
        QTRY_COMPARE(text(w, QStringLiteral("txtCurrentAdd")), QStringLiteral("5"));
        QCOMPARE(s.lastRequest(), frame);
        for (const char* b : {"txtStationID", "txtObjStationID", "txtSta"})
            QCOMPARE(text(w, QString::fromLatin1(b)), QStringLiteral("5"));
        QCOMPARE(s.module.withModel([](sim::ModuleModel& m) { return m.address(); }),
                 std::uint8_t(5));
    }

    void baudChange_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<uint>("expected");
        QTest::newRow("design texts") << "2"
                                      << "0" << QByteArray::fromHex("FA060A0200003E59") << 5u;
        QTest::newRow("2 to 3") << "2"
                                << "3" << QByteArray::fromHex("FA060A0200037E58") << 11u;
        QTest::newRow("halves to even") << "2.5"
                                        << "2.5" << QByteArray::fromHex("FA060A020002BF98") << 9u;
    }
    void baudChange() {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QByteArray, frame);
        QFETCH(uint, expected);
        SimWindow s;
        frmMain& w = *s.window;
        w.txtCurrentBuad->setText(current);
        w.txtObjectBuad->setText(next);
        w.cmdBuadRate->click();
        QCOMPARE(w.engine->pendingOp(), qint16(OpAddressRead));
        QCOMPARE(w.engine->expectedReplyLen(), expected);
        QCOMPARE(w.engine->receiveThreshold(), 6);
        QTRY_COMPARE(s.module.requestCount(), size_t(1));
        QCOMPARE(s.lastRequest(), frame);
        // The program's own port stays as it was.
        QCOMPARE(w.MSComm1->baudRate(), 9600);
        QCOMPARE(w.Combo2->currentText(), QStringLiteral("9600"));
    }

    void baudEchoChangesNoBox() {
        SimWindow s;
        frmMain& w = *s.window;
        w.txtObjectBuad->setText(QStringLiteral("3"));
        w.cmdBuadRate->click();
        QTRY_VERIFY(w.txtState->toPlainText().startsWith(QStringLiteral(" 01 06 0A 02 00 03")));
        QCOMPARE(frontLamp(w), QStringLiteral("imgConnected"));
        QCOMPARE(text(w, QStringLiteral("txtCurrentAdd")), QStringLiteral("0"));
        QCOMPARE(s.module.withModel([](sim::ModuleModel& m) { return m.baudCode(); }),
                 std::uint8_t(3));
    }

    void pacedReplyIsTakenAtTheThreshold() {
        // At line speed the event comes at six bytes, mostly before the
        // seventh: what has come is shown and handled, and a late seventh
        // waits below the threshold until the next request discards it.
        SimWindow s("1,1,40,1\r\n", at(3));
        frmMain& w = *s.window;
        s.module.setBaudRate(1200); // 8 ms a byte: the seventh is surely later
        s.module.setPacing(true);
        w.cmdReadAdd->click();
        QTRY_COMPARE(text(w, QStringLiteral("txtCurrentAdd")), QStringLiteral("3"));
        QVERIFY(QStringLiteral(" 03 25 02 03 00 CA 3C").startsWith(w.txtState->toPlainText()));
        QVERIFY(w.txtState->toPlainText().size() >= 18);
        s.module.setPacing(false);
        w.cmdReadAdd->click();
        QTRY_COMPARE(w.txtState->toPlainText(), QStringLiteral(" 03 25 02 03 00 CA 3C"));
        QCOMPARE(w.engine->inputWaiting(), 0);
    }
};

QTEST_MAIN(TestDeviceAddress)
#include "tst_deviceaddress.moc"
