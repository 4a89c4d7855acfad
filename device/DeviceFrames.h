// Frames of the device-address and baud-code requests.
#pragma once

#include "link/Requests.h"

#include <QByteArray>
#include <cstdint>
#include <optional>

constexpr std::uint8_t kAddressReadFunction = 0x25;
constexpr std::uint8_t kWriteFunction = 0x06;

// FA 25 02 00 00 01 99 FE, the same every time.
QByteArray addressReadFrame();
// current 06 0B 00 00 new CRC
QByteArray addressChangeFrame(std::uint8_t current, std::uint8_t newAddress);
// FA 06 0A current 00 new CRC
QByteArray baudChangeFrame(std::uint8_t currentCode, std::uint8_t newCode);

// The address in byte 3 of a reply whose function byte is `function`.
std::optional<std::uint8_t> addressFromReply(const QByteArray& reply, std::uint8_t function);
