// Real time passing on a real line, for checks that something does not
// happen (bytes below a threshold, a cycle that must not tick).
#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

inline void waitMs(int ms) {
    const QDeadlineTimer deadline(ms > 0 ? ms : 0, Qt::PreciseTimer);
    do {
        QEventLoop loop;
        QTimer::singleShot(int(qMax<qint64>(0, deadline.remainingTime())), Qt::PreciseTimer, &loop,
                           &QEventLoop::quit);
        loop.exec();
    } while (!deadline.hasExpired());
}
