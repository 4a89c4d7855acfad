// Request frames and the reply receiver, with the test playing the module
// on an in-process line whose clock it moves on, so every byte and every
// moment is its own.
#include "FakeWindow.h"
#include "WindowTest.h"

#include "core/DeviceFrames.h"
#include "core/Crc16.h"
#include "link/Port.h"
#include "core/Requests.h"
#include "link/TrafficLog.h"
#include "ui/Dialogs.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

using namespace WindowTest;

// Drives the main window through its buttons and boxes, then compares the bytes written to the
// line, the text and lamp shown, and what the traffic log counts. init() gives a test a new window
// with an open port. A click sends a request, send() hands over bytes as the module would, and
// f->run() lets timeouts and quiet times pass. An address read expects seven bytes but is looked
// at from the sixth on, and many cases turn on that gap. The free functions that build and read
// frames are checked on their own, from byte values alone.
class TestRequests : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeWindow> f;
    // Borrowed from f, so it is valid only between init() and cleanup().
    frmMain* w = nullptr;

    // The text box holds the last thing shown, not a history: a new display replaces the old one,
    // so tests compare the whole text.
    QString state() const {
        return WindowTest::find<QPlainTextEdit>(*w, QStringLiteral("txtState"))->toPlainText();
    }
    // Bytes from the module now, handled as they come.
    void send(const QByteArray& bytes) {
        // inject() alone is not enough: run(0) lets the window handle the bytes without moving the
        // clock on, so no timeout can come due inside a send().
        f->line.inject(bytes);
        f->run(0);
    }
    // Grows over the whole test, since nothing here empties it. That is why tests look at size()
    // and last() once a second request is due.
    const QList<QByteArray>& written() const { return f->line.written(); }

  private slots:
    // Runs once, ahead of the first window, so that a message box is recorded for takeShown()
    // instead of waiting for a user.
    void initTestCase() { Dialogs::interceptForTests(); }
    // QtTest calls this before each test function and again before each data row, so no row
    // inherits bytes, timers or box contents from the one before.
    void init() {
        f = std::make_unique<FakeWindow>();
        w = f->window.get();
        // The test sends every byte of the module itself.
        f->playModule([](const QByteArray&, int) { return QList<FakePort::Piece>{}; });
        // Tests click straight away and rely on the port being open. If this fails, QtTest skips
        // the test body instead of reporting misleading differences there.
        QVERIFY(w->serialPanel()->PortIsOpen);
        // Empties the record of dialogs shown so far, so that a later count, such as the two in
        // guardStopsTheSequence(), covers the test's own dialogs.
        Dialogs::takeShown();
    }
    // w is cleared before the FakeWindow that holds the window goes, so it does not dangle between
    // tests.
    void cleanup() {
        w = nullptr;
        f.reset();
    }

    // With bytes counted from 0, the rows fit byte 4 * 255 + 2 * byte 5 + 5. The address read
    // gives 0 + 2 + 5 = 7, the change to 5 gives 0 + 10 + 5 = 15, and the read-in at 160 gives
    // 40800 + 8 + 5 = 40813. The last row is the largest value two full bytes can give, 65540,
    // which no longer fits in 16 bits. The u suffix matters: QtTest insists that a value has
    // exactly its column's type.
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
        // The leading :: reaches the free function, which this slot of the same name hides.
        QCOMPARE(::replyBound(frame), bound);
    }

    // Compares finished frames, the last two bytes being the checksum. An address change goes to
    // the old address, here 01, and carries the new one in byte 5. A baud change starts with FA
    // whatever the codes are, with the current code in byte 3 and the new one in byte 5.
    void deviceFrames() {
        QCOMPARE(addressReadFrame(), QByteArray::fromHex("FA250200000199FE"));
        QCOMPARE(addressChangeFrame(1, 5), QByteArray::fromHex("01060B0000054BED"));
        QCOMPARE(baudChangeFrame(2, 3), QByteArray::fromHex("FA060A0200037E58"));
        QCOMPARE(baudChangeFrame(2, 0), QByteArray::fromHex("FA060A0200003E59"));
    }

    // In the change row byte 0 is still the old address 1, so the expected 5 has to come from
    // further in. The "zero" row keeps a real address 0 apart from no address at all. Several rows
    // end in 00 00 instead of a matching checksum and still give an address: judging the CRC is
    // not this function's job.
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
        // The function byte matches here, but the frame ends before the address at byte 3.
        QTest::newRow("three bytes") << QByteArray::fromHex("052502") << 0x25 << -1;
        QTest::newRow("empty") << QByteArray() << 0x25 << -1;
    }
    void addressFromReply() {
        QFETCH(QByteArray, reply);
        QFETCH(int, function);
        QFETCH(int, address);
        const auto a = ::addressFromReply(reply, std::uint8_t(function));
        // The result is an optional. -1 can stand for "none" because an address is a byte and
        // cannot be negative.
        QCOMPARE(a ? int(*a) : -1, address);
    }

    // With no request awaited there is no threshold to reach: a single byte is taken at once,
    // shown in place of the last one, and leaves nothing waiting.
    void bytesBeforeAnyRequestAreShownOneByOne() {
        send(QByteArray::fromHex("55"));
        QCOMPARE(state(), QStringLiteral(" 55"));
        QCOMPARE(frontLamp(*w), QStringLiteral("imgConnected"));
        send(QByteArray::fromHex("AA"));
        QCOMPARE(state(), QStringLiteral(" AA"));
        QCOMPARE(w->engine()->inputWaiting(), 0);
    }

    void bytesNoRequestAwaitsAreOnlyShown() {
        send(QByteArray::fromHex("000F10AB"));
        QCOMPARE(state(), QStringLiteral(" 00 0F 10 AB"));
        QCOMPARE(frontLamp(*w), QStringLiteral("imgConnected"));
        QVERIFY(written().isEmpty());
    }

    void bytesGoingOutChangeNothing() {
        // Only bytes that come in reach the engine: a write on the line is
        // no event for it.
        WindowTest::find<QPlainTextEdit>(*w, QStringLiteral("txtState"))
            ->setPlainText(QStringLiteral("unchanged"));
        // Puts the other lamp in front first. A received byte would bring imgConnected forward, so
        // an unchanged lamp shows that no receive event ran.
        WindowTest::find<QLabel>(*w, QStringLiteral("imgNotConnected"))->raise();
        w->line()->write(QByteArray::fromHex("0102"));
        QCOMPARE(written(), QList<QByteArray>{QByteArray::fromHex("0102")});
        f->run(1000);
        QCOMPARE(state(), QStringLiteral("unchanged"));
        QCOMPARE(frontLamp(*w), QStringLiteral("imgNotConnected"));
    }

    void addressReadIsWrittenAndAwaited() {
        WindowTest::find<QPushButton>(*w, QStringLiteral("cmdReadAdd"))->click();
        QCOMPARE(written(), QList<QByteArray>{QByteArray::fromHex("FA250200000199FE")});
        QCOMPARE(text(*w, QStringLiteral("txtCommand")),
                 QStringLiteral("FA 25 02 00 00 01 99 FE "));
        QCOMPARE(state(), waitingText());
        QCOMPARE(frontLamp(*w), QStringLiteral("imgConnected"));

        // Five bytes stay below the threshold of six: nothing happens yet,
        // for as long as the request is awaited.
        WindowTest::find<QLabel>(*w, QStringLiteral("ImgYellow"))->raise();
        // The first five bytes of the reply 05 25 02 05 00 41 9C. The yellow lamp raised above
        // serves as a marker that any handling of them would cover.
        send(QByteArray::fromHex("0525020500"));
        QCOMPARE(w->engine()->inputWaiting(), 5);
        f->run(1000);
        QCOMPARE(state(), waitingText());
        QCOMPARE(frontLamp(*w), QStringLiteral("ImgYellow"));
        // The threshold of six is shorter than the reply: the sixth byte
        // alone takes nothing.
        send(QByteArray::fromHex("41"));
        QCOMPARE(w->engine()->inputWaiting(), 6);
        f->run(1000);
        QCOMPARE(state(), waitingText());
        QCOMPARE(text(*w, QStringLiteral("txtCurrentAdd")), QStringLiteral("0"));
        // The seventh completes the reply; what follows it is discarded.
        send(QByteArray::fromHex("9CCCDD"));
        QCOMPARE(state(), QStringLiteral(" 05 25 02 05 00 41 9C"));
        QCOMPARE(text(*w, QStringLiteral("txtCurrentAdd")), QStringLiteral("5"));
        QCOMPARE(frontLamp(*w), QStringLiteral("imgConnected"));
        QCOMPARE(w->engine()->inputWaiting(), 0);
    }

    // The threshold of six still holds after the reply has been taken. Five more bytes stay in the
    // input, unshown and unlogged; from six on they are shown with a note that they were not used.
    // A display takes seven bytes at most, so an eighth gets a log row of its own.
    void bytesAfterTheReplyWaitForTheThreshold_data() {
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<int>("waiting");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("rows"); // the monitor's rows after the reply
        const QString reply = QStringLiteral(" 05 25 02 05 00 41 9C");
        const QString notUsed = QStringLiteral("\n应答之后又来的字节，未采用");
        QTest::newRow("five wait")
            << QByteArray::fromHex("0925020900") << 5 << reply << QStringList{};
        QTest::newRow("six are shown, and are no reply")
            << QByteArray::fromHex("092502090054") << 0 << " 09 25 02 09 00 54" + notUsed
            << QStringList{"09 25 02 09 00 54"};
        // The reply awaited is the first: a second whole frame answers
        // nothing, whatever its CRC.
        QTest::newRow("a second whole reply is only shown")
            << QByteArray::fromHex("0925020900549D") << 0 << " 09 25 02 09 00 54 9D" + notUsed
            << QStringList{"09 25 02 09 00 54 9D"};
        QTest::newRow("a byte beyond it is dropped after it")
            << QByteArray::fromHex("0925020900549DEE") << 0 << " 09 25 02 09 00 54 9D" + notUsed
            << QStringList{"09 25 02 09 00 54 9D", "EE"};
    }
    void bytesAfterTheReplyWaitForTheThreshold() {
        QFETCH(QByteArray, after);
        QFETCH(int, waiting);
        QFETCH(QString, shown);
        QFETCH(QStringList, rows);
        WindowTest::find<QPushButton>(*w, QStringLiteral("cmdReadAdd"))->click();
        send(QByteArray::fromHex("0525020500419C"));
        QCOMPARE(text(*w, QStringLiteral("txtCurrentAdd")), QStringLiteral("5"));
        TrafficLog* log = w->engine()->traffic();
        // Rows up to here belong to the request and its reply; the comparison below starts after
        // them.
        const int rowsBefore = log->rowCount();
        send(after);
        f->run(5000);
        QCOMPARE(w->engine()->inputWaiting(), waiting);
        QCOMPARE(state(), shown);
        // Rows with a second whole reply carry address 9. The box staying at 5 shows that it was
        // not taken.
        QCOMPARE(text(*w, QStringLiteral("txtCurrentAdd")), QStringLiteral("5"));
        QCOMPARE(frontLamp(*w), QStringLiteral("imgConnected"));
        QStringList logged;
        for (int r = rowsBefore; r < log->rowCount(); ++r)
            logged << log->data(log->index(r, TrafficLog::ColBytes)).toString();
        QCOMPARE(logged, rows);
        QCOMPARE(log->counts().replies, 1);
        // Stray bytes are counted one by one.
        QCOMPARE(log->counts().stray,
                 rows.join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
    }

    void foreignFunctionByteChangesNoBox() {
        // 0xA5 is the address read's exception form, and these are no
        // exception reply: judged a spoiled one, nothing taken.
        WindowTest::find<QPushButton>(*w, QStringLiteral("cmdReadAdd"))->click();
        QCOMPARE(written().size(), 1);
        send(QByteArray::fromHex("05A5020500685C"));
        // Five bytes are shown, the length of an exception reply: address, function, code and two
        // of checksum. 05 00 sit where the checksum would be and do not match, and the 68 5C
        // behind them is not shown.
        QCOMPARE(state(), QStringLiteral(" 05 A5 02 05 00\nCRC 校验错误，未采用"));
        // An accepted address read would have put 5 in these boxes. The comparison goes through
        // QByteArray so that the characters are compared, not the two pointers.
        for (const char* b : {"txtCurrentAdd", "txtStationID", "txtObjStationID", "txtSta"})
            QCOMPARE(text(*w, QString::fromLatin1(b)),
                     b == QByteArray("txtCurrentAdd") ? QStringLiteral("0") : QStringLiteral("1"));
        QCOMPARE(frontLamp(*w), QStringLiteral("imgConnected"));
    }

    void replyOfAnotherFunctionIsNoReply() {
        // A whole frame with its CRC right, but for a register read: it
        // answers nothing here, and the address read times out.
        WindowTest::find<QPushButton>(*w, QStringLiteral("cmdReadAdd"))->click();
        // Same length and same address byte as a good reply, with 03 in place of 25. Going by
        // length and checksum alone would take address 5 from it.
        send(QByteArray::fromHex("05030205004AD4"));
        QCOMPARE(state(), waitingText());
        f->run(3016);
        QVERIFY2(state().contains(QStringLiteral("不是本请求的应答")), qPrintable(state()));
        QCOMPARE(text(*w, QStringLiteral("txtCurrentAdd")), QStringLiteral("0"));
        QCOMPARE(frontLamp(*w), QStringLiteral("imgNotConnected"));
    }

    void secondReadDiscardsWhatIsLeftOfTheFirstReply() {
        WindowTest::find<QPushButton>(*w, QStringLiteral("cmdReadAdd"))->click();
        QCOMPARE(written().size(), 1);
        send(QByteArray::fromHex("052502"));
        QCOMPARE(w->engine()->inputWaiting(), 3);
        // The second goes out once the first has timed out and the line has
        // then been quiet for the response time: a late reply of the first
        // could be taken for it.
        WindowTest::find<QPushButton>(*w, QStringLiteral("cmdReadAdd"))->click();
        // The second click is held back, neither written at once nor lost.
        QCOMPARE(written().size(), 1);
        f->run(3016);
        QCOMPARE(written().size(), 1);
        // The quiet time counts from the timeout, not from the last byte received: nothing has
        // gone out by 3016 + 2999 = 6015 ms, and the request follows at 6016.
        f->run(2999);
        QCOMPARE(written().size(), 1);
        f->run(1);
        QCOMPARE(written().size(), 2);
        QCOMPARE(written().last(), QByteArray::fromHex("FA250200000199FE"));
        // The three bytes left over must be gone by now. In front of the new reply they would
        // shift it, and 05 25 02 09 25 02 09 would be read as the frame.
        QCOMPARE(w->engine()->inputWaiting(), 0);
        send(QByteArray::fromHex("0925020900549D"));
        QCOMPARE(state(), QStringLiteral(" 09 25 02 09 00 54 9D"));
        QCOMPARE(text(*w, QStringLiteral("txtStationID")), QStringLiteral("9"));
    }

    // The command box still gets the frame, because it is built and shown before the closed port
    // stops it. The lamp and the state box tell that it was not sent.
    void portClosedWritesNothing() {
        WindowTest::find<QPushButton>(*w, QStringLiteral("cmdCloseComm"))->click();
        WindowTest::find<QPushButton>(*w, QStringLiteral("cmdReadAdd"))->click();
        QCOMPARE(text(*w, QStringLiteral("txtCommand")),
                 QStringLiteral("FA 25 02 00 00 01 99 FE "));
        QCOMPARE(frontLamp(*w), QStringLiteral("imgNotConnected"));
        // The state box says why, where the design left it empty.
        QCOMPARE(state(), QStringLiteral("端口未打开，请先在“仪器设置”页点击“打开端口”。"));
        QVERIFY(written().isEmpty());
        // Reopen and send again: the first bytes on the line are the new
        // request, so nothing was written while the port was closed.
        WindowTest::find<QPushButton>(*w, QStringLiteral("cmdOpenComm"))->click();
        WindowTest::find<QLineEdit>(*w, QStringLiteral("txtSetID(%1)").arg(0))
            ->setText(QStringLiteral("1"));
        WindowTest::find<QLineEdit>(*w, QStringLiteral("txtSetID(%1)").arg(1))
            ->setText(QStringLiteral("5"));
        WindowTest::find<QPushButton>(*w, QStringLiteral("cmdChangeID"))->click();
        // The change goes out without any f->run(), so the read refused earlier is not being
        // awaited and holds nothing up.
        QCOMPARE(written(), QList<QByteArray>{QByteArray::fromHex("01060B0000054BED")});
    }

    // Numbers below 1 reach the guard and get its message, fractions such as 0.99 included. Text
    // that is no number, or a value above 255, is reported as a bad box instead.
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
        // Leaves a request awaited and its frame in the command box, so that a change frame built
        // in spite of the guard would be seen to replace it.
        WindowTest::find<QPushButton>(*w, QStringLiteral("cmdReadAdd"))->click();
        QCOMPARE(written().size(), 1);
        WindowTest::find<QPlainTextEdit>(*w, QStringLiteral("txtState"))
            ->setPlainText(QStringLiteral("old"));
        WindowTest::find<CycleTimer>(*w, QStringLiteral("Timer2"))->setIntervalMs(1000);
        WindowTest::find<CycleTimer>(*w, QStringLiteral("Timer2"))->setOn(true);
        WindowTest::find<CycleTimer>(*w, QStringLiteral("Timer7"))->setIntervalMs(1000);
        WindowTest::find<CycleTimer>(*w, QStringLiteral("Timer7"))->setOn(true);
        WindowTest::find<QLineEdit>(*w, QStringLiteral("txtObjChnid"))->setText(channel);
        WindowTest::find<QLineEdit>(*w, QStringLiteral("txtSetID(%1)").arg(0))
            ->setText(QStringLiteral("1"));
        WindowTest::find<QLineEdit>(*w, QStringLiteral("txtSetID(%1)").arg(1))
            ->setText(QStringLiteral("5"));
        WindowTest::find<QPushButton>(*w, QStringLiteral("cmdChangeID"))->click();
        // The change is confirmed first; the sequence then stops at its guard.
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 2);
        // The first dialog asks for confirmation and names both addresses; the sequence going on
        // to a second one shows that it was answered with yes.
        QVERIFY(shown[0].text.startsWith(QStringLiteral("将模块地址 1 改为 5？")));
        if (guardMessage) {
            QCOMPARE(shown[1].text, QStringLiteral("请指定正确的模块及通道编号"));
            QCOMPARE(shown[1].title, Dialogs::applicationTitle());
        } else {
            QVERIFY2(shown[1].text.startsWith(QStringLiteral("“通道号”的")) &&
                         shown[1].text.contains(channel),
                     qPrintable(shown[1].text));
        }
        QCOMPARE(text(*w, QStringLiteral("txtCommand")),
                 QStringLiteral("FA 25 02 00 00 01 99 FE "));
        // The guard comes late in the sequence: "old" has been cleared, both timers are off and
        // the cells below are red, while the command box still shows the read.
        // badBoxWritesNothingAndChangesNothing() covers the check that comes before any of this.
        QCOMPARE(state(), QString());
        QVERIFY(!WindowTest::find<CycleTimer>(*w, QStringLiteral("Timer2"))->isOn() &&
                !WindowTest::find<CycleTimer>(*w, QStringLiteral("Timer7"))->isOn());
        for (int k = 0; k < 40; ++k)
            QCOMPARE(textColour(WindowTest::valueCell(*w, 0, k)), QColor(Qt::red));
        // Nothing went out: the next bytes on the line are a later request,
        // written once the first read has timed out and the line has been
        // quiet for the response time.
        QCOMPARE(written().size(), 1);
        WindowTest::find<QLineEdit>(*w, QStringLiteral("txtObjChnid"))
            ->setText(QStringLiteral("1"));
        WindowTest::find<QPushButton>(*w, QStringLiteral("cmdReadAdd"))->click();
        f->run(3016 + 3000);
        // Two frames in all, the last one a read: the stopped change was not queued behind the
        // first request either.
        QCOMPARE(written().size(), 2);
        QCOMPARE(written().last(), QByteArray::fromHex("FA250200000199FE"));
    }

    // Each row spoils one box and names the button that reads it. The rows cover text, an empty
    // box, and values just outside a byte on both sides: -1, 256 and 255.5.
    void badBoxWritesNothingAndChangesNothing_data() {
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption"); // how the message names the box
        QTest::newRow("old address not a number") << "txtSetID(0)"
                                                  << "abc"
                                                  << "cmdChangeID"
                                                  << "原地址（“将地址”后）";
        QTest::newRow("new address 256") << "txtSetID(1)"
                                         << "256"
                                         << "cmdChangeID"
                                         << "新地址（“改为”后）";
        QTest::newRow("new address -1") << "txtSetID(1)"
                                        << "-1"
                                        << "cmdChangeID"
                                        << "新地址（“改为”后）";
        QTest::newRow("new address empty") << "txtSetID(1)"
                                           << ""
                                           << "cmdChangeID"
                                           << "新地址（“改为”后）";
        QTest::newRow("current code not a number") << "txtCurrentBuad"
                                                   << "two"
                                                   << "cmdBuadRate"
                                                   << "“当前波特率”";
        QTest::newRow("new code 255.5") << "txtObjectBuad"
                                        << "255.5"
                                        << "cmdBuadRate"
                                        << "新波特率（“更改为”后）";
    }
    // A bad address or baud box is found before the sequence touches anything: the old state text
    // stays, Timer2 keeps running and no confirmation is asked, so there is one dialog and not
    // two.
    void badBoxWritesNothingAndChangesNothing() {
        QFETCH(QString, boxName);
        QFETCH(QString, content);
        QFETCH(QString, button);
        QFETCH(QString, caption);
        find<QLineEdit>(*w, boxName)->setText(content);
        WindowTest::find<QPlainTextEdit>(*w, QStringLiteral("txtState"))
            ->setPlainText(QStringLiteral("old"));
        WindowTest::find<CycleTimer>(*w, QStringLiteral("Timer2"))->setIntervalMs(1000);
        WindowTest::find<CycleTimer>(*w, QStringLiteral("Timer2"))->setOn(true);
        find<QPushButton>(*w, button)->click();
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        // The message must use the caption the user sees; the internal box name in it would mean
        // nothing to them.
        QVERIFY2(shown[0].text.startsWith(caption + QStringLiteral("的")) &&
                     !shown[0].text.contains(boxName),
                 qPrintable(shown[0].text));
        // The content is quoted as typed, so an empty box appears as “”.
        QVERIFY2(shown[0].text.contains(QStringLiteral("“%1”").arg(content)),
                 qPrintable(shown[0].text));
        QCOMPARE(state(), QStringLiteral("old"));
        QVERIFY(WindowTest::find<CycleTimer>(*w, QStringLiteral("Timer2"))->isOn());
        QCOMPARE(text(*w, QStringLiteral("txtCommand")), QString());
        QVERIFY(written().isEmpty());
        // A valid request afterwards goes out at once and as the first frame, so the refused click
        // left nothing written, queued or awaited.
        WindowTest::find<QPushButton>(*w, QStringLiteral("cmdReadAdd"))->click();
        QCOMPARE(written(), QList<QByteArray>{QByteArray::fromHex("FA250200000199FE")});
    }
};

// Supplies main() with the application object that widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestRequests)
#include "tst_requests.moc"
