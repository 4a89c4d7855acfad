#include "link/WaitMs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

void WaitMs(std::int32_t durationMs) {
    const QDeadlineTimer deadline(durationMs > 0 ? durationMs : 0, Qt::PreciseTimer);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (!deadline.hasExpired()) {
        // Sleep in a local event loop until the deadline: events (replies,
        // clicks, ticks) are handled as they come, and the processor rests.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Whole milliseconds, rounded up, so the wait never falls short.
        timer.start(int((deadline.remainingTimeNSecs() + 999'999) / 1'000'000));
        // A non-zero result means the application is quitting: stop waiting.
        if (loop.exec() != 0) return;
    }
}
