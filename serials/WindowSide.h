// What the window side of the serial numbers shares: the Qt-free requests
// as the engine's, reply bytes as the Qt-free decoders take them, box texts.
#pragma once

#include "core/Requests.h"
#include "core/SerialFrames.h"

#include <QByteArray>
#include <QLineEdit>
#include <span>
#include <string>

namespace serials {

inline Request toRequest(const SerialRequest& r) {
    return {r.kind,
            QByteArray(reinterpret_cast<const char*>(r.frame.data()), qsizetype(r.frame.size()))};
}

inline std::span<const std::uint8_t> bytesOf(const QByteArray& b) {
    return {reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size())};
}

inline std::string textOf(const QLineEdit* box) {
    return box->text().toStdString();
}

} // namespace serials
