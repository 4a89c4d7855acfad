// The all-channel pass ("10通道操作" → "单次") as a user waits for it: from
// the click until the last group is painted, the line-speed setting on, the
// window shown on the data page with the grid in view, against the
// simulator paced at the line's rate on a pseudo-terminal. Against the
// pass's wire time: per channel the request and its reply, 10 bits a byte,
// summed. BENCH_PASSES sets how many passes are timed for each layout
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
    bool withGoal;
};

// The median pass in ms, or -1 when the window could not run one.
double medianPassMs(const Layout& l, int passes, int* paintsPerPass) {
    const QStringList args = {QStringLiteral("--pace"),    QStringLiteral("--baud"),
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
    for (int i = 0; i <= passes; ++i) { // the first is a warm-up
        waitMs(30);                     // a quiet line, as after a user's pause
        QEventLoop ended;
        const auto c = QObject::connect(w.measurement(), &Measurement::measurementEnded, &ended,
                                        &QEventLoop::quit, Qt::QueuedConnection);
        QElapsedTimer t;
        t.start();
        w.findChild<QPushButton*>(QStringLiteral("cmdOnceDo1"))->click();
        if (w.measurement()->busy()) ended.exec();
        QObject::disconnect(c);
        // The last group's paint belongs to the wait.
        QCoreApplication::processEvents();
        if (i > 0) times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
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
    const Layout layouts[] = {
        {19200, 10, 40, true}, {9600, 10, 40, false}, {9600, 3, 160, true}, {19200, 3, 160, false}};
    for (const Layout& l : layouts) {
        int paints = 0;
        const double ms = medianPassMs(l, passes, &paints);
        const double wireMs = 1000.0 * l.channels * (8 + 2 * l.sensors + 5) * 10 / l.baud;
        const std::string name = fmt("2 all-channel pass %.0f", l.channels) +
                                 fmt(" x %.0f", l.sensors) + fmt(" @%.0f, grid in view", l.baud);
        if (ms < 0) {
            benchRow(name, "failed", fmt("%.0f ms wire", wireMs), std::nullopt,
                     l.withGoal ? "<= 1.15" : "-",
                     l.withGoal ? std::optional(false) : std::nullopt);
            continue;
        }
        std::printf("%s: median %.1f ms of %d passes, wire time %.1f ms; value cells painted "
                    "%d times a pass\n",
                    name.c_str() + 2, ms, passes, wireMs, paints);
        const double r = ms / wireMs;
        benchRow(name, fmt("%.0f ms", ms), fmt("%.0f ms wire", wireMs), r,
                 l.withGoal ? "<= 1.15" : "-",
                 l.withGoal ? std::optional(r <= 1.15) : std::nullopt);
    }
    return 0;
}
