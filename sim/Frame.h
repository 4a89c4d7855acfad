// MODBUS-RTU check bytes and the cutting of a byte stream into requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sim {

using Bytes = std::vector<std::uint8_t>;

// CRC-16/MODBUS: reflected polynomial 0xA001, initial value 0xFFFF.
std::uint16_t crc16(std::span<const std::uint8_t> data);

// Appends the CRC of the frame, low byte first, as it travels on the line.
void appendCrc(Bytes& frame);

// True when the frame ends in the CRC of the bytes before it.
bool hasValidCrc(std::span<const std::uint8_t> frame);

// 1-wire CRC-8 (reflected polynomial 0x8C): the check byte of a sensor serial number.
std::uint8_t crc8(std::span<const std::uint8_t> data);

// A MODBUS exception reply: address, function + 0x80, code, CRC.
Bytes exceptionReply(std::uint8_t address, std::uint8_t function, std::uint8_t code);

// Length of the request that starts the buffer, decided by its function code (and for 0x22
// its sub-function); empty while the bytes that decide it have not arrived.
std::optional<std::size_t> requestLength(std::span<const std::uint8_t> buffer);

// What to do with the bytes at the start of a receive buffer.
struct FrameCut {
    enum class Kind { NeedMore, Drop, Frame };
    Kind kind = Kind::NeedMore;
    std::size_t length = 0; // bytes to drop, or the length of the frame
    bool operator==(const FrameCut&) const = default;
};

// Frames by function code and length, never by silence: USB adapters and pseudo-terminals do
// not keep the line's timing. A 0x00 where a frame would start is the pad that follows the
// search request and is dropped; a CRC mismatch drops one byte to resynchronise.
FrameCut cutFrame(std::span<const std::uint8_t> buffer);

// Collects received bytes and hands out the complete requests among them, in order.
class RequestFramer {
  public:
    void append(std::span<const std::uint8_t> bytes);
    std::optional<Bytes> next();
    std::size_t pending() const { return buffer_.size(); }

  private:
    Bytes buffer_;
};

} // namespace sim
