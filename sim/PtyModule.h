// The module model on a pseudo-terminal, served by a worker thread, with the timing and the
// faults that tests of the tool need.
#pragma once

#include "sim/ModuleModel.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sim {

// Departures from a correct reply, applied to every reply until changed.
struct Faults {
    bool silent = false;                   // no reply at all
    std::optional<std::uint8_t> exception; // answer with this exception code instead
    bool corruptCrc = false;               // invert the last CRC byte
    std::optional<std::size_t> keepBytes;  // cut the reply after this many bytes
    Bytes strayBefore;                     // bytes sent just before each reply
    bool corruptWrite = false; // serial-number writes store something else (ModuleModel)
};

class PtyModule {
  public:
    // Sees each request and the bytes sent for it (empty: none), on the worker thread.
    using Trace = std::function<void(const Bytes& request, const Bytes& reply)>;
    // Sees bytes ignored because the client's port is set to another rate, on the worker thread.
    using RateTrace = std::function<void(const Bytes& bytes, int clientBaud)>;

    // Longer than any pause inside one write of a client, shorter than its pause between
    // requests: a request begun and not completed within it is given up.
    static constexpr std::chrono::milliseconds kPartialRequestExpiry{200};

    // Opens the pseudo-terminal, its line set raw at 9600 baud for clients that set nothing, and
    // starts serving; throws std::system_error on failure.
    explicit PtyModule(const ModuleConfig& config = {});
    ~PtyModule();
    PtyModule(const PtyModule&) = delete;
    PtyModule& operator=(const PtyModule&) = delete;

    // The slave device a client opens, e.g. /dev/pts/7.
    const std::string& devicePath() const { return path_; }

    void setAnswerDelay(std::chrono::milliseconds delay);
    // Paced replies leave at the line speed: 10 bits a byte at the module's baud rate.
    void setPacing(bool on);
    // The module's line speed (default 9600): the pace of its replies and, with the baud check
    // on, the one rate at which it hears a client.
    void setBaudRate(int baud);
    // On: bytes that come while the client's port is set to another rate than the module's are
    // ignored, as a module on a real line cannot read them. Off (the default): any rate is heard.
    void setBaudCheck(bool on);
    // The rate the client has set on its end of the line; empty when the system does not tell.
    std::optional<int> clientBaudRate() const;
    void setFaults(Faults faults);
    void setTrace(Trace trace);
    void setRateTrace(RateTrace trace);
    // Queues bytes for the line as if the module sent them, after what is already queued.
    void inject(Bytes bytes);

    // Requests as framed (valid CRC, any address), and every byte received, pad, garbage and
    // bytes at another rate included; both keep the most recent entries only.
    std::vector<Bytes> requests() const;
    std::size_t requestCount() const; // all requests since the start or the last clearLog()
    Bytes receivedBytes() const;
    void clearLog();

    // Runs f(ModuleModel&) under the lock that the worker takes for each request.
    template <class F> auto withModel(F&& f) {
        std::lock_guard lock(mutex_);
        return f(model_);
    }

  private:
    using Clock = std::chrono::steady_clock;

    class Fd {
      public:
        Fd() = default;
        Fd(const Fd&) = delete;
        Fd& operator=(const Fd&) = delete;
        ~Fd();
        void reset(int fd);
        int get() const { return fd_; }

      private:
        int fd_ = -1;
    };

    struct Outgoing {
        Bytes bytes;
        std::size_t sent = 0;
        Clock::time_point due; // when the next byte may go
    };

    void run();
    int pollTimeout(Clock::time_point now) const;
    void receive(Clock::time_point now);
    void frameAndServe(Clock::time_point now);
    void serve(const Bytes& request, Clock::time_point now);
    void transmit(Clock::time_point now);
    void wake();
    Bytes applyFaults(Bytes reply, const Bytes& request) const;

    mutable std::mutex mutex_;
    ModuleModel model_;
    Faults faults_;
    Trace trace_;
    RateTrace rateTrace_;
    std::chrono::milliseconds delay_{0};
    bool pacing_ = false;
    int baud_ = 9600;
    bool baudCheck_ = false;
    std::vector<Bytes> requests_;
    std::size_t requestCount_ = 0;
    Bytes received_;
    std::vector<Bytes> injected_;
    bool stopping_ = false;

    // Worker-only state.
    RequestFramer framer_;
    std::deque<Outgoing> queue_;
    Clock::time_point lastRequest_;
    Clock::time_point lastReceived_; // of the bytes the framer holds

    Fd master_;
    Fd slave_; // held open so the pty never hangs up when a client closes it
    Fd wakeRead_;
    Fd wakeWrite_;
    std::string path_;
    std::thread worker_; // last: starts after everything above exists
};

} // namespace sim
