/*
 * Turns the portable calls into their POSIX counterparts, with plain ints as descriptors. Setup
 * calls throw std::system_error, while poll(), read(), write() and send() return -1 and leave
 * errno for the caller to read. A new listener or client stays in a UniqueFd until its setup is
 * done; release() then hands ownership to the caller, who must close it.
 */
#include "sim/Sys.h"

#include "sim/ModuleServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <time.h>
#include <unistd.h>

namespace sim {

// The old status flags are read first and kept, since F_SETFL replaces the whole set; with
// statusFlags 0 only close-on-exec changes.
void addFdFlags(int fd, int statusFlags) {
    if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) throwErrno("fcntl");
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | statusFlags) != 0) throwErrno("fcntl");
}

namespace sys {

int poll(PollEntry* entries, std::size_t count, std::optional<std::chrono::nanoseconds> timeout) {
    pollfd fds[8];
    if (count > 8) count = 8;
    for (std::size_t i = 0; i < count; ++i)
        fds[i] = {entries[i].fd,
                  static_cast<short>(((entries[i].events & In) ? POLLIN : 0) |
                                     ((entries[i].events & Out) ? POLLOUT : 0)),
                  0};
#ifdef __linux__
    timespec wait{};
    if (timeout) {
        const auto ns = timeout->count();
        // tv_nsec must stay below one second: 1'500'000'000 ns becomes 1 s and 500'000'000 ns.
        wait = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    }
    const int n = ::ppoll(fds, count, timeout ? &wait : nullptr, nullptr);
#else
    // Rounded up: 0.3 ms cut to 0 would return at once and make the caller spin until its
    // deadline.
    const int n = ::poll(
        fds, count,
        timeout ? static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*timeout).count())
                : -1);
#endif
    for (std::size_t i = 0; i < count; ++i) {
        // A timeout or an error clears revents in each polled entry, so nothing from an earlier
        // call is mistaken for news.
        const short r = n > 0 ? fds[i].revents : 0;
        entries[i].revents =
            static_cast<short>(((r & POLLIN) ? In : 0) | ((r & POLLOUT) ? Out : 0) |
                               ((r & (POLLERR | POLLHUP | POLLNVAL)) ? Gone : 0));
    }
    return n;
}

ssize_t read(int fd, void* data, std::size_t size) {
    return ::read(fd, data, size);
}

ssize_t write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}

void close(int fd) {
    ::close(fd);
}

// A full pipe fails the write with EAGAIN instead of blocking the sender; the bytes already there
// keep fds[0] readable, so no wake-up is lost.
void wakePair(int fds[2]) {
    if (::pipe(fds) != 0) throwErrno("pipe");
    addFdFlags(fds[0], O_NONBLOCK);
    addFdFlags(fds[1], O_NONBLOCK);
}

int listenLoopback(std::uint16_t port, std::uint16_t* bound) {
    UniqueFd listener(::socket(AF_INET, SOCK_STREAM, 0));
    if (listener.get() < 0) throwErrno("socket");
    addFdFlags(listener.get(), O_NONBLOCK);
    const int on = 1;
    // A test that starts again at once finds its port free of the last run's TIME_WAIT.
    ::setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throwErrno("bind");
    if (::listen(listener.get(), 4) != 0) throwErrno("listen");
    // With port 0 the system picks the port in bind(), so it has to be asked for afterwards.
    socklen_t length = sizeof address;
    if (::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throwErrno("getsockname");
    *bound = ntohs(address.sin_port);
    return listener.release();
}

int accept(int listener) {
    const int fd = ::accept(listener, nullptr, nullptr);
    if (fd < 0) return -1; // gone again before it was taken: keep listening
    UniqueFd client(fd);
    try {
        addFdFlags(fd, O_NONBLOCK);
    } catch (const std::system_error&) {
        return -1;
    }
    // Each reply, and each piece of one split by a byte gap, leaves when it is written.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return client.release();
}

ssize_t send(int fd, const void* data, std::size_t size) {
    return ::send(fd, data, size, MSG_NOSIGNAL);
}

} // namespace sys
} // namespace sim
