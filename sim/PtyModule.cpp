#include "sim/PtyModule.h"

#include "sim/LineSpeed.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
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

constexpr std::size_t kMaxRequests = 10000;
constexpr std::size_t kMaxReceived = 1 << 20;

[[noreturn]] void throwErrno(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

void addFlags(int fd, int statusFlags) {
    if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) throwErrno("fcntl");
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | statusFlags) != 0) throwErrno("fcntl");
}

// Keeps the newest half once a log is full, so a long run does not grow without bound.
template <class Log> void trim(Log& log, std::size_t limit) {
    if (log.size() > limit) log.erase(log.begin(), log.begin() + static_cast<long>(limit / 2));
}

} // namespace

PtyModule::Fd::~Fd() {
    reset(-1);
}

void PtyModule::Fd::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

PtyModule::PtyModule(const ModuleConfig& config) : model_(config) {
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throwErrno("openpty");
    master_.reset(master);
    slave_.reset(slave);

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
    path_ = name;

    addFlags(master, O_NONBLOCK);
    addFlags(slave, 0);

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throwErrno("pipe");
    wakeRead_.reset(pipeFds[0]);
    wakeWrite_.reset(pipeFds[1]);
    addFlags(pipeFds[0], O_NONBLOCK);
    addFlags(pipeFds[1], O_NONBLOCK);

    lastRequest_ = lastReceived_ = Clock::now();
    worker_ = std::thread(&PtyModule::run, this);
}

PtyModule::~PtyModule() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    worker_.join();
}

void PtyModule::setAnswerDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    delay_ = delay;
}

void PtyModule::setPacing(bool on) {
    std::lock_guard lock(mutex_);
    pacing_ = on;
}

void PtyModule::setBaudRate(int baud) {
    if (baud <= 0) throw std::invalid_argument("baud rate must be positive");
    std::lock_guard lock(mutex_);
    baud_ = baud;
}

void PtyModule::setBaudCheck(bool on) {
    std::lock_guard lock(mutex_);
    baudCheck_ = on;
}

std::optional<int> PtyModule::clientBaudRate() const {
    return lineBaudRate(slave_.get());
}

void PtyModule::setFaults(Faults faults) {
    std::lock_guard lock(mutex_);
    model_.setCorruptWrites(faults.corruptWrite);
    faults_ = std::move(faults);
}

void PtyModule::setTrace(Trace trace) {
    std::lock_guard lock(mutex_);
    trace_ = std::move(trace);
}

void PtyModule::setRateTrace(RateTrace trace) {
    std::lock_guard lock(mutex_);
    rateTrace_ = std::move(trace);
}

void PtyModule::inject(Bytes bytes) {
    {
        std::lock_guard lock(mutex_);
        injected_.push_back(std::move(bytes));
    }
    wake();
}

std::vector<Bytes> PtyModule::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t PtyModule::requestCount() const {
    std::lock_guard lock(mutex_);
    return requestCount_;
}

Bytes PtyModule::receivedBytes() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void PtyModule::clearLog() {
    std::lock_guard lock(mutex_);
    requests_.clear();
    requestCount_ = 0;
    received_.clear();
}

void PtyModule::wake() {
    const std::uint8_t byte = 1;
    // A full pipe already holds a wake-up, so a failed write loses nothing.
    [[maybe_unused]] const auto written = ::write(wakeWrite_.get(), &byte, 1);
}

int PtyModule::pollTimeout(Clock::time_point now) const {
    std::optional<Clock::time_point> wakeAt;
    if (!queue_.empty() && queue_.front().due > now) wakeAt = queue_.front().due;
    if (framer_.pending() > 0) {
        const auto expiry = lastReceived_ + kPartialRequestExpiry;
        wakeAt = wakeAt ? std::min(*wakeAt, expiry) : expiry;
    }
    if (!wakeAt) return -1;
    return static_cast<int>(std::max<std::int64_t>(
        0, std::chrono::ceil<std::chrono::milliseconds>(*wakeAt - now).count()));
}

void PtyModule::run() {
    for (;;) {
        const auto now = Clock::now();
        short events = POLLIN;
        if (!queue_.empty() && queue_.front().due <= now)
            events |= POLLOUT; // due but the pty was full: wait for room
        pollfd fds[] = {{master_.get(), events, 0}, {wakeRead_.get(), POLLIN, 0}};
        if (::poll(fds, 2, pollTimeout(now)) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        const auto woke = Clock::now();
        if (fds[1].revents & POLLIN) {
            std::uint8_t drain[64];
            while (::read(wakeRead_.get(), drain, sizeof drain) > 0) {
            }
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            for (Bytes& bytes : injected_) queue_.push_back({std::move(bytes), 0, woke});
            injected_.clear();
        }
        if (fds[0].revents & POLLIN)
            receive(woke);
        else if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return; // cannot happen while the slave is held open
        if (framer_.pending() > 0 && woke - lastReceived_ >= kPartialRequestExpiry) {
            framer_.dropPartial();
            lastReceived_ = woke; // what is left gets a period of its own
            frameAndServe(woke);
        }
        transmit(woke);
    }
}

void PtyModule::receive(Clock::time_point now) {
    std::uint8_t buffer[512];
    ssize_t n;
    while ((n = ::read(master_.get(), buffer, sizeof buffer)) > 0) {
        const std::span bytes(buffer, static_cast<std::size_t>(n));
        // The client sets its rate before it writes, so its settings now are those the bytes
        // went out with; taken before the bytes show in the log, so that a client that sees them
        // there can change its rate without changing what became of them.
        const std::optional<int> clientBaud = lineBaudRate(slave_.get());
        bool check;
        int baud;
        RateTrace rateTrace;
        {
            std::lock_guard lock(mutex_);
            received_.insert(received_.end(), bytes.begin(), bytes.end());
            trim(received_, kMaxReceived);
            check = baudCheck_;
            baud = baud_;
            rateTrace = rateTrace_;
        }
        // A rate the system does not tell is given the benefit of the doubt.
        if (check && clientBaud && *clientBaud != baud) {
            framer_.clear(); // a character at another rate breaks the request it falls into
            if (rateTrace) rateTrace(Bytes(bytes.begin(), bytes.end()), *clientBaud);
            continue;
        }
        framer_.append(bytes);
        lastReceived_ = now;
    }
    frameAndServe(now);
}

void PtyModule::frameAndServe(Clock::time_point now) {
    while (const auto request = framer_.next()) serve(*request, now);
}

void PtyModule::serve(const Bytes& request, Clock::time_point now) {
    Bytes reply;
    Trace trace;
    Clock::time_point due;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        trim(requests_, kMaxRequests);
        ++requestCount_;
        model_.advanceTime(std::chrono::duration<double>(now - lastRequest_).count());
        lastRequest_ = now;
        reply = applyFaults(model_.handle(request), request);
        trace = trace_;
        due = now + delay_;
    }
    if (trace) trace(request, reply);
    if (!reply.empty()) queue_.push_back({std::move(reply), 0, due});
}

Bytes PtyModule::applyFaults(Bytes reply, const Bytes& request) const {
    if (reply.empty() || faults_.silent) return {};
    if (faults_.exception) reply = exceptionReply(reply[0], request[1], *faults_.exception);
    if (faults_.corruptCrc) reply.back() ^= 0xFF;
    if (faults_.keepBytes && *faults_.keepBytes < reply.size()) reply.resize(*faults_.keepBytes);
    reply.insert(reply.begin(), faults_.strayBefore.begin(), faults_.strayBefore.end());
    return reply;
}

void PtyModule::transmit(Clock::time_point now) {
    bool pacing;
    std::chrono::nanoseconds byteTime;
    {
        std::lock_guard lock(mutex_);
        pacing = pacing_;
        byteTime = std::chrono::nanoseconds(std::chrono::seconds(10)) / baud_;
    }
    while (!queue_.empty() && queue_.front().due <= now) {
        Outgoing& out = queue_.front();
        std::size_t n = out.bytes.size() - out.sent;
        if (pacing) // every byte whose time has come, so a late wake-up catches up
            n = std::min(n, static_cast<std::size_t>((now - out.due) / byteTime) + 1);
        const ssize_t written = ::write(master_.get(), out.bytes.data() + out.sent, n);
        if (written <= 0) return; // full: poll() waits for room
        out.sent += static_cast<std::size_t>(written);
        if (pacing) out.due += byteTime * written;
        if (out.sent < out.bytes.size()) continue;
        const auto lineFree = out.due;
        queue_.erase(queue_.begin());
        if (pacing && !queue_.empty()) queue_.front().due = std::max(queue_.front().due, lineFree);
    }
}

} // namespace sim
