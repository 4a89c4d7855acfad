// Frames of the device-address and baud-code requests.
#pragma once

#include "core/Requests.h"

#include <QByteArray>
#include <cstdint>
#include <optional>

constexpr std::uint8_t kAddressReadFunction = 0x25;
constexpr std::uint8_t kWriteFunction = 0x06;
// Sub-functions of the write function's settings, byte 2 of the frame.
constexpr std::uint8_t kBaudCodeSetting = 0x0A;
constexpr std::uint8_t kAddressSetting = 0x0B;

// FA 25 02 00 00 01 99 FE, the same every time.
QByteArray addressReadFrame();
// current 06 0B 00 00 new CRC
QByteArray addressChangeFrame(std::uint8_t current, std::uint8_t newAddress);
// FA 06 0A current 00 new CRC
QByteArray baudChangeFrame(std::uint8_t currentCode, std::uint8_t newCode);

// The address in byte 3 of a reply whose function byte is `function`.
std::optional<std::uint8_t> addressFromReply(const QByteArray& reply, std::uint8_t function);

// The value a whole reply to a setting (`setting`: address or baud code)
// says the module took: byte 5 of the long form, which has the request's
// layout, byte 3 of the short ones. Nothing for another function or setting.
std::optional<std::uint8_t> settingFromReply(const QByteArray& reply, std::uint8_t setting);

// The line speed a baud code stands for, as the settings page lists them:
// 1 4800, 2 9600, 3 and 4 19200. Nothing for any other code.
std::optional<int> rateOfBaudCode(int code);
