// Request frames and the reply receiver, with the test playing the module
// on a raw pseudo-terminal so every byte and every moment is its own.
#include "ProgramFolder.h"
#include "Pty.h"
#include "WindowTest.h"

#include "Wait.h"
#include "device/DeviceFrames.h"
#include "link/Crc16.h"
#include "link/Port.h"
#include "link/Requests.h"
#include "ui/Dialogs.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

using namespace WindowTest;

class TestRequests : public QObject {
    Q_OBJECT
    std::unique_ptr<Pty> line;
    std::unique_ptr<frmMain> w;

    QString state() const { return w->txtState->toPlainText(); }

  private slots:
    void initTestCase() { Dialogs::interceptForTests(); }
    void init() {
        line = std::make_unique<Pty>();
        qputenv("KT9100_COM4", line->device().toLocal8Bit());
        ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
        ProgramFolder::put(QStringLiteral("ModSet.set"), "1,1,40,1\r\n");
        w = std::make_unique<frmMain>();
        QVERIFY(w->serialPanel->PortIsOpen);
        Dialogs::takeShown();
    }
    void cleanup() {
        w.reset();
        line.reset();
    }

    void replyBound_data() {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<uint>("bound");
        QTest::newRow("address read") << QByteArray::fromHex("FA2502000001") << 7u;
        QTest::newRow("change to 5") << QByteArray::fromHex("01060B000005") << 15u;
        QTest::newRow("read-in at 160") << QByteArray::fromHex("012201 01A004") << 40813u;
        QTest::newRow("byte 4 counts 255")
            << QByteArray::fromHex("000000 00FFFF") << 255u * 255 + 2 * 255 + 5;
    }
    void replyBound() {
        QFETCH(QByteArray, frame);
        QFETCH(uint, bound);
        QCOMPARE(::replyBound(frame), bound);
    }

    void deviceFrames() {
        QCOMPARE(addressReadFrame(), QByteArray::fromHex("FA250200000199FE"));
        QCOMPARE(addressChangeFrame(1, 5), QByteArray::fromHex("01060B0000054BED"));
        QCOMPARE(baudChangeFrame(2, 3), QByteArray::fromHex("FA060A0200037E58"));
        QCOMPARE(baudChangeFrame(2, 0), QByteArray::fromHex("FA060A0200003E59"));
    }

    void addressFromReply_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("address"); // -1: none
        QTest::newRow("read") << QByteArray::fromHex("05250205000000") << 0x25 << 5;
        QTest::newRow("zero") << QByteArray::fromHex("00250200000000") << 0x25 << 0;
        QTest::newRow("change") << QByteArray::fromHex("01060B0500050000") << 0x06 << 5;
        QTest::newRow("foreign function") << QByteArray::fromHex("05A50205000000") << 0x25 << -1;
        QTest::newRow("echo of a baud change")
            << QByteArray::fromHex("FA060A0200037E58") << 0x25 << -1;
        QTest::newRow("three bytes") << QByteArray::fromHex("052502") << 0x25 << -1;
        QTest::newRow("empty") << QByteArray() << 0x25 << -1;
    }
    void addressFromReply() {
        QFETCH(QByteArray, reply);
        QFETCH(int, function);
        QFETCH(int, address);
        const auto a = ::addressFromReply(reply, std::uint8_t(function));
        QCOMPARE(a ? int(*a) : -1, address);
    }

    void bytesBeforeAnyRequestAreShownOneByOne() {
        line->write(QByteArray::fromHex("55"));
        QTRY_COMPARE(state(), QStringLiteral(" 55"));
        QCOMPARE(frontLamp(*w), QStringLiteral("imgConnected"));
        QCOMPARE(w->engine->pendingOp(), qint16(0));
        line->write(QByteArray::fromHex("AA"));
        QTRY_COMPARE(state(), QStringLiteral(" AA"));
    }

    void bytesNoRequestAwaitsAreOnlyShown() {
        line->write(QByteArray::fromHex("000F10AB"));
        QTRY_COMPARE(state(), QStringLiteral(" 00 0F 10 AB"));
        QCOMPARE(frontLamp(*w), QStringLiteral("imgConnected"));
    }

    void bytesGoingOutChangeNothing() {
        // Only bytes that come in reach the engine: a write on the line is
        // no event for it.
        w->txtState->setPlainText(QStringLiteral("unchanged"));
        w->imgNotConnected->raise();
        w->MSComm1->write(QByteArray::fromHex("0102"));
        QCOMPARE(line->read(2), QByteArray::fromHex("0102"));
        waitMs(30);
        QCOMPARE(state(), QStringLiteral("unchanged"));
        QCOMPARE(frontLamp(*w), QStringLiteral("imgNotConnected"));
    }

    void addressReadIsWrittenAndAwaited() {
        w->cmdReadAdd->click();
        QCOMPARE(line->read(8), QByteArray::fromHex("FA250200000199FE"));
        QCOMPARE(text(*w, QStringLiteral("txtCommand")),
                 QStringLiteral("FA 25 02 00 00 01 99 FE "));
        QCOMPARE(state(), waitingText());
        QCOMPARE(frontLamp(*w), QStringLiteral("imgConnected"));
        QCOMPARE(w->engine->pendingOp(), qint16(OpAddressRead));
        QCOMPARE(w->engine->expectedReplyLen(), 7u);
        QCOMPARE(w->engine->receiveThreshold(), 6);

        // Five bytes stay below the threshold of six: nothing happens yet.
        w->ImgYellow->raise();
        line->write(QByteArray::fromHex("0525020500"));
        QTRY_COMPARE(w->engine->inputWaiting(), 5);
        waitMs(30);
        QCOMPARE(state(), waitingText());
        // The threshold of six is shorter than the reply: the sixth byte
        // alone takes nothing.
        line->write(QByteArray::fromHex("41"));
        QTRY_COMPARE(w->engine->inputWaiting(), 6);
        waitMs(30);
        QCOMPARE(state(), waitingText());
        // The seventh completes the reply; what follows it is discarded.
        line->write(QByteArray::fromHex("9CCCDD"));
        QTRY_COMPARE(state(), QStringLiteral(" 05 25 02 05 00 41 9C"));
        QCOMPARE(text(*w, QStringLiteral("txtCurrentAdd")), QStringLiteral("5"));
        QCOMPARE(frontLamp(*w), QStringLiteral("imgConnected"));
        QTRY_COMPARE(w->engine->inputWaiting(), 0);
    }

    void foreignFunctionByteChangesNoBox() {
        w->cmdReadAdd->click();
        QCOMPARE(line->read(8).size(), 8);
        line->write(QByteArray::fromHex("05A5020500685C"));
        QTRY_COMPARE(state(), QStringLiteral(" 05 A5 02 05 00 68 5C"));
        for (const char* b : {"txtCurrentAdd", "txtStationID", "txtObjStationID", "txtSta"})
            QCOMPARE(text(*w, QString::fromLatin1(b)),
                     b == QByteArray("txtCurrentAdd") ? QStringLiteral("0") : QStringLiteral("1"));
        QCOMPARE(frontLamp(*w), QStringLiteral("imgConnected"));
    }

    void secondReadDiscardsWhatIsLeftOfTheFirstReply() {
        w->cmdReadAdd->click();
        QCOMPARE(line->read(8).size(), 8);
        line->write(QByteArray::fromHex("052502"));
        QTRY_COMPARE(w->engine->inputWaiting(), 3);
        w->cmdReadAdd->click();
        QCOMPARE(line->read(8), QByteArray::fromHex("FA250200000199FE"));
        QCOMPARE(w->engine->inputWaiting(), 0);
        line->write(QByteArray::fromHex("0925020900549D"));
        QTRY_COMPARE(state(), QStringLiteral(" 09 25 02 09 00 54 9D"));
        QCOMPARE(text(*w, QStringLiteral("txtStationID")), QStringLiteral("9"));
    }

    void portClosedWritesNothing() {
        w->cmdCloseComm->click();
        w->cmdReadAdd->click();
        QCOMPARE(text(*w, QStringLiteral("txtCommand")),
                 QStringLiteral("FA 25 02 00 00 01 99 FE "));
        QCOMPARE(frontLamp(*w), QStringLiteral("imgNotConnected"));
        QCOMPARE(state(), QString());
        QCOMPARE(w->engine->pendingOp(), qint16(OpAddressRead));
        QCOMPARE(w->engine->expectedReplyLen(), 7u);
        // Reopen and send again: the first bytes on the line are the new
        // request, so nothing was written while the port was closed.
        w->cmdOpenComm->click();
        w->txtSetID[0]->setText(QStringLiteral("1"));
        w->txtSetID[1]->setText(QStringLiteral("5"));
        w->cmdChangeID->click();
        QCOMPARE(line->read(8), QByteArray::fromHex("01060B0000054BED"));
    }

    void guardStopsTheSequence_data() {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<bool>("guardMessage"); // else: the bad-box message
        QTest::newRow("0") << "0" << true;
        QTest::newRow("0.5") << "0.5" << true;
        QTest::newRow("0.99") << "0.99" << true;
        QTest::newRow("not a number") << "x" << false;
        QTest::newRow("beyond a byte") << "300" << false;
    }
    void guardStopsTheSequence() {
        QFETCH(QString, channel);
        QFETCH(bool, guardMessage);
        w->cmdReadAdd->click();
        QCOMPARE(line->read(8).size(), 8);
        w->txtState->setPlainText(QStringLiteral("old"));
        w->Timer2->setIntervalMs(1000);
        w->Timer2->setOn(true);
        w->Timer7->setIntervalMs(1000);
        w->Timer7->setOn(true);
        w->txtObjChnid->setText(channel);
        w->txtSetID[0]->setText(QStringLiteral("1"));
        w->txtSetID[1]->setText(QStringLiteral("5"));
        w->cmdChangeID->click();
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        if (guardMessage) {
            QCOMPARE(shown[0].text, QStringLiteral("请指定正确的模块及通道编号"));
            QCOMPARE(shown[0].title, Dialogs::applicationTitle());
        } else {
            QVERIFY2(shown[0].text.contains(QStringLiteral("txtObjChnid")) &&
                         shown[0].text.contains(channel),
                     qPrintable(shown[0].text));
        }
        QCOMPARE(text(*w, QStringLiteral("txtCommand")),
                 QStringLiteral("FA 25 02 00 00 01 99 FE "));
        QCOMPARE(state(), QString());
        QCOMPARE(w->engine->pendingOp(), qint16(OpAddressChange));
        QVERIFY(!w->Timer2->isOn() && !w->Timer7->isOn());
        for (int k = 0; k < 40; ++k) QCOMPARE(textColour(w->txtValue[0][k]), QColor(Qt::red));
        // Nothing went out: the next bytes on the line are a later request.
        w->txtObjChnid->setText(QStringLiteral("1"));
        w->cmdReadAdd->click();
        QCOMPARE(line->read(8), QByteArray::fromHex("FA250200000199FE"));
    }

    void badBoxWritesNothingAndChangesNothing_data() {
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("button");
        QTest::newRow("old address not a number") << "txtSetID(0)"
                                                  << "abc"
                                                  << "cmdChangeID";
        QTest::newRow("new address 256") << "txtSetID(1)"
                                         << "256"
                                         << "cmdChangeID";
        QTest::newRow("new address -1") << "txtSetID(1)"
                                        << "-1"
                                        << "cmdChangeID";
        QTest::newRow("new address empty") << "txtSetID(1)"
                                           << ""
                                           << "cmdChangeID";
        QTest::newRow("current code not a number") << "txtCurrentBuad"
                                                   << "two"
                                                   << "cmdBuadRate";
        QTest::newRow("new code 255.5") << "txtObjectBuad"
                                        << "255.5"
                                        << "cmdBuadRate";
    }
    void badBoxWritesNothingAndChangesNothing() {
        QFETCH(QString, boxName);
        QFETCH(QString, content);
        QFETCH(QString, button);
        find<QLineEdit>(*w, boxName)->setText(content);
        w->txtState->setPlainText(QStringLiteral("old"));
        w->Timer2->setIntervalMs(1000);
        w->Timer2->setOn(true);
        find<QPushButton>(*w, button)->click();
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(boxName), qPrintable(shown[0].text));
        QVERIFY2(shown[0].text.contains(QStringLiteral("“%1”").arg(content)),
                 qPrintable(shown[0].text));
        QCOMPARE(w->engine->pendingOp(), qint16(0));
        QCOMPARE(state(), QStringLiteral("old"));
        QVERIFY(w->Timer2->isOn());
        QCOMPARE(text(*w, QStringLiteral("txtCommand")), QString());
        w->cmdReadAdd->click();
        QCOMPARE(line->read(8), QByteArray::fromHex("FA250200000199FE"));
    }
};

QTEST_MAIN(TestRequests)
#include "tst_requests.moc"
