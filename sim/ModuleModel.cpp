#include "sim/ModuleModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <stdexcept>

namespace sim {

namespace {

constexpr std::uint8_t kIllegalFunction = 0x01;
constexpr std::uint8_t kIllegalAddress = 0x02;
constexpr std::uint8_t kIllegalValue = 0x03;

std::uint8_t low(unsigned value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}
std::uint8_t high(unsigned value) {
    return static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

bool validChannel(int channel) {
    return channel >= 1 && channel <= ModuleModel::kChannels;
}
bool validPosition(int position) {
    return position >= 1 && position <= ModuleModel::kPositions;
}

} // namespace

ModuleModel::ModuleModel(const ModuleConfig& config)
    : address_(config.address), writeReplyLength_(config.writeReplyLength),
      settingReplyLength_(config.settingReplyLength) {
    if (config.address < 1 || config.address >= kWildcard)
        throw std::invalid_argument("address must be 1..249");
    if (!validChannel(config.channelsInUse))
        throw std::invalid_argument("channels in use must be 1..10");
    if (config.sensorsPerChannel < 0 || config.sensorsPerChannel > kPositions)
        throw std::invalid_argument("sensors per channel must be 0..160");
    if (config.writeReplyLength != 13 && config.writeReplyLength != 14)
        throw std::invalid_argument("write reply length must be 13 or 14");
    if (config.settingReplyLength < 6 || config.settingReplyLength > 8)
        throw std::invalid_argument("setting reply length must be 6, 7 or 8");

    // mt19937's output is fixed by the standard, unlike the distributions: the same seed gives
    // the same module everywhere.
    std::mt19937 random(config.seed);
    auto draw = [&random](unsigned n) { return static_cast<int>(random() % n); };
    std::set<Serial> used;
    for (int c = 0; c < config.channelsInUse; ++c) {
        for (int p = 0; p < config.sensorsPerChannel; ++p) {
            Sensor sensor;
            Serial& s = sensor.serial;
            // Plausible as the tool judges a read-in: bytes 1 and 2, and bytes 1 and 7, not
            // both zero.
            do {
                s = {0x28, 0, 0, 0, 0, 0, 0, 0};
                for (int i = 1; i <= 4; ++i) s[i] = static_cast<std::uint8_t>(draw(256));
                s[7] = crc8(std::span(s).first(7));
            } while ((s[1] == 0 && (s[2] == 0 || s[7] == 0)) || used.contains(s));
            used.insert(s);
            sensor.identified = draw(24) != 0;
            sensor.base = -1500 + draw(5000);
            // At most 2 pi * 59 / 120, about three hundredths a second.
            sensor.amplitude = 10 + draw(50);
            sensor.period = 120 + draw(480);
            sensor.phase = draw(628) / 100.0;
            sensors_[c].push_back(sensor);
        }
    }
}

Bytes ModuleModel::handle(std::span<const std::uint8_t> request) {
    // Exactly one frame as the framer would cut it, or no request at all.
    if (cutFrame(request) != FrameCut{FrameCut::Kind::Frame, request.size()}) return {};
    if (request[0] != address_ && request[0] != kWildcard) return {};
    Bytes reply = dispatch(request.first(request.size() - 2));
    appendCrc(reply);
    return reply;
}

void ModuleModel::advanceTime(double seconds) {
    time_ += seconds;
}

int ModuleModel::attachedCount(int channel) const {
    if (!validChannel(channel)) throw std::out_of_range("channel");
    return static_cast<int>(sensors_[channel - 1].size());
}

const ModuleModel::Sensor* ModuleModel::sensorAt(int channel, int position) const {
    if (!validChannel(channel) || !validPosition(position)) throw std::out_of_range("position");
    const auto& sensors = sensors_[channel - 1];
    return position <= static_cast<int>(sensors.size()) ? &sensors[position - 1] : nullptr;
}

Serial ModuleModel::attachedSerial(int channel, int position) const {
    const Sensor* sensor = sensorAt(channel, position);
    return sensor ? sensor->serial : Serial{};
}

Serial ModuleModel::storedSerial(int channel, int position) const {
    sensorAt(channel, position); // range check
    return stored_[channel - 1][position - 1];
}

std::uint16_t ModuleModel::registerValue(int channel, int position) const {
    const Sensor* sensor = sensorAt(channel, position);
    if (!sensor) return kNotWired;
    if (!sensor->identified) return kNotIdentified;
    const double angle = 2 * std::numbers::pi * time_ / sensor->period + sensor->phase;
    const long value = sensor->base + std::lround(sensor->amplitude * std::sin(angle));
    return static_cast<std::uint16_t>(value < 0 ? 65536 + value : value);
}

Bytes ModuleModel::dispatch(std::span<const std::uint8_t> body) {
    switch (body[1]) {
    case 0x03:
        return readRegisters(body);
    case 0x06:
        return writeSetting(body);
    case 0x22:
        return serialRequest(body);
    case 0x25:
        return addressRead(body);
    default:
        return exception(body[1], kIllegalFunction);
    }
}

Bytes ModuleModel::readRegisters(std::span<const std::uint8_t> body) const {
    const int channel = body[2];
    const int start = body[3];
    const int count = body[4] << 8 | body[5];
    if (!validChannel(channel) || start < 1 || count < 1 || start + count - 1 > kPositions)
        return exception(0x03, kIllegalAddress);
    // The count byte cannot hold 2N above 127 values; the tool reads by length, not by it.
    Bytes reply{address_, 0x03, low(2 * count)};
    for (int p = start; p < start + count; ++p) {
        const std::uint16_t value = registerValue(channel, p);
        reply.push_back(high(value));
        reply.push_back(low(value));
    }
    return reply;
}

Bytes ModuleModel::writeSetting(std::span<const std::uint8_t> body) {
    switch (body[2]) {
    case 0x0A: { // baud-rate code: 1 4800, 2 9600, 3 and 4 19200
        if (body[5] < 1 || body[5] > 4) return exception(0x06, kIllegalValue);
        baudCode_ = body[5];
        Bytes echo(body.begin(), body.end());
        echo[0] = address_;
        return settingReply(std::move(echo));
    }
    case 0x0B: { // device address; the reply still comes from the old one
        const std::uint8_t next = body[5];
        if (next < 1 || next >= kWildcard) return exception(0x06, kIllegalValue);
        Bytes reply{address_, 0x06, 0x0B, next, 0x00, next};
        address_ = next;
        return settingReply(std::move(reply));
    }
    case 0x0C:
        return search(body);
    default:
        return exception(0x06, kIllegalAddress);
    }
}

Bytes ModuleModel::settingReply(Bytes full) const {
    // The short forms carry the new value at byte 3; the full one as the request has it.
    if (settingReplyLength_ == 8) return full;
    full[3] = full[5];
    full.resize(static_cast<std::size_t>(settingReplyLength_) - 2);
    return full;
}

Bytes ModuleModel::search(std::span<const std::uint8_t> body) {
    const int first = body[3];
    const int count = body[5];
    if (body[4] != 0x01) return exception(0x06, kIllegalValue);
    if (count > 0 && (!validChannel(first) || first + count - 1 > kChannels))
        return exception(0x06, kIllegalAddress);
    Bytes reply{address_, 0x06, 0x0C};
    for (int c = first; c < first + count; ++c) {
        // A search replaces the channel's list: positions past the sensors found are cleared.
        auto& memory = stored_[c - 1];
        memory.fill(Serial{});
        const auto& sensors = sensors_[c - 1];
        for (std::size_t p = 0; p < sensors.size(); ++p) memory[p] = sensors[p].serial;
        reply.push_back(static_cast<std::uint8_t>(sensors.size()));
    }
    return reply;
}

Bytes ModuleModel::serialRequest(std::span<const std::uint8_t> body) {
    const int channel = body[3];
    switch (body[2]) {
    case 0x01: { // manual read-in: store what is attached at the position
        const int position = body[4];
        if (!validChannel(channel) || !validPosition(position))
            return exception(0x22, kIllegalAddress);
        if (body[5] != 0x04) return exception(0x22, kIllegalValue);
        // No sensor there: eight zero bytes, which the tool shows as a failed identification,
        // and the memory keeps what it held.
        const Serial serial = attachedSerial(channel, position);
        if (serial != Serial{}) stored_[channel - 1][position - 1] = serial;
        Bytes reply{address_, 0x22, 0x01};
        reply.insert(reply.end(), serial.begin(), serial.end());
        return reply;
    }
    case 0x02: { // read the stored list from position 1
        const int count = body[4] << 8 | body[5];
        if (!validChannel(channel) || count > kPositions) return exception(0x22, kIllegalAddress);
        Bytes reply{address_, 0x22, 0x02};
        for (int p = 0; p < count; ++p) {
            const Serial& serial = stored_[channel - 1][p];
            reply.insert(reply.end(), serial.begin(), serial.end());
        }
        return reply;
    }
    case 0x0C: { // write one serial at a position; the reply shows what is now stored, and where
        const int position = body[4];
        if (!validChannel(channel) || !validPosition(position))
            return exception(0x22, kIllegalAddress);
        Serial& slot = stored_[channel - 1][position - 1];
        std::copy(body.begin() + 5, body.begin() + 13, slot.begin());
        // Still plausible, so only a comparison with what was sent shows it.
        if (corruptWrites_) slot[4] ^= 0x01;
        Bytes reply{address_, 0x22, 0x0C};
        reply.insert(reply.end(), slot.begin(), slot.end());
        if (writeReplyLength_ == 14) reply.push_back(static_cast<std::uint8_t>(position));
        return reply;
    }
    default:
        return exception(0x22, kIllegalFunction);
    }
}

Bytes ModuleModel::addressRead(std::span<const std::uint8_t> body) const {
    if (body[2] != 0x02) return exception(0x25, kIllegalFunction);
    return {address_, 0x25, 0x02, address_, 0x00};
}

Bytes ModuleModel::exception(std::uint8_t function, std::uint8_t code) const {
    return {address_, static_cast<std::uint8_t>(function | 0x80), code};
}

} // namespace sim
