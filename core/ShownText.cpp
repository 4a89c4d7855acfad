#include "core/ShownText.h"

#include "core/ShownField.h"

#include <algorithm>

namespace shown {

namespace {

// The length of the valid UTF-8 sequence at the start of s, 0 if none.
std::size_t validSequence(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0; // no overlong forms
        if (c == 0xED) hi = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (s.size() < n || b(1) < lo || b(1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return n;
}

} // namespace

std::string validUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t n = validSequence(bytes.substr(i));
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string shortened(std::string_view text, std::size_t limit) {
    std::size_t end = 0, chars = 0;
    while (end < text.size() && chars < limit) {
        end += std::max<std::size_t>(1, validSequence(text.substr(end)));
        ++chars;
    }
    std::string s(text.substr(0, end));
    if (end < text.size()) s += "…";
    return s;
}

std::string visible(std::string_view text, std::size_t limit) {
    std::string out;
    for (const char c : shortened(text, limit)) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20)
            out += {'\xE2', '\x90', char(0x80 + u)};
        else if (u == 0x7F)
            out += "\xE2\x90\xA1";
        else
            out += c;
    }
    return out;
}

// Only the beginning is converted, enough for one character more than is
// quoted, so that a cut is still marked: a box may hold 32,767 characters.

QString field(const QString& text) {
    const QString head = text.left(qsizetype(2 * kFieldChars + 2)); // UTF-16 units
    return QString::fromStdString(visible(head.toStdString(), kFieldChars));
}

QString field(const QByteArray& bytes) {
    const QByteArray head = bytes.left(qsizetype(4 * kFieldChars + 4)); // UTF-8 bytes
    return QString::fromStdString(visible(
        validUtf8(std::string_view(head.constData(), std::size_t(head.size()))), kFieldChars));
}

} // namespace shown
