#include "sim/TcpModule.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace sim {

TcpModule::TcpModule(const ModuleConfig& first, int modules, std::uint16_t port)
    : ModuleServer(first, modules) {
    listener_.reset(::socket(AF_INET, SOCK_STREAM, 0));
    if (listener_.get() < 0) throwErrno("socket");
    addFdFlags(listener_.get(), O_NONBLOCK);
    const int on = 1;
    // A test that starts again at once finds its port free of the last run's TIME_WAIT.
    ::setsockopt(listener_.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::bind(listener_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throwErrno("bind");
    if (::listen(listener_.get(), 4) != 0) throwErrno("listen");
    socklen_t length = sizeof address;
    if (::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throwErrno("getsockname");
    port_ = ntohs(address.sin_port);
    start();
}

TcpModule::~TcpModule() {
    stop();
}

void TcpModule::acceptClient() {
    const int fd = ::accept(listener_.get(), nullptr, nullptr);
    if (fd < 0) return; // gone again before it was taken: keep listening
    UniqueFd client(fd);
    try {
        addFdFlags(fd, O_NONBLOCK);
    } catch (const std::system_error&) {
        return;
    }
    // Each reply, and each piece of one split by a byte gap, leaves when it is written.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    client_.reset(client.release());
    connected_ = true;
    ++accepted_;
}

void TcpModule::closeLine() {
    client_.reset();
    connected_ = false;
}

ssize_t TcpModule::writeLine(const std::uint8_t* data, std::size_t size) {
    // A client gone mid-reply is seen on the next read, not as SIGPIPE.
    return ::send(client_.get(), data, size, MSG_NOSIGNAL);
}

void TcpModule::dropClient() {
    runOnWorker([this] {
        if (client_.get() < 0) return;
        closeLine();
        lineReplaced();
    });
}

} // namespace sim
