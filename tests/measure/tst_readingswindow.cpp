// The readings log and the trend chart fed from the grid, end to end on an
// in-process line whose clock the test moves on.
#include "FakeWindow.h"
#include "ProgramFolder.h"
#include "WindowTest.h"

#include "core/ReadingsLog.h"
#include "measure/TrendWindow.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>

using namespace WindowTest;

namespace {

// The log of the day the line's clock is on: readings carry its time.
QStringList logLines(const FakeWindow& f) {
    // No file gives an empty list. fromUtf8 drops the byte-order mark, so the first line equals
    // the plain header, and the empty piece after the last line end is removed, so the size is the
    // header plus the rows.
    QFile file(ProgramFolder::path(QStringLiteral("logs/")) +
               ReadingsLog::fileName(f.clock.wallTime().date()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace

class TestReadingsWindow : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { Dialogs::interceptForTests(); }
    void init() {
        // "logs" may be left as a folder or, by the failed write test, as a plain file, so both
        // ways of removing it are tried. takeShown then empties the list of messages, so a test
        // counts just its own.
        QDir(ProgramFolder::path(QStringLiteral("logs"))).removeRecursively();
        QFile::remove(ProgramFolder::path(QStringLiteral("logs")));
        Dialogs::takeShown();
    }

    void logIsOffAtStartAndTakesCheckedReadingsWhenOn() {
        FakeWindow f("1,2,3,1\r\n");
        frmMain& w = *f.window;
        QVERIFY(!WindowTest::find<QCheckBox>(w, QStringLiteral("chkLogReadings"))->isChecked());
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click(); // channel 4
        QVERIFY(f.settle());
        // Group and sensor count from 0 here: this is the third sensor of channel 4. The cell is
        // filled while no file is made, so showing a reading does not depend on logging it.
        QVERIFY(!WindowTest::valueCell(w, 3, 2)->text().isEmpty());
        QVERIFY(logLines(f).isEmpty());

        WindowTest::find<QCheckBox>(w, QStringLiteral("chkLogReadings"))->setChecked(true);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click(); // channels 1 and 2
        QVERIFY(f.settle());
        const QStringList lines = logLines(f);
        // The header, then three sensors for each of two channels: seven lines. Channel 2's first
        // sensor is at (2 - 1) * 3 + 1 = 4.
        QCOMPARE(lines.size(), 1 + 2 * 3);
        QCOMPARE(lines[0], QStringLiteral("time,address,channel,sensor,value,status"));
        for (int c = 1; c <= 2; ++c)
            for (int k = 1; k <= 3; ++k) {
                const QStringList row = lines[(c - 1) * 3 + k].split(QLatin1Char(','));
                // Either the value or the status is empty, but split keeps empty pieces, so six
                // columns come out both ways.
                QCOMPARE(row.size(), 6);
                QCOMPARE(row[1], QStringLiteral("1"));
                QCOMPARE(row[2], QString::number(c));
                QCOMPARE(row[3], QString::number(k));
                // What the cell shows: degrees, or the status word.
                const QString cell = WindowTest::valueCell(w, c - 1, k - 1)->text();
                QCOMPARE(row[4].isEmpty() ? row[5] : row[4], cell);
            }
        // A spoiled reply shows nothing, so it logs nothing.
        f.module.faults.corruptCrc = true;
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(f.settle());
        QCOMPARE(logLines(f).size(), 1 + 2 * 3);
    }

    void failedWriteTurnsTheLogOffWithOneMessage() {
        // A file where the folder should be: it cannot be made, even as root.
        ProgramFolder::put(QStringLiteral("logs"), "not a folder");
        FakeWindow f("1,2,3,1\r\n");
        frmMain& w = *f.window;
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkLogReadings"))->setChecked(true);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(f.settle());
        QVERIFY(!WindowTest::find<QCheckBox>(w, QStringLiteral("chkLogReadings"))->isChecked());
        const auto shown = Dialogs::takeShown();
        // The click reads two channels. The first failure turns the log off, so the second
        // channel's reply brings no further message.
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(QStringLiteral("logs")), qPrintable(shown[0].text));
        // The grid goes on.
        QVERIFY(!WindowTest::valueCell(w, 1, 2)->text().isEmpty());
    }

    void chartHasTheReadingsSinceStart() {
        FakeWindow f("1,2,3,1\r\n");
        frmMain& w = *f.window;
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        // A second pass adds points but no keys: the store has one key for each channel and
        // sensor, so 2 * 3 stands after one pass or two.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(f.settle());
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdTrend"))->click();
        auto* trend = w.findChild<TrendWindow*>(QStringLiteral("frmTrend"));
        QVERIFY(trend && trend->isVisible());
        // The window was opened after the readings came in, so they must have been stored without
        // it.
        QCOMPARE(trend->store().keys().size(), 2 * 3);
    }
};

QTEST_MAIN(TestReadingsWindow)
#include "tst_readingswindow.moc"
