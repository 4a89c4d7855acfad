// Processor time of the tool while a 10-channel all-channel cycle runs
// against the simulator (a separate process), per second of wall time.
// BENCH_SECONDS sets the duration (default 60).
#include "BenchSupport.h"
#include "ProgramFolder.h"

#include "Wait.h"
#include "app/SerialPanel.h"
#include "app/frmMain.h"
#include "link/RequestEngine.h"
#include "measure/Measurement.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

// RUSAGE_SELF covers all threads of this process but not its children, which keeps the simulator's
// work out. Seconds and microseconds are summed apart: 2 s + 1 s and 300000 + 250000 us give 3.55.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    // Set before the QApplication, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Dialogs::interceptForTests();
    const int seconds = benchSeconds(60);

    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("tty"));
    QProcess sim;
    sim.start(QStringLiteral(KT9100_SIM),
              {QStringLiteral("--channels"), QStringLiteral("10"), QStringLiteral("--sensors"),
               QStringLiteral("40"), QStringLiteral("--pace"), QStringLiteral("--link"), link});
    // The simulator's first output is the sign that it is up; silence for 10 s or an early exit
    // ends the run.
    if (!sim.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    // Maps COM4 to the simulator's link; the 4 in comm.set below selects that port. Both are in
    // place before the window is created.
    qputenv("KT9100_COM4", link.toLocal8Bit());
    ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
    ProgramFolder::put(QStringLiteral("ModSet.set"), "1,10,40,1\r\n");

    frmMain w;
    w.show();
    if (!w.serialPanel->PortIsOpen) {
        std::fprintf(stderr, "the port did not open\n");
        return 1;
    }
    w.CmdReadDataCircle->click(); // the start-up interval, 3000 ms
    // Read after the click, so building and showing the window are not charged to the cycle.
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    waitMs(seconds * 1000);
    const double cpu = cpuSeconds() - cpu0;
    // The measured time is the divisor, since the wait may last longer than asked.
    const double elapsed = double(wall.elapsed()) / 1000;
    w.cmdStopCircle->click();
    // For example, 1.8 processor seconds over 60 s print as 0.030. The target is only printed; the
    // exit code does not depend on it.
    std::printf("10-channel cycle for %.0f s: %.3f processor seconds per wall second (target at "
                "most 0.05)\n",
                elapsed, cpu / elapsed);
    sim.terminate();
    sim.waitForFinished(5000);
    return 0;
}
