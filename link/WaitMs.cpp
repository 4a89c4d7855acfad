#include "link/WaitMs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

QElapsedTimer& sinceStart() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

std::uint32_t tickOffset = 0;

} // namespace

std::uint32_t tickCount() {
    return static_cast<std::uint32_t>(sinceStart().elapsed()) + tickOffset;
}

void setTickOffsetForTest(std::uint32_t offset) {
    tickOffset = offset;
}

void WaitMs(std::int32_t durationMs) {
    const std::uint32_t start = tickCount();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (true) {
        const std::uint32_t now = tickCount();
        if (waitIsOver(start, now, durationMs)) return;
        const std::uint32_t left = static_cast<std::uint32_t>(durationMs) - (now - start);
        // Sleep in a local event loop until the deadline: events (replies,
        // clicks, ticks) are handled as they come, and the processor rests.
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(static_cast<int>(left));
        // A non-zero result means the application is quitting: stop waiting.
        if (loop.exec() != 0) return;
    }
}
