/*
 * Sets the keep-alive options of one connected socket, so that a silent far end is given up within
 * seconds.
 */
#include "link/TcpPort_platform.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace tcpport {

void shortenKeepAlive(qintptr socket) {
    const int fd = int(socket);
    // An idle line is given up after about 5 + 3 × 2 = 11 seconds.
    const int idleS = 5, intervalS = 2, probes = 3;
    const unsigned unackedMs = 10'000;
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idleS, sizeof idleS);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &intervalS, sizeof intervalS);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &unackedMs, sizeof unackedMs);
}

} // namespace tcpport
