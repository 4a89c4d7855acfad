/*
 * Makes the pipe and runs a watchdog thread beside the test. The thread sleeps on the condition
 * variable, which frees the mutex meanwhile, until the destructor sets m_done or the deadline
 * passes. The destructor joins it before removing the path.
 */
#include "Fifo.h"

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool Fifo::supported() {
    return true;
}

Fifo::Fifo(const QString& path, int deadlineMs) : m_path(QFile::encodeName(path)) {
    m_valid = ::mkfifo(m_path.constData(), 0600) == 0;
    if (m_valid) m_watchdog = std::thread([this, deadlineMs] { watch(deadlineMs); });
}

Fifo::~Fifo() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_wake.notify_all();
    if (m_watchdog.joinable()) m_watchdog.join();
    if (m_valid) ::unlink(m_path.constData());
}

void Fifo::watch(int deadlineMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_wake.wait_for(lock, std::chrono::milliseconds(deadlineMs), [this] { return m_done; }))
        return;
    m_waitedOut = true;
    // A writer can open without waiting only while a reader has it open.
    while (!m_done) {
        // With no reader yet this fails at once, and the loop tries again 10 ms later.
        const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        m_wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_done; });
    }
}
