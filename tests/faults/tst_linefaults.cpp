// Faults on the line, end to end against the simulator on a pseudo-terminal:
// no answer, replies cut short, spoiled or replaced by garbage, floods of
// stray bytes, and the line hanging up mid-reply or mid-cycle. The tool
// never ends, keeps its window responsive, says what happened, takes
// nothing from a spoiled reply and works again once the line does.
#include "ProgramFolder.h"
#include "PtyWindow.h"
#include "SimWindow.h"
#include "TickGaps.h"
#include "WindowTest.h"

#include "device/BusScan.h"
#include "device/ScanWindow.h"
#include "link/Port.h"
#include "link/Requests.h"
#include "link/TrafficLog.h"
#include "serials/ObservationWindow.h"
#include "serials/SerialReading.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>

using namespace WindowTest;

namespace {

const QColor red(255, 0, 0);
constexpr int kFlood = 1 << 20;
// A generous bound: a responsiveness check, not a speed target.
constexpr qint64 kLongestGapMs = 500;

enum Kind { SingleRead, Pass, AddressRead, AddressChange, Search, SerialRead, ReadIn, WriteStep };
enum Fault { Silent, CutShort, CorruptCrc, Exception, RandomWhole, RandomLong };

// The settings of every window here: four channels of four sensors.
const QByteArray kModSet = "1,4,4,1\r\n";

struct KindInfo {
    Kind kind;
    const char* name;
    int wholeLen; // of the module's reply, for random bytes of the same length
};
const KindInfo kKinds[] = {
    {SingleRead, "single read", 13},     {Pass, "all-channel pass", 13},
    {AddressRead, "address read", 7},    {AddressChange, "address change", 8},
    {Search, "serial-number search", 6}, {SerialRead, "serial-number read", 16 * 8 + 5},
    {ReadIn, "manual read-in", 13},      {WriteStep, "write step", 14},
};

const QString kWriteResult = QStringLiteral("导入到 ");

// Ticks every 10 ms while it lives and keeps the longest time between two
// ticks: whatever holds the event loop shows here.
QString state(const frmMain& w) {
    return w.txtState->toPlainText();
}

bool groupFilled(const frmMain& w, int group) {
    for (int k = 0; k < 4; ++k)
        if (w.txtValue[group - 1][k]->text().isEmpty()) return false;
    return true;
}

bool groupEmptyAndRed(const frmMain& w, int group) {
    for (int k = 0; k < 4; ++k) {
        const QLineEdit* cell = w.txtValue[group - 1][k];
        if (!cell->text().isEmpty() || textColour(cell) != red) return false;
    }
    return true;
}

// `moduleAddress`: where the address change finds the module.
void send(frmMain& w, Kind kind, int moduleAddress = 1) {
    switch (kind) {
    case SingleRead:
        w.comDoOnce->click(); // channel 4
        break;
    case Pass:
        w.cmdOnceDo1->click();
        break;
    case AddressRead:
        w.cmdReadAdd->click();
        break;
    case AddressChange:
        w.txtSetID[0]->setText(QString::number(moduleAddress));
        w.txtSetID[1]->setText(QStringLiteral("5"));
        w.cmdChangeID->click();
        break;
    case Search:
        w.cmdAutoSearch->click();
        break;
    case SerialRead:
        w.cmdReadSensorID->click();
        break;
    case ReadIn:
        w.txtSensorReadID->setText(QStringLiteral("1"));
        w.cmdAutoInput->click();
        break;
    case WriteStep:
        w.cmdFirst->click(); // entry 1 of the import
        break;
    }
}

// Imports serial numbers for the write step, as the operator does.
void importForTheWriteStep(frmMain& w, const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("import.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QByteArray content = "20\r\n";
    for (int p = 1; p <= 20; ++p)
        content += QStringLiteral("\"28 %1 5A 00 00 00 00 5F\"\r\n")
                       .arg(p, 2, 16, QLatin1Char('0'))
                       .toUpper()
                       .toLatin1();
    f.write(content);
    f.close();
    Dialogs::setNextFileName(path);
    w.cmdOpenFile->click();
    QVERIFY(Dialogs::takeShown().isEmpty());
    QCOMPARE(int(w.serialReading->importState().count), 20);
}

// Whether the window shows what a good reply of this kind gives.
bool taken(const frmMain& w, Kind kind) {
    switch (kind) {
    case SingleRead:
        return groupFilled(w, 4);
    case Pass:
        return groupFilled(w, 1) && groupFilled(w, 2) && groupFilled(w, 3) && groupFilled(w, 4);
    case AddressRead:
        return w.txtCurrentAdd->text() == QStringLiteral("1");
    case AddressChange:
        return w.txtCurrentAdd->text() == QStringLiteral("5");
    case Search:
    case SerialRead:
    case ReadIn:
        return !w.observation->text().isEmpty();
    case WriteStep:
        return w.observation->text().contains(kWriteResult);
    }
    return false;
}

// Whether the window shows nothing of a reply of this kind.
bool nothingTaken(const frmMain& w, Kind kind) {
    switch (kind) {
    case SingleRead:
        return groupEmptyAndRed(w, 4);
    case Pass:
        for (int g = 1; g <= 4; ++g)
            if (!groupEmptyAndRed(w, g)) return false;
        return true;
    case AddressRead:
    case AddressChange:
        return w.txtCurrentAdd->text() == QStringLiteral("0") &&
               w.txtStationID->text() == QStringLiteral("1");
    case Search:
        return w.observation->text().isEmpty();
    case SerialRead:
        return w.observation->text().isEmpty() && w.serialReading->SnReadList()[0].empty();
    case ReadIn:
        return w.observation->text().isEmpty();
    case WriteStep:
        return !w.observation->text().contains(kWriteResult);
    }
    return false;
}

sim::Bytes randomBytes(int count, quint32 seed) {
    QRandomGenerator random(seed);
    sim::Bytes bytes(static_cast<std::size_t>(count));
    for (auto& b : bytes) b = std::uint8_t(random.bounded(256));
    return bytes;
}

// Sends until a request of `kind` is answered and taken: a module that has
// just sent kilobytes of garbage may still have some on their way.
bool takenOnceTheLineIsQuiet(frmMain& w, Kind kind, int moduleAddress = 1) {
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        send(w, kind, moduleAddress);
        if (QTest::qWaitFor([&] { return taken(w, kind); }, 1000)) return true;
    }
    return false;
}

// The module answers every request with these bytes instead of its reply.
void replyWith(sim::PtyModule& module, const sim::Bytes& bytes) {
    sim::Faults silent;
    silent.silent = true;
    module.setFaults(silent);
    module.setTrace(
        [&module, bytes](const sim::Bytes&, const sim::Bytes&) { module.inject(bytes); });
}

// The window on COM4 with a simulator that the test can shut and replace by
// a new one on another pseudo-terminal, as when an adapter is pulled and
// another plugged in.
struct ReplaceableModule {
    explicit ReplaceableModule(const QByteArray& modset = kModSet) {
        start();
        ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
        ProgramFolder::put(QStringLiteral("ModSet.set"), modset);
        window = std::make_unique<frmMain>();
    }
    void start() {
        module = std::make_unique<sim::PtyModule>();
        qputenv("KT9100_COM4", QByteArray::fromStdString(module->devicePath()));
    }
    void shut() { module.reset(); }

    std::unique_ptr<sim::PtyModule> module;
    std::unique_ptr<frmMain> window;
};

// One message, saying that COM4 went away.
void expectOneLostMessage() {
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.contains(QStringLiteral("COM4")) &&
                 shown[0].text.contains(QStringLiteral("已断开")),
             qPrintable(shown[0].text));
}

// The port opened again on a new simulator mapped to COM4, and a request of
// `kind` answered there.
void reopenAndExpectWorking(frmMain& w, sim::PtyModule& module, Kind kind) {
    qputenv("KT9100_COM4", QByteArray::fromStdString(module.devicePath()));
    w.cmdOpenComm->click();
    QVERIFY(w.serialPanel->PortIsOpen);
    QVERIFY(w.MSComm1->isOpen());
    QVERIFY(Dialogs::takeShown().isEmpty());
    send(w, kind);
    QTRY_VERIFY_WITH_TIMEOUT(taken(w, kind), 5000);
}

} // namespace

class TestLineFaults : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { Dialogs::interceptForTests(); }
    void cleanup() { Dialogs::takeShown(); }

    void spoiledRepliesAcrossRequestKinds_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("wholeLen");
        const struct {
            Fault fault;
            const char* name;
        } faults[] = {{Silent, "no answer"},
                      {CutShort, "cut short"},
                      {CorruptCrc, "CRC spoiled"},
                      {Exception, "exception 02"},
                      {RandomWhole, "random bytes as long as the reply"},
                      {RandomLong, "4 KiB of random bytes"}};
        for (const KindInfo& k : kKinds)
            for (const auto& f : faults)
                QTest::addRow("%s, %s", k.name, f.name)
                    << int(k.kind) << int(f.fault) << k.wholeLen;
    }
    void spoiledRepliesAcrossRequestKinds() {
        QFETCH(int, kind);
        QFETCH(int, fault);
        QFETCH(int, wholeLen);
        SimWindow s(kModSet);
        frmMain& w = *s.window;
        QTemporaryDir dir;
        if (kind == WriteStep) importForTheWriteStep(w, dir);
        sim::Faults f;
        switch (Fault(fault)) {
        case Silent:
            f.silent = true;
            break;
        case CutShort:
            f.keepBytes = 3;
            break;
        case CorruptCrc:
            f.corruptCrc = true;
            break;
        case Exception:
            f.exception = 2;
            break;
        case RandomWhole:
        case RandomLong:
            break;
        }
        if (fault == RandomWhole || fault == RandomLong)
            replyWith(s.module, randomBytes(fault == RandomWhole ? wholeLen : 4096,
                                            quint32(kind * 10 + fault)));
        else
            s.module.setFaults(f);

        // What the state box says once the tool has given up on the reply.
        QString note = QStringLiteral("CRC 校验错误");
        if (fault == Silent) note = QStringLiteral("未收到完整应答");
        if (fault == CutShort) note = QStringLiteral("应答不完整");
        if (fault == Exception) note = QStringLiteral("异常应答 02：非法数据地址");
        TickGaps gaps;
        send(w, Kind(kind));
        if (kind == Pass && fault == Silent) {
            // The pass gives each channel its wait and leaves the waiting
            // text, over groups left empty and red.
            QCOMPARE(state(w), waitingText());
        } else {
            // A search may wait 5 s for the module, on top of the usual 3 s.
            QTRY_VERIFY_WITH_TIMEOUT(state(w).contains(note), 12000);
        }
        QVERIFY2(nothingTaken(w, Kind(kind)), qPrintable(state(w)));
        if (fault == Silent || fault == CutShort) {
            if (kind != Pass) QCOMPARE(frontLamp(w), QStringLiteral("imgNotConnected"));
        }
        // The traffic monitor names the fault too.
        const TrafficCounts counts = w.engine->traffic()->counts();
        QVERIFY(counts.requests >= 1);
        if (fault == Silent || fault == CutShort) QVERIFY(counts.timeouts >= 1);
        if (fault == Exception) QVERIFY(counts.exceptions >= 1);
        if (fault == CorruptCrc || fault == RandomWhole || fault == RandomLong)
            QVERIFY(counts.crcErrors >= 1);
        QVERIFY2(gaps.longestMs() < kLongestGapMs, qPrintable(QString::number(gaps.longestMs())));

        // The same request, answered well, is taken. The module has taken
        // an address change whatever became of its reply.
        s.module.setTrace({});
        s.module.setFaults({});
        const int address = s.module.withModel([](sim::ModuleModel& m) { return m.address(); });
        if (fault == RandomLong) {
            QVERIFY(takenOnceTheLineIsQuiet(w, Kind(kind), address));
        } else {
            send(w, Kind(kind), address);
            QTRY_VERIFY_WITH_TIMEOUT(taken(w, Kind(kind)), 5000);
        }
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void floodsOfStrayBytes_data() {
        QTest::addColumn<int>("kind"); // -1: no request waiting
        QTest::addColumn<bool>("answeredFirst");
        QTest::newRow("1 MiB, no request since start") << -1 << false;
        QTest::newRow("1 MiB after an answered reply") << -1 << true;
        QTest::newRow("1 MiB before a single read's reply") << int(SingleRead) << false;
        QTest::newRow("1 MiB before each reply of a pass") << int(Pass) << false;
        QTest::newRow("1 MiB before a serial-number read's reply") << int(SerialRead) << false;
    }
    void floodsOfStrayBytes() {
        QFETCH(int, kind);
        QFETCH(bool, answeredFirst);
        SimWindow s(kModSet);
        frmMain& w = *s.window;
        const TrafficLog& log = *w.engine->traffic();
        if (answeredFirst) {
            w.comDoOnce->click();
            QTRY_VERIFY(groupFilled(w, 4));
        }
        qsizetype longestState = 0;
        connect(w.txtState, &QPlainTextEdit::textChanged, this,
                [&] { longestState = qMax(longestState, state(w).size()); });
        const sim::Bytes flood = randomBytes(kFlood, 7);
        TickGaps gaps;
        if (kind < 0) {
            s.module.inject(flood);
            QTRY_VERIFY(log.counts().stray >= 1);
        } else {
            sim::Faults f;
            f.strayBefore = flood;
            s.module.setFaults(f);
            const std::size_t requests = kind == Pass ? 4 : 1;
            send(w, Kind(kind));
            QTRY_COMPARE(s.module.requestCount(), requests + (answeredFirst ? 1 : 0));
            s.module.setFaults({});
            if (kind == Pass)
                for (int g = 1; g <= 4; ++g) QVERIFY(groupEmptyAndRed(w, g));
            else
                QTRY_VERIFY(log.counts().crcErrors >= 1);
        }
        // What comes while nothing waits for it is discarded; once the line
        // is quiet again, a read is answered and taken.
        const bool quietAgain = takenOnceTheLineIsQuiet(w, SingleRead);
        // Discarding what came is no hang-up: the port stayed open, unreported.
        QVERIFY(Dialogs::takeShown().isEmpty());
        QVERIFY(w.serialPanel->PortIsOpen);
        QVERIFY(quietAgain);
        QVERIFY2(gaps.longestMs() < kLongestGapMs, qPrintable(QString::number(gaps.longestMs())));
        // Shown and recorded by their beginnings: the window never lays out
        // megabytes of hex text.
        QVERIFY2(longestState < 8000, qPrintable(QString::number(longestState)));
        for (int row = 0; row < log.rowCount(); ++row)
            QVERIFY(log.data(log.index(row, TrafficLog::ColBytes)).toString().size() < 4000);
        QVERIFY(log.counts().stray >= 1);
    }

    void everyRequestOfACycleEndsAsAReplyOrATimeOut_data() {
        QTest::addColumn<bool>("allChannels");
        QTest::addColumn<bool>("cutShort"); // else no answer
        QTest::newRow("single-channel cycle, no answer") << false << false;
        QTest::newRow("single-channel cycle, cut short") << false << true;
        QTest::newRow("all-channel cycle, no answer") << true << false;
        QTest::newRow("all-channel cycle, cut short") << true << true;
    }
    void everyRequestOfACycleEndsAsAReplyOrATimeOut() {
        QFETCH(bool, allChannels);
        QFETCH(bool, cutShort);
        SimWindow s(kModSet);
        frmMain& w = *s.window;
        sim::Faults f;
        f.silent = !cutShort;
        if (cutShort) f.keepBytes = 3;
        s.module.setFaults(f);
        // Faster than the time-out: each request is replaced by the next.
        w.txtTimerSet[allChannels ? 1 : 0]->setText(QStringLiteral("10"));
        (allChannels ? w.CmdReadDataCircle : w.cmdOneM)->click();
        QTRY_VERIFY(s.module.requestCount() >= 8);
        (allChannels ? w.cmdStopCircle : w.cmdStopOnce)->click();
        const TrafficLog& log = *w.engine->traffic();
        // The last one has its time-out still to come.
        QTRY_COMPARE_WITH_TIMEOUT(log.counts().timeouts, log.counts().requests, 5000);
        QCOMPARE(log.counts().replies, qint64(0));
        // What came for a request is its own, not bytes no request asked for.
        QCOMPARE(log.counts().stray, qint64(0));
        for (int row = 0; row < log.rowCount(); ++row) {
            const QString note = log.data(log.index(row, TrafficLog::ColNote)).toString();
            if (log.data(log.index(row, TrafficLog::ColDirection)).toString() ==
                QStringLiteral("收"))
                QCOMPARE(note, cutShort ? QStringLiteral("超时：应答不完整")
                                        : QStringLiteral("超时：无应答"));
        }
    }

    void hangUpInTheMiddleOfAReply_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("requestLen");
        QTest::addColumn<QByteArray>("firstBytes"); // of the reply, before the line goes
        QTest::newRow("single read") << int(SingleRead) << 8 << QByteArray::fromHex("010308");
        QTest::newRow("all-channel pass") << int(Pass) << 8 << QByteArray::fromHex("010308");
        QTest::newRow("address read") << int(AddressRead) << 8 << QByteArray::fromHex("012502");
        QTest::newRow("serial-number read")
            << int(SerialRead) << 8 << QByteArray::fromHex("012202");
    }
    void hangUpInTheMiddleOfAReply() {
        QFETCH(int, kind);
        QFETCH(int, requestLen);
        QFETCH(QByteArray, firstBytes);
        PtyWindow p(kModSet);
        frmMain& w = *p.window;
        QVERIFY(w.serialPanel->PortIsOpen);
        p.onRequest(requestLen, [&](const QByteArray&) {
            p.line.write(firstBytes);
            p.line.hangUp();
        });
        TickGaps gaps;
        send(w, Kind(kind));
        QTRY_VERIFY(!w.serialPanel->PortIsOpen);
        QVERIFY(!w.MSComm1->isOpen());
        // The pass ends at the channel whose request found the port closed.
        QVERIFY(kind == Pass ? groupEmptyAndRed(w, 1) : nothingTaken(w, Kind(kind)));
        if (kind != Pass) {
            // The reply's time-out still tells that no whole reply came.
            QTRY_VERIFY_WITH_TIMEOUT(state(w).contains(QStringLiteral("未收到完整应答")), 8000);
            QCOMPARE(frontLamp(w), QStringLiteral("imgNotConnected"));
        }
        QVERIFY2(gaps.longestMs() < kLongestGapMs, qPrintable(QString::number(gaps.longestMs())));
        expectOneLostMessage();
        // A request while the port is closed writes nothing: the red lamp.
        w.cmdReadAdd->click();
        QCOMPARE(frontLamp(w), QStringLiteral("imgNotConnected"));

        sim::PtyModule module;
        reopenAndExpectWorking(w, module, Kind(kind));
    }

    void simulatorShutWhileACycleRuns_data() {
        QTest::addColumn<bool>("allChannels");
        QTest::newRow("single-channel cycle") << false;
        QTest::newRow("all-channel cycle") << true;
    }
    void simulatorShutWhileACycleRuns() {
        QFETCH(bool, allChannels);
        ReplaceableModule r;
        frmMain& w = *r.window;
        CycleTimer* cycle = allChannels ? w.Timer7 : w.Timer2;
        w.txtTimerSet[allChannels ? 1 : 0]->setText(QStringLiteral("50"));
        (allChannels ? w.CmdReadDataCircle : w.cmdOneM)->click();
        QTRY_VERIFY(r.module->requestCount() >= 6);
        TickGaps gaps;
        r.shut();
        QTRY_VERIFY(!w.serialPanel->PortIsOpen);
        // The cycle ticks on over the closed port: nothing is sent, and
        // the operator is told once, not once a tick.
        QSignalSpy ticks(cycle, &ClockTimer::timeout);
        QTRY_VERIFY(ticks.count() >= 5);
        QVERIFY2(gaps.longestMs() < kLongestGapMs, qPrintable(QString::number(gaps.longestMs())));
        expectOneLostMessage();

        r.start();
        w.cmdOpenComm->click();
        QVERIFY(w.serialPanel->PortIsOpen);
        // The cycle, still on, reads from the new line.
        int shown = 0;
        connect(w.measurement, &Measurement::readingsShown, this, [&] { ++shown; });
        QTRY_VERIFY_WITH_TIMEOUT(shown >= 8, 10000);
        QVERIFY(r.module->requestCount() >= 8);
        QVERIFY(Dialogs::takeShown().isEmpty());
        (allChannels ? w.cmdStopCircle : w.cmdStopOnce)->click();
    }

    void simulatorShutInTheMiddleOfAPacedReply() {
        // 40 values at 1200 baud: 85 bytes, about 710 ms on the line.
        ReplaceableModule r("1,4,40,1\r\n");
        frmMain& w = *r.window;
        r.module->setBaudRate(1200);
        r.module->setPacing(true);
        w.comDoOnce->click(); // returns after its 200 ms wait
        const int waiting = w.engine->inputWaiting();
        QVERIFY2(waiting > 0 && waiting < 85, qPrintable(QString::number(waiting)));
        r.shut();
        QTRY_VERIFY(!w.serialPanel->PortIsOpen);
        QTRY_VERIFY_WITH_TIMEOUT(state(w).contains(QStringLiteral("未收到完整应答")), 8000);
        for (int k = 0; k < 40; ++k) QVERIFY(w.txtValue[3][k]->text().isEmpty());
        expectOneLostMessage();

        r.start();
        w.cmdOpenComm->click();
        w.comDoOnce->click();
        QTRY_VERIFY(!w.txtValue[3][39]->text().isEmpty());
    }

    void simulatorShutWhileAScanRuns() {
        ReplaceableModule r("1,1,4,1\r\n");
        frmMain& w = *r.window;
        r.module->setBaudCheck(true); // hears 9600 only
        w.cmdScan->click();
        ScanWindow& d = *w.scanWindow;
        d.txtScanFrom->setText(QStringLiteral("1"));
        d.txtScanTo->setText(QStringLiteral("247"));
        // 19200 first: the line goes while the port is at the scan's rate.
        for (QCheckBox* c : d.chkScan) c->setChecked(false);
        d.chkScan[3]->setChecked(true);
        d.chkScan[1]->setChecked(true);
        TickGaps gaps;
        d.cmdScanStart->click();
        QVERIFY(w.busScanner->running());
        QTRY_VERIFY(d.prgScan->value() >= 5);
        r.shut();
        QTRY_VERIFY_WITH_TIMEOUT(!w.busScanner->running(), 5000);
        QVERIFY(!w.serialPanel->PortIsOpen);
        QVERIFY2(d.prgScan->format().startsWith(QStringLiteral("串口已关闭，搜索中止")),
                 qPrintable(d.prgScan->format()));
        // The senders are back, the line is free, the rate is the one
        // before the scan.
        QVERIFY(w.comDoOnce->isEnabled() && w.cmdOpenComm->isEnabled());
        QVERIFY(!w.engine->lineHeld());
        QCOMPARE(w.MSComm1->baudRate(), 9600);
        QVERIFY2(gaps.longestMs() < kLongestGapMs, qPrintable(QString::number(gaps.longestMs())));
        expectOneLostMessage();

        // On a new line the port opens at 9600 and a scan finds the module.
        r.start();
        r.module->setBaudCheck(true);
        w.cmdOpenComm->click();
        QVERIFY(w.serialPanel->PortIsOpen);
        d.txtScanTo->setText(QStringLiteral("3"));
        d.cmdScanStart->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.busScanner->running(), 10000);
        QVERIFY2(d.prgScan->format().startsWith(QStringLiteral("搜索完成")),
                 qPrintable(d.prgScan->format()));
        QCOMPARE(d.scanResults->rowCount(), 1);
        QCOMPARE(d.scanResults->item(0, ScanWindow::ColBaud)->text(), QStringLiteral("9600"));
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void simulatorShutWhileABatchWriteRuns() {
        ReplaceableModule r("1,1,40,1\r\n");
        frmMain& w = *r.window;
        QTemporaryDir dir;
        importForTheWriteStep(w, dir);
        w.txtTimer5->setText(QStringLiteral("50"));
        w.cmdWriteAllSn->click();
        QTRY_VERIFY(r.module->requestCount() >= 3);
        TickGaps gaps;
        // The lost-port message holds the window as a modal box does,
        // timers ticking meanwhile.
        Dialogs::setModalTimeForTests(300);
        r.shut();
        QTRY_VERIFY(!w.serialPanel->PortIsOpen);
        Dialogs::setModalTimeForTests(0);
        // The batch stops where the line went: it does not run through
        // the rest writing nothing, then report the operation ended.
        QVERIFY(!w.Timer5->isActive());
        // The position box shows the last position written.
        const int stoppedAt = w.txtObjSensorid->text().toInt();
        QCOMPARE(stoppedAt, int(w.engine->traffic()->counts().requests));
        QVERIFY2(stoppedAt >= 3 && stoppedAt < 20, qPrintable(w.txtObjSensorid->text()));
        QCOMPARE(w.Timer5->intervalMs(), 0);
        QVERIFY2(gaps.longestMs() < kLongestGapMs, qPrintable(QString::number(gaps.longestMs())));
        expectOneLostMessage();

        // Reopened on a new line, "下一个" writes the next entry there.
        r.start();
        w.cmdOpenComm->click();
        QVERIFY(w.serialPanel->PortIsOpen);
        w.cmdWriteNext->click();
        const QString next = QString::number(stoppedAt + 1).rightJustified(2, QLatin1Char('0'));
        QTRY_VERIFY(w.observation->text().contains(
            QStringLiteral("导入到 01通道 %1#位置 [成功]").arg(next)));
        const sim::Serial stored = r.module->withModel(
            [&](sim::ModuleModel& m) { return m.storedSerial(1, stoppedAt + 1); });
        QCOMPARE(int(stored[1]), stoppedAt + 1);
        QVERIFY(Dialogs::takeShown().isEmpty());
    }
};

QTEST_MAIN(TestLineFaults)
#include "tst_linefaults.moc"
