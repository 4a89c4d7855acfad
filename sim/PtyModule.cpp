#include "sim/PtyModule.h"

#include "sim/LineSpeed.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>
#if __has_include(<pty.h>)
#include <pty.h>
#else
#include <util.h> // openpty on the BSDs and macOS
#endif

namespace sim {

namespace {

// Replaces a link left behind by an earlier run, but never a file that is not a link.
void makeLink(const std::string& link, const std::string& target) {
    struct stat status;
    if (::lstat(link.c_str(), &status) == 0) {
        if (!S_ISLNK(status.st_mode))
            throw std::runtime_error(link + " exists and is not a symbolic link");
        ::unlink(link.c_str());
    }
    if (::symlink(target.c_str(), link.c_str()) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot link " + link);
}

// Removes the link only while it still points at this module's device.
void removeLink(const std::string& link, const std::string& target) {
    char buffer[256];
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (n > 0 && std::string(buffer, static_cast<std::size_t>(n)) == target) ::unlink(link.c_str());
}

} // namespace

PtyModule::PtyModule(const ModuleConfig& config) : PtyModule(config, 1) {}

PtyModule::PtyModule(const ModuleConfig& first, int modules) : ModuleServer(first, modules) {
    open();
    start();
}

PtyModule::~PtyModule() {
    stop();
    std::lock_guard lock(stateMutex_);
    if (present_ && !link_.empty()) removeLink(link_, path_);
}

void PtyModule::open() {
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throwErrno("openpty");
    UniqueFd masterFd(master);
    UniqueFd slaveFd(slave);

    // Raw: no echo back to the master, no line discipline touching MODBUS bytes. The rate is
    // what a client that sets nothing talks at.
    termios mode{};
    if (::tcgetattr(slave, &mode) != 0) throwErrno("tcgetattr");
    ::cfmakeraw(&mode);
    ::cfsetispeed(&mode, B9600);
    ::cfsetospeed(&mode, B9600);
    if (::tcsetattr(slave, TCSANOW, &mode) != 0) throwErrno("tcsetattr");

    char name[128];
    if (const int error = ::ttyname_r(slave, name, sizeof name); error != 0)
        throw std::system_error(error, std::generic_category(), "ttyname_r");

    addFdFlags(master, O_NONBLOCK);
    addFdFlags(slave, 0);
    master_.reset(masterFd.release());
    slave_.reset(slaveFd.release());
    std::lock_guard lock(stateMutex_);
    path_ = name;
    present_ = true;
}

void PtyModule::hangUp() {
    {
        std::lock_guard lock(stateMutex_);
        if (!present_) return;
        present_ = false;
        if (!link_.empty()) removeLink(link_, path_);
    }
    // The master's close hangs the slave up for every client that has it open.
    master_.reset();
    slave_.reset();
}

std::string PtyModule::devicePath() const {
    std::lock_guard lock(stateMutex_);
    return path_;
}

bool PtyModule::present() const {
    std::lock_guard lock(stateMutex_);
    return present_;
}

std::optional<int> PtyModule::lineBaud() const {
    if (slave_.get() < 0) return std::nullopt;
    return lineBaudRate(slave_.get());
}

std::optional<int> PtyModule::clientBaudRate() const {
    std::optional<int> baud;
    runOnWorker([&] { baud = lineBaud(); }); // the slave is the worker's to close and reopen
    return baud;
}

void PtyModule::setLink(const std::string& path) {
    runOnWorker([&] {
        std::lock_guard lock(stateMutex_);
        if (!path.empty() && present_) makeLink(path, path_);
        if (!link_.empty() && link_ != path && present_) removeLink(link_, path_);
        link_ = path;
    });
}

void PtyModule::vanish() {
    runOnWorker([this] {
        hangUp();
        lineReplaced();
    });
}

void PtyModule::reappear() {
    runOnWorker([this] {
        if (present()) return;
        open();
        lineReplaced();
        try {
            std::lock_guard lock(stateMutex_);
            if (!link_.empty()) makeLink(link_, path_);
        } catch (...) {
            hangUp(); // a device its clients cannot find is not back
            throw;
        }
    });
}

} // namespace sim
