#include "ctl/Console.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace ctl {

namespace {

int signalPipe[2] = {-1, -1};

// Only the byte is written here; the event loop does the rest.
void onSignalCaught(int signal) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

bool installSignalPipe() {
    if (signalPipe[0] >= 0) return true;
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction action {};
    action.sa_handler = onSignalCaught;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : {SIGINT, SIGTERM}) ::sigaction(s, &action, nullptr);
    return true;
}

} // namespace

void prepareConsole() {}

bool stderrIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

StopRequests::StopRequests(QObject* parent) : QObject(parent) {
    if (!installSignalPipe()) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &StopRequests::deliver);
}

StopRequests::~StopRequests() = default;

void StopRequests::deliver() {
    unsigned char byte = 0;
    while (::read(signalPipe[0], &byte, 1) == 1) emit requested(byte);
}

} // namespace ctl
