#include "core/DeviceFrames.h"

#include "core/Requests.h"

QByteArray addressReadFrame() {
    return frameWithCrc({kWildcardAddress, kAddressReadFunction, 0x02, 0x00, 0x00, 0x01});
}

QByteArray addressChangeFrame(std::uint8_t current, std::uint8_t newAddress) {
    return frameWithCrc({current, kWriteFunction, kAddressSetting, 0x00, 0x00, newAddress});
}

QByteArray baudChangeFrame(std::uint8_t currentCode, std::uint8_t newCode) {
    return frameWithCrc(
        {kWildcardAddress, kWriteFunction, kBaudCodeSetting, currentCode, 0x00, newCode});
}

std::optional<std::uint8_t> addressFromReply(const QByteArray& reply, std::uint8_t function) {
    if (reply.size() < 4 || static_cast<std::uint8_t>(reply[1]) != function) return std::nullopt;
    return static_cast<std::uint8_t>(reply[3]);
}

std::optional<std::uint8_t> settingFromReply(const QByteArray& reply, std::uint8_t setting) {
    constexpr qsizetype kLongForm = 8;
    if (reply.size() < 6 || static_cast<std::uint8_t>(reply[1]) != kWriteFunction ||
        static_cast<std::uint8_t>(reply[2]) != setting)
        return std::nullopt;
    return static_cast<std::uint8_t>(reply[reply.size() >= kLongForm ? 5 : 3]);
}

std::optional<int> rateOfBaudCode(int code) {
    switch (code) {
    case 1:
        return 4800;
    case 2:
        return 9600;
    case 3:
    case 4:
        return 19200;
    default:
        return std::nullopt;
    }
}
