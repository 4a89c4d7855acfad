/*
 * Arms a one-shot timerfd, whose expiry the event loop sees as a readable descriptor and passes on
 * to the owner's fired().
 */
#include "link/FineTimer.h"

#include "link/Clock.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

FineTimer::FineTimer(ClockTimer& owner) {
    m_fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd < 0) return;
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, &owner, [this, &owner] {
        quint64 expirations = 0;
        // Reading resets the expiry count; left unread, the descriptor would stay readable and
        // activate the notifier again and again.
        [[maybe_unused]] const auto n = ::read(m_fd, &expirations, sizeof expirations);
        // Cleared before fired(), whose handlers may start this timer anew: cleared afterwards,
        // stop() would skip that new start.
        m_armed = false;
        owner.fired();
    });
}

FineTimer::~FineTimer() {
    m_notifier.reset();
    if (m_fd >= 0) ::close(m_fd);
}

void FineTimer::start(qint64 us) {
    us = qMax<qint64>(us, 1); // zero would disarm it
    itimerspec when{};
    // 1800 us becomes 0 s and 1,800,000 ns; the interval stays zero, so it expires once.
    when.it_value.tv_sec = time_t(us / 1'000'000);
    when.it_value.tv_nsec = long(us % 1'000'000) * 1000;
    m_armed = ::timerfd_settime(m_fd, 0, &when, nullptr) == 0;
}

void FineTimer::stop() {
    if (!m_armed) return;
    const itimerspec never{};
    ::timerfd_settime(m_fd, 0, &never, nullptr);
    m_armed = false;
}
