// Resident memory after a simulated day: the all-channel cycle over 10
// channels of 160 sensors at 9600 baud, the line-speed setting on, the
// readings log ticked and the trend chart open, the window shown on the
// data page, on the fake line at the line's pace and a manual clock (a
// pass takes its 3.5 s of line time on that clock, none of real time).
// VmRSS at the end and its peak VmHWM, against 200 MB. BENCH_DAY_HOURS
// shortens the day (default 24).
#include "BenchSupport.h"
#include "FakeWindow.h"

#include "link/RequestEngine.h"
#include "link/TrafficLog.h"
#include "measure/Measurement.h"
#include "core/ReadingsLog.h"
#include "measure/TrendSeries.h"
#include "measure/TrendWindow.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>

namespace {

qint64 folderBytes(const QString& folder, int* files) {
    qint64 bytes = 0;
    *files = 0;
    for (QDirIterator it(folder, QDir::Files); it.hasNext();) {
        it.next();
        bytes += it.fileInfo().size();
        ++*files;
    }
    return bytes;
}

double mb(long kib) {
    return double(kib) * 1024 / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Dialogs::interceptForTests();
    const int hours = benchSetting("BENCH_DAY_HOURS", 24);
    // Painting the grid for every reply makes the day several times longer.
    const bool shown = qEnvironmentVariable("BENCH_DAY_WINDOW") == QLatin1String("shown");
    const QString logs = ReadingsLog::defaultFolder();
    QDir(logs).removeRecursively();

    long startKiB = 0;
    int passes = 0, files = 0;
    long replies = 0;
    qint64 logBytes = 0, points = 0, trafficRows = 0;
    double wallSeconds = 0;
    std::vector<long> hourlyKiB;
    {
        FakeWindow fw("1,10,160,1\r\n", sim::ModuleConfig{1, 10, 160});
        fw.line.setPacing(true);
        frmMain& w = *fw.window;
        w.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(0);
        if (shown) {
            w.show();
            waitExposed(w);
        }
        w.findChild<QCheckBox*>(QStringLiteral("chkLineSpeed"))->setChecked(true);
        w.findChild<QCheckBox*>(QStringLiteral("chkLogReadings"))->setChecked(true);
        w.findChild<QPushButton*>(QStringLiteral("cmdTrend"))->click();
        waitExposed(*w.findChild<TrendWindow*>(QStringLiteral("frmTrend")));
        QObject::connect(w.measurement(), &Measurement::measurementEnded, [&] { ++passes; });
        QObject::connect(w.measurement(), &Measurement::readingsShown, [&] { ++replies; });
        w.findChild<QLineEdit*>(QStringLiteral("txtTimerSet(1)"))->setText(QStringLiteral("1000"));
        startKiB = statusKiB("VmRSS");
        QElapsedTimer wall;
        wall.start();
        w.findChild<QPushButton*>(QStringLiteral("CmdReadDataCircle"))->click();
        const qint64 end = fw.clock.nowMs() + qint64(hours) * 3'600'000;
        qint64 nextHour = fw.clock.nowMs() + 3'600'000;
        while (fw.clock.nowMs() < end) {
            fw.run(10'000);
            // The chart's coalesced redraws and what waits to be deleted.
            QCoreApplication::processEvents();
            if (fw.clock.nowMs() >= nextHour) {
                hourlyKiB.push_back(statusKiB("VmRSS"));
                nextHour += 3'600'000;
                std::fprintf(stderr, "  hour %zu: %d passes, VmRSS %.1f MB, %.0f s so far\n",
                             hourlyKiB.size(), passes, mb(hourlyKiB.back()),
                             double(wall.elapsed()) / 1000);
            }
        }
        w.findChild<QPushButton*>(QStringLiteral("cmdStopCircle"))->click();
        fw.settle();
        wallSeconds = double(wall.elapsed()) / 1000;
        logBytes = folderBytes(logs, &files);
        points = w.trendStore()->pointCount();
        trafficRows = w.engine()->traffic()->rowCount();
    }
    const long rss = statusKiB("VmRSS"), hwm = statusKiB("VmHWM");
    QDir(logs).removeRecursively();

    std::printf("a simulated day of %d h: %d passes of 10 x 160 at 9600 baud (%ld replies, %ld "
                "readings) in %.0f s of real time; main window %s, chart open, log ticked\n",
                hours, passes, replies, replies * 160, wallSeconds, shown ? "shown" : "hidden");
    std::printf("  VmRSS %.1f MB at the start of the cycle, %.1f MB at the end, peak VmHWM %.1f "
                "MB; trend store %lld points (cap %lld); traffic rows %lld; log %.0f MB in %d "
                "files\n",
                mb(startKiB), mb(rss), mb(hwm), qint64(points),
                qint64(TrendSeries::kMaxPointsInAll), qint64(trafficRows), double(logBytes) / 1e6,
                files);
    // From hour 4 on the chart's store is at its bound (kMaxPointsInAll
    // shared by all sensors seen); what still grows after that would grow
    // without end.
    if (hourlyKiB.size() >= 5)
        std::printf("  growth from hour 4 to the end: %.2f MB an hour\n",
                    (mb(hourlyKiB.back()) - mb(hourlyKiB[3])) / double(hourlyKiB.size() - 4));
    const std::string day = fmt("%.0f h", hours);
    benchRow("6 resident memory after a simulated day (" + day + ", 10 x 160, log + chart)",
             fmt("%.1f MB VmRSS", mb(rss)), "200 MB", mb(rss) / 200, "< 1.00", mb(rss) < 200);
    benchRow("6b peak resident memory over that day", fmt("%.1f MB VmHWM", mb(hwm)), "200 MB",
             mb(hwm) / 200, "< 1.00", mb(hwm) < 200);
    return 0;
}
