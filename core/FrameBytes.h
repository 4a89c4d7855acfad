// Between the Qt-free frame builders and decoders and the engine's byte
// arrays: the serial-number requests as the engine sends them, and reply
// bytes as the decoders take them; for the window and kt9100ctl alike.
#pragma once

#include "core/Requests.h"
#include "core/SerialFrames.h"

#include <QByteArray>
#include <cstdint>
#include <span>

namespace serials {

inline Request toRequest(const SerialRequest& r) {
    return {r.kind,
            QByteArray(reinterpret_cast<const char*>(r.frame.data()), qsizetype(r.frame.size()))};
}

inline std::span<const std::uint8_t> bytesOf(const QByteArray& b) {
    return {reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size())};
}

} // namespace serials
