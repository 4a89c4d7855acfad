// A named pipe in place of a file the tool reads. Opening one for reading
// waits until a writer comes, so a reader that opens it would freeze the
// test: once `deadlineMs` have passed, a watchdog opens the other end and
// closes it again, which lets such a reader go on, and `waitedOut()` then
// tells the test that it had to.
#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class Fifo {
  public:
    explicit Fifo(const QString& path, int deadlineMs = 5000) : m_path(QFile::encodeName(path)) {
        m_valid = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_valid) m_watchdog = std::thread([this, deadlineMs] { watch(deadlineMs); });
    }
    ~Fifo() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_watchdog.joinable()) m_watchdog.join();
        if (m_valid) ::unlink(m_path.constData());
    }
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    bool isValid() const { return m_valid; }
    bool waitedOut() const { return m_waitedOut; }

  private:
    void watch(int deadlineMs) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::milliseconds(deadlineMs), [this] { return m_done; }))
            return;
        m_waitedOut = true;
        // A writer can open without waiting only while a reader has it open.
        while (!m_done) {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            m_wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_done; });
        }
    }

    QByteArray m_path;
    bool m_valid = false;
    std::atomic<bool> m_waitedOut{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_watchdog;
};
