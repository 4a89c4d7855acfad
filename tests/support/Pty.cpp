/*
 * Opens a pseudo-terminal pair and holds both ends. Keeping the slave open as well means the line
 * stays up when the tool closes its own descriptor; hangUp() drops both.
 */
#include "Pty.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

Pty::Pty() {
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    // Raw on both ends from the start: no echo, no line editing, so bytes
    // written before the tool opens the port arrive as they are.
    termios t{};
    tcgetattr(m_slave, &t);
    cfmakeraw(&t);
    tcsetattr(m_slave, TCSANOW, &t);
    // Non-blocking, so that readAvailable() ends when nothing is left instead of waiting.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_device = QString::fromLocal8Bit(name);
}

Pty::~Pty() {
    if (m_master >= 0) ::close(m_master);
    if (m_slave >= 0) ::close(m_slave);
}

bool Pty::write(const QByteArray& bytes) {
    // A short write counts as failure, though some bytes have gone out.
    return m_master >= 0 &&
           ::write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

QByteArray Pty::readAvailable() {
    QByteArray out;
    char buf[4096];
    while (m_master >= 0) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, n);
    }
    return out;
}

QByteArray Pty::read(int count, int timeoutMs) {
    QByteArray out;
    QDeadlineTimer deadline(timeoutMs);
    while (out.size() < count && !deadline.hasExpired()) {
        // Lets a tool on this same thread run and write its bytes between polls.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pollfd p{m_master, POLLIN, 0};
        // Takes all that is there, so the result can be longer than `count`.
        if (::poll(&p, 1, 5) > 0) out += readAvailable();
    }
    return out;
}

void Pty::hangUp() {
    if (m_slave >= 0) ::close(m_slave);
    if (m_master >= 0) ::close(m_master);
    // Keeps the destructor from closing these numbers again.
    m_master = m_slave = -1;
}
