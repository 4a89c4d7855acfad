/*
 * Computes the Modbus CRC-16 of a frame and turns bytes into spaced hex text. Crc16 and appendCrc
 * take n as the index of the last byte covered, not a length, and the CRC goes out low byte first.
 */
#include "core/Crc16.h"

std::uint16_t crc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

CrcBytes Crc16(const QByteArray& frame, int n) {
    // An n of -1 covers nothing and gives FF FF; an n past the end covers the whole frame.
    const int count = qBound(0, n + 1, int(frame.size()));
    const std::uint16_t crc =
        crc16({reinterpret_cast<const std::uint8_t*>(frame.constData()), std::size_t(count)});
    return {static_cast<std::uint8_t>(crc & 0xFF), static_cast<std::uint8_t>(crc >> 8)};
}

void appendCrc(QByteArray& frame, int n) {
    // A six-byte request with n = 5 grows to eight; a longer frame keeps its size and has bytes n
    // + 1 and n + 2 overwritten.
    if (frame.size() < n + 3) frame.resize(n + 3);
    const CrcBytes crc = Crc16(frame, n);
    frame[n + 1] = static_cast<char>(crc.low);
    frame[n + 2] = static_cast<char>(crc.high);
}

namespace {

const char kDigits[] = "0123456789ABCDEF";

// One pass into a buffer of the final size: these texts are built for
// every reply, up to 160 values long.
QString hexText(const QByteArray& bytes, bool spaceFirst) {
    // The buffer starts uninitialized, so each byte must fill exactly three characters.
    QString text(bytes.size() * 3, Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : bytes) {
        // Where char is signed, A0 would otherwise give a negative index into kDigits.
        const auto b = static_cast<std::uint8_t>(c);
        if (spaceFirst) *out++ = QLatin1Char(' ');
        *out++ = QLatin1Char(kDigits[b >> 4]);
        *out++ = QLatin1Char(kDigits[b & 0xF]);
        if (!spaceFirst) *out++ = QLatin1Char(' ');
    }
    return text;
}

} // namespace

QString FormatHex(std::uint8_t byte) {
    const QChar text[2] = {QLatin1Char(kDigits[byte >> 4]), QLatin1Char(kDigits[byte & 0xF])};
    return QString(text, 2);
}

QString requestText(const QByteArray& frame) {
    return hexText(frame, false);
}

QString replyText(const QByteArray& reply) {
    return hexText(reply, true);
}
