// A named pipe in place of a file the tool reads. Opening one for reading
// waits until a writer comes, so a reader that opens it would freeze the
// test: once `deadlineMs` have passed, a watchdog opens the other end and
// closes it again, which lets such a reader go on, and `waitedOut()` then
// tells the test that it had to. Windows has no named pipes among files
// (Fifo_win.cpp): there `supported()` is false and tests skip such cases.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class Fifo {
  public:
    static bool supported();

    explicit Fifo(const QString& path, int deadlineMs = 5000);
    ~Fifo();
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    bool isValid() const { return m_valid; }
    bool waitedOut() const { return m_waitedOut; }

  private:
    void watch(int deadlineMs);

    QByteArray m_path;
    bool m_valid = false;
    std::atomic<bool> m_waitedOut{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_watchdog;
};
