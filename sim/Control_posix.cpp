#include "sim/Control.h"

#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <poll.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace sim::control {

namespace {

int signalPipe[2] = {-1, -1};
pid_t parent = 0;

void onSignal(int signal) {
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

bool install() {
    // End with the parent, so a test or script that dies leaves no simulator behind.
    parent = ::getppid();
#ifdef __linux__
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
    if (::pipe(signalPipe) != 0) {
        std::perror("kt9100-sim: pipe");
        return false;
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2}) ::sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

bool parentGone() {
    // Also where prctl is missing, or the parent went before it took hold.
    return ::getppid() != parent;
}

Event next(int timeoutMs) {
    pollfd signalled{signalPipe[0], POLLIN, 0};
    if (::poll(&signalled, 1, timeoutMs) <= 0) return Event::None;
    unsigned char signal = 0;
    if (::read(signalPipe[0], &signal, 1) != 1) return Event::None;
    switch (signal) {
    case SIGUSR1:
        return Event::Vanish;
    case SIGUSR2:
        return Event::Reappear;
    case SIGINT:
    case SIGTERM:
        return Event::Stop;
    default:
        return Event::None;
    }
}

} // namespace sim::control
