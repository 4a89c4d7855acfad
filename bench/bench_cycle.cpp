// The single-channel cycle as a user runs it at its fastest: one register
// of channel 1 at 19200 baud, the line-speed setting on, the interval 1 ms,
// the window shown on the data page with the grid in view, against the
// simulator on a pseudo-terminal as a real line at 19200 baud (--line: the
// request crosses at the line's speed, the module keeps its silence, the
// reply crosses at the line's speed). Requests answered a second against
// the line's true limit (8 + 7 bytes of 10 bits each and both silences of
// 3.5 characters) and against a plain libmodbus master on the same line;
// processor time per request, of the whole process, against that master's.
// BENCH_SECONDS sets each run's length (default 20 s).
#include "BenchSupport.h"
#include "ProgramFolder.h"
#include "SimProcess.h"

#include "Wait.h"
#include "app/SerialPanel.h"
#include "app/frmMain.h"
#include "link/RequestEngine.h"
#include "link/TrafficLog.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>
#include <optional>

namespace {

constexpr int kBaud = 19200;
constexpr int kRequestBytes = 8, kReplyBytes = 7;

struct Run {
    double requests = 0; // answered whole
    double seconds = 0;
    double cpu = 0;
    double user = 0; // of cpu, in user space
    double perSecond() const { return requests / seconds; }
    double cpuPerRequestUs() const { return 1e6 * cpu / requests; }
};

// The libmodbus master on the simulator, or why there is none.
std::optional<Run> baseline(const QString& device, int seconds, QString* why) {
#ifdef KT9100_MODBUS_CLIENT
    QProcess client;
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QStringLiteral(KT9100_MODBUS_CLIENT),
                 {device, QString::number(kBaud), QString::number(seconds)});
    if (!client.waitForFinished(seconds * 1000 + 30000) || client.exitCode() != 0) {
        *why = QStringLiteral("the libmodbus client failed");
        return std::nullopt;
    }
    long requests = 0, ok = 0;
    double s = 0, cpu = 0, user = 0;
    if (std::sscanf(client.readAllStandardOutput().constData(),
                    "requests %ld ok %ld seconds %lf cpu %lf user %lf", &requests, &ok, &s, &cpu,
                    &user) != 5 ||
        ok <= 0) {
        *why = QStringLiteral("the libmodbus client read nothing");
        return std::nullopt;
    }
    return Run{double(ok), s, cpu, user};
#else
    Q_UNUSED(device);
    Q_UNUSED(seconds);
    *why = QStringLiteral("no baseline: libmodbus-dev was missing at configure time");
    return std::nullopt;
#endif
}

// The measured stretches, functions of their own so that a profiler can
// collect one alone (callgrind --toggle-collect=*measuredShown*); the
// counts keep the linker from folding the two into one.
volatile int g_shownRuns = 0, g_hiddenRuns = 0;
__attribute__((noinline)) void measuredShown(int ms) {
    g_shownRuns = g_shownRuns + 1;
    waitMs(ms);
}
__attribute__((noinline)) void measuredHidden(int ms) {
    g_hiddenRuns = g_hiddenRuns + 2;
    waitMs(ms);
}

// The tool's cycle for `seconds`, the window shown with the grid in view
// or hidden; false when it could not run.
bool toolRun(int seconds, bool shown, Run* tool) {
    frmMain w;
    w.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(0);
    if (shown) w.show();
    if ((shown && !waitExposed(w)) || !w.serialPanel()->PortIsOpen) {
        std::fprintf(stderr, "the window did not show, or the port did not open\n");
        return false;
    }
    w.findChild<QCheckBox*>(QStringLiteral("chkLineSpeed"))->setChecked(true);
    w.findChild<QLineEdit*>(QStringLiteral("txtChannel"))->setText(QStringLiteral("1"));
    w.findChild<QLineEdit*>(QStringLiteral("txtDataLength"))->setText(QStringLiteral("1"));
    w.findChild<QLineEdit*>(QStringLiteral("txtTimerSet(0)"))->setText(QStringLiteral("1"));
    PaintCounter paints;
    qApp->installEventFilter(&paints);
    w.findChild<QPushButton*>(QStringLiteral("cmdOneM"))->click();
    waitMs(1000); // warm-up
    paints.byWidget = true;

    TrafficLog& traffic = *w.engine()->traffic();
    const TrafficCounts before = traffic.counts();
    const int paints0 = paints.paints;
    const double cpu0 = processCpuSeconds(), thread0 = threadCpuSeconds();
    const double user0 = processUserSeconds();
    QElapsedTimer wall;
    wall.start();
    (shown ? measuredShown : measuredHidden)(seconds * 1000);
    tool->seconds = double(wall.nsecsElapsed()) / 1e9;
    tool->cpu = processCpuSeconds() - cpu0;
    tool->user = processUserSeconds() - user0;
    const double mainThreadCpu = threadCpuSeconds() - thread0;
    const TrafficCounts after = traffic.counts();
    const double paintsPerSecond = (paints.paints - paints0) / tool->seconds;
    w.findChild<QPushButton*>(QStringLiteral("cmdStopOnce"))->click();
    qApp->removeEventFilter(&paints);
    tool->requests = double((after.replies - after.crcErrors - after.exceptions) -
                            (before.replies - before.crcErrors - before.exceptions));
    std::printf("single-channel cycle, 1 register at %d baud, line speed, interval 1 ms, %s: "
                "%.0f whole replies in %.1f s = %.1f a second (%lld written, %lld time-outs); "
                "%.0f paint events a second\n",
                kBaud, shown ? "grid in view" : "window hidden", tool->requests, tool->seconds,
                tool->perSecond(), qint64(after.requests - before.requests),
                qint64(after.timeouts - before.timeouts), paintsPerSecond);
    std::printf("  processor time: %.1f us a request (all threads; main thread %.0f%%; user "
                "space %.0f%%, system %.0f%%)\n",
                tool->cpuPerRequestUs(), 100 * mainThreadCpu / tool->cpu,
                100 * tool->user / tool->cpu, 100 * (1 - tool->user / tool->cpu));
    if (shown)
        std::printf("  paint events a request: %s\n", paints.top(12, tool->requests).c_str());
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Dialogs::interceptForTests();
    const int seconds = benchSeconds(20);
    // 3.5 characters of 10 bits (the port's 8N1 frames), before the reply
    // and before the next request.
    const double silence = 35.0 / kBaud;
    const double wire = 10.0 * (kRequestBytes + kReplyBytes) / kBaud;
    const double lineLimit = 1.0 / (wire + 2 * silence);
    // libmodbus writes its next request as soon as it has the reply: only
    // the module's silence bounds it.
    const double oneSilenceLimit = 1.0 / (wire + silence);

    SimProcess sim({QStringLiteral("--line"), QStringLiteral("--baud"), QString::number(kBaud),
                    QStringLiteral("--channels"), QStringLiteral("1"), QStringLiteral("--sensors"),
                    QStringLiteral("40")});
    if (!sim.ok()) return 1;

    // The baseline first, alone on the simulator.
    QString why;
    const std::optional<Run> base = baseline(sim.link(), seconds, &why);

    qputenv("KT9100_COM4", sim.link().toLocal8Bit());
    ProgramFolder::put(QStringLiteral("comm.set"), "4,19200\r\n");
    ProgramFolder::put(QStringLiteral("ModSet.set"), "1,1,40,1\r\n");
    Run tool;
    if (!toolRun(seconds, true, &tool)) return 1;
    // The same with the window hidden: what is left once nothing paints.
    Run hidden;
    if (!toolRun(seconds, false, &hidden)) return 1;
    if (base)
        std::printf("libmodbus master, same simulator: %.0f replies in %.1f s = %.1f a second; "
                    "%.1f us of processor time a request (user space %.0f%%, system %.0f%%)\n",
                    base->requests, base->seconds, base->perSecond(), base->cpuPerRequestUs(),
                    100 * base->user / base->cpu, 100 * (1 - base->user / base->cpu));
    else
        std::printf("libmodbus master: %s\n", qPrintable(why));

    const std::string limitText =
        fmt("%.1f/s", lineLimit) + " true line limit (8+7 bytes x 10 bits + 2 silences)";
    const double r1 = tool.perSecond() / lineLimit;
    benchRow("1 single-channel cycle, 1 register @19200, grid in view: requests/s",
             fmt("%.1f/s", tool.perSecond()), limitText, r1, ">= 0.95", r1 >= 0.95);
    // No master beats the line: a figure that does is the bench's fault.
    bool faulty = r1 > 1.005;
    if (base) faulty = faulty || base->perSecond() > oneSilenceLimit * 1.005;
    if (faulty) std::fprintf(stderr, "a rate beats the line's limit: the bench is at fault\n");
    if (base) {
        benchRow("1b libmodbus master on the same line (keeps no silence of its own)",
                 fmt("%.1f/s", base->perSecond()),
                 fmt("%.1f/s", oneSilenceLimit) + " line limit with the module's silence only",
                 base->perSecond() / oneSilenceLimit);
        const double r = tool.cpuPerRequestUs() / base->cpuPerRequestUs();
        benchRow("3 processor per request, whole process, grid in view / libmodbus, same line",
                 fmt("%.1f us", tool.cpuPerRequestUs()),
                 fmt("%.1f us", base->cpuPerRequestUs()) + " libmodbus", r, "<= 3.00", r <= 3.0);
        benchRow("3b processor per request, window hidden (nothing painted) / libmodbus",
                 fmt("%.1f us", hidden.cpuPerRequestUs()),
                 fmt("%.1f us", base->cpuPerRequestUs()) + " libmodbus",
                 hidden.cpuPerRequestUs() / base->cpuPerRequestUs());
    } else {
        const std::string none = "(" + why.toStdString() + ")";
        benchRow("3 processor per request, whole process, grid in view / libmodbus, same line",
                 fmt("%.1f us", tool.cpuPerRequestUs()), none, std::nullopt, "<= 3.00");
    }
    if (faulty) return 1;
    return 0;
}
