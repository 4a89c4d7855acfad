// The modules on a pseudo-terminal, served by a worker thread, with the timing and the faults
// that tests of the tool need, and a device that can vanish and come back as a USB adapter does.
#pragma once

#include "sim/ModuleServer.h"

#include <mutex>
#include <optional>
#include <string>

namespace sim {

class PtyModule : public ModuleServer {
  public:
    // Opens the pseudo-terminal, its line set raw at 9600 baud for clients that set nothing, and
    // starts serving one module, or `modules` at consecutive addresses (ModuleBus); throws
    // std::system_error on failure, std::invalid_argument for a bad configuration.
    explicit PtyModule(const ModuleConfig& config = {});
    PtyModule(const ModuleConfig& first, int modules);
    ~PtyModule() override;

    // The slave device a client opens, e.g. /dev/pts/7; after reappear() the new one.
    std::string devicePath() const;

    using ModuleServer::setBaudCheck;
    using ModuleServer::setRateTrace;
    // The rate the client has set on its end of the line; empty when the system does not tell
    // or the device has vanished.
    std::optional<int> clientBaudRate() const;

    // Makes path a symbolic link to the device, kept pointing at it through vanish() and
    // reappear() and removed with the module. Replaces a link left by an earlier run, never a
    // file that is not a link; throws std::runtime_error then, std::system_error on failure.
    void setLink(const std::string& path);

    // Hangs the line up as a pulled USB adapter does: the client's reads end and its polls
    // report a hang-up, the device and the link are gone. What was on its way is lost.
    void vanish();
    // A fresh pseudo-terminal, the link pointed at it, served as before with the same module
    // state. Nothing happens while the device is there.
    void reappear();
    bool present() const;

  private:
    void open();
    void hangUp();
    int lineFd() const override { return master_.get(); }
    void closeLine() override { hangUp(); }
    std::optional<int> lineBaud() const override;

    UniqueFd master_;
    UniqueFd slave_; // held open so the pty never hangs up when a client closes it
    mutable std::mutex stateMutex_;
    std::string path_;
    std::string link_;
    bool present_ = false;
};

} // namespace sim
