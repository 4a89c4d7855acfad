// Resident memory after a simulated day: the all-channel cycle over 10
// channels of 160 sensors at 9600 baud, the line-speed setting on, the
// readings log ticked and the trend chart open, the window shown on the
// data page, on the fake line at the line's pace and a manual clock (a
// pass takes its 3.5 s of line time on that clock, none of real time).
// VmRSS sampled every 10 simulated minutes while the window lives: its
// slope after the first hour (least squares), the last sample and the peak
// VmHWM against 200 MB. BENCH_DAY_HOURS shortens the day (default 24).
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

// The least-squares slope of (hours, MB) samples, in MB an hour.
double slope(const std::vector<std::pair<double, double>>& samples) {
    const double n = double(samples.size());
    if (n < 2) return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [x, y] : samples) {
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double d = n * sxx - sx * sx;
    return d == 0 ? 0 : (n * sxy - sx * sy) / d;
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
    std::vector<std::pair<double, double>> afterHour1; // (hour, MB)
    long lastKiB = 0;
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
        const qint64 begin = fw.clock.nowMs();
        qint64 nextHour = begin + 3'600'000;
        qint64 nextSample = begin + 600'000;
        while (fw.clock.nowMs() < end) {
            fw.run(10'000);
            // The chart's coalesced redraws and what waits to be deleted.
            QCoreApplication::processEvents();
            if (fw.clock.nowMs() >= nextSample) {
                // The fake line and module keep every request written, for
                // tests to read back: a day's worth is the bench's memory,
                // not the tool's (cleared, their lists keep their size).
                fw.line.clearWritten();
                fw.module.requests.clear();
                lastKiB = statusKiB("VmRSS");
                const double hour = double(fw.clock.nowMs() - begin) / 3'600'000;
                if (hour > 1.0) afterHour1.push_back({hour, mb(lastKiB)});
                nextSample += 600'000;
            }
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
    std::printf("  VmRSS %.1f MB at the start of the cycle, %.1f MB at the last sample with the "
                "window alive, %.1f MB after it was gone; peak VmHWM %.1f MB; trend store %lld "
                "points (cap %lld); traffic rows %lld; log %.0f MB in %d files\n",
                mb(startKiB), mb(lastKiB), mb(rss), mb(hwm), qint64(points),
                qint64(TrendSeries::kMaxPointsInAll), qint64(trafficRows), double(logBytes) / 1e6,
                files);
    const std::string day = fmt("%.0f h", hours);
    const double perHour = slope(afterHour1);
    std::printf("  slope after hour 1: %+.3f MB an hour, least squares over %zu samples\n", perHour,
                afterHour1.size());
    // Apart from the first hours, when the chart's store and the traffic
    // log fill fastest.
    std::vector<std::pair<double, double>> afterHour4;
    for (const auto& sample : afterHour1)
        if (sample.first > 4.0) afterHour4.push_back(sample);
    benchRow("6 resident memory, 10 x 160, log + chart, window alive: slope after hour 1 of " + day,
             fmt("%+.3f MB/h", perHour), "0.050 MB/h goal", perHour / 0.05, "<= 1.00",
             afterHour1.size() >= 2 ? std::optional(perHour <= 0.05) : std::nullopt);
    if (afterHour4.size() >= 2)
        benchRow("6a the same slope after hour 4", fmt("%+.3f MB/h", slope(afterHour4)),
                 "0.050 MB/h goal", slope(afterHour4) / 0.05);
    benchRow("6b resident memory at the end of that day, window alive",
             fmt("%.1f MB VmRSS", mb(lastKiB)), "200 MB", mb(lastKiB) / 200, "< 1.00",
             mb(lastKiB) < 200);
    benchRow("6c peak resident memory over that day", fmt("%.1f MB VmHWM", mb(hwm)), "200 MB",
             mb(hwm) / 200, "< 1.00", mb(hwm) < 200);
    return 0;
}
