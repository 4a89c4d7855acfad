// kt9100-sim: KT9100 modules on a pseudo-terminal or a TCP port, for trying the tool without
// hardware.
#include "sim/Control.h"
#include "sim/PtyModule.h"
#include "sim/TcpModule.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <getopt.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// Turns the command line into a module configuration, a set of faults and some timing choices,
// then runs one server, on a pseudo-terminal or a TCP port, until told to stop. Options are parsed
// one at a time and afterwards checked against each other, so a refused command line ends with
// exit code 2 before a device exists. The control events are set up next, then the server is
// created and given its settings, and the ready line comes last. From there main() waits for
// events and passes them to the server, while the trace callbacks write traffic to stderr.
const char* const kUsage =
    "usage: kt9100-sim [options]\n"
    "  --address N   device address, 1..249 (default 1); with --modules, of the first\n"
    "  --modules N   N modules at consecutive addresses from --address, up to 247\n"
    "                (default 1); each has sensors of its own\n"
    "  --silent ADDR the module at ADDR never answers (may be given more than once)\n"
    "  --channels N  channels with sensors attached, 1..10 (default 4)\n"
    "  --sensors N   sensors on each of those channels, 0..160 (default 16)\n"
    "  --seed N      seed of the sensors' serial numbers and temperatures (default 1)\n"
    "  --delay MS    answer delay in milliseconds (default 0)\n"
    "  --baud N      the module's line speed (default 9600): it ignores a client whose port\n"
    "                is set to another rate\n"
    "  --any-baud    hear a client at whatever rate its port is set to\n"
    "  --keep-rate   take a baud-code change but go on at --baud (a module whose change\n"
    "                did not take); otherwise the new rate holds once the reply is out\n"
    "  --pace        send replies at the line speed of --baud\n"
    "  --line        behave as on a real line at --baud: hear a request only as fast\n"
    "                as its bytes cross the line, answer 3.5 characters after its\n"
    "                last byte, send the reply at the line speed\n"
    "  --corrupt-write\n"
    "                serial-number writes store the serial with one bit of byte 4\n"
    "                inverted; the reply shows what was stored\n"
    "  --write-reply 13|14\n"
    "                length of the serial-number write's reply: 13 leaves out the\n"
    "                position byte (default 14)\n"
    "  --setting-reply 6|7|8\n"
    "                length of the replies to an address or baud-code change: 6 is\n"
    "                A 06 sub value CRC, 7 adds a 00 before the CRC (default 8)\n"
    "  --echo        every request comes back before its reply, as from an RS-485\n"
    "                adapter that hears itself\n"
    "  --byte-gap MS a pause of MS milliseconds, 1..60000, inside every reply\n"
    "  --byte-gap-at N\n"
    "                the pause comes after N bytes of the reply (default: the middle)\n"
    "  --cut-reply N every reply ends after its first N bytes\n"
    "  --corrupt-crc every reply's last CRC byte is inverted\n"
    "  --foreign-station ADDR\n"
    "                replies come under address ADDR (0..255), with a valid CRC\n"
    "  --second-frame MS\n"
    "                MS milliseconds (1..60000) after every reply, a second frame of the\n"
    "                same station, function and length, other values, CRC right\n"
    "  --noise-before HEX\n"
    "                these bytes (e.g. 0103) come just before every reply\n"
    "  --fragment-before N\n"
    "                the reply's first N bytes come first, the whole reply after\n"
    "                --fragment-gap MS (default 300)\n"
    "  --tcp PORT    listen on 127.0.0.1:PORT (0: any free port) for one client at a\n"
    "                time instead of a pseudo-terminal\n"
    "  --link PATH   make PATH a symbolic link to the device while running\n"
    "  --verbose     log every request and reply in hex on stderr\n"
    "  --help        show this text\n"
    "On the pseudo-terminal, SIGUSR1 makes the device vanish and SIGUSR2 brings it back;\n"
    "with --tcp, SIGUSR1 drops the client.\n";

// A decimal number from low to high, stored in out.
template <class T> bool parse(const char* text, long long low, long long high, T& out) {
    // strtoll() reports overflow through errno and leaves errno alone on success, so an old error
    // still standing there would make a good number look refused.
    errno = 0;
    char* end = nullptr;
    // Base 10 is fixed: "010" is ten, and "0x10" stops at the x and is refused by the check on
    // end.
    const long long value = std::strtoll(text, &end, 10);
    // end == text means there was no digit at all, a character left at end means a tail as in
    // "12x". With the limits 1 and 249, "249" passes and "250" does not. A refused text leaves out
    // as it was.
    if (errno != 0 || end == text || *end != '\0' || value < low || value > high) return false;
    // The range was checked in long long, so the cast keeps the value as long as the caller's
    // limits fit T.
    out = static_cast<T>(value);
    return true;
}

// Hexadecimal bytes, "0103" or "01 03", at least one and at most 1,024.
bool parseHex(const char* text, sim::Bytes& out) {
    // The option may be given twice: the later bytes replace the earlier ones instead of adding to
    // them.
    out.clear();
    std::string digits;
    for (const char* c = text; *c; ++c) {
        // Spaces are dropped wherever they stand, so the pairs are formed from the digits alone:
        // "0 103" gives the same two bytes as "01 03".
        if (*c == ' ') continue;
        // isxdigit() is defined for unsigned char values and EOF; a plain char above 127 may be
        // negative, hence the cast.
        if (!std::isxdigit(static_cast<unsigned char>(*c))) return false;
        digits += *c;
    }
    // An odd count would leave half a byte over. 2048 digits are the 1,024 bytes allowed.
    if (digits.empty() || digits.size() % 2 != 0 || digits.size() > 2048) return false;
    // Two digits make a byte: "0103" gives "01" at i = 0 and "03" at i = 2, so 1 and 3. stoi()
    // cannot throw here, as each pair holds hex digits and nothing else.
    for (std::size_t i = 0; i < digits.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return true;
}

// Puts a space before each byte, the first included, so callers append the result straight to "<-"
// or "->". No bytes give an empty text.
std::string hex(const sim::Bytes& bytes) {
    std::string text;
    // A space, two digits and the terminating zero.
    char digits[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, " %02X", byte);
        text += digits;
    }
    return text;
}

// The option getopt_long refused: a short one inside a cluster leaves optind where it was, and
// a long one is named by what was typed.
std::string offending(char** argv) {
    // For a long option optopt is 0 or the option's number from the enum in main(), at most 29 and
    // so below the space character. A printable value therefore means a short option.
    if (optopt > ' ' && optopt < 127) return std::string("-") + static_cast<char>(optopt);
    return argv[optind - 1];
}

// Returns the exit code so that main() can return the call itself. The usage goes to stderr here,
// while --help prints it on stdout and exits with 0.
int badUsage(const std::string& complaint) {
    std::fprintf(stderr, "kt9100-sim: %s\n%s", complaint.c_str(), kUsage);
    return 2;
}

// stdout is buffered in blocks when it is a pipe or a file. Without the flush, a program waiting
// for the ready line would not see it while the simulator runs.
void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    // Numbered from 1 without gaps, in the order of the table below, because a refused value finds
    // its option's name at options[option - 1]. The numbers must also stay below ':' (58) and '?'
    // (63), which getopt_long() returns for errors.
    enum {
        Address = 1,
        Channels,
        Sensors,
        Seed,
        Delay,
        Pace,
        Baud,
        AnyBaud,
        KeepRate,
        CorruptWrite,
        Link,
        Verbose,
        Help,
        Echo,
        WriteReply,
        SettingReply,
        ByteGap,
        ByteGapAt,
        ForeignStation,
        Modules,
        Silent,
        Tcp,
        Line,
        SecondFrame,
        NoiseBefore,
        FragmentBefore,
        FragmentGap,
        CutReply,
        CorruptCrc
    };
    // A new option goes to the same place here as in the enum: SecondFrame is 24 and stands at
    // index 23. The entry of zeros ends the table for getopt_long().
    static const option options[] = {
        {"address", required_argument, nullptr, Address},
        {"channels", required_argument, nullptr, Channels},
        {"sensors", required_argument, nullptr, Sensors},
        {"seed", required_argument, nullptr, Seed},
        {"delay", required_argument, nullptr, Delay},
        {"pace", no_argument, nullptr, Pace},
        {"baud", required_argument, nullptr, Baud},
        {"any-baud", no_argument, nullptr, AnyBaud},
        {"keep-rate", no_argument, nullptr, KeepRate},
        {"corrupt-write", no_argument, nullptr, CorruptWrite},
        {"link", required_argument, nullptr, Link},
        {"verbose", no_argument, nullptr, Verbose},
        {"help", no_argument, nullptr, Help},
        {"echo", no_argument, nullptr, Echo},
        {"write-reply", required_argument, nullptr, WriteReply},
        {"setting-reply", required_argument, nullptr, SettingReply},
        {"byte-gap", required_argument, nullptr, ByteGap},
        {"byte-gap-at", required_argument, nullptr, ByteGapAt},
        {"foreign-station", required_argument, nullptr, ForeignStation},
        {"modules", required_argument, nullptr, Modules},
        {"silent", required_argument, nullptr, Silent},
        {"tcp", required_argument, nullptr, Tcp},
        {"line", no_argument, nullptr, Line},
        {"second-frame", required_argument, nullptr, SecondFrame},
        {"noise-before", required_argument, nullptr, NoiseBefore},
        {"fragment-before", required_argument, nullptr, FragmentBefore},
        {"fragment-gap", required_argument, nullptr, FragmentGap},
        {"cut-reply", required_argument, nullptr, CutReply},
        {"corrupt-crc", no_argument, nullptr, CorruptCrc},
        {nullptr, 0, nullptr, 0},
    };
    sim::ModuleConfig config;
    sim::Faults faults;
    long delay = 0;
    long baud = 9600;
    bool pace = false;
    bool lineTiming = false;
    bool anyBaud = false;
    bool keepRate = false;
    bool verbose = false;
    // Whether the option was given is kept apart from its value, since 0 is a position the option
    // accepts.
    bool byteGapAtGiven = false;
    // Needed for the same reason: a gap of 0 ms may be asked for, so the value cannot tell that
    // the option was absent.
    bool fragmentGapGiven = false;
    int modules = 1;
    // Collected here and checked after the loop, as --silent may come before the --address and
    // --modules that decide which addresses exist.
    std::vector<std::uint8_t> silent;
    // Empty means a pseudo-terminal. Port 0 could not stand for that, because it asks for any free
    // port.
    std::optional<std::uint16_t> tcpPort;
    std::string link;

    // Quiet: getopt's own messages would name the program by its path.
    opterr = 0;
    int option;
    // The leading ':' makes a missing value come back as ':' instead of '?', so the two mistakes
    // get different messages.
    while ((option = ::getopt_long(argc, argv, ":", options, nullptr)) != -1) {
        bool ok = true;
        // Takes the value for targets that are no plain number, such as durations. If parse()
        // refuses, it stays 0 and that 0 is stored, but the check after the switch returns before
        // it is used.
        long number = 0;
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
        case Line:
            lineTiming = true;
            break;
        case AnyBaud:
            anyBaud = true;
            break;
        case KeepRate:
            keepRate = true;
            break;
        case CorruptWrite:
            faults.corruptWrite = true;
            break;
        case Link:
            link = optarg;
            break;
        case Verbose:
            verbose = true;
            break;
        case Help:
            // Answered on the spot: options after --help are not looked at, while a bad one before
            // it has already ended the program with 2.
            std::fputs(kUsage, stdout);
            return 0;
        case Echo:
            faults.echo = true;
            break;
        case WriteReply:
            ok = parse(optarg, 13, 14, config.writeReplyLength);
            break;
        case SettingReply:
            ok = parse(optarg, 6, 8, config.settingReplyLength);
            break;
        case ByteGap:
            ok = parse(optarg, 1, 60000, number);
            faults.byteGap = std::chrono::milliseconds(number);
            break;
        case ByteGapAt:
            ok = parse(optarg, 0, 65535, faults.byteGapAt);
            byteGapAtGiven = true;
            break;
        case ForeignStation:
            ok = parse(optarg, 0, 255, number);
            faults.foreignStation = static_cast<std::uint8_t>(number);
            break;
        case Modules:
            ok = parse(optarg, 1, 247, modules);
            break;
        case Silent:
            ok = parse(optarg, 1, 249, number);
            // The option adds to the list, so each use silences one more address; naming an
            // address twice changes nothing.
            silent.push_back(static_cast<std::uint8_t>(number));
            break;
        case Tcp:
            ok = parse(optarg, 0, 65535, number);
            tcpPort = static_cast<std::uint16_t>(number);
            break;
        case SecondFrame:
            ok = parse(optarg, 1, 60000, number);
            faults.secondFrame = std::chrono::milliseconds(number);
            break;
        case NoiseBefore:
            ok = parseHex(optarg, faults.strayBefore);
            break;
        case FragmentBefore:
            // 0 is refused because the check after the loop reads a fragmentBefore of 0 as an
            // option not given.
            ok = parse(optarg, 1, 1285, faults.fragmentBefore);
            break;
        case FragmentGap:
            ok = parse(optarg, 0, 60000, number);
            faults.fragmentGap = std::chrono::milliseconds(number);
            fragmentGapGiven = true;
            break;
        case CutReply:
            ok = parse(optarg, 0, 65535, number);
            faults.keepBytes = static_cast<std::size_t>(number);
            break;
        case CorruptCrc:
            faults.corruptCrc = true;
            break;
        case ':':
            return badUsage(std::string(argv[optind - 1]) + " needs a value");
        // Also reached by a long option given a value it does not take, such as --pace=3.
        default:
            return badUsage("bad option '" + offending(argv) + "'");
        }
        // Only options with a required value can clear ok, so optarg is set here. The name comes
        // from the table, so an abbreviated option is reported in full.
        if (!ok)
            return badUsage(std::string("bad value '") + optarg + "' for --" +
                            options[option - 1].name);
    }
    if (optind < argc) return badUsage(std::string("unexpected argument '") + argv[optind] + "'");
    // With address 240 and 10 modules the last is 249, which is refused; from 238 it is 247, which
    // passes. A single module may still sit at 248 or 249, as the limit applies to more than one.
    const int last = config.address + modules - 1;
    if (modules > 1 && last > 247)
        return badUsage("--modules " + std::to_string(modules) + " from address " +
                        std::to_string(config.address) + " goes past address 247");
    // Three modules from address 10 answer at 10 to 12, so --silent 13 is refused instead of
    // having no effect.
    for (std::uint8_t address : silent)
        if (address < config.address || address > last)
            return badUsage("--silent " + std::to_string(address) + " is not an address of " +
                            std::to_string(config.address) + ".." + std::to_string(last));
    // --byte-gap accepts no less than 1 ms, so a count of 0 means that it was not given.
    if (byteGapAtGiven && faults.byteGap.count() == 0)
        return badUsage("--byte-gap-at needs --byte-gap");
    if (fragmentGapGiven && faults.fragmentBefore == 0)
        return badUsage("--fragment-gap needs --fragment-before");
    if (tcpPort && !link.empty()) return badUsage("--link needs a pseudo-terminal, not --tcp");

    // This comes before the server and the ready line, which a script may take as leave to send
    // signals: SIGUSR1 and SIGUSR2 end a process that has not arranged for them.
    if (!sim::control::install()) return 1;
    // A parent that has already gone is noticed here, before a device is created for nobody.
    if (sim::control::parentGone()) return 0;

    // The servers live inside this block, so their destructors run both when the loop is left and
    // when something throws.
    try {
        // Exactly one of the two is filled, and the rest of the block tells the modes apart by
        // asking which.
        std::optional<sim::PtyModule> pty;
        std::optional<sim::TcpModule> tcp;
        if (tcpPort)
            tcp.emplace(config, modules, *tcpPort);
        else
            pty.emplace(config, modules);
        // The arms of the conditional have unrelated types, so one is cast to the common base and
        // the other converts to it.
        sim::ModuleServer& module = tcp ? static_cast<sim::ModuleServer&>(*tcp) : *pty;
        // TcpModule starts serving in its constructor, so these settings reach a running server.
        // Clients should wait for the ready line, printed once all are in place.
        module.setAnswerDelay(std::chrono::milliseconds(delay));
        module.setBaudRate(static_cast<int>(baud));
        module.setFollowsBaudChange(!keepRate);
        module.setPacing(pace);
        module.setLineTiming(lineTiming);
        module.setFaults(faults);
        // silent is declared outside the try block and outlives the server, so capturing it by
        // reference holds.
        module.withBus([&silent](sim::ModuleBus& bus) {
            for (std::uint8_t address : silent) bus.setSilent(address, true);
        });
        if (verbose)
            module.setTrace([](const sim::Bytes& request, const sim::Bytes& reply) {
                // Both lines are built first and written by one call, so that output from another
                // thread does not come between a request and its reply.
                const std::string line = "kt9100-sim: <-" + hex(request) + "\nkt9100-sim: ->" +
                                         (reply.empty() ? std::string(" (no reply)") : hex(reply)) +
                                         "\n";
                std::fputs(line.c_str(), stderr);
                std::fflush(stderr); // Windows' C library buffers stderr in a file or pipe
            });
        // Puts the text together at each call, because it is used again after a reappearance and
        // the path is asked for afresh. With --tcp 0 the port is the one actually obtained.
        auto ready = [&] {
            if (tcp) return "kt9100-sim ready on tcp://127.0.0.1:" + std::to_string(tcp->port());
            std::string line = "kt9100-sim ready on " + pty->devicePath();
            if (!link.empty()) line += " (link " + link + ")";
            return line;
        };
        if (pty) {
            pty->setBaudCheck(!anyBaud);
            if (verbose)
                pty->setRateTrace([baud](const sim::Bytes& bytes, int clientBaud) {
                    const std::string line = "kt9100-sim: <-" + hex(bytes) + " (ignored: port at " +
                                             std::to_string(clientBaud) + " baud, module at " +
                                             std::to_string(baud) + ")\n";
                    std::fputs(line.c_str(), stderr);
                    std::fflush(stderr);
                });
            // Set before the ready line, which names the link: a reader may open it as soon as it
            // sees that line.
            if (!link.empty()) pty->setLink(link);
        }
        say(ready());

        // Wait for an event; the periodic look at the parent covers systems without prctl.
        for (;;) {
            using sim::control::Event;
            // An event that fits no branch below, or comes in the wrong state, just leads to the
            // next wait.
            const Event event = sim::control::next(1000);
            if (sim::control::parentGone()) break;
            // present() makes a second SIGUSR1 without effect while the device is away. The path
            // is read before vanish(), for the message that follows it.
            if (event == Event::Vanish && pty && pty->present()) {
                const std::string path = pty->devicePath();
                pty->vanish();
                say("kt9100-sim gone from " + path);
            } else if (event == Event::Vanish && tcp) {
                // Does nothing when no client is connected. The listener stays open, so the next
                // client can connect at the same port.
                tcp->dropClient();
            } else if (event == Event::Reappear && pty && !pty->present()) {
                // Caught here, as the outer handler would end the whole program.
                try {
                    pty->reappear();
                    say(ready());
                } catch (const std::exception& error) { // stays away; a later SIGUSR2 tries again
                    std::fprintf(stderr, "kt9100-sim: cannot come back: %s\n", error.what());
                }
            } else if (event == Event::Stop) {
                break;
            }
        }
    } catch (const std::exception& error) {
        // Reports a device or port that could not be set up with exit code 1, apart from the 2 of
        // a bad command line.
        std::fprintf(stderr, "kt9100-sim: %s\n", error.what());
        return 1;
    }
    return 0;
}
