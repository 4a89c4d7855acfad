// kt9100-sim: a KT9100 module on a pseudo-terminal, for trying the tool without hardware.
#include "sim/PtyModule.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <getopt.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace {

const char* const kUsage =
    "usage: kt9100-sim [options]\n"
    "  --address N   device address, 1..249 (default 1)\n"
    "  --channels N  channels with sensors attached, 1..10 (default 4)\n"
    "  --sensors N   sensors on each of those channels, 0..160 (default 16)\n"
    "  --seed N      seed of the sensors' serial numbers and temperatures (default 1)\n"
    "  --delay MS    answer delay in milliseconds (default 0)\n"
    "  --baud N      the module's line speed (default 9600): it ignores a client whose port\n"
    "                is set to another rate\n"
    "  --any-baud    hear a client at whatever rate its port is set to\n"
    "  --pace        send replies at the line speed of --baud\n"
    "  --corrupt-write\n"
    "                serial-number writes store the serial with one bit of byte 4\n"
    "                inverted; the reply shows what was stored\n"
    "  --link PATH   make PATH a symbolic link to the device while running\n"
    "  --verbose     log every request and reply in hex on stderr\n"
    "  --help        show this text\n";

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// A decimal number from low to high, stored in out.
template <class T> bool parse(const char* text, long long low, long long high, T& out) {
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < low || value > high) return false;
    out = static_cast<T>(value);
    return true;
}

std::string hex(const sim::Bytes& bytes) {
    std::string text;
    char digits[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, " %02X", byte);
        text += digits;
    }
    return text;
}

// Replaces a link left behind by an earlier run, but never a file that is not a link.
bool makeLink(const std::string& link, const std::string& target) {
    struct stat status;
    if (::lstat(link.c_str(), &status) == 0) {
        if (!S_ISLNK(status.st_mode)) {
            std::fprintf(stderr, "kt9100-sim: %s exists and is not a symbolic link\n",
                         link.c_str());
            return false;
        }
        ::unlink(link.c_str());
    }
    if (::symlink(target.c_str(), link.c_str()) != 0) {
        std::fprintf(stderr, "kt9100-sim: cannot link %s: %s\n", link.c_str(),
                     std::strerror(errno));
        return false;
    }
    return true;
}

// Removes the link only while it still points at this run's device.
void removeLink(const std::string& link, const std::string& target) {
    char buffer[256];
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (n > 0 && std::string(buffer, static_cast<std::size_t>(n)) == target) ::unlink(link.c_str());
}

} // namespace

int main(int argc, char** argv) {
    enum {
        Address = 1,
        Channels,
        Sensors,
        Seed,
        Delay,
        Pace,
        Baud,
        AnyBaud,
        CorruptWrite,
        Link,
        Verbose,
        Help
    };
    static const option options[] = {
        {"address", required_argument, nullptr, Address},
        {"channels", required_argument, nullptr, Channels},
        {"sensors", required_argument, nullptr, Sensors},
        {"seed", required_argument, nullptr, Seed},
        {"delay", required_argument, nullptr, Delay},
        {"pace", no_argument, nullptr, Pace},
        {"baud", required_argument, nullptr, Baud},
        {"any-baud", no_argument, nullptr, AnyBaud},
        {"corrupt-write", no_argument, nullptr, CorruptWrite},
        {"link", required_argument, nullptr, Link},
        {"verbose", no_argument, nullptr, Verbose},
        {"help", no_argument, nullptr, Help},
        {nullptr, 0, nullptr, 0},
    };
    sim::ModuleConfig config;
    long delay = 0;
    long baud = 9600;
    bool pace = false;
    bool anyBaud = false;
    bool corruptWrite = false;
    bool verbose = false;
    std::string link;

    int option;
    while ((option = ::getopt_long(argc, argv, "", options, nullptr)) != -1) {
        bool ok = true;
        switch (option) {
        case Address:
            ok = parse(optarg, 1, 249, config.address);
            break;
        case Channels:
            ok = parse(optarg, 1, 10, config.channelsInUse);
            break;
        case Sensors:
            ok = parse(optarg, 0, 160, config.sensorsPerChannel);
            break;
        case Seed:
            ok = parse(optarg, 0, 0xFFFFFFFFL, config.seed);
            break;
        case Delay:
            ok = parse(optarg, 0, 60000, delay);
            break;
        case Baud:
            ok = parse(optarg, 50, 4000000, baud);
            break;
        case Pace:
            pace = true;
            break;
        case AnyBaud:
            anyBaud = true;
            break;
        case CorruptWrite:
            corruptWrite = true;
            break;
        case Link:
            link = optarg;
            break;
        case Verbose:
            verbose = true;
            break;
        case Help:
            std::fputs(kUsage, stdout);
            return 0;
        default: // getopt_long has named the unknown option
            std::fputs(kUsage, stderr);
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "kt9100-sim: bad value '%s' for --%s\n%s", optarg,
                         options[option - 1].name, kUsage);
            return 2;
        }
    }
    if (optind < argc) {
        std::fprintf(stderr, "kt9100-sim: unexpected argument '%s'\n%s", argv[optind], kUsage);
        return 2;
    }

    // End with the parent, so a test or script that dies leaves no simulator behind.
    const pid_t parent = ::getppid();
#ifdef __linux__
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
    if (::getppid() != parent) return 0; // the parent went before prctl took hold

    if (::pipe(signalPipe) != 0) {
        std::perror("kt9100-sim: pipe");
        return 1;
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        sim::PtyModule module(config);
        module.setAnswerDelay(std::chrono::milliseconds(delay));
        module.setBaudRate(static_cast<int>(baud));
        module.setPacing(pace);
        module.setBaudCheck(!anyBaud);
        sim::Faults faults;
        faults.corruptWrite = corruptWrite;
        module.setFaults(faults);
        if (verbose) {
            module.setTrace([](const sim::Bytes& request, const sim::Bytes& reply) {
                const std::string line = "kt9100-sim: <-" + hex(request) + "\nkt9100-sim: ->" +
                                         (reply.empty() ? std::string(" (no reply)") : hex(reply)) +
                                         "\n";
                std::fputs(line.c_str(), stderr);
            });
            module.setRateTrace([baud](const sim::Bytes& bytes, int clientBaud) {
                const std::string line = "kt9100-sim: <-" + hex(bytes) + " (ignored: port at " +
                                         std::to_string(clientBaud) + " baud, module at " +
                                         std::to_string(baud) + ")\n";
                std::fputs(line.c_str(), stderr);
            });
        }
        if (!link.empty() && !makeLink(link, module.devicePath())) return 1;

        std::printf("kt9100-sim ready on %s", module.devicePath().c_str());
        if (!link.empty()) std::printf(" (link %s)", link.c_str());
        std::printf("\n");
        std::fflush(stdout);

        // Wait for a signal; the periodic look at the parent covers systems without prctl.
        pollfd signalled{signalPipe[0], POLLIN, 0};
        while (::poll(&signalled, 1, 1000) <= 0 && ::getppid() == parent) {
        }
        if (!link.empty()) removeLink(link, module.devicePath());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kt9100-sim: %s\n", error.what());
        return 1;
    }
    return 0;
}
