// The readings log and the trend chart fed from the grid, end to end.
#include "ProgramFolder.h"
#include "SimWindow.h"
#include "WindowTest.h"

#include "measure/ReadingsLog.h"
#include "measure/TrendWindow.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>

using namespace WindowTest;

namespace {

QStringList logLines() {
    QFile f(ProgramFolder::path(QStringLiteral("logs/")) +
            ReadingsLog::fileName(QDate::currentDate()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace

class TestReadingsWindow : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { Dialogs::interceptForTests(); }
    void init() {
        QDir(ProgramFolder::path(QStringLiteral("logs"))).removeRecursively();
        QFile::remove(ProgramFolder::path(QStringLiteral("logs")));
        Dialogs::takeShown();
    }

    void logIsOffAtStartAndTakesCheckedReadingsWhenOn() {
        SimWindow s("1,2,3,1\r\n");
        frmMain& w = *s.window;
        QVERIFY(!w.chkLogReadings->isChecked());
        w.comDoOnce->click(); // channel 4
        QTRY_VERIFY(!w.txtValue[3][2]->text().isEmpty());
        QVERIFY(logLines().isEmpty());

        w.chkLogReadings->setChecked(true);
        w.cmdOnceDo1->click(); // channels 1 and 2
        QTRY_VERIFY_WITH_TIMEOUT(!w.measurement->busy(), 10000);
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 1 + 2 * 3);
        QCOMPARE(lines[0], QStringLiteral("time,address,channel,sensor,value,status"));
        for (int c = 1; c <= 2; ++c)
            for (int k = 1; k <= 3; ++k) {
                const QStringList f = lines[(c - 1) * 3 + k].split(QLatin1Char(','));
                QCOMPARE(f.size(), 6);
                QCOMPARE(f[1], QStringLiteral("1"));
                QCOMPARE(f[2], QString::number(c));
                QCOMPARE(f[3], QString::number(k));
                // What the cell shows: degrees, or the status word.
                const QString cell = w.txtValue[c - 1][k - 1]->text();
                QCOMPARE(f[4].isEmpty() ? f[5] : f[4], cell);
            }
        // A spoiled reply shows nothing, so it logs nothing.
        sim::Faults fault;
        fault.corruptCrc = true;
        s.module.setFaults(fault);
        w.cmdOnceDo1->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.measurement->busy(), 10000);
        QCOMPARE(logLines().size(), 1 + 2 * 3);
    }

    void failedWriteTurnsTheLogOffWithOneMessage() {
        // A file where the folder should be: it cannot be made, even as root.
        ProgramFolder::put(QStringLiteral("logs"), "not a folder");
        SimWindow s("1,2,3,1\r\n");
        frmMain& w = *s.window;
        w.chkLogReadings->setChecked(true);
        w.cmdOnceDo1->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.measurement->busy(), 10000);
        QVERIFY(!w.chkLogReadings->isChecked());
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(QStringLiteral("logs")), qPrintable(shown[0].text));
        // The grid goes on.
        QVERIFY(!w.txtValue[1][2]->text().isEmpty());
    }

    void chartHasTheReadingsSinceStart() {
        SimWindow s("1,2,3,1\r\n");
        frmMain& w = *s.window;
        w.cmdOnceDo1->click();
        w.cmdOnceDo1->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.measurement->busy(), 10000);
        w.cmdTrend->click();
        auto* trend = w.findChild<TrendWindow*>(QStringLiteral("frmTrend"));
        QVERIFY(trend && trend->isVisible());
        QCOMPARE(trend->store().keys().size(), 2 * 3);
    }
};

QTEST_MAIN(TestReadingsWindow)
#include "tst_readingswindow.moc"
