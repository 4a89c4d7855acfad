// The serving core shared by the pseudo-terminal and the TCP shells: a worker thread that frames
// requests from a byte stream, has the bus answer them and sends what lineResponse() says, with
// the answer delay, the pacing and the faults. A shell owns the line's file descriptors and
// tells the core which one to use.
#pragma once

#include "sim/Faults.h"
#include "sim/ModuleBus.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

namespace sim {

// A file descriptor closed with its owner.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }
    void reset(int fd = -1);
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_ = -1;
};

class ModuleServer {
  public:
    // Sees each request and the bytes sent for it (empty: none), on the worker thread.
    using Trace = std::function<void(const Bytes& request, const Bytes& reply)>;
    // Sees bytes ignored because the client's port is set to another rate, on the worker thread.
    using RateTrace = std::function<void(const Bytes& bytes, int clientBaud)>;

    // Longer than any pause inside one write of a client, shorter than its pause between
    // requests: a request begun and not completed within it is given up.
    static constexpr std::chrono::milliseconds kPartialRequestExpiry{200};

    virtual ~ModuleServer();
    ModuleServer(const ModuleServer&) = delete;
    ModuleServer& operator=(const ModuleServer&) = delete;

    void setAnswerDelay(std::chrono::milliseconds delay);
    // Paced replies leave at the line speed: 10 bits a byte at the module's baud rate.
    void setPacing(bool on);
    // The line as a real one: a request is heard only as fast as its bytes cross the line, the
    // reply starts 3.5 characters of silence after its last byte and leaves paced, each byte
    // handed out once it has crossed. The echo comes back as the request's bytes cross.
    void setLineTiming(bool on);
    // The module's line speed (default 9600): the pace of its replies and, with the baud check
    // on, the one rate at which it hears a client.
    void setBaudRate(int baud);
    // On (the default): a baud-code change sets the module's rate to the new code's once its
    // reply is out. Off: the module goes on at its rate, as one whose change did not take.
    void setFollowsBaudChange(bool on);
    void setFaults(Faults faults);
    void setTrace(Trace trace);
    // Queues bytes for the line as if the module sent them, after what is already queued; lost
    // while no client is on the line.
    void inject(Bytes bytes);

    // Requests as framed (valid CRC, any address), and every byte received, pad, garbage and
    // bytes at another rate included; both keep the most recent entries only.
    std::vector<Bytes> requests() const;
    std::size_t requestCount() const; // all requests since the start or the last clearLog()
    Bytes receivedBytes() const;
    void clearLog();

    // Run f(ModuleModel&) on the first module in line, or f(ModuleBus&), under the lock that
    // the worker takes for each request.
    template <class F> auto withModel(F&& f) {
        std::lock_guard lock(mutex_);
        return f(bus_.at(0));
    }
    template <class F> auto withBus(F&& f) {
        std::lock_guard lock(mutex_);
        return f(bus_);
    }

  protected:
    ModuleServer(const ModuleConfig& first, int modules);

    // A shell calls start() last in its constructor and stop() first in its destructor, so the
    // worker never sees it half made.
    void start();
    void stop();

    // Runs task on the worker thread and waits for it, passing on what it throws; at once when
    // called from the worker (a trace) or with no worker.
    void runOnWorker(const std::function<void()>& task) const;
    // On the worker: the line was closed or replaced; what was half received or not yet sent
    // belonged to the old one.
    void lineReplaced();

    // On: bytes that come while the client's port is set to another rate than the module's are
    // ignored, as a module on a real line cannot read them. Off (the default): any rate is heard.
    void setBaudCheck(bool on);
    void setRateTrace(RateTrace trace);

    // The shell's side, called on the worker thread only.
    virtual int lineFd() const = 0;             // -1 while there is no line
    virtual int listenFd() const { return -1; } // watched while there is no line
    virtual void acceptClient() {}
    virtual void closeLine() = 0; // the line hung up or failed
    virtual ssize_t writeLine(const std::uint8_t* data, std::size_t size);
    virtual std::optional<int> lineBaud() const { return std::nullopt; }

  private:
    using Clock = std::chrono::steady_clock;

    struct Outgoing {
        Bytes bytes;
        std::size_t sent = 0;
        Clock::time_point due; // when the next byte may go
        // Set once the segment before it is out: it follows that one after `pause`.
        bool chained = false;
        Clock::duration pause{0};
    };

    void run();
    void runCommands();
    std::optional<Clock::duration> pollTimeout(Clock::time_point now) const;
    void receive(Clock::time_point now);
    void frameAndServe(Clock::time_point now);
    void serve(const Bytes& request, Clock::time_point now);
    void transmit(Clock::time_point now);
    void lineLost();
    void wake() const;

    mutable std::mutex mutex_;
    ModuleBus bus_;
    Faults faults_;
    Trace trace_;
    RateTrace rateTrace_;
    std::chrono::milliseconds delay_{0};
    bool pacing_ = false;
    bool lineTiming_ = false;
    int baud_ = 9600;
    // The rate a baud-code change asked for, taken once its reply is out.
    std::optional<int> nextBaud_;
    bool followsBaudChange_ = true;
    bool baudCheck_ = false;
    std::vector<Bytes> requests_;
    std::size_t requestCount_ = 0;
    Bytes received_;
    std::vector<Bytes> injected_;
    mutable std::vector<std::packaged_task<void()>> commands_;
    bool stopping_ = false;

    // Worker-only state.
    RequestFramer framer_;
    std::deque<Outgoing> queue_;
    Clock::time_point lastRequest_;
    Clock::time_point lastReceived_; // of the bytes the framer holds; with line timing, heard
    Clock::time_point heardUntil_;   // line timing: when the last byte read has crossed the line
    unsigned lineGeneration_ = 0;    // counts lineReplaced(), so a reused fd number is no match

    UniqueFd wakeRead_;
    UniqueFd wakeWrite_;
    std::thread worker_;
};

// Throws std::system_error for errno, saying what failed.
[[noreturn]] void throwErrno(const char* what);
// Close-on-exec and the given status flags on fd (POSIX); throws std::system_error.
void addFdFlags(int fd, int statusFlags);

} // namespace sim
