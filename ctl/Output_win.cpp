#include "ctl/Output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <io.h>

namespace ctl {

// A program started without stdout has no handle behind the C stream. Qt
// opens ports and files by handles of its own, never by the C library's
// descriptors, so nothing later can be taken for stdout.
QString unusableStdout() {
    const int fd = ::_fileno(stdout);
    if (fd < 0 || ::_get_osfhandle(fd) < 0) return QString::fromLocal8Bit(std::strerror(EBADF));
    return QString();
}

} // namespace ctl
