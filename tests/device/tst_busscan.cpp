// The bus scan, end to end: the real window offscreen on an in-process line
// whose clock the test moves on, the simulator's module hearing only its
// own baud rate.
#include "FakeWindow.h"
#include "WindowTest.h"

#include "link/BusScan.h"
#include "device/ScanWindow.h"
#include "core/Requests.h"
#include "link/TrafficLog.h"
#include "core/Readings.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <map>

using namespace WindowTest;

namespace {

// The probes of addresses 1 to 10: address 03 01 01 00 01, CRC.
const QList<QByteArray> kProbes = {
    QByteArray::fromHex("010301010001D436"), QByteArray::fromHex("020301010001D405"),
    QByteArray::fromHex("030301010001D5D4"), QByteArray::fromHex("040301010001D463"),
    QByteArray::fromHex("050301010001D5B2"), QByteArray::fromHex("060301010001D581"),
    QByteArray::fromHex("070301010001D450"), QByteArray::fromHex("080301010001D4AF"),
    QByteArray::fromHex("090301010001D57E"), QByteArray::fromHex("0A0301010001D54D"),
};

// What one probe waits at each rate: 8 + 7 bytes on the line, then 50 ms.
const std::map<int, qint64> kProbeWaitMs = {{4800, 82}, {9600, 66}, {14400, 61}, {19200, 58}};

// The boxes that must all read 7 once a result has been taken over. The names are looked up as
// they stand here, brackets included, as in txtSetID(0).
const QStringList kAddressBoxes = {"txtStationID", "txtObjStationID", "txtSetID(0)", "txtSta",
                                   "txtDoADDress", "txtInputAddid",   "txtSearchAdd"};

// The widgets that must be off for as long as a scan runs and on again after it. The two Combo
// entries are no push buttons, so the checks look each one up as a plain QWidget.
const QStringList kSenders = {
    "comDoOnce",    "cmdOneM",         "cmdOnceDo1",    "CmdReadDataCircle",
    "cmdReadAdd",   "cmdChangeID",     "cmdBuadRate",   "cmdAutoSearch",
    "cmdAutoInput", "cmdReadSensorID", "cmdWriteAllSn", "cmdOpenComm",
    "cmdCloseComm", "cmdCom",          "Combo1",        "Combo2"};

using Pieces = QList<FakePort::Piece>;

// The size is passed along because a frame may hold zero bytes, at which a plain C string would
// end. QByteArray makes its own copy, so the result outlives `b`.
QByteArray bytesOf(const sim::Bytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

// The window on the fake line, a module at `address` hearing only `baud`,
// bytes at the line's speed, and the scan dialog open. Each probe's rate is
// the line's own as the probe goes out.
struct ScanSim {
    // By default the module sits at 19200 while the line starts at 9600, so a scan finds it only
    // by really changing the line's rate.
    explicit ScanSim(std::uint8_t address = 7, int baud = 19200,
                     const QByteArray& modset = "1,1,40,1\r\n", int modules = 1)
        : f(modset, sim::ModuleConfig{address, 4, 16, 1}, modules) {
        f.module.baud = baud;
        // The tests that compare times to the millisecond rest on this: a probe's wait and a
        // reply's delay both include the time the bytes take on the line.
        f.line.setPacing(true);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdScan"))->click();
        d = WindowTest::find<ScanWindow>(w, QStringLiteral("frmScan"));
        // Connected here, before a test adds its own slots to the signal, so probeRates already
        // holds the current probe's rate when those run. The lambda keeps `this`, so a ScanSim has
        // to stay where it was built.
        QObject::connect(w.busScanner(), &BusScanner::probing, d,
                         [this] { probeRates << f.line.baudRate(); });
    }

    void range(const QString& from, const QString& to) {
        d->txtScanFrom->setText(from);
        d->txtScanTo->setText(to);
    }
    // Each box's text is its rate. Going through the boxes says nothing about a chosen order: a
    // test that needs one clears them all with an empty list and then ticks them one by one.
    void tickOnly(const QList<int>& rates) {
        for (QCheckBox* c : d->chkScan) c->setChecked(rates.contains(c->text().toInt()));
    }
    bool scanning() const { return w.busScanner()->running(); }
    // False means the limit passed with the scan still running. The default leaves room for the
    // longest scan here, 247 addresses at 82 + 66 + 61 + 58 ms, about 66 s. A scan that never
    // started also counts as ended, so a caller that cares checks scanning() first.
    bool runScan(qint64 limitMs = 120'000) {
        return f.runUntil([this] { return !scanning(); }, limitMs);
    }
    // The cells come in column order, so the list is indexed with ScanWindow's Col values. The row
    // must exist and be filled, since item() gives null for an empty cell; callers look at
    // rowCount() first.
    QStringList row(int r) const {
        QStringList cells;
        for (int c = 0; c < d->scanResults->columnCount(); ++c)
            cells << d->scanResults->item(r, c)->text();
        return cells;
    }
    // Not the opposite of sendersDisabled(): with some widgets on and some off both return false,
    // so each test names the state it needs and a half-switched window fails either way.
    bool sendersEnabled() const {
        for (const QString& name : kSenders)
            if (!find<QWidget>(w, name)->isEnabled()) return false;
        return true;
    }
    bool sendersDisabled() const {
        for (const QString& name : kSenders)
            if (find<QWidget>(w, name)->isEnabled()) return false;
        return true;
    }
    // The probes written at the module's own rate: all it can have heard.
    QList<QByteArray> heard() const {
        // Pairs the i-th frame written with the i-th rate noted, which holds only while probes are
        // all that was written. Tests that send a read of their own before the scan compare
        // f.requests() instead.
        QList<QByteArray> out;
        const QList<QByteArray>& all = f.line.written();
        // Stops at the shorter list, so a frame without a noted rate is left out instead of being
        // read past the end.
        for (int i = 0; i < all.size() && i < probeRates.size(); ++i)
            if (probeRates[i] == *f.module.baud) out << all[i];
        return out;
    }

    // Has to stay above `w`: members are set up in the order they are declared, and `w` is bound
    // to the window inside `f`.
    FakeWindow f;
    frmMain& w = *f.window;
    // Looked up by name in the constructor and not owned here. Tests go on reading it after the
    // dialog is closed, so closing must not destroy it.
    ScanWindow* d = nullptr;
    QList<int> probeRates;
};

// The port as start-up left it: 9600 on the line, in the list, in the file.
void verifyPortAtStartRate(ScanSim& t) {
    // A check that fails in here returns from this helper only. The failure is recorded, but the
    // calling test runs on to its next line.
    QVERIFY(t.w.line()->isOpen());
    QCOMPARE(t.f.line.baudRate(), 9600);
    QCOMPARE(WindowTest::find<QComboBox>(t.w, QStringLiteral("Combo2"))->currentText(),
             QStringLiteral("9600"));
    // The panel keeps the rate as a qint16, and QCOMPARE wants the same type on both sides.
    QCOMPARE(t.w.serialPanel()->BaudRate, qint16(9600));
    // The file's exact bytes, line end included: a scan goes through several rates and must write
    // none of them to it.
    QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")), QByteArray("4,9600\r\n"));
}

} // namespace

// Qt Test runs the private slots in order, and a slot named with _data supplies the rows for the
// one it is named after. The tests that scan each build their own ScanSim, so line, clock and
// window start afresh; the list of shown dialogs outlasts a test.
class TestBusScan : public QObject {
    Q_OBJECT
  private slots:
    // Has to come before the first window: from here on message boxes are recorded for takeShown()
    // and none waits for a click that nobody would make.
    void initTestCase() { Dialogs::interceptForTests(); }
    // Empties the record, so a box left over from a test that failed early is not counted by the
    // next one, which may expect exactly one or none.
    void cleanup() { Dialogs::takeShown(); }

    // The expected frames are written out whole, so the CRC is checked against fixed bytes and not
    // against the program's own sum. 247 is the highest address a scan accepts.
    void probeIsARegisterReadOfChannelOne_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("1") << 1 << QByteArray::fromHex("010301010001D436");
        QTest::newRow("7") << 7 << QByteArray::fromHex("070301010001D450");
        QTest::newRow("247") << 247 << QByteArray::fromHex("F70301010001C0A0");
    }
    void probeIsARegisterReadOfChannelOne() {
        QFETCH(int, address);
        QFETCH(QByteArray, frame);
        QCOMPARE(busscan::probeFrame(std::uint8_t(address)), frame);
    }

    // The last column is the progress text while address 7 is asked. At 19200 four probes are
    // left, 4 × 58 = 232 ms; at 14400 it is 4 × 61 + 10 × 58 = 824 ms. Both show as about 1
    // second.
    void moduleIsFoundOnlyAtItsAddressAndRate_data() {
        QTest::addColumn<int>("baud");
        QTest::addColumn<bool>("exception");
        QTest::addColumn<QString>("progress");
        QTest::newRow("19200, reading") << 19200 << false << "地址 7，19200 bps，剩余约 1 秒";
        // A module that refuses the read is there all the same.
        QTest::newRow("19200, exception reply")
            << 19200 << true << "地址 7，19200 bps，剩余约 1 秒";
        // A rate inside the list: neither the rate before nor after finds it.
        QTest::newRow("14400, reading") << 14400 << false << "地址 7，14400 bps，剩余约 1 秒";
    }
    void moduleIsFoundOnlyAtItsAddressAndRate() {
        QFETCH(int, baud);
        QFETCH(bool, exception);
        QFETCH(QString, progress);
        ScanSim t(7, baud);
        if (exception) t.f.module.faults.exception = 2;
        bool listedWhileScanning = false;
        QString progressWhenListed;
        // The slot runs inside the insertion, so it catches the scanner's state and the progress
        // text at that very moment. Looking after runScan() could not tell a row listed at once
        // from one listed at the end.
        connect(t.d->scanResults, &QStandardItemModel::rowsInserted, this, [&] {
            listedWhileScanning = t.scanning();
            progressWhenListed = t.d->prgScan->format();
        });
        t.range(QStringLiteral("1"), QStringLiteral("10"));
        t.d->cmdScanStart->click();
        QVERIFY(t.scanning());
        QVERIFY(t.sendersDisabled());
        QVERIFY(t.runScan());

        // What the module sent for the probe of its address.
        const sim::Bytes probe7(kProbes[6].begin(), kProbes[6].end());
        // Puts the same probe to the simulated module again and sends the answer through the same
        // faults. The comparison below therefore relies on the module giving the same reading both
        // times.
        const QByteArray replyTo7 = bytesOf(
            sim::faultyReply(probe7, t.f.module.bus.module(7).handle(probe7), t.f.module.faults));

        QCOMPARE(t.d->scanResults->rowCount(), 1);
        const QStringList row = t.row(0);
        QCOMPARE(row[ScanWindow::ColAddress], QStringLiteral("7"));
        QCOMPARE(row[ScanWindow::ColBaud], QString::number(baud));
        QVERIFY2(row[ScanWindow::ColReplyMs].toInt() < busscan::probeWaitMs(baud),
                 qPrintable(row[ScanWindow::ColReplyMs]));
        // On the clock the reply takes exactly its line time, probe and reply.
        QCOMPARE(row[ScanWindow::ColReplyMs],
                 QString::number(lineTimeMs(int(kProbes[6].size() + replyTo7.size()), baud)));
        // 83 is function 03 with its top bit set, which marks a refusal, and 02 is the code set in
        // the faults above.
        if (exception) {
            QCOMPARE(replyTo7, QByteArray::fromHex("07830220F0"));
            QCOMPARE(row[ScanWindow::ColAnswer], QStringLiteral("异常应答 02：非法数据地址"));
        } else {
            QCOMPARE(replyTo7.size(), 7);
            // The value follows address, function and byte count, high byte first: 01 2C gives
            // 300. Each byte goes through uint8_t before the shift, because a plain char may be
            // signed and a byte from 80 up would then spread its sign over the whole value.
            const auto raw =
                std::uint16_t(std::uint8_t(replyTo7[3]) << 8 | std::uint8_t(replyTo7[4]));
            QCOMPARE(row[ScanWindow::ColAnswer], QStringLiteral("读数 ") + readingText(raw));
        }
        // Listed the moment it answered, with probes still to come.
        QVERIFY(listedWhileScanning);
        QCOMPARE(progressWhenListed, progress);

        // Every address at every rate went out, in order; the module heard
        // the ten at its own rate.
        QList<QByteArray> all;
        // The addresses run inside the rates: all ten at one rate, then all ten at the next.
        for (int rate = 0; rate < 4; ++rate) all += kProbes;
        QCOMPARE(t.f.line.written(), all);
        QCOMPARE(t.probeRates.size(), 40);
        // Ten probes share a rate, so i / 10 picks it: probe 27 belongs to kRates[2].
        for (int i = 0; i < 40; ++i) QCOMPARE(t.probeRates[i], int(busscan::kRates[i / 10]));
        QCOMPARE(t.heard(), kProbes);

        // The monitor lists the probes and counts them on their own: 40
        // probes, one answered, and no request, reply or time-out.
        const TrafficCounts& counts = t.w.engine()->traffic()->counts();
        QCOMPARE(counts.probes, qint64(40));
        QCOMPARE(counts.probeReplies, qint64(1));
        // The counts are added up to save lines; as none can be negative, a sum of 0 means each of
        // them is 0.
        QCOMPARE(counts.requests + counts.replies + counts.timeouts + counts.otherEnds, qint64(0));
        QCOMPARE(counts.crcErrors + counts.exceptions + counts.lateReplies + counts.stray,
                 qint64(0));
        // Two rows for each of the 40 probes, answered or not.
        QCOMPARE(t.w.engine()->traffic()->rowCount(), 80);

        QCOMPARE(t.d->prgScan->value(), 40);
        QCOMPARE(t.d->prgScan->format(), QStringLiteral("搜索完成：找到 1 个模块"));
        verifyPortAtStartRate(t);
        QVERIFY(t.sendersEnabled());
        QVERIFY(!t.w.engine()->lineHeld());
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void eachProbeWaitsItsLineTimeAndAllowance() {
        // No module answers: the scan lasts the sum of its probes' waits,
        // and the time left it shows at each probe is what is really left.
        ScanSim t;
        // With nobody answering no probe ends early, so every gap between two writes is one full
        // wait. Range and rates are left as the dialog opens with them: 1 to 247 at all four
        // rates.
        t.f.module.faults.silent = true;
        QList<qint64> probingAt, remainingShown;
        connect(t.w.busScanner(), &BusScanner::probing, this,
                [&](int, int, const busscan::Probe&, qint64 remainingMs) {
                    probingAt << t.f.clock.nowMs();
                    remainingShown << remainingMs;
                });
        qint64 endedAt = -1;
        // The last probe has no next write to measure against, so its wait is taken up to this
        // moment.
        connect(t.w.busScanner(), &BusScanner::finished, this,
                [&] { endedAt = t.f.clock.nowMs(); });
        t.d->cmdScanStart->click();
        QVERIFY(t.runScan());

        const QList<qint64>& times = t.f.line.writeTimes();
        QCOMPARE(times.size(), 4 * 247);
        QCOMPARE(t.probeRates.size(), times.size());
        qint64 sum = 0;
        for (int i = 0; i < times.size(); ++i) {
            // The wait is chosen by the rate the line really had for this probe, so the check does
            // not depend on the order of the rates.
            const qint64 wait = kProbeWaitMs.at(t.probeRates[i]);
            const qint64 next = i + 1 < times.size() ? times[i + 1] : endedAt;
            QVERIFY2(next - times[i] == wait, qPrintable(QStringLiteral("probe %1: %2 ms, not %3")
                                                             .arg(i)
                                                             .arg(next - times[i])
                                                             .arg(wait)));
            QCOMPARE(probingAt[i], times[i]);
            // Exact to the millisecond: the time announced with each probe equals what the scan
            // then really took.
            QCOMPARE(remainingShown[i], endedAt - times[i]);
            sum += wait;
        }
        QCOMPARE(sum, qint64(247 * (82 + 66 + 61 + 58)));
        // The gaps add up to the whole scan, so no time passes between one probe's end and the
        // next probe's start.
        QCOMPARE(endedAt - times.first(), sum);
        QCOMPARE(t.d->prgScan->format(), QStringLiteral("搜索完成：找到 0 个模块"));
    }

    void lateReplyIsNotTakenForTheNextAddress_data() {
        QTest::addColumn<bool>("moduleAt8");
        QTest::newRow("nothing at 8") << false;
        // 45 ms is inside the 50 ms a module may take.
        QTest::newRow("8 answers within its wait") << true;
    }
    void lateReplyIsNotTakenForTheNextAddress() {
        QFETCH(bool, moduleAt8);
        // The second module of the simulated bus answers at address 8, next to the first at 7.
        ScanSim t(7, 19200, "1,1,40,1\r\n", moduleAt8 ? 2 : 1);
        // Later than the probe's 8 + 50 ms: it comes while address 8 is asked.
        const int lateMs = 90;
        // answerDelay is one value for the whole simulated module. Two addresses with different
        // delays need a player of their own, which picks the delay from the request's first byte.
        if (moduleAt8)
            t.f.playModule([&t, lateMs](const QByteArray& request, int baud) {
                // The player stands in for the module, so it has to ignore requests at a foreign
                // rate itself.
                if (baud != *t.f.module.baud) return Pieces{};
                const sim::Bytes r(request.begin(), request.end());
                const QByteArray reply = bytesOf(t.f.module.bus.handle(r));
                // No reply means that nobody on the bus has this address, as with 6 and 9; the
                // probe then runs into its time-out.
                if (reply.isEmpty()) return Pieces{};
                return Pieces{{reply, request[0] == 7 ? lateMs : 45}};
            });
        else
            t.f.module.answerDelay = std::chrono::milliseconds(lateMs);
        t.tickOnly({19200});
        t.range(QStringLiteral("6"), QStringLiteral("9"));
        t.d->cmdScanStart->click();
        QVERIFY(t.runScan(5000));
        QCOMPARE(t.heard(), kProbes.mid(5, 4));
        // 7's whole frame, CRC and all, is no answer to 8's probe: the probe
        // of 8 waits its whole time, or for 8's own reply.
        const QList<qint64>& times = t.f.line.writeTimes();
        // The probes are 6, 7, 8 and 9, so times[3] - times[2] below is how long address 8 was
        // waited for. The count is checked first because those indexes need all four.
        QCOMPARE(times.size(), 4);
        // 7's late frame comes about 90 - 58 = 32 ms into 8's wait. Had it been taken for an
        // answer, the probe of 9 would have gone out before the 45 ms that 8 needs.
        if (moduleAt8)
            QVERIFY2(times[3] - times[2] > 45, qPrintable(QString::number(times[3] - times[2])));
        else
            QCOMPARE(times[3] - times[2], kProbeWaitMs.at(19200));
        QCOMPARE(t.d->prgScan->format(),
                 QStringLiteral("搜索完成：找到 %1 个模块").arg(moduleAt8 ? 1 : 0));
        // 7's late reply is listed under no address: only 8 may be.
        for (int r = 0; r < t.d->scanResults->rowCount(); ++r)
            QCOMPARE(t.row(r)[ScanWindow::ColAddress], QStringLiteral("8"));
        if (!moduleAt8) QCOMPARE(t.d->scanResults->rowCount(), 0);
    }

    void ratesGoInTheOrderTicked() {
        ScanSim t;
        // Everything is cleared first, so the order starts empty and the two ticks below are all
        // it holds. 19200 is ticked before 9600 to differ from the order of the boxes.
        t.tickOnly({});
        t.d->chkScan[3]->setChecked(true); // 19200
        t.d->chkScan[1]->setChecked(true); // 9600
        QCOMPARE(t.d->lblScanOrder->text(), QStringLiteral("搜索顺序（按勾选先后）：19200 → 9600"));
        t.range(QStringLiteral("7"), QStringLiteral("8"));
        t.d->cmdScanStart->click();
        QVERIFY(t.runScan(5000));
        QCOMPARE(t.d->scanResults->rowCount(), 1);
        QCOMPARE(t.probeRates, (QList<int>{19200, 19200, 9600, 9600}));
        // The module hears the two probes at 19200 and not the same two at 9600, which is why it
        // is listed once.
        QCOMPARE(t.heard(), (QList<QByteArray>{kProbes[6], kProbes[7]}));
        QCOMPARE(t.f.line.written(),
                 (QList<QByteArray>{kProbes[6], kProbes[7], kProbes[6], kProbes[7]}));
    }

    void stopEndsTheScanWithinOneProbe_data() {
        QTest::addColumn<bool>("byClosing");
        QTest::newRow("停止") << false;
        QTest::newRow("closing the dialog") << true;
    }
    void stopEndsTheScanWithinOneProbe() {
        QFETCH(bool, byClosing);
        ScanSim t;
        QString firstProgress;
        // Keeps the text of the first probe only; later probes find the string filled and leave it
        // alone.
        connect(t.w.busScanner(), &BusScanner::probing, this, [&] {
            if (firstProgress.isEmpty()) firstProgress = t.d->prgScan->format();
        });
        int sent = -1;
        qint64 endedAt = -1;
        connect(t.w.busScanner(), &BusScanner::finished, this, [&](BusScanner::End, int done) {
            sent = done;
            endedAt = t.f.clock.nowMs();
        });
        t.d->cmdScanStart->click();
        // A value of 5 means five probes are over and the sixth, address 6 at 4800, has just gone
        // out.
        QVERIFY(t.f.runUntil([&] { return t.d->prgScan->value() >= 5; }, 5000));
        // 10 ms into the wait of the probe under way.
        t.f.run(10);
        QVERIFY(t.scanning());
        const int doneAtStop = t.d->prgScan->value();
        const qint64 stopAt = t.f.clock.nowMs();
        if (byClosing)
            t.d->close();
        else
            t.d->cmdScanStop->click();
        QVERIFY(t.runScan(5000));
        // 247 addresses at four rates, 82 + 66 + 61 + 58 ms each.
        QCOMPARE(firstProgress, QStringLiteral("地址 1，4800 bps，剩余约 1 分 6 秒"));
        QCOMPARE(doneAtStop, 5);
        // The probe under way ends at its time-out; no other goes out.
        QCOMPARE(sent, doneAtStop + 1);
        // The sixth probe was 10 ms into its 82 ms when the stop came, so the scan ends 72 ms
        // later and is not cut short at once.
        QCOMPARE(endedAt - stopAt, kProbeWaitMs.at(4800) - 10);
        // 1000 ms would be enough for about twelve more probes at 4800, so one still waiting to go
        // out would show up in the count.
        t.f.run(1000);
        QCOMPARE(t.f.line.written().size(), sent);
        int bytes = 0;
        for (const QByteArray& w : t.f.line.written()) bytes += int(w.size());
        QCOMPARE(bytes, 8 * sent);
        QCOMPARE(t.d->prgScan->format(), QStringLiteral("已停止：找到 0 个模块"));
        QCOMPARE(t.d->isVisible(), !byClosing);
        QVERIFY(t.d->cmdScanStart->isEnabled());
        verifyPortAtStartRate(t);
        QVERIFY(t.sendersEnabled());
    }

    void takeOverChangesRateAndAddressesSavingNothing_data() {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("double-click") << true;
        QTest::newRow("使用") << false;
    }
    void takeOverChangesRateAndAddressesSavingNothing() {
        QFETCH(bool, doubleClick);
        ScanSim t;
        // Read before the scan, so that the comparison at the end shows the file untouched
        // whatever the fixture put in it.
        const QByteArray modset = ProgramFolder::get(QStringLiteral("ModSet.set"));
        t.range(QStringLiteral("6"), QStringLiteral("8"));
        t.d->cmdScanStart->click();
        QVERIFY(t.runScan(5000));
        QCOMPARE(t.d->scanResults->rowCount(), 1);
        // The view has to be on screen and laid out before visualRect() gives a place that a click
        // can hit.
        t.d->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.d));
        QVERIFY(!t.d->cmdScanUse->isEnabled()); // nothing chosen yet
        if (doubleClick) {
            // visualRect() counts from the viewport's corner, so the clicks below go to the
            // viewport and not to the table itself.
            const QRect cell = t.d->lstScan->visualRect(t.d->scanResults->index(0, 0));
            // What a real double-click delivers: press, release, double-click.
            QTest::mouseClick(t.d->lstScan->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(t.d->lstScan->viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            t.d->lstScan->selectRow(0);
            QVERIFY(t.d->cmdScanUse->isEnabled());
            t.d->cmdScanUse->click();
        }

        QCOMPARE(WindowTest::find<QComboBox>(t.w, QStringLiteral("Combo2"))->currentText(),
                 QStringLiteral("19200"));
        QCOMPARE(WindowTest::find<QComboBox>(t.w, QStringLiteral("Combo2"))
                     ->property("listIndex")
                     .toInt(),
                 3);
        // The new rate must reach the line that is already open; the user does not have to open
        // the port again.
        QVERIFY(t.w.line()->isOpen());
        QCOMPARE(t.f.line.baudRate(), 19200);
        for (const QString& box : kAddressBoxes) QCOMPARE(text(t.w, box), QStringLiteral("7"));
        // The file still has 9600 although list and line are at 19200: the take-over holds for
        // this session only.
        QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")), QByteArray("4,9600\r\n"));
        QCOMPARE(ProgramFolder::get(QStringLiteral("ModSet.set")), modset);
        QVERIFY(Dialogs::takeShown().isEmpty());

        // The module now answers the window's own reads.
        WindowTest::find<QLineEdit>(t.w, QStringLiteral("txtChannel"))
            ->setText(QStringLiteral("1"));
        WindowTest::find<QLineEdit>(t.w, QStringLiteral("txtDataLength"))
            ->setText(QStringLiteral("1"));
        // An ordinary read, sent with the address and rate just taken over. It fills its cell only
        // if both reached the part that sends requests.
        WindowTest::find<QPushButton>(t.w, QStringLiteral("comDoOnce"))->click();
        QVERIFY(t.f.settle());
        QVERIFY(!WindowTest::valueCell(t.w, 0, 0)->text().isEmpty());
        QCOMPARE(t.f.line.written().last(), QByteArray::fromHex("070301010001D450"));
    }

    void badInputSendsNothing_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("noRate");
        QTest::addColumn<QString>("message");
        // The messages are put together from these pieces. In the rows below + binds tighter than
        // <<, so each joined text lands in a single column.
        const QString fromBox = QStringLiteral("“起始地址”");
        const QString toBox = QStringLiteral("“结束地址”");
        const QString tail = QStringLiteral("，未开始搜索。");
        QTest::newRow("first 0") << "0"
                                 << "247" << false
                                 << fromBox + QStringLiteral("的值“0”不在 1 到 247 之间") + tail;
        QTest::newRow("last 248") << "1"
                                  << "248" << false
                                  << toBox + QStringLiteral("的值“248”不在 1 到 247 之间") + tail;
        // -3 is a whole number and gets the message about the range, while an empty box, 7.5 and
        // abc are not and get the one about whole numbers.
        QTest::newRow("first -3") << "-3"
                                  << "10" << false
                                  << fromBox + QStringLiteral("的值“-3”不在 1 到 247 之间") + tail;
        QTest::newRow("first empty")
            << ""
            << "10" << false << fromBox + QStringLiteral("的内容“”不是整数") + tail;
        QTest::newRow("last 7.5") << "1"
                                  << "7.5" << false
                                  << toBox + QStringLiteral("的内容“7.5”不是整数") + tail;
        QTest::newRow("first text")
            << "abc"
            << "10" << false << fromBox + QStringLiteral("的内容“abc”不是整数") + tail;
        QTest::newRow("first above last")
            << "20"
            << "10" << false
            << fromBox + QStringLiteral("的值“20”大于") + toBox + QStringLiteral("的值“10”") + tail;
        QTest::newRow("no rate ticked")
            << "1"
            << "10" << true << QStringLiteral("“波特率”一个也未勾选") + tail;
    }
    void badInputSendsNothing() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, noRate);
        QFETCH(QString, message);
        ScanSim t;
        t.range(from, to);
        if (noRate) t.tickOnly({});
        // Refused within the click itself, so the checks can follow without moving the clock on.
        t.d->cmdScanStart->click();
        QVERIFY(!t.scanning());
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        // One box only, even if several things could be complained about, and the count makes the
        // reads of shown[0] valid.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, message);
        QCOMPARE(shown[0].title, QStringLiteral("系统提示"));
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        // Longer than a scan's first probe takes to go out.
        t.f.run(1000);
        QVERIFY(t.f.line.written().isEmpty());
        QVERIFY(t.sendersEnabled());
        QCOMPARE(t.d->prgScan->format(), QStringLiteral("未开始"));
    }

    void closedPortSendsNothing() {
        ScanSim t;
        // Range and rates stay at their valid starting values, so the closed port is the only
        // reason left for a refusal.
        WindowTest::find<QPushButton>(t.w, QStringLiteral("cmdCloseComm"))->click();
        t.d->cmdScanStart->click();
        QVERIFY(!t.scanning());
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text,
                 QStringLiteral("串口未打开，未开始搜索：请先在“串口设置”中打开端口。"));
        t.f.run(1000);
        QVERIFY(t.f.line.written().isEmpty());
    }

    void cyclesStopAndSendersWaitForTheScan() {
        ScanSim t;
        WindowTest::find<QPushButton>(t.w, QStringLiteral("cmdOneM"))->click();
        QVERIFY(WindowTest::find<CycleTimer>(t.w, QStringLiteral("Timer2"))->isActive());
        t.tickOnly({19200});
        t.range(QStringLiteral("1"), QStringLiteral("10"));
        t.d->cmdScanStart->click();
        // The cycle has to be off as soon as the click returns; a tick during the scan would put a
        // request between two probes.
        QVERIFY(!WindowTest::find<CycleTimer>(t.w, QStringLiteral("Timer2"))->isActive());
        QVERIFY(t.sendersDisabled());
        // The stop buttons send nothing and stay usable.
        QVERIFY(WindowTest::find<QPushButton>(t.w, QStringLiteral("cmdStopOnce"))->isEnabled());
        QVERIFY(WindowTest::find<QPushButton>(t.w, QStringLiteral("cmdStopCircle"))->isEnabled());
        QVERIFY(t.runScan(5000));
        QVERIFY(t.sendersEnabled());
        // The scan hands the widgets back but does not start the cycle again; that is left to the
        // user.
        QVERIFY(!WindowTest::find<CycleTimer>(t.w, QStringLiteral("Timer2"))->isActive());
        QCOMPARE(t.f.requests(), kProbes);
    }

    void replyToASingleReadUnderWayIsStillShown() {
        ScanSim t(1, 9600, "1,1,4,1\r\n");
        // Holds the reply back long enough for the scan to be started while the read is still
        // waiting.
        t.f.module.answerDelay = std::chrono::milliseconds(20);
        WindowTest::find<QLineEdit>(t.w, QStringLiteral("txtChannel"))
            ->setText(QStringLiteral("1"));
        WindowTest::find<QLineEdit>(t.w, QStringLiteral("txtDataLength"))
            ->setText(QStringLiteral("4"));
        t.tickOnly({19200});
        t.range(QStringLiteral("1"), QStringLiteral("3"));
        // The scan starts as soon as the read is written, inside its wait.
        WindowTest::find<QPushButton>(t.w, QStringLiteral("comDoOnce"))->click();
        QCOMPARE(t.f.requests().size(), 1);
        // An empty cell proves the reply is not in yet, so the values found after the scan came in
        // after its start.
        QVERIFY(WindowTest::valueCell(t.w, 0, 0)->text().isEmpty());
        t.d->cmdScanStart->click();
        QVERIFY(t.runScan(5000));
        QCOMPARE(t.d->prgScan->format(), QStringLiteral("搜索完成：找到 0 个模块"));
        // The module answers at 9600 and the scan goes to 19200, so the line's rate must not
        // change before this reply has been taken in.
        for (int k = 0; k < 4; ++k) QVERIFY(!WindowTest::valueCell(t.w, 0, k)->text().isEmpty());
        // The read comes first: address 1, function 3, four registers from 0101. Only then do the
        // three probes follow, and they are listed here although the module does not hear their
        // rate.
        QCOMPARE(t.f.requests(),
                 QList<QByteArray>{frameWithCrc({1, 3, 1, 1, 0, 4})} + kProbes.mid(0, 3));
    }

    void passRunningAtTheStartEndsAtItsNextRequest() {
        // Module 1 at 9600, four channels in use: a pass asks each in turn.
        ScanSim t(1, 9600, "1,4,16,1\r\n");
        // The scan runs at the module's own rate, so a further request of the pass would be heard
        // and answered like any probe.
        t.tickOnly({9600});
        t.range(QStringLiteral("1"), QStringLiteral("10"));
        // Start the scan while the pass waits for its first channel.
        WindowTest::find<QPushButton>(t.w, QStringLiteral("cmdOnceDo1"))->click();
        QCOMPARE(t.f.requests().size(), 1);
        t.d->cmdScanStart->click();
        QVERIFY(t.runScan(5000));
        QCOMPARE(t.d->prgScan->format(), QStringLiteral("搜索完成：找到 1 个模块"));

        // The pass gets as far as its first channel, 16 registers from 0101; its other three
        // requests are dropped, not put off until after the scan.
        QCOMPARE(t.f.requests(),
                 QList<QByteArray>{QByteArray::fromHex("010301010010143A")} + kProbes);
        QCOMPARE(t.d->scanResults->rowCount(), 1);
        QCOMPARE(t.row(0)[ScanWindow::ColAddress], QStringLiteral("1"));
        // Afterwards the line is the window's again.
        QVERIFY(t.f.settle());
        // Cleared only once the line is quiet, so the count below belongs to the new pass alone:
        // four requests, one for each channel.
        t.f.module.requests.clear();
        WindowTest::find<QPushButton>(t.w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(t.f.settle());
        QCOMPARE(t.f.requests().size(), 4);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included below, after
// the class it describes.
QTEST_MAIN(TestBusScan)
#include "tst_busscan.moc"
