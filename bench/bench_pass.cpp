// The all-channel pass ("10通道操作" → "单次") as a user waits for it: from
// the click until the last group is painted, the line-speed setting on, the
// window shown on the data page with the grid in view, against the
// simulator on a pseudo-terminal as a real line (--line). Against the
// pass's wire time with its silences: per channel the request and its
// reply, 10 bits a byte, the module's silence before each reply and the
// tool's before each request but the first, 3.5 characters each. And the
// processor time of the whole process per reply, against that reply's time
// on the line. BENCH_PASSES sets how many passes are timed for each layout
// (default 7; the median counts).
#include "BenchSupport.h"
#include "ProgramFolder.h"
#include "SimProcess.h"

#include "Wait.h"
#include "app/SerialPanel.h"
#include "app/frmMain.h"
#include "measure/Measurement.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>

namespace {

struct Layout {
    int baud, channels, sensors;
    bool passGoal, cpuGoal;
};

// The median pass in ms, or -1 when the window could not run one; the
// processor time of the whole process per reply, in ms.
double medianPassMs(const Layout& l, int passes, int* paintsPerPass, double* cpuPerReplyMs) {
    const QStringList args = {QStringLiteral("--line"),    QStringLiteral("--baud"),
                              QString::number(l.baud),     QStringLiteral("--channels"),
                              QString::number(l.channels), QStringLiteral("--sensors"),
                              QString::number(l.sensors)};
    SimProcess sim(args);
    if (!sim.ok()) return -1;
    qputenv("KT9100_COM4", sim.link().toLocal8Bit());
    ProgramFolder::put(QStringLiteral("comm.set"),
                       QStringLiteral("4,%1\r\n").arg(l.baud).toLatin1());
    ProgramFolder::put(QStringLiteral("ModSet.set"),
                       QStringLiteral("1,%1,%2,1\r\n").arg(l.channels).arg(l.sensors).toLatin1());
    frmMain w;
    w.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(0);
    w.show();
    if (!waitExposed(w) || !w.serialPanel()->PortIsOpen) {
        std::fprintf(stderr, "the window did not show, or the port did not open\n");
        return -1;
    }
    w.findChild<QCheckBox*>(QStringLiteral("chkLineSpeed"))->setChecked(true);
    PaintCounter paints;
    paints.byWidget = true;
    qApp->installEventFilter(&paints);
    std::vector<double> times;
    double cpu = 0;
    for (int i = 0; i <= passes; ++i) { // the first is a warm-up
        waitMs(30);                     // a quiet line, as after a user's pause
        QEventLoop ended;
        const auto c = QObject::connect(w.measurement(), &Measurement::measurementEnded, &ended,
                                        &QEventLoop::quit, Qt::QueuedConnection);
        QElapsedTimer t;
        const double cpu0 = processCpuSeconds();
        t.start();
        w.findChild<QPushButton*>(QStringLiteral("cmdOnceDo1"))->click();
        if (w.measurement()->busy()) ended.exec();
        QObject::disconnect(c);
        // The last group's paint belongs to the wait.
        QCoreApplication::processEvents();
        if (i > 0) times.push_back(double(t.nsecsElapsed()) / 1e6);
        if (i > 0) cpu += processCpuSeconds() - cpu0;
    }
    *cpuPerReplyMs = 1000.0 * cpu / (passes * l.channels);
    qApp->removeEventFilter(&paints);
    int cells = 0;
    for (const auto& [name, count] : paints.widgets)
        if (name.startsWith(QLatin1String("txtValue"))) cells += count;
    *paintsPerPass = cells / (passes + 1);
    return median(times);
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Dialogs::interceptForTests();
    const int passes = benchSetting("BENCH_PASSES", 7);
    const Layout layouts[] = {{19200, 10, 40, true, false},
                              {9600, 10, 40, true, false},
                              {9600, 3, 160, false, true},
                              {19200, 3, 160, false, true}};
    bool faulty = false;
    for (const Layout& l : layouts) {
        int paints = 0;
        double cpuMs = 0;
        const double ms = medianPassMs(l, passes, &paints, &cpuMs);
        const double replyBytes = 5 + 2 * l.sensors;
        const double silenceMs = 1000.0 * 35 / l.baud;
        const double wireMs =
            1000.0 * l.channels * (8 + replyBytes) * 10 / l.baud + (2 * l.channels - 1) * silenceMs;
        const std::string name = fmt("2 all-channel pass %.0f", l.channels) +
                                 fmt(" x %.0f", l.sensors) + fmt(" @%.0f, grid in view", l.baud);
        const char* goal = l.passGoal ? "<= 1.03" : "-";
        if (ms < 0) {
            benchRow(name, "failed", fmt("%.1f ms wire", wireMs), std::nullopt, goal,
                     l.passGoal ? std::optional(false) : std::nullopt);
            continue;
        }
        std::printf("%s: median %.1f ms of %d passes, wire time with silences %.1f ms; value "
                    "cells painted %d times a pass; processor %.2f ms a reply\n",
                    name.c_str() + 2, ms, passes, wireMs, paints, cpuMs);
        const double r = ms / wireMs;
        faulty = faulty || r < 0.995;
        benchRow(name, fmt("%.1f ms", ms), fmt("%.1f ms wire with silences", wireMs), r, goal,
                 l.passGoal ? std::optional(r <= 1.03) : std::nullopt);
        if (l.cpuGoal) {
            const double lineMs = 1000.0 * replyBytes * 10 / l.baud;
            const double c = cpuMs / lineMs;
            benchRow(fmt("4 processor per %.0f-value reply, whole process, pass", l.sensors) +
                         fmt(" @%.0f / its line time", l.baud),
                     fmt("%.2f ms", cpuMs), fmt("%.1f ms on the line", lineMs), c, "<= 0.010",
                     c <= 0.01);
        }
    }
    // No pass beats the line: a figure that does is the bench's fault.
    if (faulty) {
        std::fprintf(stderr, "a pass beats its wire time: the bench is at fault\n");
        return 1;
    }
    return 0;
}
