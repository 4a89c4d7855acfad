#include "sim/ModuleServer.h"

#include "sim/LineTiming.h"
#include "sim/Sys.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace sim {

namespace {

constexpr std::size_t kMaxRequests = 10000;
constexpr std::size_t kMaxReceived = 1 << 20;

// Keeps the newest half once a log is full, so a long run does not grow without bound.
template <class Log> void trim(Log& log, std::size_t limit) {
    if (log.size() > limit) log.erase(log.begin(), log.begin() + static_cast<long>(limit / 2));
}

} // namespace

void throwErrno(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

void UniqueFd::reset(int fd) {
    if (fd_ >= 0) sys::close(fd_);
    fd_ = fd;
}

ModuleServer::ModuleServer(const ModuleConfig& first, int modules) : bus_(first, modules) {
    int pipeFds[2];
    sys::wakePair(pipeFds);
    wakeRead_.reset(pipeFds[0]);
    wakeWrite_.reset(pipeFds[1]);
}

ModuleServer::~ModuleServer() {
    // Shells stop the worker in their own destructors, while their lines still exist; this only
    // makes sure no thread outlives the object.
    stop();
}

void ModuleServer::start() {
    lastRequest_ = lastReceived_ = heardUntil_ = Clock::now();
    worker_ = std::thread(&ModuleServer::run, this);
}

void ModuleServer::stop() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    worker_.join();
}

void ModuleServer::runOnWorker(const std::function<void()>& task) const {
    if (!worker_.joinable() || std::this_thread::get_id() == worker_.get_id()) {
        task();
        return;
    }
    std::packaged_task<void()> command(task);
    auto done = command.get_future();
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(std::move(command));
    }
    wake();
    done.get();
}

void ModuleServer::runCommands() {
    std::vector<std::packaged_task<void()>> commands;
    {
        std::lock_guard lock(mutex_);
        commands.swap(commands_);
    }
    for (auto& command : commands) command();
}

void ModuleServer::lineReplaced() {
    framer_.clear();
    queue_.clear();
    lastReceived_ = heardUntil_ = Clock::now();
    ++lineGeneration_;
}

void ModuleServer::lineLost() {
    closeLine();
    lineReplaced();
}

ssize_t ModuleServer::writeLine(const std::uint8_t* data, std::size_t size) {
    return sys::write(lineFd(), data, size);
}

void ModuleServer::setAnswerDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    delay_ = delay;
}

void ModuleServer::setPacing(bool on) {
    std::lock_guard lock(mutex_);
    pacing_ = on;
}

void ModuleServer::setLineTiming(bool on) {
    std::lock_guard lock(mutex_);
    lineTiming_ = on;
}

void ModuleServer::setBaudRate(int baud) {
    if (baud <= 0) throw std::invalid_argument("baud rate must be positive");
    std::lock_guard lock(mutex_);
    baud_ = baud;
}

void ModuleServer::setFollowsBaudChange(bool on) {
    std::lock_guard lock(mutex_);
    followsBaudChange_ = on;
}

void ModuleServer::setBaudCheck(bool on) {
    std::lock_guard lock(mutex_);
    baudCheck_ = on;
}

void ModuleServer::setFaults(Faults faults) {
    std::lock_guard lock(mutex_);
    bus_.setCorruptWrites(faults.corruptWrite);
    faults_ = std::move(faults);
}

void ModuleServer::setTrace(Trace trace) {
    std::lock_guard lock(mutex_);
    trace_ = std::move(trace);
}

void ModuleServer::setRateTrace(RateTrace trace) {
    std::lock_guard lock(mutex_);
    rateTrace_ = std::move(trace);
}

void ModuleServer::inject(Bytes bytes) {
    {
        std::lock_guard lock(mutex_);
        injected_.push_back(std::move(bytes));
    }
    wake();
}

std::vector<Bytes> ModuleServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t ModuleServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requestCount_;
}

Bytes ModuleServer::receivedBytes() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void ModuleServer::clearLog() {
    std::lock_guard lock(mutex_);
    requests_.clear();
    requestCount_ = 0;
    received_.clear();
}

void ModuleServer::wake() const {
    const std::uint8_t byte = 1;
    // A full pipe already holds a wake-up, so a failed write loses nothing.
    [[maybe_unused]] const auto written = sys::write(wakeWrite_.get(), &byte, 1);
}

std::optional<ModuleServer::Clock::duration>
ModuleServer::pollTimeout(Clock::time_point now) const {
    std::optional<Clock::time_point> wakeAt;
    if (!queue_.empty() && queue_.front().due > now) wakeAt = queue_.front().due;
    if (framer_.pending() > 0) {
        const auto expiry = lastReceived_ + kPartialRequestExpiry;
        wakeAt = wakeAt ? std::min(*wakeAt, expiry) : expiry;
    }
    if (!wakeAt) return std::nullopt;
    return std::max(Clock::duration::zero(), *wakeAt - now);
}

void ModuleServer::run() {
    for (;;) {
        const auto now = Clock::now();
        const int line = lineFd();
        const unsigned generation = lineGeneration_;
        short events = sys::In;
        if (!queue_.empty() && queue_.front().due <= now)
            events |= sys::Out; // due but the line was full: wait for room
        // poll() skips the entries whose fd is negative.
        sys::PollEntry fds[] = {{wakeRead_.get(), sys::In, 0},
                                {line, events, 0},
                                {line < 0 ? listenFd() : -1, sys::In, 0}};
        if (sys::poll(fds, 3, pollTimeout(now)) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        const auto woke = Clock::now();
        if (fds[0].revents & sys::In) {
            std::uint8_t drain[64];
            while (sys::read(wakeRead_.get(), drain, sizeof drain) > 0) {
            }
            bool stopping;
            {
                std::lock_guard lock(mutex_);
                stopping = stopping_;
                if (lineFd() >= 0)
                    for (Bytes& bytes : injected_) queue_.push_back({std::move(bytes), 0, woke});
                injected_.clear();
            }
            runCommands(); // also when stopping: no caller is left waiting
            if (stopping) return;
        }
        if (generation == lineGeneration_ && line >= 0) {
            if (fds[1].revents & sys::In)
                receive(woke);
            else if (fds[1].revents & sys::Gone)
                lineLost();
        }
        if (fds[2].fd >= 0 && (fds[2].revents & sys::In) && lineFd() < 0) {
            acceptClient();
            if (lineFd() >= 0) lineReplaced();
        }
        if (framer_.pending() > 0 && woke - lastReceived_ >= kPartialRequestExpiry) {
            framer_.dropPartial();
            lastReceived_ = woke; // what is left gets a period of its own
            frameAndServe(woke);
        }
        transmit(woke);
    }
}

void ModuleServer::receive(Clock::time_point now) {
    std::uint8_t buffer[512];
    for (;;) {
        const ssize_t n = sys::read(lineFd(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) { // the client has gone
            lineLost();
            return;
        }
        const std::span bytes(buffer, static_cast<std::size_t>(n));
        // The client sets its rate before it writes, so its settings now are those the bytes
        // went out with; taken before the bytes show in the log, so that a client that sees them
        // there can change its rate without changing what became of them.
        const std::optional<int> clientBaud = lineBaud();
        bool check;
        bool line;
        int baud;
        bool echo;
        RateTrace rateTrace;
        {
            std::lock_guard lock(mutex_);
            received_.insert(received_.end(), bytes.begin(), bytes.end());
            trim(received_, kMaxReceived);
            check = baudCheck_;
            line = lineTiming_;
            baud = baud_;
            echo = faults_.echo;
            rateTrace = rateTrace_;
        }
        // The adapter hears itself: every byte written comes back as it crosses, the search's
        // pad byte and bytes at another rate included, whatever a module makes of them. With
        // line timing a byte is handed out once it has crossed, one byte time after it began.
        if (echo)
            queue_.push_back({Bytes(bytes.begin(), bytes.end()),
                              0,
                              line ? std::max(now, heardUntil_) + byteTime(baud) : now,
                              false,
                              {}});
        // A rate the system does not tell is given the benefit of the doubt.
        if (check && clientBaud && *clientBaud != baud) {
            framer_.clear(); // a character at another rate breaks the request it falls into
            if (rateTrace) rateTrace(Bytes(bytes.begin(), bytes.end()), *clientBaud);
            continue;
        }
        framer_.append(bytes);
        // Bytes written at once cross the line one after the other, behind those still crossing.
        if (line) heardUntil_ = std::max(now, heardUntil_) + byteTime(baud) * bytes.size();
        lastReceived_ = line ? heardUntil_ : now;
    }
    frameAndServe(now);
}

void ModuleServer::frameAndServe(Clock::time_point now) {
    while (const auto request = framer_.next()) serve(*request, now);
}

void ModuleServer::serve(const Bytes& request, Clock::time_point now) {
    std::vector<Segment> segments;
    Trace trace;
    bool line;
    int baud;
    {
        std::lock_guard lock(mutex_);
        line = lineTiming_;
        baud = baud_;
        // With line timing the request is whole only once its last byte has crossed.
        if (line) now = std::max(now, heardUntil_);
        requests_.push_back(request);
        trim(requests_, kMaxRequests);
        ++requestCount_;
        bus_.advanceTime(std::chrono::duration<double>(now - lastRequest_).count());
        lastRequest_ = now;
        std::vector<std::uint8_t> codes;
        for (std::size_t i = 0; i < bus_.size(); ++i) codes.push_back(bus_.at(i).baudCode());
        // The echo went out as the bytes came (receive()).
        Faults faults = faults_;
        faults.echo = false;
        segments = lineResponse(request, bus_.handle(request), faults, delay_);
        trace = trace_;
        // A module takes a new rate once its reply is out, as the real one does.
        for (std::size_t i = 0; i < bus_.size(); ++i)
            if (followsBaudChange_ && bus_.at(i).baudCode() != codes[i])
                nextBaud_ = rateOfCode(bus_.at(i).baudCode());
        if (nextBaud_ && segments.empty()) baud_ = *std::exchange(nextBaud_, std::nullopt);
    }
    if (trace) {
        Bytes sent;
        for (const Segment& s : segments) sent.insert(sent.end(), s.bytes.begin(), s.bytes.end());
        trace(request, sent);
    }
    const auto byte = byteTime(baud);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        Clock::duration pause = segments[i].pauseBefore;
        Clock::time_point due = now + pause;
        if (line && i == 0) {
            // The reply waits for the silence after the request (its echo went out as it
            // crossed, in receive()). A byte is handed out once it has crossed, one byte time
            // after it began.
            pause += frameSilence(baud);
            due = now + pause + byte;
        }
        queue_.push_back({std::move(segments[i].bytes), 0, due, i > 0, pause});
    }
}

void ModuleServer::transmit(Clock::time_point now) {
    if (lineFd() < 0) return;
    bool pacing;
    std::chrono::nanoseconds byte;
    {
        std::lock_guard lock(mutex_);
        pacing = pacing_ || lineTiming_;
        byte = byteTime(baud_);
    }
    while (!queue_.empty() && queue_.front().due <= now) {
        Outgoing& out = queue_.front();
        std::size_t n = out.bytes.size() - out.sent;
        if (pacing) // every byte whose time has come, so a late wake-up catches up
            n = std::min(n, static_cast<std::size_t>((now - out.due) / byte) + 1);
        const ssize_t written = writeLine(out.bytes.data() + out.sent, n);
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            lineLost();
            return;
        }
        if (written <= 0) return; // full: poll() waits for room
        out.sent += static_cast<std::size_t>(written);
        if (pacing) out.due += byte * written;
        if (out.sent < out.bytes.size()) continue;
        const auto lineFree = pacing ? out.due : now;
        queue_.pop_front();
        if (queue_.empty()) {
            std::lock_guard lock(mutex_);
            if (nextBaud_) baud_ = *std::exchange(nextBaud_, std::nullopt);
            break;
        }
        Outgoing& next = queue_.front();
        if (next.chained)
            next.due = lineFree + next.pause;
        else if (pacing)
            next.due = std::max(next.due, lineFree);
    }
}

} // namespace sim
