#include "sim/Frame.h"

namespace sim {

std::uint16_t crc16(std::span<const std::uint8_t> data) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t byte : data) {
        crc ^= byte;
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

std::optional<std::size_t> requestLength(std::span<const std::uint8_t> buffer) {
    if (buffer.size() < 2) return std::nullopt;
    switch (buffer[1]) {
    case 0x0F: // write multiple coils / registers: byte 6 counts the data bytes
    case 0x10:
        if (buffer.size() < 7) return std::nullopt;
        return std::size_t{9} + buffer[6];
    case 0x22: // serial-number requests: only the write carries the serial itself
        if (buffer.size() < 3) return std::nullopt;
        return buffer[2] == 0x0C ? 15 : 8;
    default:
        return 8;
    }
}

namespace {

bool completeFrameAt(std::span<const std::uint8_t> buffer) {
    if (buffer.empty() || buffer[0] == 0x00) return false;
    const auto length = requestLength(buffer);
    return length && buffer.size() >= *length && hasValidCrc(buffer.first(*length));
}

} // namespace

FrameCut cutFrame(std::span<const std::uint8_t> buffer) {
    using Kind = FrameCut::Kind;
    if (buffer.empty()) return {Kind::NeedMore, 0};
    if (buffer[0] == 0x00) return {Kind::Drop, 1};
    if (const auto length = requestLength(buffer); length && buffer.size() >= *length)
        return hasValidCrc(buffer.first(*length)) ? FrameCut{Kind::Frame, *length}
                                                  : FrameCut{Kind::Drop, 1};
    // A stray byte can claim a long frame that never comes: a complete request further on
    // must not wait behind it.
    for (std::size_t k = 1; k < buffer.size(); ++k)
        if (completeFrameAt(buffer.subspan(k))) return {Kind::Drop, k};
    return {Kind::NeedMore, 0};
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
        buffer_.erase(buffer_.begin(), end);
        if (frame) return frame;
    }
}

} // namespace sim
