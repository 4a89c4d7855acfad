// kt9100ctl watch --interval as a line sees it: this process is the module
// on a pseudo-terminal, answers each read at once, and times each request's
// arrival on its own monotonic clock. Pass k is due k intervals after the
// first: the figure is how far the latest start was from its due time, and
// the drift over the whole run. BENCH_WATCH_INTERVAL (default 250 ms) and
// BENCH_WATCH_CYCLES (default 41) set the run; BENCH_WATCH_CTL names another
// kt9100ctl to measure, an earlier build's.
#include "BenchSupport.h"

#include "core/Crc16.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One sensor at 25.00 degrees from module 1: 01 03 02 09 C4 and its CRC.
QByteArray readingReply() {
    QByteArray reply = QByteArray::fromHex("01030209C40000");
    appendCrc(reply, 4);
    return reply;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int intervalMs = benchSetting("BENCH_WATCH_INTERVAL", 250);
    const int cycles = benchSetting("BENCH_WATCH_CYCLES", 41);

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    termios raw{};
    tcgetattr(master, &raw);
    cfmakeraw(&raw);
    tcsetattr(master, TCSANOW, &raw);
    const QString device = QString::fromLatin1(ptsname(master));

    QTemporaryDir home;
    QProcess ctl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    ctl.setProcessEnvironment(env);
    ctl.setStandardOutputFile(QProcess::nullDevice());
    const QString program = qEnvironmentVariable("BENCH_WATCH_CTL", QStringLiteral(KT9100_CTL));
    ctl.start(program, {"-p", device, "-b", "9600", "-a", "1", "--timeout", "1000", "--no-echo",
                        "watch", "--interval", QString::number(intervalMs), "--cycles",
                        QString::number(cycles), "--channels", "1", "-n", "1"});
    if (!ctl.waitForStarted()) {
        std::fprintf(stderr, "kt9100ctl did not start\n");
        return 1;
    }

    const QByteArray reply = readingReply();
    std::vector<double> arrivals;
    QByteArray heard;
    const double deadline = nowMs() + double(intervalMs) * cycles + 10000;
    while (int(arrivals.size()) < cycles && nowMs() < deadline) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char buffer[64];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) continue;
        const double at = nowMs();
        heard.append(buffer, int(n));
        // A request is eight bytes, and on a pseudo-terminal they come at once.
        while (heard.size() >= 8) {
            arrivals.push_back(at);
            heard.remove(0, 8);
            [[maybe_unused]] const ssize_t w = ::write(master, reply.constData(), reply.size());
        }
    }
    ctl.waitForFinished(10000);
    ::close(master);
    if (int(arrivals.size()) < cycles) {
        std::fprintf(stderr, "only %zu of %d passes came\n", arrivals.size(), cycles);
        return 1;
    }

    std::vector<double> late;
    double worst = 0;
    for (int k = 1; k < cycles; ++k) {
        const double off = arrivals[std::size_t(k)] - (arrivals[0] + double(k) * intervalMs);
        late.push_back(off);
        worst = std::max(worst, std::abs(off));
    }
    const double drift = late.back();
    std::printf("watch --interval %d, %d passes: starts off their due times by %.2f ms at most, "
                "%.2f ms in the median; the last %.2f ms after its due time\n",
                intervalMs, cycles, worst, median(late), drift);
    benchRow(fmt("watch --interval %.0f: latest start off its due time", intervalMs),
             fmt("%.2f ms", worst), "-", std::nullopt, "<= 1 ms", worst <= 1.0);
    benchRow(fmt("watch --interval %.0f: drift over the run", intervalMs), fmt("%.2f ms", drift),
             "-", std::nullopt, "<= 1 ms", std::abs(drift) <= 1.0);
    return 0;
}
