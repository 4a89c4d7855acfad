/*
 * Computes the Modbus CRC-16 of a frame, stores it low byte first behind the data, and spells
 * bytes as upper-case hex text.
 */
#include "link/Crc16.h"

// `n` is the index of the last byte covered, not a count; a shorter frame is covered to its end.
CrcBytes Crc16(const QByteArray& frame, int n) {
    std::uint16_t crc = 0xFFFF;
    for (int i = 0; i <= n && i < frame.size(); ++i) {
        crc ^= static_cast<std::uint8_t>(frame[i]);
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return {static_cast<std::uint8_t>(crc & 0xFF), static_cast<std::uint8_t>(crc >> 8)};
}

void appendCrc(QByteArray& frame, int n) {
    // With n = 5 the CRC takes bytes 6 and 7, so 8 bytes are needed; a longer frame keeps its
    // length.
    if (frame.size() < n + 3) frame.resize(n + 3);
    const CrcBytes crc = Crc16(frame, n);
    frame[n + 1] = static_cast<char>(crc.low);
    frame[n + 2] = static_cast<char>(crc.high);
}

QString FormatHex(std::uint8_t byte) {
    static const char digits[] = "0123456789ABCDEF";
    const QChar text[2] = {QLatin1Char(digits[byte >> 4]), QLatin1Char(digits[byte & 0xF])};
    return QString(text, 2);
}

QString requestText(const QByteArray& frame) {
    QString text;
    text.reserve(frame.size() * 3);
    for (char b : frame) text += FormatHex(static_cast<std::uint8_t>(b)) + QLatin1Char(' ');
    return text;
}

// Here the space comes before each byte, in requestText after it.
QString replyText(const QByteArray& reply) {
    QString text;
    text.reserve(reply.size() * 3);
    for (char b : reply) text += QLatin1Char(' ') + FormatHex(static_cast<std::uint8_t>(b));
    return text;
}
