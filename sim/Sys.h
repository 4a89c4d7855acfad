// The few system calls the serving core and the TCP shell make, one file per platform: file
// descriptors and poll() on POSIX, Winsock sockets and WSAPoll() on Windows. Each call sets
// errno as POSIX does (EAGAIN for a full or empty non-blocking line, EINTR), so the callers
// read the same on both.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sys/types.h>

namespace sim::sys {

enum PollEvents : short { In = 1, Out = 2, Gone = 4 }; // Gone: an error, a hang-up, a bad fd

struct PollEntry {
    int fd;        // skipped when negative
    short events;  // In, Out
    short revents; // In, Out, Gone
};

// Waits for ever without a timeout; to the microsecond where the system can, since a paced byte
// or a silence in whole milliseconds would be up to a millisecond late each time.
int poll(PollEntry* entries, std::size_t count, std::optional<std::chrono::nanoseconds> timeout);
ssize_t read(int fd, void* data, std::size_t size);
ssize_t write(int fd, const void* data, std::size_t size);
void close(int fd);
// The worker's wake-up line: a byte written to fds[1] makes fds[0] readable; both non-blocking.
// Throws std::system_error.
void wakePair(int fds[2]);

// A non-blocking listener on 127.0.0.1:port (0: any free port), its port in *bound; throws
// std::system_error.
int listenLoopback(std::uint16_t port, std::uint16_t* bound);
// The next client, non-blocking and without Nagle's delay; -1 when there is none.
int accept(int listener);
// To a socket: a peer gone mid-reply is an error, never SIGPIPE.
ssize_t send(int fd, const void* data, std::size_t size);

} // namespace sim::sys
