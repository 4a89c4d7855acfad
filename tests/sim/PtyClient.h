// The tool's end of the line in tests: the simulator's device opened raw, with reads that wait
// for a number of bytes up to a deadline.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

class PtyClient {
  public:
    // Raw: set the line up as a serial port is, at the given rate; AsFound: leave its settings
    // as they are.
    enum class Mode { Raw, AsFound };

    explicit PtyClient(const std::string& path, Mode mode = Mode::Raw, speed_t baud = B9600)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
        if (fd_ < 0 || mode == Mode::AsFound) return;
        termios settings{};
        ::tcgetattr(fd_, &settings);
        ::cfmakeraw(&settings);
        ::cfsetispeed(&settings, baud);
        ::cfsetospeed(&settings, baud);
        ::tcsetattr(fd_, TCSANOW, &settings);
        ::tcflush(fd_, TCIOFLUSH); // as a serial port is opened: nothing stale
    }

    // Changes the rate, as the tool does when the operator picks another one.
    bool setBaud(speed_t baud) {
        termios settings{};
        if (::tcgetattr(fd_, &settings) != 0) return false;
        ::cfsetispeed(&settings, baud);
        ::cfsetospeed(&settings, baud);
        return ::tcsetattr(fd_, TCSANOW, &settings) == 0;
    }
    ~PtyClient() { close(); }
    PtyClient(const PtyClient&) = delete;
    PtyClient& operator=(const PtyClient&) = delete;

    bool isOpen() const { return fd_ >= 0; }

    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    bool write(const QByteArray& bytes) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.constData() + done, bytes.size() - done);
            if (n > 0)
                done += n;
            else if (!waitFor(POLLOUT, 1000))
                return false;
        }
        return true;
    }

    // Reads until count bytes have come or the time is up, and returns what came.
    QByteArray read(qsizetype count, std::chrono::milliseconds within = std::chrono::seconds(5)) {
        QByteArray got;
        QElapsedTimer timer;
        timer.start();
        while (got.size() < count) {
            char buffer[512];
            const ssize_t n =
                ::read(fd_, buffer, std::min<qsizetype>(sizeof buffer, count - got.size()));
            if (n > 0) {
                got.append(buffer, n);
                continue;
            }
            const qint64 left = within.count() - timer.elapsed();
            if (left <= 0 || !waitFor(POLLIN, static_cast<int>(left))) break;
        }
        return got;
    }

    // True once the line reports a hang-up within the time given; bytes still coming are read
    // and dropped.
    bool hangsUp(std::chrono::milliseconds within = std::chrono::seconds(5)) {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            const qint64 left = within.count() - timer.elapsed();
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
            if (p.revents & POLLHUP) return true;
            char buffer[64];
            if (::read(fd_, buffer, sizeof buffer) <= 0 && !(p.revents & POLLIN)) return false;
        }
    }

    // What a read on the line gives now: bytes, 0 at the end of the line, -1 with errno.
    ssize_t readOnce() {
        char buffer[64];
        return ::read(fd_, buffer, sizeof buffer);
    }

  private:
    bool waitFor(short events, int ms) {
        pollfd p{fd_, events, 0};
        return ::poll(&p, 1, ms) > 0;
    }

    int fd_;
};
