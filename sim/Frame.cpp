/*
 * Computes check bytes and turns a received byte stream into whole requests. cutFrame() judges
 * only the start of a buffer and changes nothing; RequestFramer::next() acts on its verdict,
 * erasing as many bytes as the verdict's length and asking again until a frame comes out or more
 * bytes are needed. Drop and Frame verdicts have a length of at least 1, so that loop ends. After
 * NeedMore the bytes stay in the buffer for the next append().
 */
#include "sim/Frame.h"

namespace sim {

std::uint16_t crc16(std::span<const std::uint8_t> data) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t byte : data) {
        crc ^= byte;
        // Least significant bit first: the bit shifted out decides whether the polynomial is
        // folded in.
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

void appendCrc(Bytes& frame) {
    const std::uint16_t crc = crc16(frame);
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
}

bool hasValidCrc(std::span<const std::uint8_t> frame) {
    // At least one byte must precede the CRC. This also keeps size() - 2 from wrapping around, and
    // refuses a bare FF FF, which would match the CRC of no bytes.
    if (frame.size() < 3) return false;
    const std::size_t n = frame.size() - 2;
    const std::uint16_t crc = crc16(frame.first(n));
    return frame[n] == (crc & 0xFF) && frame[n + 1] == (crc >> 8);
}

std::uint8_t crc8(std::span<const std::uint8_t> data) {
    std::uint8_t crc = 0;
    for (std::uint8_t byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint8_t>((crc >> 1) ^ 0x8C) : crc >> 1;
    }
    return crc;
}

Bytes exceptionReply(std::uint8_t address, std::uint8_t function, std::uint8_t code) {
    Bytes reply{address, static_cast<std::uint8_t>(function | 0x80), code};
    appendCrc(reply);
    return reply;
}

namespace {

constexpr std::size_t kShortFrame = 8;
constexpr std::size_t kSerialWriteFrame = 15;

// The length of a write-multiple request whose byte count agrees with its quantity, as every
// master builds it; empty for a header that no master sends.
std::optional<std::size_t> writeMultipleLength(std::span<const std::uint8_t> frame) {
    const unsigned quantity = frame[4] << 8 | frame[5];
    const unsigned count = frame[6];
    const bool agrees = frame[1] == 0x10
                            ? quantity >= 1 && quantity <= 123 && count == 2 * quantity
                            : quantity >= 1 && quantity <= 1968 && count == (quantity + 7) / 8;
    // Nine is seven header bytes plus two of CRC. Function 0x10 with quantity 2 and count 4 gives
    // 13; 0x0F with quantity 10 needs (10 + 7) / 8 = 2 data bytes and gives 11.
    return agrees ? std::optional<std::size_t>{9 + count} : std::nullopt;
}

} // namespace

FrameCut cutFrame(std::span<const std::uint8_t> buffer) {
    using Kind = FrameCut::Kind;
    if (buffer.empty()) return {Kind::NeedMore, 0};
    if (buffer[0] == 0x00) return {Kind::Drop, 1};
    if (buffer.size() < 3) return {Kind::NeedMore, 0};
    const std::uint8_t function = buffer[1];
    std::size_t length = function == 0x22 && buffer[2] == 0x0C ? kSerialWriteFrame : kShortFrame;
    // Past this test at least eight bytes are present, which writeMultipleLength() relies on when
    // it reads bytes 4 to 6.
    if (buffer.size() < length) return {Kind::NeedMore, 0};
    if (function == 0x0F || function == 0x10) {
        // Eight bytes with their CRC are the whole request; a CRC that happens to hold at byte 6
        // of a longer one is one chance in 65536.
        if (hasValidCrc(buffer.first(kShortFrame))) return {Kind::Frame, kShortFrame};
        const auto full = writeMultipleLength(buffer);
        if (!full) return {Kind::Drop, 1};
        length = *full;
        if (buffer.size() < length) return {Kind::NeedMore, 0};
    }
    return hasValidCrc(buffer.first(length)) ? FrameCut{Kind::Frame, length}
                                             : FrameCut{Kind::Drop, 1};
}

void RequestFramer::append(std::span<const std::uint8_t> bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<Bytes> RequestFramer::next() {
    for (;;) {
        const FrameCut cut = cutFrame(buffer_);
        if (cut.kind == FrameCut::Kind::NeedMore) return std::nullopt;
        const auto end = buffer_.begin() + static_cast<std::ptrdiff_t>(cut.length);
        std::optional<Bytes> frame;
        if (cut.kind == FrameCut::Kind::Frame) frame.emplace(buffer_.begin(), end);
        // The frame is copied out before this, since erase() shifts the bytes and invalidates end.
        buffer_.erase(buffer_.begin(), end);
        if (frame) return frame;
    }
}

void RequestFramer::dropPartial() {
    if (!buffer_.empty()) buffer_.erase(buffer_.begin());
}

} // namespace sim
