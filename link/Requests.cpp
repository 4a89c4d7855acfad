#include "link/Requests.h"

#include "link/Crc16.h"

QString waitingText() {
    return QStringLiteral("等待响应中...(如果3秒内未响应，请检查命令或硬件！)");
}

QByteArray frameWithCrc(std::initializer_list<std::uint8_t> bytes) {
    QByteArray frame;
    frame.reserve(int(bytes.size()) + 2);
    for (std::uint8_t b : bytes) frame.append(static_cast<char>(b));
    appendCrc(frame, int(bytes.size()) - 1);
    return frame;
}

std::uint32_t replyBound(const QByteArray& frame) {
    const auto byte = [&](int i) {
        return i < frame.size() ? static_cast<std::uint8_t>(frame[i]) : 0u;
    };
    const unsigned b4 = byte(4), b5 = byte(5);
    return 255u * b4 + 2u * b5 + 5u;
}
