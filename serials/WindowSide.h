// What the window side of the serial numbers shares: the requests and reply
// bytes as the engine and the decoders take them, box texts.
#pragma once

#include "core/FrameBytes.h"

#include <QLineEdit>
#include <string>

namespace serials {

inline std::string textOf(const QLineEdit* box) {
    return box->text().toStdString();
}

} // namespace serials
