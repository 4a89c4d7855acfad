// Servers on 127.0.0.1 that do not serve, for the ways a connection fails.
#pragma once

#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TcpServers {

// Binds `fd` to 127.0.0.1 at a free port; that port, 0 on failure.
inline quint16 bindLoopback(int fd) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return 0;
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

// A port that is held but not listened on: a connection is refused, and
// no other program takes the port meanwhile.
struct ClosedPort {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    quint16 port = bindLoopback(fd);
    ClosedPort() = default;
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    ~ClosedPort() { ::close(fd); }
};

// A host that does not answer: a listening socket that never accepts, its
// one place in the queue taken by a connection of its own. Linux drops
// the handshake of every further client, which then waits as for a host
// that is down; nothing leaves this machine.
struct SilentServer {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int filler = ::socket(AF_INET, SOCK_STREAM, 0);
    quint16 port = 0;
    SilentServer() {
        port = bindLoopback(fd);
        if (port == 0 || ::listen(fd, 0) != 0) port = 0;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        if (::connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            port = 0;
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    ~SilentServer() {
        ::close(filler);
        ::close(fd);
    }
};

} // namespace TcpServers
