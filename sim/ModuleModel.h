// One KT9100 module as a pure function from a request frame to its reply and state change.
//
// Requests (bytes before the CRC) and their replies (bytes before the CRC; whole length):
//   read         A 03 C S 00 N        A 03 (2N & FF), N values of 2 bytes   2N + 5
//   search       A 06 0C C 01 N       A 06 0C, N counts, one per channel    N + 5
//   serial read  A 22 02 C 00 N       A 22 02, N stored serials of 8 bytes  8N + 5
//   read-in      A 22 01 C P 04       A 22 01, the serial identified        13
//   write step   A 22 0C C P serial   A 22 0C, the serial now stored, P     14
//   address      A 25 02 00 00 01     A 25 02 A 00                          7
//   new address  A 06 0B 00 00 X      A 06 0B X 00 X, from the old A        8
//   baud code    A 06 0A K 00 X       the request, from A                   8
//   refused      any                  A (function | 80) code                5
// A reply carries the module's own address, also to the wildcard 250.
//
// Other firmware shortens some replies (ModuleConfig): the write step to 13 bytes, without P;
// the two settings to A 06 sub X (6 bytes) or A 06 sub X 00 (7), X the new value.
#pragma once

#include "sim/Frame.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace sim {

using Serial = std::array<std::uint8_t, 8>; // byte 0 (family code) first, as on the line

struct ModuleConfig {
    std::uint8_t address = 1;   // 1..249
    int channelsInUse = 4;      // 1..10: channels 1..channelsInUse have sensors attached
    int sensorsPerChannel = 16; // 0..160
    std::uint32_t seed = 1;     // the same seed gives the same sensors
    int writeReplyLength = 14;  // 13 or 14: the write step's reply without or with P
    int settingReplyLength = 8; // 6, 7 or 8: the replies to a new address and a baud code
};

// The line speed a baud-rate code stands for: 1 4800, 2 9600, 3 and 4 19200.
constexpr int rateOfCode(std::uint8_t code) {
    return code == 1 ? 4800 : code == 2 ? 9600 : 19200;
}

class ModuleModel {
  public:
    static constexpr int kChannels = 10;
    static constexpr int kPositions = 160;
    static constexpr std::uint8_t kWildcard = 250;
    static constexpr std::uint16_t kNotWired = 0xBAD2;
    static constexpr std::uint16_t kNotIdentified = 0xB492;

    // Throws std::invalid_argument for a configuration out of the ranges above.
    explicit ModuleModel(const ModuleConfig& config = {});

    // The reply to one request frame, CRC included; empty when the module stays silent (bad
    // CRC, wrong length, another module's address). A channel outside 1..10 is answered with
    // exception 02 (illegal data address), a function it lacks with exception 01.
    Bytes handle(std::span<const std::uint8_t> request);

    // A fault for the tool's mismatch path: a serial-number write then stores the serial with
    // the lowest bit of its byte 4 inverted, and the reply shows what was stored.
    void setCorruptWrites(bool on) { corruptWrites_ = on; }

    // Lets the temperatures drift; the model has no clock of its own.
    void advanceTime(double seconds);

    std::uint8_t address() const { return address_; }
    std::uint8_t baudCode() const { return baudCode_; }

    // Channels and positions count from 1; out of range throws std::out_of_range.
    int attachedCount(int channel) const;
    Serial attachedSerial(int channel, int position) const; // all zero when none is attached
    Serial storedSerial(int channel, int position) const;
    std::uint16_t registerValue(int channel, int position) const; // as a 0x03 reply sends it

  private:
    struct Sensor {
        Serial serial{};
        bool identified = true;
        int base = 0;      // hundredths of a degree
        int amplitude = 0; // hundredths
        double period = 1; // seconds
        double phase = 0;  // radians
    };

    Bytes dispatch(std::span<const std::uint8_t> body);
    Bytes readRegisters(std::span<const std::uint8_t> body) const;
    Bytes writeSetting(std::span<const std::uint8_t> body);
    Bytes settingReply(Bytes full) const;
    Bytes search(std::span<const std::uint8_t> body);
    Bytes serialRequest(std::span<const std::uint8_t> body);
    Bytes addressRead(std::span<const std::uint8_t> body) const;
    Bytes exception(std::uint8_t function, std::uint8_t code) const;
    const Sensor* sensorAt(int channel, int position) const;

    std::uint8_t address_;
    std::uint8_t baudCode_ = 2; // 9600 baud
    int writeReplyLength_;
    int settingReplyLength_;
    bool corruptWrites_ = false;
    double time_ = 0;
    std::array<std::vector<Sensor>, kChannels> sensors_;
    std::array<std::array<Serial, kPositions>, kChannels> stored_{};
};

} // namespace sim
