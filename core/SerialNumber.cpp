/*
 * Converts serial numbers between eight bytes and hexadecimal pairs parted by single spaces, and
 * judges both forms. On the way from text, firstParts splits, byteBoxTexts copies at most eight
 * parts and bytesFromBoxes parses them; serialFromText runs that chain and adds partCount to turn
 * away longer texts. The check byte and plausibility are separate judgements, and passing one says
 * nothing about the other.
 */
#include "core/SerialNumber.h"

#include "core/NumberText.h"

#include <algorithm>

namespace serials {

std::string serialText(const SerialNumber& serial) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // Eight pairs and seven spaces: 8 * 2 + 7 = 23.
    text.reserve(23);
    for (std::size_t i = 0; i < serial.size(); ++i) {
        if (i > 0) text += ' ';
        text += digits[serial[i] >> 4];
        text += digits[serial[i] & 0xF];
    }
    return text;
}

std::uint8_t oneWireCrc8(const std::uint8_t* bytes, std::size_t size) {
    std::uint8_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        std::uint8_t b = bytes[i];
        for (int bit = 0; bit < 8; ++bit, b >>= 1) {
            // Taken before the shift, which drops the bit it looks at. Bits go in lowest first;
            // the single byte 0x01 gives the CRC 0x5E.
            const bool mix = ((crc ^ b) & 1) != 0;
            crc >>= 1;
            if (mix) crc ^= 0x8C; // the polynomial reflected, x^8 left out
        }
    }
    return crc;
}

bool checkByteRight(const SerialNumber& serial) {
    return oneWireCrc8(serial.data(), 7) == serial[7];
}

std::optional<SerialNumber> serialFromText(std::string_view text) {
    const std::vector<std::string> parts = byteBoxTexts(text);
    // The split stops at eight parts, so a ninth one is noticed only through partCount.
    if (parts.size() != 8 || partCount(text) != 8) return std::nullopt;
    std::array<std::string, 8> boxes;
    std::copy(parts.begin(), parts.end(), boxes.begin());
    const BoxBytes bytes = bytesFromBoxes(boxes);
    if (!bytes) return std::nullopt;
    return bytes.serial;
}

bool isPlausible(const SerialNumber& s) {
    return s[0] == kFamilyCode && s[5] == 0 && s[6] == 0 && !(s[1] == 0 && s[2] == 0);
}

bool isPlausibleReply(const SerialNumber& s) {
    // Stricter than isPlausible: zeros in bytes 1 and 7 together are refused even when byte 2 is
    // not zero.
    return isPlausible(s) && !(s[1] == 0 && s[7] == 0);
}

std::size_t partCount(std::string_view text) {
    std::size_t n = 1;
    for (char c : text) n += c == ' ';
    return n;
}

std::vector<std::string_view> firstParts(std::string_view text, std::size_t limit) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (parts.size() < limit) {
        // Two spaces in a row give an empty part, as partCount also counts them. The parts are
        // views into `text`, which has to outlive them, and stopping at `limit` spares the rest of
        // a very long entry.
        const std::size_t space = text.find(' ', start);
        if (space == std::string_view::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, space - start));
        start = space + 1;
    }
    return parts;
}

bool isPlausibleText(std::string_view text) {
    const std::vector<std::string_view> p = firstParts(text, 7);
    if (p.size() < 7) return false;
    // Compared as characters, without parsing; an eighth part may be absent or hold anything.
    return p[0] == "28" && p[5] == "00" && p[6] == "00" && !(p[1] == "00" && p[2] == "00");
}

std::vector<std::string> byteBoxTexts(std::string_view entry) {
    // Parts hold no spaces, so trimming them, as the boxes ask, changes nothing.
    std::vector<std::string> boxes;
    for (std::string_view part : firstParts(entry, 8)) boxes.emplace_back(part);
    return boxes;
}

BoxBytes bytesFromBoxes(const std::array<std::string, 8>& boxes) {
    BoxBytes result;
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        const std::optional<std::uint8_t> v = numtext::parseHexByte(boxes[b]);
        if (!v) {
            // Stops at the first box that does not parse; `serial` is then filled only up to it,
            // so callers test the result before using it, as serialFromText does.
            result.badBox = int(b);
            return result;
        }
        result.serial[b] = *v;
    }
    return result;
}

} // namespace serials
