#include "serials/SerialFrames.h"

namespace serials {

namespace {

// Three header bytes and two check bytes around the data a handler reads.
constexpr std::uint32_t kFraming = 5;

void appendCrc(std::vector<std::uint8_t>& frame) {
    const std::uint16_t crc = crc16(frame);
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
}

} // namespace

std::uint16_t crc16(std::span<const std::uint8_t> bytes) {
    // Bit by bit: no request covers more than 13 bytes.
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

SerialRequest searchRequest(std::uint8_t address, std::uint8_t firstChannel,
                            std::uint8_t channelCount) {
    SerialRequest r;
    r.op = kOpSearch;
    r.frame = {address, 0x06, 0x0C, firstChannel, 0x01, channelCount};
    appendCrc(r.frame);
    r.shownBytes = r.frame.size();
    r.frame.push_back(0x00); // written, never shown
    r.expectedLen = channelCount + kFraming;
    r.threshold = int(r.expectedLen);
    r.replyLen = r.expectedLen;
    return r;
}

SerialRequest readRequest(std::uint8_t address, std::uint8_t channel, std::uint8_t count) {
    SerialRequest r;
    r.op = kOpSerialRead;
    r.frame = {address, 0x22, 0x02, channel, 0x00, count};
    appendCrc(r.frame);
    r.shownBytes = r.frame.size();
    r.expectedLen = 8u * count + kFraming;
    r.threshold = int(r.expectedLen);
    r.replyLen = r.expectedLen;
    return r;
}

SerialRequest readInRequest(std::uint8_t address, std::uint8_t channel, std::uint8_t position) {
    SerialRequest r;
    r.op = kOpReadIn;
    r.frame = {address, 0x22, 0x01, channel, position, 0x04};
    appendCrc(r.frame);
    r.shownBytes = r.frame.size();
    // 255 x byte 4 + 2 x byte 5 + 5, the bound all short requests share;
    // the reply itself is always thirteen bytes.
    r.expectedLen = 255u * position + 2u * 0x04 + kFraming;
    r.threshold = int(kSerialReplyLen);
    r.replyLen = kSerialReplyLen;
    return r;
}

SerialRequest writeStepRequest(std::uint8_t address, std::uint8_t channel, std::uint8_t position,
                               const SerialNumber& serial) {
    SerialRequest r;
    r.op = kOpWriteStep;
    r.frame = {address,   0x22,      0x0C,      channel,   position,  serial[0], serial[1],
               serial[2], serial[3], serial[4], serial[5], serial[6], serial[7]};
    appendCrc(r.frame);
    r.shownBytes = r.frame.size();
    r.expectedLen = 14;
    r.threshold = int(kSerialReplyLen);
    r.replyLen = kWriteReplyLen;
    return r;
}

} // namespace serials
