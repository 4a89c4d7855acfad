// The baud rate a client has set on its end of a serial line or pseudo-terminal.
#pragma once

#include <optional>

namespace sim {

// The output speed of the terminal open on fd, in bits a second; empty when the system does not
// tell it.
std::optional<int> lineBaudRate(int fd);

} // namespace sim
