// Every channel in use in one pass, once or cyclically, end to end on an
// in-process line whose clock the test moves on.
#include "FakeWindow.h"
#include "WindowTest.h"

#include "core/Crc16.h"
#include "core/Requests.h"
#include "core/Readings.h"
#include "ui/Dialogs.h"

#include <QPlainTextEdit>
#include <QPushButton>

using namespace WindowTest;

namespace {

// Black cells hold an accepted reading or the start-up "0"; red marks a channel whose reply did
// not come.
const QColor red(255, 0, 0), black(0, 0, 0);

using Pieces = QList<FakePort::Piece>;

// Groups count from 1 here and from 0 in valueCell(), hence the - 1. The "0" the cells show at
// start-up counts as filled, so a result of 0 means a pass has emptied them.
int filledCells(const frmMain& w, int group, int n) {
    int filled = 0;
    for (int k = 0; k < n; ++k) filled += !WindowTest::valueCell(w, group - 1, k)->text().isEmpty();
    return filled;
}

// Looks at the colour alone, which an empty cell has too, so the tests ask filledCells() as well.
// With n = 0 it is true.
bool allColoured(const frmMain& w, int group, int n, const QColor& colour) {
    for (int k = 0; k < n; ++k)
        if (textColour(WindowTest::valueCell(w, group - 1, k)) != colour) return false;
    return true;
}

// Fields not set here keep their defaults. The module may have more channels than the window asks
// for: with "1,2,4,1" and 4 channels in the module, a pass asks 2.
sim::ModuleConfig module(std::uint8_t address, int channels, int sensors) {
    sim::ModuleConfig c;
    c.address = address;
    c.channelsInUse = channels;
    c.sensorsPerChannel = sensors;
    return c;
}

// The third byte of a request is the channel number. The list covers what was written since the
// last clearWritten(), in the order sent.
QList<int> channelsAsked(const FakeWindow& f) {
    QList<int> channels;
    for (const QByteArray& r : f.line.written()) channels << int(r[2]);
    return channels;
}

} // namespace

// Each test builds a FakeWindow from a settings line and clicks the buttons a user would.
// settle(), run() and runUntil() then move the test's clock, so waits of seconds pass at once and
// times can be compared exactly. What is checked is the requests on the line, the value cells with
// their colour, and the command and state boxes. Answers come from the simulated module, or from a
// function given to playModule().
class TestAllChannel : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { Dialogs::interceptForTests(); }
    void cleanup() {
        Dialogs::takeShown();
        // The function set by a test refers to that test's locals. A failed check leaves the test
        // early, so it is taken away here as well.
        Dialogs::setWhileOpenForTests({});
    }

    void passAsksEachChannelInTurn() {
        FakeWindow f("2,2,2,1\r\n", module(2, 4, 2));
        frmMain& w = *f.window;
        // A long interval keeps this timer from firing by itself; the test wants to see that the
        // click turns it off.
        WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))->setIntervalMs(60000);
        WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))->setOn(true);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        f.settle();
        // The two requests differ in the channel byte and the check that follows from it.
        QCOMPARE(f.requests(), (QList<QByteArray>{QByteArray::fromHex("0203010100029404"),
                                                  QByteArray::fromHex("0203020100029440")}));
        QCOMPARE(text(w, QStringLiteral("txtChannel")), QStringLiteral("2"));
        QVERIFY(!WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))->isOn());
        for (int g = 1; g <= 2; ++g) {
            QCOMPARE(filledCells(w, g, 2), 2);
            QVERIFY(allColoured(w, g, 2, black));
        }
        QCOMPARE(frontLamp(w), QStringLiteral("ImgYellow"));
        QCOMPARE(text(w, QStringLiteral("txtCommand")), QStringLiteral("02 03 02 01 00 02 94 40 "));
        // The box shows the bytes in hex with a space before each: address 02, function 03, and 04
        // data bytes for two values of two bytes.
        QVERIFY(WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))
                    ->toPlainText()
                    .startsWith(QStringLiteral(" 02 03 04")));
    }

    void eachChannelWaitsItsLeastWait() {
        FakeWindow f("1,4,16,1\r\n", module(1, 4, 16));
        frmMain& w = *f.window;
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        f.settle();
        QCOMPARE(channelsAsked(f), (QList<int>{1, 2, 3, 4}));
        // The next request goes out 300 ms after the one before. The last channel is given its 300
        // ms too, which puts the end of the pass at 1200.
        QCOMPARE(f.line.writeTimes(), (QList<qint64>{0, 300, 600, 900}));
        QCOMPARE(f.clock.nowMs(), 1200);
        for (int g = 1; g <= 4; ++g) {
            QCOMPARE(filledCells(w, g, 16), 16);
            QVERIFY(allColoured(w, g, 16, black));
        }
        QCOMPARE(text(w, QStringLiteral("txtChannel")), QStringLiteral("4"));
        // A single read afterwards asks the channel the pass ended on.
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        QCOMPARE(f.requests().size(), 5);
        QCOMPARE(int(f.requests().last()[2]), 4);
    }

    void channelsThatDoNotAnswerStayEmptyAndRed() {
        FakeWindow f("1,3,4,1\r\n");
        frmMain& w = *f.window;
        // Channel 1 gets a whole reply with eight data bytes, four values of 00 64. The other
        // channels get no byte at all.
        f.playModule([](const QByteArray& request, int) {
            return request[2] == 1 ? Pieces{{QByteArray::fromHex("010308006400640064006481ED"), 5}}
                                   : Pieces{};
        });
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        f.settle();
        QCOMPARE(filledCells(w, 1, 4), 4);
        for (int g = 2; g <= 3; ++g) {
            QCOMPARE(filledCells(w, g, 4), 0);
            QVERIFY(allColoured(w, g, 4, red));
        }
        QCOMPARE(WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))->toPlainText(),
                 waitingText());
        // A channel that sends nothing is waited for as long as any reply:
        // 3 s and the line time of request and reply (22 ms). The next
        // channel's request, which its late reply could be taken for, goes
        // out once the line has been quiet for the response time after it.
        QCOMPARE(f.line.writeTimes(), (QList<qint64>{0, 300, 300 + 3022 + 3000}));
        // 300 for channel 1, 3022 for each of the two silent channels and one quiet wait of 3000
        // between them make 9344. No request follows the last channel, so no quiet wait follows
        // it.
        QCOMPARE(f.clock.nowMs(), 300 + 2 * 3022 + 3000);
    }

    // A module that gives no byte to its first channel costs one time-out a
    // pass, not one a channel: 10 channels end within the time-out and one
    // quiet wait, and the state box says why. Its other groups show no
    // readings of an earlier pass.
    void deadModuleCostsOneTimeOutAPass() {
        FakeWindow f("1,10,4,1\r\n", module(1, 10, 4));
        frmMain& w = *f.window;
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(f.settle());
        // A good pass first, so that the cells hold real readings. Finding them empty later proves
        // that the failed pass cleared them.
        for (int g = 1; g <= 10; ++g) QCOMPARE(filledCells(w, g, 4), 4);
        // From here channelsAsked() sees the second pass alone.
        f.line.clearWritten();
        f.module.faults.silent = true;
        const qint64 began = f.clock.nowMs();
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(f.settle());
        QCOMPARE(channelsAsked(f), QList<int>{1});
        // The limit is asked of the engine for the same kind of request and the same frame, so the
        // test follows if the time-out rule changes.
        const int timeout = w.engine()->timeoutMs({RequestKind::PassRead, f.line.written()[0]});
        QVERIFY2(f.clock.nowMs() - began <= timeout + w.engine()->responseTimeMs(),
                 qPrintable(QString::number(f.clock.nowMs() - began)));
        QVERIFY2(state(w).endsWith(QStringLiteral("1#模块对通道 1 的请求没有任何应答，"
                                                  "本轮不再询问它的其余 9 个通道。")),
                 qPrintable(state(w)));
        // Channels 2 to 10 were not asked in this pass, yet they are emptied and red like channel
        // 1.
        for (int g = 1; g <= 10; ++g) {
            QCOMPARE(filledCells(w, g, 4), 0);
            QVERIFY(allColoured(w, g, 4, red));
        }
        QVERIFY(w.measurement()->moduleReadings().status(1).silent);
        // The module back, the next pass reads it whole again.
        f.module.faults.silent = false;
        f.line.clearWritten();
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(f.settle());
        QCOMPARE(channelsAsked(f), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        QVERIFY(!w.measurement()->moduleReadings().status(1).silent);
    }

    void exceptionReplyDecodesNothing() {
        FakeWindow f("1,2,4,1\r\n", module(1, 4, 4));
        frmMain& w = *f.window;
        // The module answers at once, but with function 83 and code 02 in place of data. The
        // start-up "0" must go and no byte of the reply may be shown as a value.
        f.module.faults.exception = 2;
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        f.settle();
        QCOMPARE(filledCells(w, 1, 4), 0);
        QCOMPARE(filledCells(w, 2, 4), 0);
        QCOMPARE(WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))->toPlainText(),
                 QStringLiteral(" 01 83 02 C0 F1\n异常应答 02：非法数据地址，未采用"));
    }

    void portClosedChangesNoCell() {
        FakeWindow f("1,3,4,1\r\n");
        frmMain& w = *f.window;
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdCloseComm"))->click();
        // Marks both boxes with a known text, so that the checks below can tell a cleared or
        // rewritten box from an untouched one.
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtCommand"))
            ->setText(QStringLiteral("old"));
        WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))
            ->setPlainText(QStringLiteral("old"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(!w.measurement()->measuring());
        // No pass began, so the cells are left alone, unlike after a request that got no answer.
        QCOMPARE(filledCells(w, 1, 4), 4); // still the start-up "0"
        QVERIFY(allColoured(w, 1, 4, black));
        QCOMPARE(text(w, QStringLiteral("txtCommand")), QString());
        QCOMPARE(WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))->toPlainText(),
                 QStringLiteral("端口未打开，请先在“仪器设置”页点击“打开端口”。"));
        QVERIFY(f.line.written().isEmpty());
    }

    void noChannelsWritesNothing() {
        FakeWindow f("1,0,4,1\r\n");
        frmMain& w = *f.window;
        // The timer is running when the click comes. A pass with no channel to ask must still turn
        // it off.
        WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))->setIntervalMs(60000);
        WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))->setOn(true);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        f.settle();
        QVERIFY(!WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))->isOn());
        QCOMPARE(text(w, QStringLiteral("txtCommand")), QString());
        QVERIFY(f.line.written().isEmpty());
        // The next bytes on the line are the next request's.
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        QCOMPARE(f.line.written().size(), 1);
    }

    void stationBoxRoundsToEven_data() {
        QTest::addColumn<QString>("station");
        QTest::addColumn<int>("sent");
        // A half goes to the even neighbour. 2.5 gives 2, where rounding up would give 3; 3.5
        // gives 4, where cutting off would give 3.
        QTest::newRow("2.5") << "2.5" << 2;
        QTest::newRow("3.5") << "3.5" << 4;
    }
    void stationBoxRoundsToEven() {
        QFETCH(QString, station);
        QFETCH(int, sent);
        FakeWindow f("1,1,4,1\r\n");
        WindowTest::find<QLineEdit>(*f.window, QStringLiteral("txtStationID"))->setText(station);
        WindowTest::find<QPushButton>(*f.window, QStringLiteral("cmdOnceDo1"))->click();
        QCOMPARE(f.line.written().size(), 1);
        // QByteArray holds char, which may be signed; the cast keeps addresses above 127 from
        // turning negative.
        QCOMPARE(int(std::uint8_t(f.line.written()[0][0])), sent);
    }

    void badBoxStopsThePassAndTheCycleOnce() {
        FakeWindow f("1,2,4,1\r\n", module(1, 4, 4));
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimerSet(%1)").arg(1))
            ->setText(QStringLiteral("20"));
        // 300 does not fit into one byte, so the command is refused before anything is sent.
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtDataLength"))
            ->setText(QStringLiteral("300"));
        // Ticks come while the message is open: none may add another.
        Dialogs::setWhileOpenForTests([&] { f.run(150); });
        WindowTest::find<QPushButton>(w, QStringLiteral("CmdReadDataCircle"))->click();
        // The first tick comes after 20 ms and opens the message. The 150 ms run while it is open
        // cover seven more intervals.
        f.run(20);
        Dialogs::setWhileOpenForTests({});
        QVERIFY(!WindowTest::find<CycleTimer>(w, QStringLiteral("Timer7"))->isOn());
        // Ten more intervals: a cycle still running would show a second message.
        f.run(200);
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text,
                 QStringLiteral("“数据长度”的值“300”不在 0 到 255 之间，命令未发送。"));
        QVERIFY(f.requests().isEmpty());
    }

    void stopDuringAPassLetsItFinish() {
        FakeWindow f("1,2,4,1\r\n", module(1, 4, 4));
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimerSet(%1)").arg(1))
            ->setText(QStringLiteral("50"));
        WindowTest::find<QPushButton>(w, QStringLiteral("CmdReadDataCircle"))->click();
        // The tick comes at 50 ms, so at 60 ms channel 1 has been asked and the pass is still in
        // its wait.
        f.run(60); // the first pass has sent its first request
        QCOMPARE(f.requests().size(), 1);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdStopCircle"))->click();
        QCOMPARE(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer7"))->intervalMs(), 0);
        f.settle();
        // The stop ends the cycle and not the pass under way: channel 2 is still asked and its
        // cells are filled.
        QCOMPARE(f.requests().size(), 2);
        QCOMPARE(filledCells(w, 2, 4), 4);
        // The pass has ended; a tick kept from inside it does not run.
        f.run(400);
        QCOMPARE(f.requests().size(), 2);
    }

    void passesNeverNest() {
        // Ticks every 100 ms fall due inside each 600 ms pass: each is kept
        // until the pass ends, so channels go 1, 2, 1, 2, never 1, 1.
        FakeWindow f("1,2,4,1\r\n", module(1, 4, 4));
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimerSet(%1)").arg(1))
            ->setText(QStringLiteral("100"));
        WindowTest::find<QPushButton>(w, QStringLiteral("CmdReadDataCircle"))->click();
        // Six requests are three passes of two channels, enough to see a tick break into a pass.
        QVERIFY(f.runUntil([&] { return f.requests().size() >= 6; }));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdStopCircle"))->click();
        const QList<int> channels = channelsAsked(f);
        for (int i = 0; i < 6; ++i) QCOMPARE(channels[i], 1 + i % 2);
    }

    void onceDuringTheCycleRunsAndKeepsIt() {
        FakeWindow f("1,1,4,1\r\n", module(1, 4, 4));
        frmMain& w = *f.window;
        // One minute, so no tick of the cycle comes during the test and the single request below
        // must be the button's.
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimerSet(%1)").arg(1))
            ->setText(QStringLiteral("60000"));
        WindowTest::find<QPushButton>(w, QStringLiteral("CmdReadDataCircle"))->click();
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QCOMPARE(f.requests().size(), 1);
        // The single pass leaves the cycle switched on.
        QVERIFY(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer7"))->isActive());
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdStopCircle"))->click();
    }

    void replyStillComingIsWaitedForUpToItsLineTime() {
        // 160 values take about 340 ms on the line at 9600 baud, longer than
        // the least wait: each group is filled with its own channel's reply.
        FakeWindow f("1,3,160,1\r\n", sim::ModuleConfig{1, 3, 160, 5});
        frmMain& w = *f.window;
        // Without this the reply would arrive all at once and the wait for a long reply would not
        // be tested.
        f.line.setPacing(true);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        f.settle();
        QCOMPARE(channelsAsked(f), (QList<int>{1, 2, 3}));
        for (int c = 1; c <= 3; ++c) {
            // The request the window sends for this channel, rebuilt with its check, low byte
            // first. Putting it to the simulated module again gives the reply the cells should
            // come from.
            sim::Bytes request = {1, 3, std::uint8_t(c), 1, 0, 160};
            const std::uint16_t crc = crc16(request);
            request.push_back(std::uint8_t(crc & 0xFF));
            request.push_back(std::uint8_t(crc >> 8));
            const sim::Bytes reply = f.module.bus.module(1).handle(request);
            const QByteArray bytes(reinterpret_cast<const char*>(reply.data()),
                                   qsizetype(reply.size()));
            QCOMPARE(filledCells(w, c, 160), 160);
            // The last of the 160 values arrives last, so it is the one that a reply cut off at
            // the 300 ms wait would lack.
            QCOMPARE(WindowTest::valueCell(w, c - 1, 159)->text(), decodeReadings(bytes, 160)[159]);
        }
    }
};

// Makes a main() with the application object the windows need and runs the private slots above.
QTEST_MAIN(TestAllChannel)
#include "tst_allchannel.moc"
