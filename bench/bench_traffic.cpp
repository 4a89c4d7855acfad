// Recording a reply of 160 values (325 bytes) in the traffic log, with the
// monitor open, following and full (each row drops the oldest), against the
// reply's time on the line at 9600 baud (325 bytes of 10 bits: about 338 ms).
// The list's paint grows with the rows in view: the window is 960 x 480.
#include "BenchSupport.h"

#include "app/TrafficWindow.h"
#include "core/Crc16.h"
#include "link/TrafficLog.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Dialogs::interceptForTests();

    const QByteArray request = QByteArray::fromHex("0103010100A0");
    std::vector<QByteArray> replies;
    for (int r = 0; r < 2; ++r) {
        QByteArray reply = QByteArray::fromHex("010340");
        for (int k = 0; k < 160; ++k) {
            const auto raw = std::uint16_t(2000 + k * 7 + r * 13);
            reply.append(char(raw >> 8)).append(char(raw & 0xFF));
        }
        appendCrc(reply, int(reply.size()) - 1);
        replies.push_back(reply);
    }

    TrafficLog log;
    for (int i = 0; i < TrafficLog::kMaxRows; ++i) log.recordReply(replies[i % 2], ReplyNote::ok());
    TrafficWindow w(&log);
    w.show();
    QCoreApplication::processEvents();
    PaintCounter counter;
    w.lstTraffic->viewport()->installEventFilter(&counter);

    const int runs = 2000;
    std::vector<double> record, withWindow;
    int paints = 0;
    for (int i = 0; i < runs; ++i) {
        log.recordRequest(request);
        QCoreApplication::processEvents();
        counter.paints = 0;
        QElapsedTimer t;
        t.start();
        log.recordReply(replies[i % 2], ReplyNote::ok());
        record.push_back(double(t.nsecsElapsed()) / 1e6);
        // What the row then costs the window: its delayed layout, the scroll
        // to the bottom, the counts and the list's repaint.
        QCoreApplication::processEvents();
        withWindow.push_back(double(t.nsecsElapsed()) / 1e6);
        paints += counter.paints;
    }
    if (!w.isFollowing()) {
        std::fprintf(stderr, "the window stopped following\n");
        return 1;
    }
    const double lineMs = 325 * 10 * 1000.0 / 9600;
    const double r = median(record), s = median(withWindow);
    std::printf("record a 325-byte reply, monitor open and following: median %.3f ms = %.3f%% of "
                "the reply's %.0f ms on the line (target under 1%%)\n",
                r, 100 * r / lineMs, lineMs);
    std::printf("  with the window's work for the row (layout, scroll, counts, %.1f repaints of "
                "the list by the offscreen software renderer): %.3f ms = %.2f%%\n",
                double(paints) / runs, s, 100 * s / lineMs);
    benchRow("traffic monitor: record a 325-byte reply, monitor open, following, repainted",
             fmt("%.3f ms", s), fmt("%.0f ms on the line @9600", lineMs), s / lineMs, "< 0.010",
             s / lineMs < 0.01);
    return 0;
}
