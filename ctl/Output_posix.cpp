/*
 * Fills closed standard descriptors with /dev/null and reports only stdout's absence.
 */
#include "ctl/Output.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace ctl {

QString unusableStdout() {
    bool closed = false;
    // Ascending order matters: the lower descriptors are open by then, so open() returns the one
    // being looked at.
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1) continue;
        if (fd == STDOUT_FILENO) closed = true;
        // Takes the lowest free descriptor: this one.
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (null >= 0 && null != fd) ::close(null);
    }
    if (closed) return QString::fromLocal8Bit(std::strerror(EBADF));
    return QString();
}

} // namespace ctl
