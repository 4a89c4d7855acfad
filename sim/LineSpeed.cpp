// Apart from the rest: Linux's termios2 header cannot be included beside <termios.h>.
#include "sim/LineSpeed.h"

#ifdef __linux__
#include <asm/termbits.h>
#include <sys/ioctl.h>
#else
#include <termios.h>
#endif

namespace sim {

std::optional<int> lineBaudRate(int fd) {
#ifdef __linux__
    // termios2 holds the rate as a number, for standard rates and custom ones (BOTHER) alike.
    termios2 settings{};
    if (::ioctl(fd, TCGETS2, &settings) != 0) return std::nullopt;
    return static_cast<int>(settings.c_ospeed);
#else
    // The BSDs and macOS keep the rate itself in speed_t.
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) return std::nullopt;
    return static_cast<int>(::cfgetospeed(&settings));
#endif
}

} // namespace sim
