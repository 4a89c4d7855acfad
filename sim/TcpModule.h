// The modules behind a TCP port on the loopback interface, as behind a serial device server in
// raw mode: RTU frames on the connection, served as on the pseudo-terminal.
#pragma once

#include "sim/ModuleServer.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace sim {

class TcpModule : public ModuleServer {
  public:
    // Listens on 127.0.0.1 at port (0: any free port) and serves one client at a time: one who
    // connects while another is served waits in the listen queue, unanswered, until that one has
    // gone. Throws std::system_error on failure, std::invalid_argument for a bad configuration.
    explicit TcpModule(const ModuleConfig& first = {}, int modules = 1, std::uint16_t port = 0);
    ~TcpModule() override;

    std::uint16_t port() const { return port_; }
    bool hasClient() const { return connected_; }
    std::size_t clientsAccepted() const { return accepted_; }

    // Closes the connection, whatever is under way, as a device server that restarts does; the
    // next client is accepted as usual.
    void dropClient();

  private:
    int lineFd() const override { return client_.get(); }
    int listenFd() const override { return listener_.get(); }
    void acceptClient() override;
    void closeLine() override;
    ssize_t writeLine(const std::uint8_t* data, std::size_t size) override;

    UniqueFd listener_;
    UniqueFd client_;
    std::uint16_t port_ = 0;
    std::atomic<bool> connected_{false};
    std::atomic<std::size_t> accepted_{0};
};

} // namespace sim
