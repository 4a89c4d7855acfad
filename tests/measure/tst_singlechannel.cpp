// One channel, once or cyclically, end to end on an in-process line whose
// clock the test moves on.
#include "FakeWindow.h"
#include "WindowTest.h"

#include "core/Crc16.h"
#include "core/Requests.h"
#include "ui/Dialogs.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace WindowTest;

namespace {

// A reply of the given raw values, with its CRC.
QByteArray registersReply(std::uint8_t station, const QList<std::uint16_t>& values) {
    // Builds station, function 3, the byte count, the values high byte first, then the CRC: four
    // values make 3 + 8 + 2 = 13 bytes. The byte count is a single byte, so it holds for up to 127
    // values. appendCrc is handed the index of the last byte, not the length.
    QByteArray r;
    r.append(char(station)).append(char(3)).append(char(2 * values.size()));
    for (std::uint16_t v : values) r.append(char(v >> 8)).append(char(v & 0xFF));
    appendCrc(r, int(r.size()) - 1);
    return r;
}

// group counts from 1, as channels do, while valueCell counts from 0.
QStringList cellTexts(const frmMain& w, int group, int n) {
    QStringList t;
    for (int k = 0; k < n; ++k) t << WindowTest::valueCell(w, group - 1, k)->text();
    return t;
}

// Numbered as in cellTexts; the two are used together to tell a cell that waits from one that is
// filled.
QList<QColor> cellColours(const frmMain& w, int group, int n) {
    QList<QColor> c;
    for (int k = 0; k < n; ++k) c << textColour(WindowTest::valueCell(w, group - 1, k));
    return c;
}

// Red marks the cells of a group whose reply is awaited, black those that have been filled.
const QColor red(255, 0, 0), black(0, 0, 0);

using Pieces = QList<FakePort::Piece>;

// The station is fixed at 1, matching the first number in the settings of the windows that use it.
// The number of sensors and the seed are left to the test.
sim::ModuleConfig fourChannels(int sensors = 4, std::uint32_t seed = 1) {
    return sim::ModuleConfig{1, 4, sensors, seed};
}

} // namespace

class TestSingleChannel : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { Dialogs::interceptForTests(); }
    // Messages a test did not fetch are dropped here, so they cannot count in the next one.
    void cleanup() { Dialogs::takeShown(); }

    // Follows one read through its two stages, with the reply due 20 ms after the request. At 10
    // ms the group is empty and red and the lamp yellow; at 30 ms the reply has been decoded,
    // 0x09E2 to 25.30 and 0xBAD2 to the status word.
    void onceReadsTheChannelIntoItsGroup() {
        FakeWindow f("2,1,2,1\r\n");
        frmMain& w = *f.window;
        QByteArray written;
        f.playModule([&](const QByteArray& request, int) {
            written = request;
            return Pieces{{QByteArray::fromHex("02030409E2BAD299A4"), 20}};
        });
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        f.run(10); // the request is out, its reply not yet in
        // Station 2, function 3, channel 4, start 1, then a count of 2 in two bytes and the CRC.
        // The count comes from the third number of the settings.
        QCOMPARE(written, QByteArray::fromHex("020304010002 94C8"));
        QCOMPARE(cellTexts(w, 4, 2), (QStringList{"", ""}));
        QCOMPARE(cellColours(w, 4, 2), (QList<QColor>{red, red}));
        QCOMPARE(frontLamp(w), QStringLiteral("ImgYellow"));
        QCOMPARE(WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))->toPlainText(),
                 waitingText());
        f.run(20);
        QCOMPARE(cellTexts(w, 4, 2), (QStringList{"25.30", "未接线"}));
        QCOMPARE(cellColours(w, 4, 2), (QList<QColor>{black, black}));
        QCOMPARE(frontLamp(w), QStringLiteral("imgConnected"));
        QCOMPARE(WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))->toPlainText(),
                 QStringLiteral(" 02 03 04 09 E2 BA D2 99 A4"));
        // The two boxes space their bytes differently: the state box puts a space before each
        // byte, the command box one after it.
        QCOMPARE(text(w, QStringLiteral("txtCommand")), QStringLiteral("02 03 04 01 00 02 94 C8 "));
    }

    void channelBoxDecidesRequestAndGroup_data() {
        QTest::addColumn<QString>("channel");   // at the click
        QTest::addColumn<QString>("replyTime"); // in the box when the reply comes
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("cleared"); // group cleared, 0: none
        QTest::addColumn<int>("filled");  // group filled, 0: none
        QTest::newRow("4") << "4"
                           << "4" << 4 << 4 << 4;
        // There are ten groups, so channel 11 is asked and its reply appears in the state box, but
        // no group is cleared or filled.
        QTest::newRow("11: shown only") << "11"
                                        << "11" << 11 << 0 << 0;
        // The reply goes to the group of the channel asked, whatever the box
        // says by the time it comes.
        QTest::newRow("changed to 5 before the reply") << "4"
                                                       << "5" << 4 << 4 << 4;
        // The fraction is cut off, not rounded, or this would ask channel 5.
        QTest::newRow("4.7: asks 4, fills 4") << "4.7"
                                              << "4.7" << 4 << 4 << 4;
    }
    void channelBoxDecidesRequestAndGroup() {
        QFETCH(QString, channel);
        QFETCH(QString, replyTime);
        QFETCH(int, requested);
        QFETCH(int, cleared);
        QFETCH(int, filled);
        FakeWindow f("2,5,2,1\r\n");
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtChannel"))->setText(channel);
        QByteArray written;
        f.playModule([&](const QByteArray& request, int) {
            written = request;
            // The same reply is played whichever channel was asked. Its bytes hold station,
            // function and byte count but no channel, so the window has to remember which one it
            // asked.
            return Pieces{{QByteArray::fromHex("02030409E2BAD299A4"), 50}};
        });
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        f.run(10);
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtChannel"))->setText(replyTime);
        f.settle();
        QCOMPARE(WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))->toPlainText(),
                 QStringLiteral(" 02 03 04 09 E2 BA D2 99 A4"));
        // The third byte of a request is the channel. The cast keeps a byte above 127 from turning
        // negative.
        QCOMPARE(int(std::uint8_t(written[2])), requested);
        for (int g = 1; g <= 10; ++g) {
            // filled is looked at first, because a group that is filled was cleared before. Groups
            // the read does not touch keep the "0" they start with.
            const QStringList expected = g == filled    ? QStringList{"25.30", "未接线"}
                                         : g == cleared ? QStringList{"", ""}
                                                        : QStringList{"0", "0"};
            QCOMPARE(cellTexts(w, g, 2), expected);
        }
    }

    void moreValuesAskedThanCells() {
        FakeWindow f("1,1,2,1\r\n");
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtDataLength"))
            ->setText(QStringLiteral("4"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtStartID"))->setText(QStringLiteral("5"));
        QByteArray written;
        const QByteArray reply = registersReply(1, {100, 200, 300, 400});
        f.playModule([&](const QByteArray& request, int) {
            written = request;
            // The first piece of 11 bytes already holds the header and all four values, 3 + 8;
            // what comes late is just the two bytes of CRC. Values are not shown until the CRC is
            // in.
            return Pieces{{reply.left(11), 5}, {reply.mid(11), 100}};
        });
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        f.run(50);
        QCOMPARE(written.left(6), QByteArray::fromHex("010304050004"));
        // Eleven bytes of a thirteen-byte reply: nothing yet.
        QCOMPARE(cellTexts(w, 4, 2), (QStringList{"", ""}));
        f.run(100);
        // 100 and 200 are hundredths, so 1.00 and 2.00. The two further values asked for do not
        // upset the cells of the two sensors set.
        QCOMPARE(cellTexts(w, 4, 2), (QStringList{"1.00", "2.00"}));
    }

    // Both halves are needed to tell rounding down from other rules: half up would send 3 for 2.5,
    // and half to even would send 4 for 3.5.
    void stationBoxRoundsDown_data() {
        QTest::addColumn<QString>("station");
        QTest::addColumn<int>("sent");
        QTest::newRow("2.5") << "2.5" << 2;
        QTest::newRow("3.5") << "3.5" << 3;
    }
    void stationBoxRoundsDown() {
        QFETCH(QString, station);
        QFETCH(int, sent);
        FakeWindow f;
        WindowTest::find<QLineEdit>(*f.window, QStringLiteral("txtStationID"))->setText(station);
        WindowTest::find<QPushButton>(*f.window, QStringLiteral("comDoOnce"))->click();
        // The clock has not been moved since the click, so the request goes out within the click
        // itself.
        QCOMPARE(f.requests().size(), 1);
        QCOMPARE(int(std::uint8_t(f.requests()[0][0])), sent);
    }

    // A box can fail in two ways, with a message for each: its content is no number, which
    // includes an empty box, or the number lies outside 0 to 255, as 256 and -1 do just past the
    // ends. Both messages quote the box's label and content.
    void badBoxSendsNothing_data() {
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        const QString unsent = QStringLiteral("，命令未发送。");
        QTest::newRow("station text") << "txtStationID"
                                      << "two"
                                      << "“设备地址”的内容“two”不是数字" + unsent;
        QTest::newRow("function 256") << "txtFunID"
                                      << "256"
                                      << "“功 能 码”的值“256”不在 0 到 255 之间" + unsent;
        QTest::newRow("start empty") << "txtStartID"
                                     << ""
                                     << "“超始地址”的内容“”不是数字" + unsent;
        QTest::newRow("count -1") << "txtDataLength"
                                  << "-1"
                                  << "“数据长度”的值“-1”不在 0 到 255 之间" + unsent;
        QTest::newRow("channel text") << "txtChannel"
                                      << "4a"
                                      << "“通道号”的内容“4a”不是数字" + unsent;
    }
    void badBoxSendsNothing() {
        QFETCH(QString, boxName);
        QFETCH(QString, content);
        QFETCH(QString, message);
        FakeWindow f;
        frmMain& w = *f.window;
        find<QLineEdit>(w, boxName)->setText(content);
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, message);
        // The cell still has its starting "0": the boxes are checked before the group is cleared,
        // so a refused read loses nothing on the screen.
        QCOMPARE(cellTexts(w, 4, 1), QStringList{"0"});
        QVERIFY(f.line.written().isEmpty());
        // 4 is valid in each of the five boxes, so one row-independent value puts things right.
        // The next click then sends one request, which shows that the refusal left nothing
        // blocked.
        find<QLineEdit>(w, boxName)->setText(QStringLiteral("4"));
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        QCOMPARE(f.line.written().size(), 1);
    }

    void portClosed() {
        FakeWindow f;
        frmMain& w = *f.window;
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdCloseComm"))->click();
        // The two boxes get a text of their own first, so that the checks below can tell a box
        // that was rewritten from one left alone.
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtCommand"))
            ->setText(QStringLiteral("old"));
        WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))
            ->setPlainText(QStringLiteral("old"));
        const QString lamp = frontLamp(w);
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        // With the port closed the group is still cleared and the command box emptied; what is
        // left out is the request.
        QCOMPARE(cellTexts(w, 4, 40), QStringList(40, QString()));
        QCOMPARE(text(w, QStringLiteral("txtCommand")), QString());
        // The state box says why nothing was read; the lamps stay.
        QCOMPARE(WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))->toPlainText(),
                 QStringLiteral("端口未打开，请先在“仪器设置”页点击“打开端口”。"));
        QCOMPARE(frontLamp(w), lamp);
        QVERIFY(f.line.written().isEmpty());
    }

    // With 300 ms, longer than a read's wait, no tick is held back and requests go out at 300,
    // 600, 900, 1200 and 1500 ms. The clock stops at 1600, hence five.
    void cycleCountsItsRequests() {
        FakeWindow f("1,4,4,1\r\n", fourChannels());
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimerSet(%1)").arg(0))
            ->setText(QStringLiteral("300"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOneM"))->click();
        QCOMPARE(find<QLabel>(w, QStringLiteral("lblCounter"))->text(), QStringLiteral("1"));
        f.run(299);
        QVERIFY(f.requests().isEmpty()); // the first request goes out at the first tick
        f.run(1);
        QCOMPARE(f.requests().size(), 1);
        // The counter shows the number of the next request, so it runs one ahead of those sent: 2
        // after the first, 6 after the fifth.
        QCOMPARE(find<QLabel>(w, QStringLiteral("lblCounter"))->text(), QStringLiteral("2"));
        f.run(300);
        QCOMPARE(f.requests().size(), 2);
        QVERIFY(cellTexts(w, 4, 4) != QStringList(4, QStringLiteral("0")));
        f.run(1000);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdStopOnce"))->click();
        QVERIFY(!WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))->isOn());
        const QString counter = find<QLabel>(w, QStringLiteral("lblCounter"))->text();
        QCOMPARE(counter.toInt(), int(f.requests().size()) + 1);
        QCOMPARE(f.requests().size(), 5);
    }

    void cycleWithPortClosedKeepsTicking() {
        FakeWindow f;
        frmMain& w = *f.window;
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdCloseComm"))->click();
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimerSet(%1)").arg(0))
            ->setText(QStringLiteral("20"));
        int ticks = 0;
        // Counts the ticks themselves, as there are no requests to count: 60 ms at 20 ms each are
        // three.
        connect(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2")), &ClockTimer::timeout,
                this, [&] { ++ticks; });
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOneM"))->click();
        f.run(60);
        QCOMPARE(ticks, 3);
        // The counter moves with requests sent, not with ticks, so it stays at 1 while the cycle
        // runs on.
        QCOMPARE(find<QLabel>(w, QStringLiteral("lblCounter"))->text(), QStringLiteral("1"));
        QVERIFY(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))->isOn());
        QVERIFY(f.line.written().isEmpty());
    }

    void counterWrapsAt65536() {
        FakeWindow f("1,4,4,1\r\n", fourChannels());
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimerSet(%1)").arg(0))
            ->setText(QStringLiteral("50"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOneM"))->click();
        // Set after the click, since starting the cycle puts the counter back to 1. The next
        // number is worked out from the label's own text, which is why writing there is enough to
        // reach the limit.
        find<QLabel>(w, QStringLiteral("lblCounter"))->setText(QStringLiteral("65536"));
        f.run(50);
        QCOMPARE(f.requests().size(), 1);
        QCOMPARE(find<QLabel>(w, QStringLiteral("lblCounter"))->text(), QStringLiteral("1"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdStopOnce"))->click();
    }

    // The limits are 1 and 65535, tried on both sides. A fraction is refused here, unlike in the
    // channel and station boxes, which round down.
    void intervalBoxMustBeAWholeNumber_data() {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<bool>("starts");
        QTest::newRow("1000") << "1000" << true;
        QTest::newRow("0 would send nothing") << "0" << false;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("65535") << "65535" << true;
        QTest::newRow("65536") << "65536" << false;
        QTest::newRow("-1") << "-1" << false;
        QTest::newRow("fraction") << "10.5" << false;
        QTest::newRow("text") << "fast" << false;
        QTest::newRow("empty") << "" << false;
    }
    void intervalBoxMustBeAWholeNumber() {
        QFETCH(QString, interval);
        QFETCH(bool, starts);
        FakeWindow f;
        frmMain& w = *f.window;
        // The first turn tries the single-channel box with its button and Timer2, the second the
        // all-channel ones with Timer7. Both boxes must follow the same rule.
        for (int i = 0; i < 2; ++i) {
            WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimerSet(%1)").arg(i))
                ->setText(interval);
            // An arbitrary number other than 1, the value a start would set, so that a refused
            // start can be seen to leave the counter alone.
            find<QLabel>(w, QStringLiteral("lblCounter"))->setText(QStringLiteral("7"));
            (i == 0 ? WindowTest::find<QPushButton>(w, QStringLiteral("cmdOneM"))
                    : WindowTest::find<QPushButton>(w, QStringLiteral("CmdReadDataCircle")))
                ->click();
            CycleTimer* timer = i == 0 ? WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))
                                       : WindowTest::find<CycleTimer>(w, QStringLiteral("Timer7"));
            QCOMPARE(timer->isOn(), starts);
            const auto shown = Dialogs::takeShown();
            QCOMPARE(shown.size(), starts ? 0 : 1);
            if (!starts) {
                QVERIFY2(shown[0].text.startsWith(QStringLiteral("“定时时长(ms)”（%1）的内容“%2”")
                                                      .arg(i == 0 ? QStringLiteral("单通道操作")
                                                                  : QStringLiteral("10通道操作"),
                                                           interval)),
                         qPrintable(shown[0].text));
                if (i == 0)
                    QCOMPARE(find<QLabel>(w, QStringLiteral("lblCounter"))->text(),
                             QStringLiteral("7"));
            }
            // Turned off so that a cycle started in this turn does not run on into the next.
            timer->setOn(false);
        }
        QCOMPARE(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))->intervalMs() == 0 &&
                     WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))->isActive(),
                 false);
    }

    void cycleHoldsItsTicksWhileAReadIsUnderWay_data() {
        QTest::addColumn<bool>("allChannels");
        QTest::newRow("single-channel cycle") << false;
        QTest::newRow("all-channel cycle") << true;
    }
    void cycleHoldsItsTicksWhileAReadIsUnderWay() {
        // A cycle of 1 ms against a module that takes 100 ms: the tick that
        // finds the read under way is kept and the cycle held, not ticking
        // in vain a thousand times a second; the kept tick sends next.
        QFETCH(bool, allChannels);
        FakeWindow f("1,1,2,1\r\n", fourChannels(2, 1));
        frmMain& w = *f.window;
        f.module.answerDelay = std::chrono::milliseconds(100);
        CycleTimer* cycle = allChannels ? WindowTest::find<CycleTimer>(w, QStringLiteral("Timer7"))
                                        : WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"));
        // Counts the ticks the cycle gives out, whether or not they lead to a request.
        QSignalSpy ticks(cycle, &ClockTimer::timeout);
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimerSet(%1)").arg(allChannels ? 1 : 0))
            ->setText(QStringLiteral("1"));
        (allChannels ? WindowTest::find<QPushButton>(w, QStringLiteral("CmdReadDataCircle"))
                     : WindowTest::find<QPushButton>(w, QStringLiteral("cmdOneM")))
            ->click();
        // After 1 ms the first tick has come and its request is out; the module answers 100 ms
        // later.
        f.run(1);
        QCOMPARE(f.line.written().size(), 1);
        f.run(90);
        // At 91 ms the first read is still under way. An unheld cycle would have ticked about 90
        // times by now.
        QCOMPARE(ticks.size(), 2); // the one that sent, the one kept
        // Holding the cycle must not look like stopping it: the timer still counts as active.
        QVERIFY(cycle->isActive());
        QVERIFY(f.runUntil([&] { return f.line.written().size() == 2; }, 1000));
        // The second request went out without a third tick, so it came from the kept one.
        QCOMPARE(ticks.size(), 2);
        cycle->setOn(false);
    }

    // Starting one cycle turns the other off, tried in both directions, so two cycles never
    // compete for the line through their buttons.
    void cyclesExcludeEachOther() {
        FakeWindow f;
        frmMain& w = *f.window;
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOneM"))->click();
        QVERIFY(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))->isOn());
        WindowTest::find<QPushButton>(w, QStringLiteral("CmdReadDataCircle"))->click();
        QVERIFY(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer7"))->isOn());
        QVERIFY(!WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))->isOn());
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOneM"))->click();
        QVERIFY(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))->isOn());
        QVERIFY(!WindowTest::find<CycleTimer>(w, QStringLiteral("Timer7"))->isOn());
        // The single "单次" stops the all-channel cycle and keeps its own.
        WindowTest::find<QPushButton>(w, QStringLiteral("CmdReadDataCircle"))->click();
        // Switched on directly, because the button would stop the all-channel cycle. Both are on
        // now, so the click below shows which of them it stops.
        WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))->setOn(true);
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        QVERIFY(!WindowTest::find<CycleTimer>(w, QStringLiteral("Timer7"))->isOn());
        QVERIFY(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))->isOn());
        WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))->setOn(false);
    }

    void noSecondReadInsideTheFirstsWait() {
        // Ticks every 50 ms fall due inside each 200 ms wait; they wait for
        // it to end, so requests go out no closer than the wait.
        FakeWindow f("1,4,4,1\r\n", fourChannels());
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimerSet(%1)").arg(0))
            ->setText(QStringLiteral("50"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOneM"))->click();
        f.run(1000);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdStopOnce"))->click();
        const QList<qint64>& times = f.line.writeTimes();
        // Makes sure the loop below has gaps to compare. Sending at 50 ms and then no closer than
        // 200 ms leaves room for five requests in 1000 ms.
        QVERIFY(times.size() >= 4);
        for (int i = 1; i < times.size(); ++i)
            QVERIFY2(times[i] - times[i - 1] >= 200,
                     qPrintable(QString::number(times[i] - times[i - 1])));
    }

    // The second click falls 50 ms into the first read's wait. It is neither lost nor sent at
    // once: its request goes out at 200 ms, the moment the wait ends.
    void clickDuringAWaitRunsAfterIt() {
        FakeWindow f("1,4,4,1\r\n", fourChannels());
        frmMain& w = *f.window;
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        f.run(50);
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        QCOMPARE(f.requests().size(), 1);
        QVERIFY(f.runUntil([&] { return f.requests().size() == 2; }));
        QCOMPARE(f.line.writeTimes().last(), 200);
    }

    void onceDuringTheCycleKeepsIt() {
        FakeWindow f("1,4,4,1\r\n", fourChannels());
        frmMain& w = *f.window;
        // At 60 s the cycle's first tick lies far beyond this test, so the read seen below can
        // come from the click alone.
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimerSet(%1)").arg(0))
            ->setText(QStringLiteral("60000"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOneM"))->click();
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtChannel"))->setText(QStringLiteral("2"));
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        f.settle();
        QVERIFY(cellTexts(w, 2, 4) != QStringList(4, QString()));
        QVERIFY(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))->isOn());
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdStopOnce"))->click();
    }

    void longReplyStillArrivingWhenTheWaitEndsIsKept() {
        // 160 values at 9600 baud take about 340 ms, longer than the wait:
        // the read waits on for them and fills the whole group.
        FakeWindow f("1,1,160,1\r\n", fourChannels(160, 7));
        frmMain& w = *f.window;
        // Bytes now take the time they need at the line's speed instead of arriving at once;
        // without this the reply would be in before the wait ends.
        f.line.setPacing(true);
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        f.run(200);
        // At 200 ms about 191 of the 333 bytes have gone over the line, 200,000 / 1,042. The read
        // is still open, and the last cell stays empty.
        QVERIFY(w.measurement()->measuring());
        QCOMPARE(WindowTest::valueCell(w, 3, 159)->text(), QString());
        f.settle();
        // The request's and the reply's 333 bytes at 10 bits each (1,042 us
        // at 9600 baud): 347 ms.
        QCOMPARE(f.clock.nowUs(), 346'986);
        QVERIFY(!WindowTest::valueCell(w, 3, 159)->text().isEmpty());
        // The reply has 5 + 2 * 160 = 325 bytes, and the state box takes three characters for
        // each, a space and two digits.
        QCOMPARE(
            WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))->toPlainText().size(),
            325 * 3);
        for (int k = 0; k < 160; ++k) QCOMPARE(textColour(WindowTest::valueCell(w, 3, k)), black);
    }

    // The channel box is read at the tick, not at the start: the cycle starts with a good box,
    // which is spoiled before the first tick at 20 ms. That tick shows the message and ends the
    // cycle.
    void badChannelBoxTickStopsTheCycleOnce() {
        FakeWindow f("1,4,4,1\r\n", fourChannels());
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimerSet(%1)").arg(0))
            ->setText(QStringLiteral("20"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOneM"))->click();
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtChannel"))->setText(QStringLiteral("x"));
        // While the message is open, ticks keep coming: none may add another.
        Dialogs::setWhileOpenForTests([&] { f.run(150); });
        // This runs up to the bad tick; the message it opens lets 150 ms more go by, time for
        // seven further ticks of 20 ms.
        f.run(20);
        // The hook refers to this test's window, so it is taken out before that window is gone.
        Dialogs::setWhileOpenForTests({});
        QVERIFY(!WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))->isOn());
        // A further 200 ms shows that no tick was kept to send or complain later: one message in
        // all and no request.
        f.run(200);
        QCOMPARE(Dialogs::takeShown().size(), 1);
        QVERIFY(f.requests().isEmpty());
    }
};

QTEST_MAIN(TestSingleChannel)
#include "tst_singlechannel.moc"
