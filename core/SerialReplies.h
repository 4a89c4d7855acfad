// What the module's serial-number replies hold. Every decoder reads only
// the bytes present: a reply too short for what it must carry gives no
// result (the window then stays as it was), except the read, whose shorter
// replies still show the serial numbers they hold.
#pragma once

#include "core/SerialNumber.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace serials {

// Sensors found on each of `channels` channels, from reply byte 3 on; none
// when channels <= 0. Unset when the reply lacks a count.
std::optional<std::vector<std::uint8_t>> searchCounts(std::span<const std::uint8_t> reply,
                                                      long long channels);

struct ReadSerial {
    SerialNumber serial{};
    bool plausible = false;
};

struct ReadReply {
    std::vector<ReadSerial> serials; // the whole serial numbers, position 1 first
    std::vector<std::uint8_t> begun; // bytes of a last serial number cut short (0 to 7)
    bool complete = true;            // false: fewer whole serial numbers than asked for
};

// How many whole serial numbers a read reply of `length` bytes holds.
std::size_t wholeSerialsIn(std::size_t length);

// The first `asked` serial numbers (none when asked <= 0), as far as the
// reply holds them.
ReadReply decodeReadReply(std::span<const std::uint8_t> reply, long long asked);

// Reply bytes 3 to 10, serial-number byte 0 first; unset below eleven bytes.
std::optional<SerialNumber> replySerial(std::span<const std::uint8_t> reply);

struct ReadInResult {
    SerialNumber serial{};
    bool success = false; // identified: isPlausibleReply
};

std::optional<ReadInResult> decodeReadInReply(std::span<const std::uint8_t> reply);

struct WriteResult {
    SerialNumber stored{};      // what the module now holds at the position
    bool storedDiffers = false; // not the serial number written
    // The 14-byte form's position (byte 11), where the reply has one.
    std::optional<std::uint8_t> position;
    bool positionDiffers = false; // not the position written
    bool success = false;         // stored as written, where written, and isPlausibleReply
};

// `written` is the serial number of the write step being answered, and
// `writtenPosition` the position it went to, compared with the reply's
// position byte when the reply has one (none given: not compared).
std::optional<WriteResult> decodeWriteReply(std::span<const std::uint8_t> reply,
                                            const SerialNumber& written,
                                            std::optional<std::uint8_t> writtenPosition = {});

// The texts of the last read, one per position of a channel: entry k is
// serial number k + 1. A read sets the entries it reaches; the rest keep
// older values, so the save takes the last whole read instead.
constexpr std::size_t kSnReadListSize = 160;
using SnReadList = std::array<std::string, kSnReadListSize>;

// Stores the whole serial numbers of a read, plausible or not; any beyond
// the list's 160 are shown only.
void storeRead(SnReadList& list, const ReadReply& read);

} // namespace serials
