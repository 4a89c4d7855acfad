// The bus scan of an empty line (no module answers), the user's longest
// wait in it, against the sum of its probes' waits (line time of probe and
// reply plus the allowance each) and against the pure line time (probe and
// reply bytes only). On the fake line with a manual clock the full range
// at the four rates is exact and takes no real time; on a pseudo-terminal
// with the simulator silent, real time, addresses 1 to BENCH_SCAN_TO
// (default 30) at the four rates.
#include "BenchSupport.h"
#include "FakeWindow.h"
#include "ProgramFolder.h"

#include "app/frmMain.h"
#include "link/BusScan.h"
#include "sim/PtyModule.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QEventLoop>
#include <cstdio>

namespace {

busscan::Plan plan(int last) {
    busscan::Plan p;
    p.last = last;
    p.rates = {busscan::kRates.begin(), busscan::kRates.end()};
    return p;
}

// Probe and reply bytes on the line, 10 bits a byte, unrounded.
double lineMs(const busscan::Plan& p) {
    double ms = 0;
    for (int rate : p.rates)
        ms += (p.last - p.first + 1) * 1000.0 * 10 * (8 + busscan::kProbeReplyLength) / rate;
    return ms;
}

void rows(const char* what, const busscan::Plan& p, double elapsedMs) {
    const double waits = double(busscan::remainingMs(p, 0));
    const double line = lineMs(p);
    std::printf("empty-line scan %s, addresses %d to %d at 4 rates (%d probes): %.1f s; the "
                "probes' waits %.1f s, their line time %.1f s\n",
                what, p.first, p.last, busscan::probeCount(p), elapsedMs / 1000, waits / 1000,
                line / 1000);
    const std::string range = fmt("1..%.0f x 4 rates", p.last);
    benchRow(std::string("7 bus scan, empty line, ") + what + ", " + range + ": against its waits",
             fmt("%.2f s", elapsedMs / 1000), fmt("%.2f s waits", waits / 1000), elapsedMs / waits);
    benchRow(std::string("7 bus scan, empty line, ") + what + ", " + range + ": against line time",
             fmt("%.2f s", elapsedMs / 1000), fmt("%.2f s line", line / 1000), elapsedMs / line);
}

double manualClockScan(const busscan::Plan& p) {
    FakeWindow fw("1,1,40,1\r\n");
    fw.module.faults.silent = true;
    bool done = false;
    QObject::connect(fw.window->busScanner(), &BusScanner::finished, [&] { done = true; });
    const qint64 start = fw.clock.nowMs();
    if (!fw.window->busScanner()->start(p)) return -1;
    fw.runUntil([&] { return done; }, 3'600'000);
    return done ? double(fw.clock.nowMs() - start) : -1;
}

double realScan(const busscan::Plan& p) {
    sim::PtyModule module;
    sim::Faults silent;
    silent.silent = true;
    module.setFaults(silent);
    qputenv("KT9100_COM4", QByteArray::fromStdString(module.devicePath()));
    ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
    ProgramFolder::put(QStringLiteral("ModSet.set"), "1,1,40,1\r\n");
    frmMain w;
    QEventLoop done;
    QObject::connect(w.busScanner(), &BusScanner::finished, &done, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    if (!w.busScanner()->start(p)) return -1;
    done.exec();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Dialogs::interceptForTests();

    const busscan::Plan full = plan(busscan::kLastAddress);
    const double manual = manualClockScan(full);
    if (manual < 0) {
        std::printf("the scan on the fake line did not run\n");
        return 1;
    }
    rows("fake line, manual clock", full, manual);

    const busscan::Plan shortRange = plan(
        qBound(busscan::kFirstAddress, benchSetting("BENCH_SCAN_TO", 30), busscan::kLastAddress));
    const double real = realScan(shortRange);
    if (real < 0) {
        std::printf("the scan on the pseudo-terminal did not start\n");
        return 1;
    }
    rows("pty, real time", shortRange, real);
    return 0;
}
