// What the window side of the serial numbers shares: the Qt-free requests
// as the link's, reply bytes as the Qt-free decoders take them, box texts.
#pragma once

#include "link/Requests.h"
#include "serials/SerialFrames.h"

#include <QByteArray>
#include <QLineEdit>
#include <span>
#include <string>

namespace serials {

inline Request toLinkRequest(const SerialRequest& r) {
    Request q;
    q.op = r.op;
    q.frame = QByteArray(reinterpret_cast<const char*>(r.frame.data()), qsizetype(r.frame.size()));
    q.shownBytes = int(r.shownBytes);
    q.expectedLen = r.expectedLen;
    q.threshold = r.threshold;
    q.wholeLen = int(r.replyLen);
    return q;
}

inline std::span<const std::uint8_t> bytesOf(const QByteArray& b) {
    return {reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size())};
}

inline std::string textOf(const QLineEdit* box) {
    return box->text().toStdString();
}

} // namespace serials
