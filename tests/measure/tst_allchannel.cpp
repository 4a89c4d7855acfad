// Every channel in use in one pass, once or cyclically, end to end.
#include "PtyWindow.h"
#include "SimWindow.h"
#include "WindowTest.h"

#include "link/Requests.h"
#include "link/Port.h"
#include "Wait.h"
#include "ui/Dialogs.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace WindowTest;

namespace {

const QColor red(255, 0, 0), black(0, 0, 0);

int filledCells(const frmMain& w, int group, int n) {
    int filled = 0;
    for (int k = 0; k < n; ++k) filled += !w.txtValue[group - 1][k]->text().isEmpty();
    return filled;
}

bool allColoured(const frmMain& w, int group, int n, const QColor& colour) {
    for (int k = 0; k < n; ++k)
        if (textColour(w.txtValue[group - 1][k]) != colour) return false;
    return true;
}

sim::ModuleConfig module(std::uint8_t address, int channels, int sensors) {
    sim::ModuleConfig c;
    c.address = address;
    c.channelsInUse = channels;
    c.sensorsPerChannel = sensors;
    return c;
}

} // namespace

class TestAllChannel : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { Dialogs::interceptForTests(); }
    void cleanup() { Dialogs::takeShown(); }

    void passAsksEachChannelInTurn() {
        SimWindow s("2,2,2,1\r\n", module(2, 4, 2));
        frmMain& w = *s.window;
        w.Timer2->setIntervalMs(60000);
        w.Timer2->setOn(true);
        w.cmdOnceDo1->click();
        QCOMPARE(s.requests(), (QList<QByteArray>{QByteArray::fromHex("0203010100029404"),
                                                  QByteArray::fromHex("0203020100029440")}));
        QCOMPARE(text(w, QStringLiteral("txtChannel")), QStringLiteral("2"));
        QVERIFY(!w.Timer2->isOn());
        for (int g = 1; g <= 2; ++g) {
            QCOMPARE(filledCells(w, g, 2), 2);
            QVERIFY(allColoured(w, g, 2, black));
        }
        QCOMPARE(frontLamp(w), QStringLiteral("ImgYellow"));
        QCOMPARE(text(w, QStringLiteral("txtCommand")), QStringLiteral("02 03 02 01 00 02 94 40 "));
        QVERIFY(w.txtState->toPlainText().startsWith(QStringLiteral(" 02 03 04")));
        // The pass works without the receive event and leaves no threshold.
        QCOMPARE(w.engine->pendingOp(), qint16(0));
        QCOMPARE(w.engine->receiveThreshold(), 0);
        QCOMPARE(w.engine->expectedReplyLen(), 9u);
    }

    void fourChannelsTakeTheirWaits() {
        SimWindow s("1,4,16,1\r\n", module(1, 4, 16));
        frmMain& w = *s.window;
        QElapsedTimer t;
        t.start();
        w.cmdOnceDo1->click();
        QVERIFY(t.elapsed() >= 1200);
        QList<int> channels;
        for (const QByteArray& r : s.requests()) channels << int(r[2]);
        QCOMPARE(channels, (QList<int>{1, 2, 3, 4}));
        for (int g = 1; g <= 4; ++g) {
            QCOMPARE(filledCells(w, g, 16), 16);
            QVERIFY(allColoured(w, g, 16, black));
        }
        QCOMPARE(text(w, QStringLiteral("txtChannel")), QStringLiteral("4"));
        // A single read afterwards asks the channel the pass ended on.
        w.comDoOnce->click();
        QTRY_COMPARE(s.module.requestCount(), size_t(5));
        QCOMPARE(int(s.lastRequest()[2]), 4);
    }

    void channelsThatDoNotAnswerStayEmptyAndRed() {
        PtyWindow p("1,3,4,1\r\n");
        frmMain& w = *p.window;
        p.onRequest(8, [&](const QByteArray&) {
            p.line.write(QByteArray::fromHex("010308006400640064006481ED"));
        });
        w.cmdOnceDo1->click();
        QCOMPARE(filledCells(w, 1, 4), 4);
        for (int g = 2; g <= 3; ++g) {
            QCOMPARE(filledCells(w, g, 4), 0);
            QVERIFY(allColoured(w, g, 4, red));
        }
        QCOMPARE(w.txtState->toPlainText(), waitingText());
    }

    void exceptionReplyDecodesNothing() {
        SimWindow s("1,2,4,1\r\n", module(1, 4, 4));
        frmMain& w = *s.window;
        sim::Faults f;
        f.exception = 2;
        s.module.setFaults(f);
        w.cmdOnceDo1->click();
        QCOMPARE(filledCells(w, 1, 4), 0);
        QCOMPARE(filledCells(w, 2, 4), 0);
        QCOMPARE(w.txtState->toPlainText(),
                 QStringLiteral(" 01 83 02 C0 F1\n异常应答 02：非法数据地址，未采用"));
    }

    void portClosedChangesNoCell() {
        PtyWindow p("1,3,4,1\r\n");
        frmMain& w = *p.window;
        w.cmdCloseComm->click();
        w.txtCommand->setText(QStringLiteral("old"));
        w.txtState->setPlainText(QStringLiteral("old"));
        w.cmdOnceDo1->click();
        QCOMPARE(filledCells(w, 1, 4), 4); // still the start-up "0"
        QVERIFY(allColoured(w, 1, 4, black));
        QCOMPARE(text(w, QStringLiteral("txtCommand")), QString());
        QCOMPARE(w.txtState->toPlainText(), QString());
    }

    void noChannelsWritesNothing() {
        PtyWindow p("1,0,4,1\r\n");
        frmMain& w = *p.window;
        w.Timer2->setIntervalMs(60000);
        w.Timer2->setOn(true);
        w.cmdOnceDo1->click();
        QVERIFY(!w.Timer2->isOn());
        QCOMPARE(text(w, QStringLiteral("txtCommand")), QString());
        // The next bytes on the line are the next request's.
        w.comDoOnce->click();
        QCOMPARE(p.line.read(8).size(), 8);
        QCOMPARE(p.line.readAvailable(), QByteArray());
    }

    void stationBoxRoundsToEven_data() {
        QTest::addColumn<QString>("station");
        QTest::addColumn<int>("sent");
        QTest::newRow("2.5") << "2.5" << 2;
        QTest::newRow("3.5") << "3.5" << 4;
    }
    void stationBoxRoundsToEven() {
        QFETCH(QString, station);
        QFETCH(int, sent);
        PtyWindow p("1,1,4,1\r\n");
        p.window->txtStationID->setText(station);
        QByteArray written;
        p.onRequest(8, [&](const QByteArray& r) { written = r; });
        p.window->cmdOnceDo1->click();
        QVERIFY(!written.isEmpty());
        QCOMPARE(int(std::uint8_t(written[0])), sent);
    }

    void badBoxStopsThePassAndTheCycleOnce() {
        SimWindow s("1,2,4,1\r\n", module(1, 4, 4));
        frmMain& w = *s.window;
        w.txtTimerSet[1]->setText(QStringLiteral("20"));
        w.txtDataLength->setText(QStringLiteral("300"));
        Dialogs::setModalTimeForTests(150);
        w.CmdReadDataCircle->click();
        QTRY_VERIFY(!w.Timer7->isOn());
        waitMs(200);
        Dialogs::setModalTimeForTests(0);
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.contains(QStringLiteral("txtDataLength")));
        QCOMPARE(s.module.requestCount(), size_t(0));
    }

    void stopDuringAPassLetsItFinish() {
        SimWindow s("1,2,4,1\r\n", module(1, 4, 4));
        frmMain& w = *s.window;
        w.txtTimerSet[1]->setText(QStringLiteral("50"));
        // Press "停止" from inside the first pass, once its first request is out.
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (s.module.requestCount() < 1) return;
            watch.stop();
            QCOMPARE(s.module.requestCount(), size_t(1));
            w.cmdStopCircle->click();
        });
        watch.start(2);
        w.CmdReadDataCircle->click();
        QTRY_VERIFY(!watch.isActive());
        QCOMPARE(w.Timer7->intervalMs(), 0);
        QTRY_COMPARE(s.module.requestCount(), size_t(2));
        QTRY_COMPARE(filledCells(w, 2, 4), 4);
        // The pass has ended; a tick kept from inside it does not run.
        waitMs(400);
        QCOMPARE(s.module.requestCount(), size_t(2));
    }

    void passesNeverNest() {
        // Ticks every 100 ms fall due inside each 600 ms pass: each is kept
        // until the pass ends, so channels go 1, 2, 1, 2, never 1, 1.
        SimWindow s("1,2,4,1\r\n", module(1, 4, 4));
        frmMain& w = *s.window;
        w.txtTimerSet[1]->setText(QStringLiteral("100"));
        w.CmdReadDataCircle->click();
        QTRY_VERIFY_WITH_TIMEOUT(s.module.requestCount() >= 6, 10000);
        w.cmdStopCircle->click();
        QList<int> channels;
        for (const QByteArray& r : s.requests()) channels << int(r[2]);
        for (int i = 0; i < 6; ++i) QCOMPARE(channels[i], 1 + i % 2);
    }

    void onceDuringTheCycleRunsAndKeepsIt() {
        SimWindow s("1,1,4,1\r\n", module(1, 4, 4));
        frmMain& w = *s.window;
        w.txtTimerSet[1]->setText(QStringLiteral("60000"));
        w.CmdReadDataCircle->click();
        w.cmdOnceDo1->click();
        QCOMPARE(s.module.requestCount(), size_t(1));
        QVERIFY(w.Timer7->isActive());
        w.cmdStopCircle->click();
    }
};

QTEST_MAIN(TestAllChannel)
#include "tst_allchannel.moc"
