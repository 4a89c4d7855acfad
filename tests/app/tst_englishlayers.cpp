// The windows and messages of the layers below the main window in English:
// no Chinese left in what the trend chart, the modules overview and the bus
// scan show, no text cut off at their first size, the messages in English,
// and the files they write as before.
#include "EnglishWalk.h"
#include "FakeWindow.h"
#include "WindowTest.h"

#include "core/Language.h"
#include "core/ScanPlan.h"
#include "link/BusScan.h"
#include "device/ScanWindow.h"
#include "link/TrafficLog.h"
#include "measure/ModulesWindow.h"
#include "core/Readings.h"
#include "core/ReadingsLog.h"
#include "measure/TrendWindow.h"
#include "ui/Dialogs.h"
#include "ui/ValueCell.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using englishwalk::hasChinese;

namespace {

// The cells of an item view that show Chinese, and the header sections
// narrower than their text.
QStringList viewProblems(const QTableView* view) {
    // Problems are gathered instead of stopping at the first, so one failing run lists each bad
    // cell and header of the view together. An empty list means that nothing was found.
    QStringList problems;
    const QAbstractItemModel* m = view->model();
    // Cells are read from the model and not from the painted view, so rows scrolled out of sight
    // are checked too.
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (const QString t = m->index(r, c).data().toString(); hasChinese(t))
                problems << QStringLiteral("%1 row %2 column %3: %4")
                                .arg(view->objectName())
                                .arg(r)
                                .arg(c)
                                .arg(t);
    const QHeaderView* header = view->horizontalHeader();
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString t = m->headerData(c, Qt::Horizontal).toString();
        // The style's margins either side of a section's text.
        const int margin =
            2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        // Text as wide as its section still passes: 72 pixels of text with a margin of 4 on either
        // side fit a section of 80, and 73 do not. A hidden section has size 0, so one with a
        // heading would be reported as well.
        if (header->fontMetrics().horizontalAdvance(t) + margin > header->sectionSize(c))
            problems << QStringLiteral("%1 header %2 too narrow").arg(view->objectName(), t);
    }
    return problems;
}

// This has to be a macro: QVERIFY2 leaves the function it stands in, which must be the test itself
// for the test to stop. The list is worked out once and kept, since it is used twice, and the
// do-while makes the whole a single statement. An argument must not use a variable called found,
// because the local one would hide it.
#define VERIFY_NONE(list)                                                                          \
    do {                                                                                           \
        const QStringList found = (list);                                                          \
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));                      \
    } while (false)

} // namespace

// The slots share the installed language, the record of shown messages and one temporary folder,
// which is deleted with the object. Each test builds its own window or log, so none depends on
// what another left on screen.
class TestEnglishLayers : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

  private slots:
    // Both steps come before the first window is built. The tests read messages back through
    // takeShown, which needs the interception, and the windows are to take their texts from the
    // English translation.
    void initTestCase() {
        Dialogs::interceptForTests();
        QVERIFY(installLanguage(QStringLiteral("en")));
    }
    // Runs after each test, failed ones included, so that a message left unread cannot upset the
    // next test's check for exactly one message.
    void cleanup() { Dialogs::takeShown(); }
    void cleanupTestCase() { installLanguage(QStringLiteral("zh")); }

    // --- windows of their own ----------------------------------------------

    void trendWindowAndTheGridsStatusWords() {
        // Three modules: the sensor list groups its lines under module
        // headings and names them with their addresses. Forty positions of
        // a channel with four sensors: most are not wired.
        FakeWindow f("1,1,40,3\r\n", sim::ModuleConfig{1, 1, 4, 21}, 3);
        frmMain& w = *f.window;
        // Ticked before the request is sent, so that the one round covers the three modules and
        // not just the first.
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkAllModules"))->setChecked(true);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(f.settle());
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdTrend"))->click();
        TrendWindow* trend = WindowTest::find<TrendWindow>(w, QStringLiteral("frmTrend"));
        QVERIFY(trend && trend->isVisible());
        // Clipping is judged from real widget sizes, and those are settled once the window has
        // been laid out and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(trend));
        VERIFY_NONE(untranslatedOrClipped(trend));
        const auto* sensors = trend->findChild<QListWidget*>(QStringLiteral("lstTrendSensors"));
        // Row 0 is the heading of the first module and row 1 its first sensor. The three numbers
        // in the sensor's line, address, channel and sensor, are all 1 here, so counting starts
        // from 1 in the text.
        QCOMPARE(sensors->item(0)->text(), QStringLiteral("Module 1"));
        QCOMPARE(sensors->item(1)->text(), QStringLiteral("Addr. 1 ch. 1 sensor 1"));
        for (int i = 0; i < sensors->count(); ++i)
            QVERIFY2(!hasChinese(sensors->item(i)->text()), qPrintable(sensors->item(i)->text()));

        // A failed save: the message and the line under the button.
        Dialogs::setNextFileName(dir.filePath(QStringLiteral("no-such-folder/trend.png")));
        // The folder in the chosen path does not exist and saving a picture creates none, so the
        // save fails on any system without a change to access rights.
        trend->findChild<QPushButton*>(QStringLiteral("cmdTrendSavePng"))->click();
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        // The expected text ends at the colon, because the reason after it may differ between
        // systems. The path is put in native form, as the message shows it with the separators of
        // the platform.
        const QString start = QStringLiteral("Cannot save the picture %1: ")
                                  .arg(QDir::toNativeSeparators(
                                      dir.filePath(QStringLiteral("no-such-folder/trend.png"))));
        // The length test demands that some reason follows the colon; a message that stopped there
        // would pass startsWith alone.
        QVERIFY2(shown[0].text.startsWith(start) && shown[0].text.size() > start.size(),
                 qPrintable(shown[0].text));
        QCOMPARE(shown[0].title, Dialogs::applicationTitle());
        QVERIFY(!hasChinese(shown[0].title));
        QCOMPARE(trend->findChild<QLabel*>(QStringLiteral("lblTrendSaved"))->text(),
                 QStringLiteral("Picture not saved: trend.png"));
        // Checked a second time because the line under the button has text now that it lacked at
        // the first check.
        VERIFY_NONE(untranslatedOrClipped(trend));

        // The grid's cells show the status words in English, whole.
        int statusCells = 0;
        // Cells that are empty or begin with a digit or a minus sign are taken for readings or
        // unused places and passed over. What remains must be one of the two status words.
        for (const ValueCell* cell : WindowTest::groupCells(w, 0)) {
            const QString t = cell->text();
            if (t.isEmpty() || t.front().isDigit() || t.front() == u'-') continue;
            ++statusCells;
            QVERIFY2(t == QStringLiteral("No wire") || t == QStringLiteral("No ID"), qPrintable(t));
        }
        // Guards the loop above, which would pass with no status cell at all. Of the 40 positions
        // 4 have a sensor, which leaves 36 without a reading.
        QVERIFY(statusCells >= 36);
        const ValueCell* cell = WindowTest::valueCell(w, 0, 0);
        // Both words are measured against one cell, since the loop above accepts either and so
        // does not prove that both were on the grid. Six pixels are kept free: a word of 50 needs
        // a cell of at least 56.
        for (const QString& word : {shownReadingText({Reading::Status::NotWired, 0}),
                                    shownReadingText({Reading::Status::NotIdentified, 0})})
            QVERIFY2(cell->fontMetrics().horizontalAdvance(word) + 6 <= cell->width(),
                     qPrintable(word));
    }

    void modulesOverview() {
        FakeWindow f("1,2,4,3\r\n", sim::ModuleConfig{1, 2, 4, 22}, 3);
        frmMain& w = *f.window;
        // Silenced before the request goes out, so that module 2 misses this round and its row
        // shows the missing reply. Module 1 still answers.
        f.module.bus.setSilent(2, true);
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkAllModules"))->setChecked(true);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(f.settle());
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdModules"))->click();
        auto* overview = w.findChild<ModulesWindow*>(QStringLiteral("frmModules"));
        QVERIFY(overview && overview->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(overview));
        QCOMPARE(overview->windowTitle(), QStringLiteral("Modules overview"));
        VERIFY_NONE(untranslatedOrClipped(overview));
        auto* table = overview->findChild<QTableView*>(QStringLiteral("lstModules"));
        // The table's cells and headings belong to its model and are not widgets, so they get a
        // check of their own.
        VERIFY_NONE(viewProblems(table));
        // Rows count from 0, so row 1 is the silenced module at address 2.
        QCOMPARE(table->model()->index(1, ModulesTable::ColLastReply).data().toString(),
                 QStringLiteral("No reply"));
        // Every column in view at the window's first size.
        QVERIFY(!table->horizontalScrollBar()->isVisible());

        // The file keeps its Chinese header and words.
        const QString path = dir.filePath(QStringLiteral("modules.csv"));
        Dialogs::setNextFileName(path);
        overview->findChild<QPushButton*>(QStringLiteral("cmdModulesSave"))->click();
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(
            shown[0].text,
            QStringLiteral("Modules overview saved to %1").arg(QDir::toNativeSeparators(path)));
        // Opened without text mode, so the line ends stay CR LF on every platform and can be
        // searched for below.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString csv = QString::fromUtf8(file.readAll());
        QVERIFY2(csv.startsWith(QStringLiteral("地址,最后完整应答,应答用时(ms),")),
                 qPrintable(csv));
        // The line end in front ties the 2 to the start of a row; without it a 2 at the end of
        // some other number could match.
        QVERIFY2(csv.contains(QStringLiteral("\r\n2,无应答,")), qPrintable(csv));
    }

    void busScanWindow() {
        FakeWindow f("1,1,40,1\r\n", sim::ModuleConfig{2, 4, 16, 23});
        frmMain& w = *f.window;
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdScan"))->click();
        ScanWindow* scan = WindowTest::find<ScanWindow>(w, QStringLiteral("frmScan"));
        QVERIFY(scan && scan->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(scan));
        // The window has the name of the button that opens it.
        QCOMPARE(scan->windowTitle(), QStringLiteral("Scan bus"));
        QCOMPARE(WindowTest::find<QPushButton>(w, QStringLiteral("cmdScan"))->text(),
                 scan->windowTitle());
        VERIFY_NONE(untranslatedOrClipped(scan));

        // A box that holds no address.
        scan->txtScanFrom->setText(QStringLiteral("abc"));
        // The box is read when the scan is started, so the complaint comes from this click. It has
        // to quote both the label and the content.
        scan->cmdScanStart->click();
        QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("\"From address\" holds \"abc\", which is not a "
                                               "whole number; the scan did not start."));
        QCOMPARE(shown[0].title, QStringLiteral("System message"));

        // A scan that finds the module: its row, the bar and the order.
        scan->txtScanFrom->setText(QStringLiteral("1"));
        scan->txtScanTo->setText(QStringLiteral("3"));
        // Sets each box on or off by its text, so the rates ticked at first do not matter. With
        // 9600 alone and addresses 1 to 3 the scan has three addresses to try, and the simulated
        // module at 2 is the one to be found.
        for (QCheckBox* c : scan->chkScan) c->setChecked(c->text() == QStringLiteral("9600"));
        QCOMPARE(scan->lblScanOrder->text(), QStringLiteral("Scan order (as ticked): 9600"));
        scan->cmdScanStart->click();
        // The scan goes on after the click returns, so the test runs until the scanner has
        // stopped. The limit turns a scan that never ends into a failure.
        QVERIFY(f.runUntil([&] { return !w.busScanner()->running(); }, 20000));
        QCOMPARE(scan->scanResults->rowCount(), 1);
        // Only the beginning is compared, which leaves the simulated temperature free.
        const QString answer = scan->scanResults->item(0, ScanWindow::ColAnswer)->text();
        QVERIFY2(answer.startsWith(QStringLiteral("Reading ")), qPrintable(answer));
        QCOMPARE(scan->prgScan->format(), QStringLiteral("Scan complete; modules found: 1"));
        // The bar's longest texts fit it.
        for (const QString& bar :
             {busscan::progressText({247, 19200}, 66'000),
              QCoreApplication::translate("ScanWindow", "串口已关闭，搜索中止：找到 %1 个模块")
                  .arg(247)})
            QVERIFY2(!hasChinese(bar) && scan->prgScan->fontMetrics().horizontalAdvance(bar) + 8 <=
                                             scan->prgScan->width(),
                     qPrintable(bar));
        // Repeated after the scan, because the bar and the results have been filled since the
        // first check.
        VERIFY_NONE(untranslatedOrClipped(scan));
        VERIFY_NONE(viewProblems(scan->lstScan));
    }

    // --- messages ----------------------------------------------------------

    void messagesOfMeasureAndDevice() {
        const CheckedReply exception{ReplyVerdict::Exception, {}, 0x02};
        // A reply from station 01 to function 03 with two data bytes: 09 E2 is 2530, in hundredths
        // of a degree 25.30. The last two bytes are zero, which does no harm here because the
        // verdict is given and not worked out from the frame.
        const CheckedReply reading{ReplyVerdict::Whole, QByteArray::fromHex("01030209E20000"), 0};
        QTemporaryDir folder;
        // A plain file takes the path that the readings log is given below, so append has to fail
        // and fill in the error text.
        QFile inTheWay(folder.filePath(QStringLiteral("logs")));
        QVERIFY(inTheWay.open(QIODevice::WriteOnly));
        inTheWay.close();
        QString logError;
        QVERIFY(
            !ReadingsLog(inTheWay.fileName())
                 .append({QDateTime::currentDateTime(), 1, 1, {{Reading::Status::Degrees, 2530}}},
                         &logError));

        // The texts are produced while this table is built, so the language must be installed by
        // then. The first member names the row in a failure.
        const struct {
            const char* what;
            QString shown;
            QString expected;
        } messages[] = {
            {"scan range",
             busscan::checkPlan(QStringLiteral("9"), QStringLiteral("3"), {9600}).problem,
             QStringLiteral("\"From address\" holds \"9\", which is greater than \"3\" in \"To "
                            "address\"; the scan did not start.")},
            {"scan rates", busscan::checkPlan(QStringLiteral("1"), QStringLiteral("3"), {}).problem,
             QStringLiteral("No \"Baud rate\" box is ticked; the scan did not start.")},
            {"exception on screen", busscan::answerText(1, exception).value_or(QString()),
             QStringLiteral("Exception reply 02: Illegal data address")},
            {"scan reading", busscan::answerText(1, reading).value_or(QString()),
             QStringLiteral("Reading 25.30")},
            {"scan progress", busscan::progressText({7, 19200}, 65'000),
             QStringLiteral("Address 7, 19200 bps, about 1 min 5 s left")},
            {"status word", shownReadingText({Reading::Status::NotWired, 0}),
             QStringLiteral("No wire")},
            {"readings log", logError.left(logError.indexOf(QLatin1Char(':'))),
             QStringLiteral("Cannot write the readings log %1")
                 .arg(QDir::toNativeSeparators(inTheWay.fileName()))},
        };
        // The check for Chinese comes first because its failure names the row, which the plain
        // comparison after it does not.
        for (const auto& m : messages) {
            QVERIFY2(!hasChinese(m.shown),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(m.what), m.shown)));
            QCOMPARE(m.shown, m.expected);
        }
        // What files and the command line keep stays Chinese.
        QCOMPARE(readingText({Reading::Status::NotWired, 0}), QStringLiteral("未接线"));
    }

    void trafficNotesTranslatedOnScreenKeptInTheFile() {
        // The five records become rows 0 to 4: request, exception reply, request, stray bytes,
        // time-out. The row numbers below depend on this order.
        TrafficLog log;
        log.recordRequest(QByteArray::fromHex("02030401000294C8"));
        // In the reply, 83 is function 03 with its top bit set, which marks an exception, and the
        // 02 after it is the code that the note repeats.
        log.recordReply(QByteArray::fromHex("02830230F1"), ReplyNote::exception(2));
        log.recordRequest(QByteArray::fromHex("02030401000294C8"));
        log.recordStray(QByteArray::fromHex("0506"), foreignNoteSource());
        log.recordTimeout(QByteArray());
        const auto note = [&](int row) {
            return log.data(log.index(row, TrafficLog::ColNote)).toString();
        };
        QCOMPARE(note(1), QStringLiteral("Exception 02: Illegal data address"));
        QCOMPARE(note(3), QStringLiteral("Stray bytes: Not a reply to this request (station or "
                                         "function differs), not used"));
        QCOMPARE(note(4), QStringLiteral("Timeout: no reply"));
        QCOMPARE(log.data(log.index(0, TrafficLog::ColDirection)).toString(), QStringLiteral("Tx"));
        QCOMPARE(log.headerData(TrafficLog::ColNote, Qt::Horizontal).toString(),
                 QStringLiteral("Note"));
        QBuffer csv;
        csv.open(QIODevice::WriteOnly);
        QVERIFY(log.writeCsv(csv));
        const QString text = QString::fromUtf8(csv.data());
        // The header is searched for anywhere in the text, so the test does not settle what may
        // come before it.
        QVERIFY2(text.contains(QStringLiteral("时间,方向,数据,长度,应答用时(ms),说明\r\n")),
                 qPrintable(text));
        // The first piece ties direction, bytes and length together: 02 83 02 30 F1 is five bytes,
        // hence the 5 after it. The others are the notes of rows 1, 3 and 4 in their Chinese form.
        for (const QString& kept :
             {QStringLiteral(",收,02 83 02 30 F1,5,"), QStringLiteral("异常 02：非法数据地址"),
              QStringLiteral("多余字节：不是本请求的应答（站号或功能码不符），未采用"),
              QStringLiteral("超时：无应答")})
            QVERIFY2(text.contains(kept), qPrintable(kept));
        // The same log showed this word on screen a moment ago, so finding it here would mean that
        // the translated note had reached the file.
        QVERIFY(!text.contains(QStringLiteral("Timeout")));
    }
};

// Supplies the main function with an application object, which widgets need. The moc output is
// included after it because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestEnglishLayers)
#include "tst_englishlayers.moc"
