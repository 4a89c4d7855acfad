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

// What to do with the bytes at the start of a receive buffer.
struct FrameCut {
    enum class Kind { NeedMore, Drop, Frame };
    Kind kind = Kind::NeedMore;
    std::size_t length = 0; // bytes to drop, or the length of the frame
    bool operator==(const FrameCut&) const = default;
};

// Frames by function code and length, not by silence: USB adapters and pseudo-terminals do not
// keep the line's timing (a long quiet only gives up a partial request, see dropPartial). A frame
// is cut only where a request starts and only at the length its first bytes announce, so that bytes
// inside a request that is still arriving are never taken for one. A 0x00 where a frame would start
// is the pad that follows the search request and is dropped; a CRC mismatch drops one byte to
// resynchronise.
//
// Lengths: 15 for the serial-number write (function 0x22, sub-function 0x0C), 9 + byte 6 for a
// write-multiple (0x0F, 0x10) whose byte count agrees with its quantity, and 8 for everything
// else, including an eight-byte 0x0F or 0x10 request that carries no data. A write-multiple
// header whose count disagrees starts no request.
FrameCut cutFrame(std::span<const std::uint8_t> buffer);

// Collects received bytes and hands out the complete requests among them, in order.
class RequestFramer {
  public:
    void append(std::span<const std::uint8_t> bytes);
    std::optional<Bytes> next();
    std::size_t pending() const { return buffer_.size(); }
    // The line has gone quiet inside a request: what began it was no request, or its tail was
    // lost. Drops its first byte, so that next() frames the rest anew.
    void dropPartial();
    void clear() { buffer_.clear(); }

  private:
    Bytes buffer_;
};

} // namespace sim
