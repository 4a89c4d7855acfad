/*
 * Builds the address and baud-code requests, CRC included, and picks the address out of a reply.
 */
#include "device/DeviceFrames.h"

#include "link/Requests.h"

QByteArray addressReadFrame() {
    return frameWithCrc({kWildcardAddress, kAddressReadFunction, 0x02, 0x00, 0x00, 0x01});
}

QByteArray addressChangeFrame(std::uint8_t current, std::uint8_t newAddress) {
    return frameWithCrc({current, kWriteFunction, 0x0B, 0x00, 0x00, newAddress});
}

QByteArray baudChangeFrame(std::uint8_t currentCode, std::uint8_t newCode) {
    return frameWithCrc({kWildcardAddress, kWriteFunction, 0x0A, currentCode, 0x00, newCode});
}

std::optional<std::uint8_t> addressFromReply(const QByteArray& reply, std::uint8_t function) {
    // The length test comes first, as bytes 1 and 3 are read after it; the CRC is not looked at
    // here.
    if (reply.size() < 4 || static_cast<std::uint8_t>(reply[1]) != function) return std::nullopt;
    return static_cast<std::uint8_t>(reply[3]);
}
