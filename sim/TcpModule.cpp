#include "sim/TcpModule.h"

#include "sim/Sys.h"

namespace sim {

TcpModule::TcpModule(const ModuleConfig& first, int modules, std::uint16_t port)
    : ModuleServer(first, modules) {
    listener_.reset(sys::listenLoopback(port, &port_));
    start();
}

TcpModule::~TcpModule() {
    stop();
}

void TcpModule::acceptClient() {
    const int fd = sys::accept(listener_.get());
    if (fd < 0) return; // gone again before it was taken: keep listening
    client_.reset(fd);
    connected_ = true;
    ++accepted_;
}

void TcpModule::closeLine() {
    client_.reset();
    connected_ = false;
}

ssize_t TcpModule::writeLine(const std::uint8_t* data, std::size_t size) {
    // A client gone mid-reply is seen on the next read, not as SIGPIPE.
    return sys::send(client_.get(), data, size);
}

void TcpModule::dropClient() {
    runOnWorker([this] {
        if (client_.get() < 0) return;
        closeLine();
        lineReplaced();
    });
}

} // namespace sim
