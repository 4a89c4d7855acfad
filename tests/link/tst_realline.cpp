// What real adapters and real modules do to the line, on an in-process line
// whose clock the test moves on: modules slower than the tool's waits,
// frames of other stations, cycles faster than their replies, replies of
// several lengths, RS-485 adapters that hand every request back, a pause
// inside a reply, an adapter pulled and plugged in again.
#include "FakeWindow.h"
#include "ProgramFolder.h"
#include "WindowTest.h"

#include "core/Readings.h"
#include "core/Requests.h"
#include "link/TrafficLog.h"
#include "serials/ObservationWindow.h"
#include "serials/SerialWriting.h"
#include "ui/CycleTimer.h"
#include "ui/Dialogs.h"
#include "ui/StatusPresenter.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace WindowTest;

namespace {

using Pieces = QList<FakePort::Piece>;

// What the module in `f` answers to `request`, as the cells show it.
QStringList moduleReadings(FakeWindow& f, const QByteArray& request, int n) {
    // Puts the request straight to the simulated module, past the line and the window, and decodes
    // the reply as n values. The comparison holds only as long as the module gives the same answer
    // to the same request twice. bus.at(0) is the first module, so this fits requests to that one.
    const sim::Bytes r(request.begin(), request.end());
    const sim::Bytes reply = f.module.bus.at(0).handle(r);
    return decodeReadings(
        QByteArray(reinterpret_cast<const char*>(reply.data()), qsizetype(reply.size())), n);
}

// One note per row of the log, in row order, empty ones included, so that a test can join them and
// search the whole.
QStringList notes(const TrafficLog& log) {
    QStringList n;
    for (int r = 0; r < log.rowCount(); ++r)
        n << log.data(log.index(r, TrafficLog::ColNote)).toString();
    return n;
}

// Gives each position its own number: p as the second byte and 255 - p as the last, so 1 gives 28
// 01 5A 00 00 00 00 FE and 10 gives 28 0A 5A 00 00 00 00 F5. The pattern holds for p from 0 to
// 255; toUpper is there because arg writes hex digits in small letters.
QString entry(int p) {
    return QStringLiteral("28 %1 5A 00 00 00 00 %2")
        .arg(p, 2, 16, QLatin1Char('0'))
        .arg(255 - p, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Imports a list of `n` plausible serial numbers through the dialog.
void importList(frmMain& w, const QTemporaryDir& dir, int n) {
    // The count comes first, then one quoted entry a line, each line ended by CR LF.
    QByteArray content = QByteArray::number(n) + "\r\n";
    for (int p = 1; p <= n; ++p) content += '"' + entry(p).toLatin1() + "\"\r\n";
    const QString path = dir.filePath(QStringLiteral("list%1.txt").arg(n));
    QFile file(path);
    // By default a failed check returns from this helper only: the calling test is marked as
    // failed but goes on, with nothing imported.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // Set before the click, because the click asks for the file and the intercepted dialog takes
    // this name. The file is closed by then, so its bytes have left the buffer.
    Dialogs::setNextFileName(path);
    WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenFile"))->click();
}

// Keeps those lines of the observation window that report a written position, in the order they
// appeared.
QStringList resultLines(const frmMain& w) {
    return w.observation()->text().split(QStringLiteral("\r\n")).filter(QStringLiteral("导入到 "));
}

} // namespace

// A test builds its own FakeWindow, the main window on an in-process line, sets delays or faults
// of the module, clicks buttons found by object name, and moves the clock with settle, run or
// runUntil. Then it compares what the operator sees (cells, state box, lamp) with the traffic log
// and the bytes written. Time stands still between these calls, so exact times can be expected.
class TestRealLine : public QObject {
    Q_OBJECT
  private slots:
    // Runs once, before the first test: from here on dialogs are caught, since a real modal box
    // would wait for a user.
    void initTestCase() { Dialogs::interceptForTests(); }
    // Runs after each test and each data row, also after one that failed half-way. Boxes left over
    // would spoil the next test's count, and the callback may refer to variables of the test that
    // has just ended.
    void cleanup() {
        Dialogs::takeShown();
        Dialogs::setWhileOpenForTests({});
    }

    // --- slow modules ------------------------------------------------------------

    void passAgainstALateModuleFillsEachGroupWithItsOwnChannel_data() {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("400 ms") << 400;
        QTest::newRow("1.5 s") << 1500;
        // The boundary: an answer after 2990 ms still has to be taken, with no time-out in the
        // log.
        QTest::newRow("just inside the time-out") << 2990;
    }
    void passAgainstALateModuleFillsEachGroupWithItsOwnChannel() {
        QFETCH(int, delayMs);
        FakeWindow f("1,4,16,1\r\n", sim::ModuleConfig{1, 4, 16, 3});
        frmMain& w = *f.window;
        f.module.answerDelay = std::chrono::milliseconds(delayMs);
        QList<int> shownChannels;
        connect(w.measurement(), &Measurement::readingsShown, this,
                [&](const ShownReadings& s) { shownChannels << s.channel; });
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(f.settle());
        QCOMPARE(shownChannels, (QList<int>{1, 2, 3, 4}));
        // Group c is compared with the answer to the c-th request written, which has index c - 1.
        // A reply credited to the following channel would shift the groups and show up here.
        for (int c = 1; c <= 4; ++c)
            QCOMPARE(cells(w, c, 16), moduleReadings(f, f.line.written()[c - 1], 16));
        QCOMPARE(w.engine()->traffic()->counts().timeouts, 0);
    }

    void readAgainstALateModuleIsTaken() {
        FakeWindow f("1,1,16,1\r\n", sim::ModuleConfig{1, 4, 16, 3});
        frmMain& w = *f.window;
        f.module.answerDelay = std::chrono::milliseconds(1200);
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        QVERIFY(f.settle());
        // A single read shows its values in group 4, whereas a pass fills the group of each
        // channel.
        QCOMPARE(cells(w, 4, 16), moduleReadings(f, f.line.written()[0], 16));
    }

    // --- frames that answer another request ----------------------------------------

    void replyOfAnotherStationOrFunctionIsNeverDecoded_data() {
        QTest::addColumn<int>("station");  // -1: the module's own
        QTest::addColumn<int>("function"); // -1: the request's own
        QTest::newRow("another station") << 5 << -1;
        QTest::newRow("another function") << -1 << 0x04;
        QTest::newRow("both") << 9 << 0x25;
    }
    void replyOfAnotherStationOrFunctionIsNeverDecoded() {
        QFETCH(int, station);
        QFETCH(int, function);
        FakeWindow f("1,1,4,1\r\n", sim::ModuleConfig{1, 4, 4, 1});
        frmMain& w = *f.window;
        // -1 leaves the fault unset and must not reach the cast, which would turn it into 255.
        if (station >= 0) f.module.faults.foreignStation = std::uint8_t(station);
        if (function >= 0) f.module.faults.foreignFunction = std::uint8_t(function);
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        QVERIFY(f.settle());
        QCOMPARE(cells(w, 4, 4), QStringList(4, QString()));
        // The state box names the likely cause: another station's whole
        // frame, or no reply to this request.
        QVERIFY2(state(w).contains(station >= 0 ? QStringLiteral("站号 %1 的完整帧").arg(station)
                                                : QStringLiteral("不是本请求的应答")),
                 qPrintable(state(w)));
        QVERIFY(state(w).contains(QStringLiteral("未收到完整应答")));
        QCOMPARE(frontLamp(w), QStringLiteral("imgNotConnected"));
        // In the monitor as bytes no request asked for, not as a reply.
        const TrafficCounts& counts = w.engine()->traffic()->counts();
        // 3 bytes of head, 4 values of 2 bytes and 2 bytes of CRC make 13. They all count as stray
        // and none as a reply, so the request itself ends as a time-out.
        QCOMPARE(counts.replies, 0);
        QCOMPARE(counts.stray, 13); // the bytes of the 4-value reply
        QCOMPARE(counts.timeouts, 1);
        QVERIFY(notes(*w.engine()->traffic())
                    .join(QLatin1Char('|'))
                    .contains(QStringLiteral("站号或功能码不符")));
    }

    void lateAddressReplyIsNoReadingOfTheNextRead() {
        // The address read's reply comes late, while the read that followed
        // its time-out is awaited: station 5 and function 25 are no reading,
        // and the module's own reply is taken.
        FakeWindow f("1,1,1,1\r\n");
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtStationID"))
            ->setText(QStringLiteral("1"));
        // This frame names station 5 and function 0x25. The reading below it carries 00 64, which
        // is 100 and shows as 1.00.
        const QByteArray lateAddress = QByteArray::fromHex("0525020500419C");
        const QByteArray reading = frameWithCrc({0x01, 0x03, 0x02, 0x00, 0x64});
        // Scripted answers take the module's place: the function byte of the request picks either
        // the address reply after 3100 ms or the reading after 50 ms.
        f.playModule([&](const QByteArray& request, int) {
            if (request[1] == 0x25) return Pieces{{lateAddress, 3100}};
            return Pieces{{reading, 50}};
        });
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        // The address read is still open at 3000 ms, so the click has to wait its turn; the late
        // frame then arrives while the read is awaited.
        f.run(3000);
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))
            ->click(); // waits for the address read's time-out
        QVERIFY(f.settle());
        QCOMPARE(f.line.written().size(), 2);
        QCOMPARE(cells(w, 4, 1), QStringList{QStringLiteral("1.00")});
        // Still 0: taking the late frame as the address reply would show 5 here.
        QCOMPARE(text(w, QStringLiteral("txtCurrentAdd")), QStringLiteral("0"));
    }

    // --- cycles faster than their replies ------------------------------------------

    void singleCycleFasterThanItsReplyShowsEveryReply() {
        // 160 values at 9600 baud: 347 ms a reply, ticks every 100 ms.
        FakeWindow f("1,1,160,1\r\n", sim::ModuleConfig{1, 4, 160, 2});
        frmMain& w = *f.window;
        // Pacing makes the bytes take their time on the line. 160 values make a reply of 3 + 320 +
        // 2 = 325 bytes; with the 8 of the request that is 333 bytes of 10 bits each, or 347 ms at
        // 9600 baud.
        f.line.setPacing(true);
        int shown = 0;
        connect(w.measurement(), &Measurement::readingsShown, this, [&] { ++shown; });
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimerSet(%1)").arg(0))
            ->setText(QStringLiteral("100"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOneM"))->click();
        // 80 ticks fall into 8000 ms, but only about 23 exchanges of 347 ms fit, so most ticks
        // meet a request still under way. The bound of 20 below shows that the cycle keeps its
        // pace all the same.
        f.run(8000);
        // Stopped and settled before counting, so that the last request has its reply shown too;
        // otherwise the two numbers could differ by one.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdStopOnce"))->click();
        QVERIFY(f.settle());
        const TrafficCounts& counts = w.engine()->traffic()->counts();
        QVERIFY2(counts.requests >= 20, qPrintable(QString::number(counts.requests)));
        QCOMPARE(counts.timeouts, 0);
        QCOMPARE(counts.stray, 0);
        QCOMPARE(qint64(shown), counts.requests);
        // Back to back at the line's pace, never closer than the read's
        // 200 ms wait, never on top of a reply still coming.
        const QList<qint64>& t = f.line.writeTimes();
        for (int i = 1; i < t.size(); ++i) QVERIFY(t[i] - t[i - 1] >= 347);
    }

    void batchAtShortIntervalLosesNoResultLine() {
        // The module takes 30 ms to answer, the batch ticks every 20 ms.
        QTemporaryDir dir;
        FakeWindow f("1,1,40,1\r\n");
        frmMain& w = *f.window;
        f.module.answerDelay = std::chrono::milliseconds(30);
        importList(w, dir, 10);
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimer5"))->setText(QStringLiteral("20"));
        // A tick comes after 20 ms while the answer needs 30, so the batch has to hold the next
        // write back until the last one is answered.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdWriteAllSn"))->click();
        QVERIFY(f.runUntil([&] { return !w.serialWriting()->batchRunning(); }, 10000));
        // Lets in whatever still follows the end of the batch before the lines are counted.
        f.run(200);
        QStringList expected;
        // Position 3, for example, reads 导入到 01通道 03#位置 [成功]. Each position is expected once and
        // in order, so a lost, doubled or swapped line fails.
        for (int p = 1; p <= 10; ++p)
            expected << QStringLiteral("导入到 01通道 %1#位置 [成功]")
                            .arg(QString::number(p).rightJustified(2, QLatin1Char('0')));
        QCOMPARE(resultLines(w), expected);
        QCOMPARE(w.engine()->traffic()->counts().timeouts, 0);
    }

    void intervalOfZeroIsRefused() {
        FakeWindow f;
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimerSet(%1)").arg(0))
            ->setText(QStringLiteral("0"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOneM"))->click();
        // Refused means that the timer stays off, not only that a message appears; the one box has
        // to name the value typed.
        QVERIFY(!WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))->isOn());
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.contains(QStringLiteral("“0”")));
    }

    // --- replies of several lengths ------------------------------------------------

    void writeStepTakesThirteenOrFourteenBytes_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("13") << 13;
        QTest::newRow("14") << 14;
    }
    void writeStepTakesThirteenOrFourteenBytes() {
        QFETCH(int, length);
        QTemporaryDir dir;
        sim::ModuleConfig config{1, 4, 16, 1};
        config.writeReplyLength = length;
        FakeWindow f("1,1,40,1\r\n", config);
        frmMain& w = *f.window;
        importList(w, dir, 2);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdFirst"))->click();
        // Each step runs to its end before the next click, so row 1 of the log is the first step's
        // reply, behind its request in row 0.
        QVERIFY(f.runUntil([&] { return !w.engine()->busy(); }, 5000));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdWriteNext"))->click();
        QVERIFY(f.runUntil([&] { return !w.engine()->busy(); }, 5000));
        QCOMPARE(resultLines(w), (QStringList{QStringLiteral("导入到 01通道 01#位置 [成功]"),
                                              QStringLiteral("导入到 01通道 02#位置 [成功]")}));
        const TrafficLog& log = *w.engine()->traffic();
        QCOMPARE(log.data(log.index(1, TrafficLog::ColLength)).toInt(), length);
        QCOMPARE(log.counts().timeouts, 0);
    }

    void settingRepliesOfEveryForm_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("6") << 6;
        QTest::newRow("7") << 7;
        QTest::newRow("8") << 8;
    }
    void settingRepliesOfEveryForm() {
        QFETCH(int, length);
        sim::ModuleConfig config{1, 4, 16, 1};
        config.settingReplyLength = length;
        FakeWindow f("1,1,40,1\r\n", config);
        frmMain& w = *f.window;
        // The change goes from 1, the module's own address, to 5. Only a reply that is accepted
        // makes 5 the current address and lights the lamp, whichever of the three lengths it has.
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSetID(%1)").arg(0))
            ->setText(QStringLiteral("1"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSetID(%1)").arg(1))
            ->setText(QStringLiteral("5"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdChangeID"))->click();
        QVERIFY(f.runUntil([&] { return !w.engine()->busy(); }, 5000));
        QCOMPARE(text(w, QStringLiteral("txtCurrentAdd")), QStringLiteral("5"));
        QCOMPARE(frontLamp(w), QStringLiteral("imgConnected"));
        const TrafficLog& log = *w.engine()->traffic();
        QCOMPARE(log.data(log.index(1, TrafficLog::ColLength)).toInt(), length);
    }

    // --- RS-485 echo ---------------------------------------------------------------

    void everyRequestThroughAnEchoingLine_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("lineEchoes");
        QTest::addColumn<bool>("echoSetting");
        QTest::addColumn<bool>("moduleAnswers");
        // The index in this list is the kind, and both switches of the test go by the same
        // numbers: a new or moved entry has to be matched there.
        const char* kinds[] = {"single read", "pass",    "address read", "address change",
                               "serial read", "read-in", "search"};
        // Seven kinds by four rows, 28 in all. The setting is off only where the line echoes, and
        // the branches of the test rely on that.
        for (int k = 0; k < 7; ++k) {
            QTest::addRow("%s, echoing line, setting on", kinds[k]) << k << true << true << true;
            QTest::addRow("%s, echoing line, setting off", kinds[k]) << k << true << false << true;
            QTest::addRow("%s, plain line, setting on", kinds[k]) << k << false << true << true;
            QTest::addRow("%s, echoing line, setting off, no module", kinds[k])
                << k << true << false << false;
        }
    }
    void everyRequestThroughAnEchoingLine() {
        QFETCH(int, kind);
        QFETCH(bool, lineEchoes);
        QFETCH(bool, echoSetting);
        QFETCH(bool, moduleAnswers);
        FakeWindow f("1,1,4,1\r\n", sim::ModuleConfig{1, 4, 4, 1});
        frmMain& w = *f.window;
        f.module.faults.echo = lineEchoes;
        f.module.faults.silent = !moduleAnswers;
        f.module.answerDelay = std::chrono::milliseconds(5);
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkEcho"))->setChecked(echoSetting);
        // The tick has to reach the engine before the first request goes out, or the row would
        // test the wrong setting.
        QCOMPARE(w.engine()->echo(), echoSetting);
        QStringList states;
        // Every text is kept, since a later one may replace the hint about the echo before the
        // test looks.
        connect(&w.statusPresenter()->status(), &LineStatus::stateTextSet, this,
                [&](const QString& t) { states << t; });
        // Both are asked: an idle engine alone does not prove that a pass of several requests is
        // over.
        const auto done = [&] { return !w.engine()->busy() && !w.measurement()->busy(); };
        switch (kind) {
        case 0:
            WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
            break;
        case 1:
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
            break;
        case 2:
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
            break;
        case 3:
            WindowTest::find<QLineEdit>(w, QStringLiteral("txtSetID(%1)").arg(0))
                ->setText(QStringLiteral("1"));
            WindowTest::find<QLineEdit>(w, QStringLiteral("txtSetID(%1)").arg(1))
                ->setText(QStringLiteral("5"));
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdChangeID"))->click();
            break;
        case 4:
            WindowTest::find<QLineEdit>(w, QStringLiteral("TXTsensorID"))
                ->setText(QStringLiteral("2"));
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadSensorID"))->click();
            break;
        case 5:
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdAutoInput"))->click();
            break;
        case 6:
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdAutoSearch"))->click();
            break;
        }
        QVERIFY(f.runUntil(done, 30000));
        f.run(200); // what the module sends behind a reply judged already
        const TrafficLog& log = *w.engine()->traffic();
        const QString allNotes = notes(log).join(QLatin1Char('|'));
        const QString allStates = states.join(QLatin1Char('|'));
        // The request's own bytes, whole, are the line's echo whatever the
        // setting: never a reply, always taken off.
        QCOMPARE(log.counts().echoes, lineEchoes ? log.counts().requests : 0);
        QCOMPARE(log.counts().crcErrors + log.counts().stray, 0);
        // Without a module each request times out although its echo came back: the echo must not
        // pass for an answer.
        QCOMPARE(log.counts().timeouts, moduleAnswers ? 0 : log.counts().requests);
        // Three cases: an echo with the setting off, the setting on for a line that does not echo,
        // and an echo that was expected, which leaves no word about it in the state box.
        if (lineEchoes && !echoSetting) {
            // Named, with the box to tick, in the monitor and the state box.
            QVERIFY2(allNotes.contains(QStringLiteral("可勾选“RS-485 回显”")),
                     qPrintable(allNotes));
            // Whole as its tool tip, where the column cuts it.
            for (int r = 0; r < log.rowCount(); ++r) {
                const QModelIndex note = log.index(r, TrafficLog::ColNote);
                const QString shown = log.data(note).toString();
                QCOMPARE(log.data(note, Qt::ToolTipRole).toString(), shown);
            }
            // 0xFF1A is the full-width colon. With it the search finds the message about the echo
            // and not merely the name of the check box, which has no such colon.
            QVERIFY2(allStates.contains(QStringLiteral("线路回显") + QChar(0xFF1A)) &&
                         allStates.contains(QStringLiteral("请勾选“RS-485 回显”")),
                     qPrintable(allStates));
            // And it stays there once the reply is in: no sender writes
            // over what the reply left.
            const QString last = w.statusPresenter()->status().stateText();
            // Without a module a later text about the missing reply may stand last, so only the
            // answered rows are held to this.
            if (moduleAnswers)
                QVERIFY2(last.contains(QStringLiteral("请勾选“RS-485 回显”")), qPrintable(last));
        } else if (!lineEchoes) {
            // The setting on a line that does not echo: the reply is judged
            // whole, with a note that the line seems not to echo.
            QVERIFY2(allNotes.contains(QStringLiteral("线路似乎不回显")), qPrintable(allNotes));
            QVERIFY2(allStates.contains(QStringLiteral("线路似乎不回显")), qPrintable(allStates));
        } else {
            QVERIFY2(!allStates.contains(QStringLiteral("回显")), qPrintable(allStates));
        }
        const bool taken = moduleAnswers;
        switch (kind) {
        case 0:
            // No empty cell if the reply was taken, at least one if it was not. The values
            // themselves are compared only when there are some.
            QCOMPARE(!cells(w, 4, 4).contains(QString()), taken);
            if (taken) QCOMPARE(cells(w, 4, 4), moduleReadings(f, f.line.written()[0], 4));
            break;
        case 1:
            QCOMPARE(!cells(w, 1, 4).contains(QString()), taken);
            break;
        case 2:
        case 3:
            // Without an answer the field keeps 0; the address read gives the module's 1, and the
            // change gives the new 5.
            QCOMPARE(text(w, QStringLiteral("txtCurrentAdd")), !taken      ? QStringLiteral("0")
                                                               : kind == 2 ? QStringLiteral("1")
                                                                           : QStringLiteral("5"));
            break;
        case 4:
        case 5:
        case 6:
            // These three kinds report in the observation window, so it has text exactly when the
            // module answered.
            QCOMPARE(!w.observation()->text().isEmpty(), taken);
            break;
        }
        if (kind == 6 && taken)
            QVERIFY2(w.observation()->text().contains(QStringLiteral("4")),
                     qPrintable(w.observation()->text()));
    }

    // --- a pause inside a reply ----------------------------------------------------

    void replyWithAPauseInsideIsTakenWhole_data() {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<bool>("taken");
        QTest::newRow("50 ms") << 50 << true;
        QTest::newRow("2 s") << 2000 << true;
        // This row needs the other ending: the pause outlasts the time-out, so the read fails with
        // only a part of the reply in hand.
        QTest::newRow("longer than the time-out") << 4000 << false;
    }
    void replyWithAPauseInsideIsTakenWhole() {
        QFETCH(int, gapMs);
        QFETCH(bool, taken);
        FakeWindow f("1,1,16,1\r\n", sim::ModuleConfig{1, 4, 16, 4});
        frmMain& w = *f.window;
        f.line.setPacing(true);
        f.module.faults.byteGap = std::chrono::milliseconds(gapMs);
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        QVERIFY(f.settle());
        if (taken) {
            QCOMPARE(cells(w, 4, 16), moduleReadings(f, f.line.written()[0], 16));
        } else {
            QCOMPARE(cells(w, 4, 16), QStringList(16, QString()));
            QVERIFY(state(w).contains(QStringLiteral("未收到完整应答")));
            // The rest, later, is late: recorded whole as a late reply, and
            // decoded nowhere.
            f.run(2000);
            // The request timed out within the 4 s pause, and the 2 s just run carried the clock
            // past its end; the cells must stay empty all the same.
            QCOMPARE(cells(w, 4, 16), QStringList(16, QString()));
            const TrafficCounts& counts = w.engine()->traffic()->counts();
            QCOMPARE(counts.lateReplies, 1);
            QCOMPARE(counts.timeouts, 1);
            QVERIFY2(state(w).contains(QStringLiteral("超时之后才到的应答")), qPrintable(state(w)));
        }
    }

    // --- an adapter pulled and plugged in again ------------------------------------

    // An unattended cycle with the log on: the adapter pulled, the cycle
    // waits, and once the same device is back it goes on, into the same
    // file of the log.
    void adapterPulledDuringACycleComesBack_data() {
        QTest::addColumn<int>("cycle");
        QTest::newRow("single-channel cycle") << 0;
        QTest::newRow("all-channel cycle") << 1;
        QTest::newRow("all-channel cycle walking two modules") << 2;
    }
    void adapterPulledDuringACycleComesBack() {
        QFETCH(int, cycle);
        // The last argument puts two modules on the line; the third row needs them to see both
        // stations asked.
        FakeWindow f("1,2,2,2\r\n", sim::ModuleConfig{1, 2, 2, 1}, 2);
        frmMain& w = *f.window;
        const QDir logs(ProgramFolder::path(QStringLiteral("logs")));
        // Files left by an earlier row would break the checks for one heading and one file. The
        // copy is needed because logs is const and removeRecursively is not.
        QDir(logs).removeRecursively();
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkLogReadings"))->setChecked(true);
        if (cycle == 2)
            WindowTest::find<QCheckBox>(w, QStringLiteral("chkAllModules"))->setChecked(true);
        // Row 0 goes with Timer2 and interval box 0, the other two with Timer7 and box 1; the
        // start and stop buttons are chosen by the same condition.
        CycleTimer* timer = cycle == 0 ? WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))
                                       : WindowTest::find<CycleTimer>(w, QStringLiteral("Timer7"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimerSet(%1)").arg(cycle == 0 ? 0 : 1))
            ->setText(QStringLiteral("700"));
        (cycle == 0 ? WindowTest::find<QPushButton>(w, QStringLiteral("cmdOneM"))
                    : WindowTest::find<QPushButton>(w, QStringLiteral("CmdReadDataCircle")))
            ->click();
        // At an interval of 700 ms, 2 s are enough for several requests and logged lines. The
        // number sent so far is the mark that the later checks count from.
        f.run(2000);
        const int sent = int(f.line.written().size());
        QVERIFY(sent >= 2);
        // The day in the name is fixed, so the log has to take its date from the test's set-up and
        // not from the computer's calendar.
        const QString logFile = logs.filePath(QStringLiteral("readings-2026-01-05.csv"));
        // Reads the file afresh at each call. A file that cannot be opened gives no bytes, which
        // the check for more than one line end then catches.
        const auto logged = [&] {
            QFile file(logFile);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray before = logged();
        QVERIFY(before.count("\r\n") > 1);

        // The loss is handled inside hangUp: the port flag is down before the clock moves.
        // takeShown also empties the list, so the later check for no boxes sees only new ones.
        f.line.hangUp(QStringLiteral("设备已从系统中移除"));
        QVERIFY(!w.serialPanel()->PortIsOpen);
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.contains(QStringLiteral("设备已从系统中移除")));
        // Away: the port stays closed and nothing is sent; the state box and
        // the port label both say so.
        f.run(5000);
        QVERIFY(!w.line()->isOpen());
        QVERIFY(!timer->isOn());
        // 5 s would have held seven ticks of 700 ms, yet the number written stays at the mark.
        QCOMPARE(int(f.line.written().size()), sent);
        QVERIFY2(state(w).endsWith(
                     QStringLiteral("串口 COM4（%1）已断开，端口已关闭：设备已从系统中移除")
                         .arg(w.line()->device())),
                 qPrintable(state(w)));
        QVERIFY(WindowTest::find<QLabel>(w, QStringLiteral("lblPortState"))
                    ->text()
                    .contains(QStringLiteral("已断开，等待重新接入")));

        // Back: the same device at the same rate, and the cycle with it.
        f.line.plugIn();
        // The window needs time on the clock to notice the device; half a second has to be enough
        // for the port, the label and the cycle.
        f.run(500);
        QVERIFY(w.line()->isOpen());
        QVERIFY(w.serialPanel()->PortIsOpen);
        QCOMPARE(w.line()->baudRate(), 9600);
        QVERIFY2(state(w).contains(QStringLiteral("已重新接入")), qPrintable(state(w)));
        QVERIFY2(state(w).endsWith(cycle == 0
                                       ? QStringLiteral("断开前运行的单通道循环读数已恢复。")
                                       : QStringLiteral("断开前运行的全通道循环读数已恢复。")),
                 qPrintable(state(w)));
        QCOMPARE(WindowTest::find<QLabel>(w, QStringLiteral("lblPortState"))->text(),
                 QStringLiteral("COM4（%1） 9600 bps").arg(w.line()->device()));
        QVERIFY(timer->isOn());
        f.run(3000);
        // At least two more requests, so the cycle really runs again and did not just send once.
        QVERIFY(int(f.line.written().size()) > sent + 1);
        if (cycle == 2) {
            QList<int> stations;
            // The first byte of a request is its station. From the mark on, both 1 and 2 have to
            // turn up: the cycle came back with its walk over two modules, not with one.
            for (const QByteArray& r : f.line.written().mid(sent)) stations << int(r[0]);
            QVERIFY(stations.contains(1) && stations.contains(2));
        }
        QVERIFY(Dialogs::takeShown().isEmpty());
        // The log went on in the same file, after what it held.
        const QByteArray after = logged();
        // Appending keeps the old content as the beginning of the new. A file started again would
        // fail here, and a second heading would fail the count below.
        QVERIFY(after.startsWith(before));
        QVERIFY(after.size() > before.size());
        QCOMPARE(after.count("time,address"), 1);
        QCOMPARE(QDir(logs).entryList(QDir::Files).size(), 1);
        (cycle == 0 ? WindowTest::find<QPushButton>(w, QStringLiteral("cmdStopOnce"))
                    : WindowTest::find<QPushButton>(w, QStringLiteral("cmdStopCircle")))
            ->click();
    }

    // A line that comes and goes while the message about its loss is open:
    // no second box over the first, and the state box says what the port
    // label says at every step.
    void flappingLineOpensOneBoxAtATime() {
        FakeWindow f("1,1,4,1\r\n");
        frmMain& w = *f.window;
        // True if the label and the last line of the state box agree: a port not open goes with
        // 已断开, anything else with 已重新接入. section with -1 takes the last line, as earlier texts
        // stay above it.
        const auto agree = [&] {
            const QString label =
                WindowTest::find<QLabel>(w, QStringLiteral("lblPortState"))->text();
            const QString last = state(w).section(QLatin1Char('\n'), -1);
            return label.startsWith(QStringLiteral("端口未打开："))
                       ? last.contains(QStringLiteral("已断开，端口已关闭"))
                       : last.contains(QStringLiteral("已重新接入"));
        };
        int open = 0, mostOpen = 0, boxes = 0, flaps = 0;
        // A QVERIFY inside the callback would by default return from the callback only, so it
        // collects numbers and this flag, and the test judges them afterwards.
        bool agreed = true;
        // Called while a box is open. If the hangUp in the loop opened a second box, this would be
        // entered again with open at 2: mostOpen would record it and the loop would be skipped, so
        // the rounds cannot nest.
        Dialogs::setWhileOpenForTests([&] {
            ++boxes;
            mostOpen = qMax(mostOpen, ++open);
            for (; open == 1 && flaps < 5; ++flaps) {
                f.line.plugIn();
                f.run(500);
                // One disagreement keeps the flag false for good, whatever the later rounds show.
                agreed = agreed && w.line()->isOpen() && agree();
                f.line.hangUp(QStringLiteral("设备已从系统中移除"));
                agreed = agreed && agree();
            }
            --open;
        });
        // The box opens and closes within this call, and the five rounds run inside it; that is
        // why the callback can be removed on the next line.
        f.line.hangUp(QStringLiteral("设备已从系统中移除"));
        Dialogs::setWhileOpenForTests({});
        QCOMPARE(flaps, 5);
        QCOMPARE(boxes, 1);
        QCOMPARE(mostOpen, 1);
        QVERIFY(agreed);
        QVERIFY2(agree(), qPrintable(state(w)));
        Dialogs::takeShown();
        f.line.plugIn();
        f.run(500);
        QVERIFY(w.serialPanel()->PortIsOpen);
        QVERIFY2(agree(), qPrintable(state(w)));
    }

    // Opening the port by hand ends the wait for it: what ran before is the
    // operator's to start again.
    void portOpenedByHandBringsNoCycleBack() {
        FakeWindow f("1,2,2,1\r\n", sim::ModuleConfig{1, 2, 2, 1});
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimerSet(%1)").arg(1))
            ->setText(QStringLiteral("700"));
        WindowTest::find<QPushButton>(w, QStringLiteral("CmdReadDataCircle"))->click();
        f.run(2000);
        f.line.hangUp(QStringLiteral("设备已从系统中移除"));
        Dialogs::takeShown();
        f.line.plugIn();
        // Clicked before the clock moves, so the window has had no time to reopen the port itself.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->click();
        QVERIFY(w.serialPanel()->PortIsOpen);
        const int sent = int(f.line.written().size());
        // 3 s hold four intervals of 700 ms, and none of them may bring a request.
        f.run(3000);
        QVERIFY(!WindowTest::find<CycleTimer>(w, QStringLiteral("Timer7"))->isOn());
        QCOMPARE(int(f.line.written().size()), sent);
    }

    void closingThePortEndsTheRequestAwaited() {
        // Nothing can answer on a closed port: the next request, after a
        // reopen, goes out at once instead of after the time-out.
        FakeWindow f("1,4,4,1\r\n");
        frmMain& w = *f.window;
        // The silent module leaves the read open, so that at 250 ms there is still a request for
        // the closing to end.
        f.module.faults.silent = true;
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        f.run(250);
        QVERIFY(w.engine()->awaiting());
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdCloseComm"))->click();
        QVERIFY(!w.engine()->awaiting());
        // The reply cut short, then what the button did.
        QVERIFY2(state(w).endsWith(
                     QStringLiteral("端口已关闭，未等到完整应答。\n已关闭串口 COM4（%1）。")
                         .arg(w.line()->device())),
                 qPrintable(state(w)));
        QCOMPARE(frontLamp(w), QStringLiteral("imgNotConnected"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->click();
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        // The first request went out at 0, the next at 250, the moment of closing and reopening;
        // had it waited for the time-out, the second number would be larger.
        QCOMPARE(f.line.writeTimes(), (QList<qint64>{0, 250}));
        // Ended by the closing, not timed out: the monitor counts it so.
        const TrafficCounts& counts = w.engine()->traffic()->counts();
        QCOMPARE(counts.timeouts, 0);
        QCOMPARE(counts.otherEnds, 1);
        const TrafficLog& log = *w.engine()->traffic();
        // Row 0 is the request, row 1 the entry that records how it ended.
        QCOMPARE(log.data(log.index(1, TrafficLog::ColNote)).toString(),
                 QStringLiteral("端口已关闭：无应答"));
    }

    void closingThePortByHandEndsTheWatch() {
        FakeWindow f("1,4,4,1\r\n");
        frmMain& w = *f.window;
        f.line.hangUp(QStringLiteral("设备已从系统中移除"));
        // The port is closed already; what this click ends is the wait for the device.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdCloseComm"))->click();
        f.line.plugIn();
        // Four times the 500 ms after which the other tests find the port open again, so a watch
        // still running would show.
        f.run(2000);
        QVERIFY(!w.line()->isOpen());
        QVERIFY(!w.serialPanel()->PortIsOpen);
    }
};

// The main window is made of widgets, so this program needs the full application object, not the
// one without a GUI.
QTEST_MAIN(TestRealLine)
#include "tst_realline.moc"
