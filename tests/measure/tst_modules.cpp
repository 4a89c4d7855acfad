// Every module of the bus: the pass walking the modules, the grid showing
// any one of them, the overview window, the log and the chart per module,
// on an in-process line whose clock the test moves on.
#include "FakeWindow.h"
#include "PassOverCases.h"
#include "WindowTest.h"

#include "link/BusScan.h"
#include "device/ScanWindow.h"
#include "core/Crc16.h"
#include "measure/ModulesWindow.h"
#include "core/Readings.h"
#include "measure/TrendWindow.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

using namespace WindowTest;

namespace {

// What module `address` answers for channel `channel`, as the cells show it.
QStringList moduleReadings(FakeWindow& f, int address, int channel, int n) {
    // Only the address, channel and count bytes vary: address 3, channel 1 and n 4 give 03 03 01
    // 01 00 04 before the checksum. The 5 passed to appendCrc is the index of the last of these
    // bytes.
    QByteArray request = QByteArray::fromHex("000300010004");
    request[0] = char(address);
    request[2] = char(channel);
    request[5] = char(n);
    appendCrc(request, 5);
    const sim::Bytes r(request.begin(), request.end());
    // The simulated module is called directly, past the line, so working out an expected value
    // adds nothing to f.line.written() and cannot upset the request counts the tests compare.
    const sim::Bytes reply = f.module.bus.module(std::uint8_t(address)).handle(r);
    return decodeReadings(
        QByteArray(reinterpret_cast<const char*>(reply.data()), qsizetype(reply.size())), n);
}

// Reduces each written frame to its address (byte 0) and channel (byte 2), in sending order, so a
// test can compare the whole walk with one list. The cast through uint8_t keeps addresses above
// 127 from turning negative where char is signed.
QList<QPair<int, int>> stationsAndChannels(const FakeWindow& f) {
    QList<QPair<int, int>> asked;
    for (const QByteArray& r : f.line.written()) asked.append({int(std::uint8_t(r[0])), int(r[2])});
    return asked;
}

// Reads the model rather than the view, with the default display role, so the result is the text a
// user would see. Rows follow the walk's order: with a first address of 1, row 1 is module 2.
QString overviewCell(const ModulesWindow& window, int row, int column) {
    const ModulesTable* t = window.table();
    return t->data(t->index(row, column)).toString();
}

} // namespace

// Each test builds its own FakeWindow, so settings, bus and written requests start afresh. Dialogs
// are the shared state: they are intercepted once before the first test, and cleanup empties the
// list so that a message left by one test is not counted in the next.
class TestModules : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { Dialogs::interceptForTests(); }
    void cleanup() { Dialogs::takeShown(); }

    void passWalksEveryModule() {
        // The settings line gives first address, channels, sensors and number of modules, here 1,
        // 2, 4 and 3. The last argument puts three modules on the simulated bus, matching the
        // walk.
        FakeWindow f("1,2,4,3\r\n", sim::ModuleConfig{1, 2, 4, 11}, 3);
        frmMain& w = *f.window;
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkAllModules"))->setChecked(true);
        QCOMPARE(WindowTest::find<QComboBox>(w, QStringLiteral("cboModule"))->count(), 3);
        QVERIFY(WindowTest::find<QComboBox>(w, QStringLiteral("cboModule"))->isEnabled());
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(f.settle());
        // The channels of one module are finished before the next address is asked, so the order
        // of the pairs matters as well as their number.
        QCOMPARE(stationsAndChannels(f),
                 (QList<QPair<int, int>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}));
        // The grid shows the first module; the others are kept for it.
        QCOMPARE(WindowTest::find<QComboBox>(w, QStringLiteral("cboModule"))->currentText(),
                 QStringLiteral("1"));
        for (int c = 1; c <= 2; ++c) QCOMPARE(cells(w, c, 4), moduleReadings(f, 1, c, 4));
        // Another module shown at once, from what the walk gathered.
        const int requests = int(f.line.written().size());
        WindowTest::find<QComboBox>(w, QStringLiteral("cboModule"))->setCurrentIndex(2);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
        // sends it by hand after moving the index. Index 2 is module 3 here.
        emit WindowTest::find<QComboBox>(w, QStringLiteral("cboModule"))->activated(2);
        for (int c = 1; c <= 2; ++c) QCOMPARE(cells(w, c, 4), moduleReadings(f, 3, c, 4));
        QCOMPARE(int(f.line.written().size()), requests);
        // The modules differ, so the grid really changed.
        QVERIFY(moduleReadings(f, 1, 1, 4) != moduleReadings(f, 3, 1, 4));
    }

    // The count and first address typed on page "仪器设置" are the walk's as
    // it starts, without a save or a new start.
    void walkTakesTheBoxesAsItStarts() {
        // The saved settings name one module from address 1, while the bus holds three. The boxes
        // then ask for two from address 2, so requests to 2 and 3 can only come from the boxes.
        FakeWindow f("1,2,4,1\r\n", sim::ModuleConfig{1, 2, 4, 11}, 3);
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtDoADDress"))
            ->setText(QStringLiteral("2"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtModuleNum"))
            ->setText(QStringLiteral("2"));
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkAllModules"))->setChecked(true);
        QVERIFY(Dialogs::takeShown().isEmpty());
        QCOMPARE(WindowTest::find<QComboBox>(w, QStringLiteral("cboModule"))->count(), 2);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(f.settle());
        QCOMPARE(stationsAndChannels(f), (QList<QPair<int, int>>{{2, 1}, {2, 2}, {3, 1}, {3, 2}}));
        // Nothing saved: ModSet.set is as it was.
        QCOMPARE(ProgramFolder::get(QStringLiteral("ModSet.set")), QByteArray("1,2,4,1\r\n"));
        // A box that holds no number is named; the walk does not start.
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkAllModules"))->setChecked(false);
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtModuleNum"))
            ->setText(QStringLiteral("x"));
        // A check box signals only a change of state, so it was cleared above before being ticked
        // again; otherwise this call would do nothing and the bad count would go unnoticed.
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkAllModules"))->setChecked(true);
        // The refusal also takes the tick back, so the box does not claim a walk that cannot run.
        QVERIFY(!WindowTest::find<QCheckBox>(w, QStringLiteral("chkAllModules"))->isChecked());
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(QStringLiteral("“模块总数”的内容“x”不是数字")),
                 qPrintable(shown[0].text));
    }

    // Mid-pass the overview's numbers are of the same walk: one channel
    // answered, that channel's sensors read.
    void overviewCountsAddUpMidPass() {
        // Four channels of 16 sensors make 64 readings for a full pass. A complete first pass is
        // needed so that old totals exist which the second could wrongly mix with its own.
        FakeWindow f("1,4,16,1\r\n", sim::ModuleConfig{1, 4, 16, 11});
        frmMain& w = *f.window;
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkAllModules"))->setChecked(true);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(f.settle());
        // Held by reference, so the same name shows the live counts during the second pass.
        const ModuleReadings& m = w.measurement()->moduleReadings();
        QCOMPARE(m.status(1).channelsAnswering, 4);
        QCOMPARE(m.status(1).sensorsRead, 64);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        // Stops as soon as one channel of the new pass has answered. The sensor count must then be
        // 1 * 16 = 16; a 64 here would be left over from the first pass.
        QVERIFY(f.runUntil([&] { return m.status(1).channelsAnswering == 1; }));
        QCOMPARE(m.status(1).sensorsRead, 16);
        QVERIFY(f.settle());
        QCOMPARE(m.status(1).sensorsRead, 64);
    }

    void silentModuleIsMarkedAndTheWalkGoesOn() {
        FakeWindow f("1,3,4,3\r\n", sim::ModuleConfig{1, 3, 4, 12}, 3);
        frmMain& w = *f.window;
        // Set before the pass starts, so module 2 is silent from its first request on.
        f.module.bus.setSilent(2, true);
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkAllModules"))->setChecked(true);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(f.settle());
        // Module 2 is asked its first channel only.
        QCOMPARE(stationsAndChannels(f),
                 (QList<QPair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {3, 1}, {3, 2}, {3, 3}}));
        // The overview is opened after the walk has settled, and the click must come before the
        // lookup of frmModules below.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdModules"))->click();
        auto* overview = w.findChild<ModulesWindow*>(QStringLiteral("frmModules"));
        QVERIFY(overview && overview->isVisible());
        auto* table = overview->findChild<QTableView*>(QStringLiteral("lstModules"));
        QCOMPARE(table->model()->rowCount(), 3);
        QCOMPARE(overviewCell(*overview, 1, ModulesTable::ColAddress), QStringLiteral("2"));
        QCOMPARE(overviewCell(*overview, 1, ModulesTable::ColLastReply), QStringLiteral("无应答"));
        // One unanswered request counts as one timeout, which agrees with the single {2, 1} in the
        // list of requests.
        QCOMPARE(overviewCell(*overview, 1, ModulesTable::ColTimeouts), QStringLiteral("1"));
        QCOMPARE(overviewCell(*overview, 1, ModulesTable::ColChannels), QStringLiteral("0"));
        // Rows 0 and 2 are modules 1 and 3, which answered in full: 3 channels of 4 sensors make
        // 12. They must have no background at all, so that a coloured row means a fault.
        for (int row : {0, 2}) {
            QCOMPARE(overviewCell(*overview, row, ModulesTable::ColChannels), QStringLiteral("3"));
            QCOMPARE(overviewCell(*overview, row, ModulesTable::ColSensors), QStringLiteral("12"));
            QCOMPARE(overviewCell(*overview, row, ModulesTable::ColTimeouts), QStringLiteral("0"));
            QVERIFY(
                !table->model()->data(table->model()->index(row, 0), Qt::BackgroundRole).isValid());
        }
        // The row with faults stands out.
        QVERIFY(table->model()->data(table->model()->index(1, 0), Qt::BackgroundRole).isValid());
        // A double-click on a row shows that module in the grid.
        emit table->doubleClicked(table->model()->index(2, 0));
        QCOMPARE(WindowTest::find<QComboBox>(w, QStringLiteral("cboModule"))->currentText(),
                 QStringLiteral("3"));
        QCOMPARE(cells(w, 1, 4), moduleReadings(f, 3, 1, 4));
    }

    // The rule kt9100ctl's pass follows too (tst_ctl_readings, same table).
    void passOverOnlyAModuleThatGivesNoByte_data() {
        QTest::addColumn<int>("row");
        const QList<PassOverCase> cases = passOverCases();
        // A row carries just the index of its case; the test calls passOverCases() again and picks
        // the case by it, so the list must come out in the same order each time.
        for (int i = 0; i < cases.size(); ++i) QTest::newRow(cases[i].name) << i;
    }
    void passOverOnlyAModuleThatGivesNoByte() {
        QFETCH(int, row);
        const PassOverCase c = passOverCases()[row];
        FakeWindow f(QByteArray("1,") + QByteArray::number(kPassOverChannels) + ",2,2\r\n",
                     sim::ModuleConfig{1, std::uint8_t(kPassOverChannels), 2, 16}, 2);
        frmMain& w = *f.window;
        // The case sets up the bus and its faults before the click, so they hold from the first
        // request of the walk.
        c.apply(f.module.bus, f.module.faults);
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkAllModules"))->setChecked(true);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(f.settle());
        // One counter per module, indexed by address - 1. This relies on the walk asking addresses
        // 1 and 2 and no other.
        QList<int> asked{0, 0};
        for (const QByteArray& r : f.line.written()) ++asked[std::uint8_t(r[0]) - 1];
        QCOMPARE(asked, c.channelsAsked);
        // Marked silent in the overview exactly when passed over, and said so.
        for (int a = 1; a <= 2; ++a) {
            // A module asked for exactly one channel counts as passed over. That reading holds
            // only while kPassOverChannels is above 1, since a full walk of one channel would look
            // the same.
            const bool passedOver = c.channelsAsked[a - 1] == 1;
            QCOMPARE(w.measurement()->moduleReadings().status(a).silent, passedOver);
            const QString said = QStringLiteral("%1#模块对通道 1 的请求没有任何应答").arg(a);
            // The message is required only for module 2. For a passed-over module 1 the silent
            // flag is the sole check, while a module that was not passed over must not be named in
            // the status text.
            if (passedOver && a == 2) QVERIFY2(state(w).contains(said), qPrintable(state(w)));
            if (!passedOver) QVERIFY2(!state(w).contains(said), qPrintable(state(w)));
        }
    }

    void overviewIsSavedAsCsv() {
        QTemporaryDir dir;
        FakeWindow f("1,1,2,2\r\n", sim::ModuleConfig{1, 1, 2, 13}, 2);
        frmMain& w = *f.window;
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkAllModules"))->setChecked(true);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(f.settle());
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdModules"))->click();
        auto* overview = w.findChild<ModulesWindow*>(QStringLiteral("frmModules"));
        const QString path = dir.filePath(QStringLiteral("modules.csv"));
        // The file dialog is intercepted, so the name it will return has to be set before the save
        // button is clicked.
        Dialogs::setNextFileName(path);
        overview->findChild<QPushButton*>(QStringLiteral("cmdModulesSave"))->click();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Splitting at the line feed leaves an empty fourth entry after the last row, and leaves
        // the carriage return at the end of each line, which the endsWith check below looks for.
        QCOMPARE(lines.size(), 4); // header, two modules, the final line end
        // The byte-order mark first, as in every CSV the tool writes.
        QVERIFY(lines[0].startsWith("\xEF\xBB\xBF地址,最后完整应答,应答用时(ms)"));
        // The time can be written out in full because the clock is the test's own and does not
        // follow the computer's.
        QVERIFY(lines[1].startsWith("1,2026-01-05 09:00:00,"));
        QVERIFY(lines[2].startsWith("2,"));
        QVERIFY(lines[1].endsWith("\r"));
        QCOMPARE(Dialogs::takeShown().size(), 1); // saved
    }

    void logAndChartCarryEveryModule() {
        FakeWindow f("1,1,2,3\r\n", sim::ModuleConfig{1, 1, 2, 14}, 3);
        frmMain& w = *f.window;
        // The log's name comes from the test clock's day, so runs share it. Old logs are removed
        // first so that the lines counted below are those of this pass.
        QDir(ProgramFolder::path(QStringLiteral("logs"))).removeRecursively();
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkLogReadings"))->setChecked(true);
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkAllModules"))->setChecked(true);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(f.settle());
        QFile log(ProgramFolder::path(QStringLiteral("logs/readings-2026-01-05.csv")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = log.readAll().split('\n');
        // Drops the empty piece after the final line end. What remains is the header and 3 modules
        // of 2 sensors, 7 lines.
        lines.removeAll(QByteArray());
        QCOMPARE(lines.size(), 1 + 3 * 2);
        for (int m = 0; m < 3; ++m)
            for (int k = 0; k < 2; ++k)
                QCOMPARE(lines[1 + m * 2 + k].split(',')[1], QByteArray::number(m + 1));
        // The chart's list, grouped by module under a heading each.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdTrend"))->click();
        auto* list = w.findChild<QListWidget*>(QStringLiteral("lstTrendSensors"));
        QStringList rows;
        for (int r = 0; r < list->count(); ++r) rows << list->item(r)->text();
        // The filter matches the heading's word with its space, so it also proves that no sensor
        // row contains that text. Three headings and 3 * 2 sensors give the 9 rows checked next.
        QCOMPARE(rows.filter(QStringLiteral("模块 ")), (QStringList{"模块 1", "模块 2", "模块 3"}));
        QCOMPARE(rows.size(), 3 + 3 * 2);
        QCOMPARE(rows[0], QStringLiteral("模块 1"));
        QVERIFY(rows[1].contains(QStringLiteral("通道1-传感器1")));
        // A heading stands for no sensor, so it must not offer a check box.
        QVERIFY(!(list->item(0)->flags() & Qt::ItemIsUserCheckable));
    }

    void listOutsideTheAddressesIsRefused_data() {
        QTest::addColumn<QByteArray>("modset");
        QTest::addColumn<QString>("named");
        QTest::newRow("no modules") << QByteArray("1,1,2,0\r\n") << "“模块总数”为 0";
        // The last address counts, not the first: three modules from 246 would be 246, 247 and
        // 248, one past the limit.
        QTest::newRow("past 247") << QByteArray("246,1,2,3\r\n") << "“设备地址”246 起的 3 个模块";
    }
    void listOutsideTheAddressesIsRefused() {
        QFETCH(QByteArray, modset);
        QFETCH(QString, named);
        FakeWindow f(modset);
        frmMain& w = *f.window;
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkAllModules"))->setChecked(true);
        // A refusal must leave nothing half done: the tick is taken back, one message names the
        // setting, the measurement stays out of all-modules mode and no request reaches the line.
        QVERIFY(!WindowTest::find<QCheckBox>(w, QStringLiteral("chkAllModules"))->isChecked());
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(named), qPrintable(shown[0].text));
        QVERIFY(!w.measurement()->allModules());
        QVERIFY(f.line.written().isEmpty());
    }

    void afterAScanTheWalkTakesWhatItFound() {
        // Modules at 3 and 5 on a bus of five, found by a scan of 1 to 6.
        FakeWindow f("1,1,2,1\r\n", sim::ModuleConfig{1, 1, 2, 15}, 5);
        frmMain& w = *f.window;
        // Silencing 1, 2 and 4 leaves a list with a gap. Address 6 is scanned too but has no
        // module on this bus of five.
        for (int a : {1, 2, 4}) f.module.bus.setSilent(std::uint8_t(a), true);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdScan"))->click();
        // Leaves only one of the scan's boxes ticked, whatever was ticked before.
        for (QCheckBox* c : WindowTest::find<ScanWindow>(w, QStringLiteral("frmScan"))->chkScan)
            c->setChecked(c->text() == QStringLiteral("9600"));
        WindowTest::find<ScanWindow>(w, QStringLiteral("frmScan"))
            ->txtScanFrom->setText(QStringLiteral("1"));
        WindowTest::find<ScanWindow>(w, QStringLiteral("frmScan"))
            ->txtScanTo->setText(QStringLiteral("6"));
        WindowTest::find<ScanWindow>(w, QStringLiteral("frmScan"))->cmdScanStart->click();
        QVERIFY(f.runUntil([&] { return !w.busScanner()->running(); }, 10000));
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkAllModules"))->setChecked(true);
        QVERIFY(Dialogs::takeShown().isEmpty());
        // The settings still say one module from address 1, so a count of 2 shows that the scan's
        // result takes precedence over them.
        QCOMPARE(WindowTest::find<QComboBox>(w, QStringLiteral("cboModule"))->count(), 2);
        QVERIFY(w.measurement()->moduleReadings().source().contains(QStringLiteral("搜索所得")));
        // The scan wrote requests of its own; they are dropped so that the list below holds the
        // walk alone. It must go straight from 3 to 5 without asking 4.
        f.line.clearWritten();
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(f.settle());
        QCOMPARE(stationsAndChannels(f), (QList<QPair<int, int>>{{3, 1}, {5, 1}}));
    }
};

// Unlike an appless test, this one creates widgets, which need the application object that
// QTEST_MAIN sets up.
QTEST_MAIN(TestModules)
#include "tst_modules.moc"
