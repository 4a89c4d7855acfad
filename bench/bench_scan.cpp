// A full bus scan of an empty line (addresses 1 to 247 at 4800, 9600,
// 14400 and 19200 baud against a module that never answers), against the
// sum of its probes' line times and allowances. BENCH_SCAN_TO shortens the
// range.
#include "ProgramFolder.h"

#include "app/frmMain.h"
#include "device/BusScan.h"
#include "sim/PtyModule.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <cstdio>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Dialogs::interceptForTests();

    sim::PtyModule module;
    sim::Faults silent;
    silent.silent = true;
    module.setFaults(silent);
    qputenv("KT9100_COM4", QByteArray::fromStdString(module.devicePath()));
    ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
    ProgramFolder::put(QStringLiteral("ModSet.set"), "1,1,40,1\r\n");
    frmMain w;

    busscan::Plan plan;
    plan.last = qEnvironmentVariableIntValue("BENCH_SCAN_TO");
    if (plan.last < plan.first || plan.last > busscan::kLastAddress)
        plan.last = busscan::kLastAddress;
    plan.rates = {busscan::kRates.begin(), busscan::kRates.end()};

    QEventLoop done;
    QObject::connect(w.busScanner, &BusScanner::finished, &done, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    if (!w.busScanner->start(plan)) {
        std::printf("the scan did not start: port %s\n", module.devicePath().c_str());
        return 1;
    }
    done.exec();
    const double elapsedMs = double(t.nsecsElapsed()) / 1e6;
    const double budgetMs = double(busscan::remainingMs(plan, 0));
    std::printf("empty-line scan of addresses %d to %d at 4 rates (%d probes): %.1f s against "
                "%.1f s of line times and %d ms allowances: ratio %.3f (target under 120 s)\n",
                plan.first, plan.last, busscan::probeCount(plan), elapsedMs / 1000, budgetMs / 1000,
                50, elapsedMs / budgetMs);
    std::printf("  bytes written: %zu (%d expected)\n", module.receivedBytes().size(),
                8 * busscan::probeCount(plan));
    return 0;
}
