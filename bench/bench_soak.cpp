// A long run compressed: the single-channel cycle and the all-channel cycle
// back to back against the simulator in this process, its faults changed
// at random every few requests (none, no answer, CRC spoiled, exception 02,
// reply cut short). Every request must end as a reply or a time-out, and
// resident memory must stay flat once warmed up.
//
// BENCH_SECONDS sets the measured part (default 200 s; a warm-up of a fifth
// of that, at least 20 s, comes first); BENCH_REQUESTS ends it after that
// many requests instead. BENCH_SEED changes the faults' sequence.
#include "BenchSupport.h"
#include "ProgramFolder.h"

#include "app/SerialPanel.h"
#include "app/frmMain.h"
#include "link/RequestEngine.h"
#include "core/Requests.h"
#include "link/TrafficLog.h"
#include "measure/Measurement.h"
#include "core/Readings.h"
#include "sim/PtyModule.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <random>

namespace {

// What the state box showed, one count per text it was given.
struct Shown {
    long readings = 0, crc = 0, exceptions = 0, incomplete = 0, noAnswer = 0;

    void take(const QString& text) {
        if (text.contains(QStringLiteral("未收到完整应答")))
            ++noAnswer;
        else if (text.contains(QStringLiteral("CRC 校验错误")))
            ++crc;
        else if (text.contains(QStringLiteral("异常应答")))
            ++exceptions;
        else if (text.contains(QStringLiteral("应答不完整")))
            ++incomplete;
    }
};

TrafficCounts since(const TrafficCounts& now, const TrafficCounts& before) {
    TrafficCounts d;
    d.requests = now.requests - before.requests;
    d.replies = now.replies - before.replies;
    d.crcErrors = now.crcErrors - before.crcErrors;
    d.exceptions = now.exceptions - before.exceptions;
    d.timeouts = now.timeouts - before.timeouts;
    d.stray = now.stray - before.stray;
    return d;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Dialogs::interceptForTests();
    const int seconds = benchSeconds(200);
    const long requestLimit = qEnvironmentVariableIntValue("BENCH_REQUESTS");
    const int warmUpSeconds = qMax(20, seconds / 5);
    const quint32 seed = qEnvironmentVariableIsSet("BENCH_SEED")
                             ? quint32(qEnvironmentVariableIntValue("BENCH_SEED"))
                             : 20240611u;

    // Two channels of two sensors: the chart's store keeps every reading
    // since start, which would be growth of its own with many sensors.
    sim::PtyModule module(sim::ModuleConfig{1, 2, 2, 1});
    qputenv("KT9100_COM4", QByteArray::fromStdString(module.devicePath()));
    ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
    ProgramFolder::put(QStringLiteral("ModSet.set"), "1,2,2,1\r\n");
    frmMain w;
    if (!w.serialPanel()->PortIsOpen) {
        std::printf("the port did not open\n");
        return 1;
    }
    w.findChild<QLineEdit*>(QStringLiteral("txtChannel"))->setText(QStringLiteral("1"));
    w.findChild<QLineEdit*>(QStringLiteral("txtTimerSet(0)"))->setText(QStringLiteral("10"));
    w.findChild<QLineEdit*>(QStringLiteral("txtTimerSet(1)"))->setText(QStringLiteral("10"));
    TrafficLog& traffic = *w.engine()->traffic();

    // A new fault every one to five requests; the simulator's own request
    // log is emptied with each, so that it does not grow in this process.
    std::mt19937 random(seed);
    long served = 0;
    std::size_t changeAfter = 1;
    QTimer faults;
    QObject::connect(&faults, &QTimer::timeout, [&] {
        const std::size_t n = module.requestCount();
        if (n < changeAfter) return;
        served += long(n);
        module.clearLog();
        sim::Faults f;
        switch (random() % 5) {
        case 0:
            break;
        case 1:
            f.silent = true;
            break;
        case 2:
            f.corruptCrc = true;
            break;
        case 3:
            f.exception = 2;
            break;
        case 4:
            f.keepBytes = 3;
            break;
        }
        module.setFaults(f);
        changeAfter = 1 + random() % 5;
    });
    faults.start(2);

    Shown shown;
    QObject::connect(
        w.findChild<QPlainTextEdit*>(QStringLiteral("txtState")), &QPlainTextEdit::textChanged,
        [&] {
            shown.take(w.findChild<QPlainTextEdit*>(QStringLiteral("txtState"))->toPlainText());
        });
    QObject::connect(w.measurement(), &Measurement::readingsShown, [&] { ++shown.readings; });

    // The event loop's longest pause, from a timer that should tick every 10 ms.
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0, longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = qMax(longestGap, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
    });
    ticker.start(10);

    // The cycles take turns every 10 s.
    bool single = false;
    const auto switchCycle = [&] {
        single = !single;
        (single ? w.findChild<QPushButton*>(QStringLiteral("cmdOneM"))
                : w.findChild<QPushButton*>(QStringLiteral("CmdReadDataCircle")))
            ->click();
    };
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, switchCycle);
    switchCycle();
    turns.start(10000);

    // Warm-up: the traffic log filled past its cap of rows (with frames of
    // the sizes this run sends and receives), then a stretch of both cycles.
    const QByteArray request = readRequestFrame(1, 3, 1, 1, 2);
    const QByteArray reply = QByteArray::fromHex("0103040A0B0C0D0000");
    for (int i = 0; i < TrafficLog::kMaxRows; ++i) {
        traffic.recordRequest(request);
        traffic.recordReply(reply, ReplyNote::ok());
    }

    // Driven by timers throughout: a cycle that reads back to back runs
    // each read inside the one before, so the outermost event loop does not
    // get control back while it runs.
    long rssBefore = 0;
    TrafficCounts before;
    long servedBefore = 0;
    Shown shownBefore;
    QElapsedTimer soak, drain;
    // A late reply counts as a reply beside its request's time-out, so the
    // counts alone may say "all ended" while the last request still waits.
    const auto answered = [&] { return !w.engine()->busy(); };
    QTimer::singleShot(warmUpSeconds * 1000, [&] {
        rssBefore = statusKiB("VmRSS");
        before = traffic.counts();
        servedBefore = served + long(module.requestCount());
        shownBefore = shown;
        longestGap = 0;
        soak.start();
    });
    QTimer phases;
    QObject::connect(&phases, &QTimer::timeout, [&] {
        if (!soak.isValid()) return;
        if (!drain.isValid()) {
            if (soak.elapsed() < qint64(seconds) * 1000 &&
                (requestLimit <= 0 || traffic.counts().requests - before.requests < requestLimit))
                return;
            // Both cycles stopped; the last request is given its time-out.
            turns.stop();
            w.findChild<QPushButton*>(QStringLiteral("cmdStopOnce"))->click();
            w.findChild<QPushButton*>(QStringLiteral("cmdStopCircle"))->click();
            drain.start();
            return;
        }
        if (!answered() && drain.elapsed() < 5000) return;
        phases.stop();
        app.exit(0);
    });
    phases.start(100);
    app.exec();
    const double soakSeconds = double(soak.elapsed() - drain.elapsed()) / 1000;
    const long rssAfter = statusKiB("VmRSS");

    const TrafficCounts d = since(traffic.counts(), before);
    const long servedInSoak = served + long(module.requestCount()) - servedBefore;
    const qint64 ok = d.replies - d.crcErrors - d.exceptions;
    std::printf("soak: %.0f s after a %d s warm-up (traffic log warmed past its %d rows), "
                "single-channel and all-channel cycles taking turns every 10 s, 2 channels of "
                "2 sensors (the chart's store keeps every reading since start), chart never "
                "opened, faults from seed %u\n",
                soakSeconds, warmUpSeconds, TrafficLog::kMaxRows, seed);
    std::printf("  requests written: %lld (%.1f a second), framed by the simulator: %ld\n",
                qint64(d.requests), double(d.requests) / soakSeconds, servedInSoak);
    // Over the whole run, so that a request under way at the end of the
    // warm-up is counted with its reply.
    const TrafficCounts& all = traffic.counts();
    std::printf("  traffic log: %lld replies (%lld whole, %lld CRC errors, %lld exceptions), "
                "%lld time-outs, %lld stray; requests of the whole run without a reply or a "
                "time-out: %lld\n",
                qint64(d.replies), ok, qint64(d.crcErrors), qint64(d.exceptions),
                qint64(d.timeouts), qint64(d.stray),
                qint64(all.requests - all.replies - all.timeouts));
    std::printf("  window showed: %ld readings, %ld CRC notes, %ld exception notes, %ld cut-short "
                "notes, %ld no-answer notes\n",
                shown.readings - shownBefore.readings, shown.crc - shownBefore.crc,
                shown.exceptions - shownBefore.exceptions,
                shown.incomplete - shownBefore.incomplete, shown.noAnswer - shownBefore.noAnswer);
    std::printf("  resident memory: %ld KiB after warm-up, %ld KiB at the end: growth %ld KiB "
                "(target under 1024)\n",
                rssBefore, rssAfter, rssAfter - rssBefore);
    std::printf("  longest event-loop pause: %lld ms\n", qint64(longestGap));
    // The rows the warm-up put in are left out: each has its reply.
    const qint64 written = all.requests - TrafficLog::kMaxRows;
    const qint64 ended = all.replies + all.timeouts - TrafficLog::kMaxRows;
    benchRow("soak: requests ended as a reply or a time-out, faults at random",
             fmt("%.0f ended", double(ended)), fmt("%.0f written", double(written)),
             double(ended) / double(qMax<qint64>(1, written)), "= 1.000", ended == written);
    const long growth = rssAfter - rssBefore;
    benchRow("soak: resident memory growth after the warm-up", fmt("%.0f KiB", double(growth)),
             "1024 KiB", double(growth) / 1024, "< 1.00", growth < 1024);
    return 0;
}
