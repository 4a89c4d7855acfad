// The readings log and the trend chart: a reply of 160 values against its
// time on the line at 9600 baud (325 bytes of 10 bits: about 338 ms), and a
// day of a 10-channel, 16-sensor cycle every 3 s fed as fast as they take
// it, with ten series charted: elapsed time and peak resident memory.
#include "BenchSupport.h"

#include "link/Crc16.h"
#include "measure/Readings.h"
#include "measure/ReadingsLog.h"
#include "measure/TrendWindow.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A register-read reply as a module sends it.
QByteArray reply(const std::vector<int>& hundredths) {
    QByteArray r;
    r.append(char(1)).append(char(3)).append(char(2 * hundredths.size()));
    for (int v : hundredths) {
        const auto raw = std::uint16_t(v < 0 ? 65536 + v : v);
        r.append(char(raw >> 8)).append(char(raw & 0xFF));
    }
    appendCrc(r, int(r.size()) - 1);
    return r;
}

constexpr int kUnwired = 0xBAD2 - 65536;

double peakResidentMiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ')[0].toDouble() / 1024;
    return -1;
}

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

void showAndSettle(TrendWindow& w) {
    w.show();
    QElapsedTimer t;
    t.start();
    while (!(w.windowHandle() && w.windowHandle()->isExposed()) && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// With a day of history behind it, drawn over everything: the most the
// chart ever draws.
void oneReply(const QString& folder) {
    ReadingsLog log(folder);
    TrendWindow w;
    std::vector<QList<Reading>> decoded;
    for (int r = 0; r < 2; ++r) {
        std::vector<int> v;
        for (int k = 0; k < 160; ++k)
            v.push_back(k % 23 == 0 ? kUnwired : 2000 + k * 7 + r * 13 - (k % 9 == 0 ? 4000 : 0));
        decoded.push_back(decodeReadingValues(reply(v), 160));
    }
    const int history = 24 * 3600 / 3;
    const QDateTime start = QDateTime::currentDateTime();
    for (int i = 0; i < history; ++i) w.addReadings({start.addSecs(3 * i), 1, 1, decoded[i % 2]});
    // Ten series charted, over everything taken.
    auto* list = w.findChild<QListWidget*>(QStringLiteral("lstTrendSensors"));
    for (int i = 0; i < 10; ++i) list->item(i)->setCheckState(Qt::Checked);
    w.findChild<QComboBox*>(QStringLiteral("cboTrendSpan"))->setCurrentIndex(2);
    showAndSettle(w);

    std::vector<double> taken, drawn;
    QString error;
    for (int i = history; i < history + 200; ++i) {
        const ShownReadings shown{start.addSecs(3 * i), 1, 1, decoded[i % 2]};
        QElapsedTimer t;
        t.start();
        if (!log.append(shown, &error)) std::fprintf(stderr, "%s\n", qPrintable(error));
        w.addReadings(shown);
        taken.push_back(double(t.nsecsElapsed()) / 1e6);
        // The coalesced redraw, timed here for every reply, and the paint
        // that follows it.
        t.start();
        QMetaObject::invokeMethod(&w, "redraw", Qt::DirectConnection);
        QCoreApplication::processEvents();
        drawn.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double lineMs = 325 * 10 * 1000.0 / 9600;
    const double a = median(taken), b = median(drawn);
    // Replies come in faster than the redraws: each bears its share.
    const double share = b * std::min(1.0, lineMs / TrendWindow::kRedrawMs);
    std::printf("log and chart a reply of 160 values: %.3f ms taken in + %.3f ms share of a redraw "
                "= %.2f%% of the reply's %.0f ms on the line (target under 1%%)\n",
                a, share, 100 * (a + share) / lineMs, lineMs);
    std::printf(
        "  a redraw of ten series over 24 h of history, painted: %.3f ms, at most one every "
        "%d ms while shown, none while hidden\n",
        b, TrendWindow::kRedrawMs);
}

void oneDay(const QString& folder) {
    const int passes = 24 * 3600 / 3, channels = 10, sensors = 16;
    ReadingsLog log(folder);
    TrendWindow w; // ten series charted by default: sensor 1 of each channel
    showAndSettle(w);
    w.findChild<QComboBox*>(QStringLiteral("cboTrendSpan"))->setCurrentIndex(2);
    const QDateTime start(QDate::currentDate(), QTime(12, 0)); // crosses midnight
    QString error;
    int failed = 0;
    std::vector<int> v(sensors);
    QElapsedTimer t;
    t.start();
    for (int p = 0; p < passes; ++p) {
        for (int c = 1; c <= channels; ++c) {
            for (int k = 0; k < sensors; ++k)
                v[size_t(k)] = 1500 + (p / 20 + k * 131 + c * 17) % 900 - (k == 3 ? 3000 : 0);
            if (c == 10) v[15] = kUnwired;    // never wired
            if (p % 100 < 3) v[4] = kUnwired; // now and then a loose contact
            const ShownReadings shown{start.addMSecs(3000LL * p + 300LL * (c - 1)), 1, c,
                                      decodeReadingValues(reply(v), sensors)};
            if (!log.append(shown, &error) && failed++ == 0)
                std::fprintf(stderr, "%s\n", qPrintable(error));
            w.addReadings(shown);
        }
        QCoreApplication::processEvents(); // lets the coalesced redraws run
    }
    const double seconds = double(t.elapsed()) / 1000;
    int files = 0;
    const qint64 bytes = folderBytes(folder, &files);
    std::printf("24 h of a 10-channel, 16-sensor cycle every 3 s (%d replies, %d readings): "
                "%.1f s = %.3f%% of 24 h\n",
                passes * channels, passes * channels * sensors, seconds,
                100 * seconds / (24 * 3600));
    std::printf("  peak resident memory %.0f MiB (target under 200); %lld points kept; log %.0f "
                "MiB in %d files%s\n",
                peakResidentMiB(), qint64(w.store().pointCount()), double(bytes) / (1 << 20), files,
                failed ? ", WRITES FAILED" : "");
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Dialogs::interceptForTests();
    QTemporaryDir dir;
    // The day first, so the peak memory is its own.
    oneDay(dir.filePath(QStringLiteral("day")));
    oneReply(dir.filePath(QStringLiteral("reply")));
    return 0;
}
