/*
 * Builds the frames of the serial-number requests, each as a list of bytes in sending order that
 * appendCrc then completes. The CRC covers whatever the frame holds at that moment, so bytes it
 * has to protect must be in place before the call.
 */
#include "core/SerialFrames.h"

#include "core/Crc16.h"

namespace serials {

namespace {

// Low byte first, as Modbus RTU sends it: a CRC of 0x1234 is appended as 34 12.
void appendCrc(std::vector<std::uint8_t>& frame) {
    const std::uint16_t crc = crc16(frame);
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
}

} // namespace

SerialRequest searchRequest(std::uint8_t address, std::uint8_t firstChannel,
                            std::uint8_t channelCount) {
    SerialRequest r{RequestKind::Search, {address, 0x06, 0x0C, firstChannel, 0x01, channelCount}};
    appendCrc(r.frame);
    // Pushed after appendCrc, because ahead of it this byte would change the checksum.
    r.frame.push_back(0x00); // written, never shown
    return r;
}

SerialRequest readRequest(std::uint8_t address, std::uint8_t channel, std::uint8_t count) {
    SerialRequest r{RequestKind::SerialRead, {address, 0x22, 0x02, channel, 0x00, count}};
    appendCrc(r.frame);
    return r;
}

SerialRequest readInRequest(std::uint8_t address, std::uint8_t channel, std::uint8_t position) {
    SerialRequest r{RequestKind::ReadIn, {address, 0x22, 0x01, channel, position, 0x04}};
    appendCrc(r.frame);
    return r;
}

SerialRequest writeStepRequest(std::uint8_t address, std::uint8_t channel, std::uint8_t position,
                               const SerialNumber& serial) {
    SerialRequest r{RequestKind::WriteStep,
                    {address, 0x22, 0x0C, channel, position, serial[0], serial[1], serial[2],
                     serial[3], serial[4], serial[5], serial[6], serial[7]}};
    appendCrc(r.frame);
    return r;
}

} // namespace serials
