// The readings log and the trend chart: a reply of 160 values against its
// time on the line at 9600 baud (325 bytes of 10 bits: about 338 ms). The
// memory of a day of readings is bench_day's.
#include "BenchSupport.h"

#include "core/Crc16.h"
#include "core/Readings.h"
#include "core/ReadingsLog.h"
#include "measure/TrendWindow.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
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
    const double r = (a + share) / lineMs;
    benchRow("trend: log and chart a reply of 160 (24 h of history, 10 series drawn)",
             fmt("%.3f ms", a + share), fmt("%.0f ms on the line @9600", lineMs), r, "< 0.010",
             r < 0.01);
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Dialogs::interceptForTests();
    QTemporaryDir dir;
    oneReply(dir.filePath(QStringLiteral("reply")));
    return 0;
}
