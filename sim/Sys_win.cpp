/*
 * Offers the same calls on Winsock sockets, so errors have to be carried over from
 * WSAGetLastError() into errno. Descriptors are socket handles held as int and widened again by
 * handle() for each call. Winsock is started in listenLoopback(), which must therefore run before
 * any other socket is made; wakePair() opens its own listener first and so meets this by itself.
 */
#include "sim/Sys.h"

#include "sim/ModuleServer.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cerrno>
#include <system_error>

// Socket handles are small numbers, as file descriptors are: they are kept as int.
namespace sim::sys {

namespace {

struct Winsock {
    Winsock() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~Winsock() { WSACleanup(); }
};

void startWinsock() {
    // The first call starts Winsock, even if threads race to it; later calls do nothing, and
    // WSACleanup() runs at process exit.
    static const Winsock winsock;
}

// Widening through a signed type turns -1 into INVALID_SOCKET, so an empty descriptor fails in
// Winsock instead of naming a socket.
SOCKET handle(int fd) {
    return static_cast<SOCKET>(static_cast<std::intptr_t>(fd));
}

// errno as POSIX would set it, from the last Winsock error.
void setErrno() {
    switch (WSAGetLastError()) {
    case WSAEWOULDBLOCK:
        errno = EAGAIN;
        break;
    case WSAEINTR:
        errno = EINTR;
        break;
    case WSAEADDRINUSE:
        errno = EADDRINUSE;
        break;
    case WSAECONNRESET:
        errno = ECONNRESET;
        break;
    default:
        errno = EIO;
    }
}

[[noreturn]] void fail(const char* what) {
    // Before the throw, as unwinding closes sockets and can change the last Winsock error.
    setErrno();
    throwErrno(what);
}

void setNonBlocking(SOCKET s) {
    u_long on = 1;
    if (ioctlsocket(s, FIONBIO, &on) != 0) fail("ioctlsocket");
}

} // namespace

int poll(PollEntry* entries, std::size_t count, std::optional<std::chrono::nanoseconds> timeout) {
    // Windows waits in whole milliseconds.
    const int timeoutMs =
        timeout ? static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*timeout).count())
                : -1;
    // WSAPoll() is given only the entries that name a socket.
    WSAPOLLFD fds[8];
    // Skipped entries leave gaps, so index leads each result back: descriptors 5, -1, 9 fill
    // fds[0] and fds[1], with index 0 and 2.
    std::size_t index[8];
    ULONG used = 0;
    for (std::size_t i = 0; i < count && i < 8; ++i) {
        // Cleared before the skip and the early returns, so that an entry without a result reads
        // as no event.
        entries[i].revents = 0;
        if (entries[i].fd < 0) continue;
        fds[used] = {handle(entries[i].fd),
                     static_cast<short>(((entries[i].events & In) ? POLLRDNORM : 0) |
                                        ((entries[i].events & Out) ? POLLWRNORM : 0)),
                     0};
        index[used++] = i;
    }
    // WSAPoll() refuses an empty set, so Sleep() keeps the timeout instead; without a timeout it
    // never returns, as there is no socket to end the wait.
    if (used == 0) {
        Sleep(timeoutMs < 0 ? INFINITE : DWORD(timeoutMs));
        return 0;
    }
    const int n = WSAPoll(fds, used, timeoutMs);
    if (n < 0) {
        setErrno();
        return n;
    }
    for (ULONG u = 0; u < used; ++u) {
        const short r = fds[u].revents;
        entries[index[u]].revents = static_cast<short>(
            ((r & (POLLRDNORM | POLLIN)) ? In : 0) | ((r & POLLWRNORM) ? Out : 0) |
            ((r & (POLLERR | POLLHUP | POLLNVAL)) ? Gone : 0));
    }
    return n;
}

ssize_t read(int fd, void* data, std::size_t size) {
    const int n = ::recv(handle(fd), static_cast<char*>(data), int(size), 0);
    if (n == SOCKET_ERROR) setErrno();
    return n;
}

ssize_t write(int fd, const void* data, std::size_t size) {
    return send(fd, data, size);
}

ssize_t send(int fd, const void* data, std::size_t size) {
    const int n = ::send(handle(fd), static_cast<const char*>(data), int(size), 0);
    if (n == SOCKET_ERROR) setErrno();
    return n;
}

void close(int fd) {
    ::closesocket(handle(fd));
}

void wakePair(int fds[2]) {
    // Windows has no pipe that WSAPoll() watches: a connected pair of loopback sockets.
    std::uint16_t port = 0;
    UniqueFd listener(listenLoopback(0, &port));
    UniqueFd writer(int(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)));
    if (writer.get() < 0) fail("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // Completes without an accept() running, because the listener's backlog takes the connection;
    // one thread can thus make both ends.
    if (::connect(handle(writer.get()), reinterpret_cast<const sockaddr*>(&address),
                  sizeof address) != 0)
        fail("connect");
    // The listener comes non-blocking; accept() could then fail if the connection were not queued
    // yet, so here it waits.
    u_long blocking = 0;
    ioctlsocket(handle(listener.get()), FIONBIO, &blocking);
    const SOCKET reader = ::accept(handle(listener.get()), nullptr, nullptr);
    if (reader == INVALID_SOCKET) fail("accept");
    setNonBlocking(reader);
    // Only now: connect() on a non-blocking socket would fail with WSAEWOULDBLOCK before the link
    // stands.
    setNonBlocking(handle(writer.get()));
    fds[0] = int(static_cast<std::intptr_t>(reader));
    fds[1] = writer.release();
}

int listenLoopback(std::uint16_t port, std::uint16_t* bound) {
    startWinsock();
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) fail("socket");
    UniqueFd listener(int(static_cast<std::intptr_t>(s)));
    // Windows lets a second listener take a port in use with SO_REUSEADDR: exclusive instead.
    const BOOL on = TRUE;
    ::setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
    setNonBlocking(s);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) fail("bind");
    if (::listen(s, 4) != 0) fail("listen");
    int length = sizeof address;
    if (::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) fail("getsockname");
    *bound = ntohs(address.sin_port);
    return listener.release();
}

int accept(int listener) {
    const SOCKET s = ::accept(handle(listener), nullptr, nullptr);
    if (s == INVALID_SOCKET) return -1; // gone again before it was taken: keep listening
    UniqueFd client(int(static_cast<std::intptr_t>(s)));
    u_long on = 1;
    // A client that cannot be made non-blocking could stall the worker, so it is closed and
    // reported as none.
    if (ioctlsocket(s, FIONBIO, &on) != 0) return -1;
    const BOOL noDelay = TRUE;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
                 sizeof noDelay);
    return client.release();
}

} // namespace sim::sys
