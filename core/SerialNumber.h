// Sensor serial numbers: the eight bytes as they travel on the line, their
// text, and the plausibility rules on bytes and on imported texts. Standard
// library only, so the window code and the tests share one definition.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace serials {

// Byte 0 (family code) first, bytes 1..6 the sensor's own number, byte 7
// its check byte: the 1-wire CRC-8 of bytes 0..6.
using SerialNumber = std::array<std::uint8_t, 8>;

constexpr std::uint8_t kFamilyCode = 0x28;

// "28 A1 B2 C3 D4 00 00 5F": upper-case pairs, single spaces, 23 characters.
std::string serialText(const SerialNumber& serial);

// The 1-wire CRC-8 (polynomial x^8 + x^5 + x^4 + 1, bits taken lowest
// first, starting from 0) of `bytes`.
std::uint8_t oneWireCrc8(const std::uint8_t* bytes, std::size_t size);

// Byte 7 is the CRC-8 of bytes 0..6. A module given a serial number whose
// check byte is wrong never finds its sensor.
bool checkByteRight(const SerialNumber& serial);

// The entry's eight bytes when its text is eight hexadecimal bytes split by
// single spaces, as the byte boxes would take them; nothing otherwise.
std::optional<SerialNumber> serialFromText(std::string_view text);

// Family code 0x28, bytes 5 and 6 zero, bytes 1 and 2 not both zero.
bool isPlausible(const SerialNumber& serial);

// What a read-in or write-step reply must hold to count as identified:
// plausible, and bytes 1 and 7 not both zero either.
bool isPlausibleReply(const SerialNumber& serial);

// Parts of a serial-number text split at every single space, so two spaces
// in a row give an empty part: "28  A1" has the parts "28", "" and "A1".
std::size_t partCount(std::string_view text);

// The first `limit` parts (fewer when the text has fewer), as views into it.
std::vector<std::string_view> firstParts(std::string_view text, std::size_t limit);

// The plausibility rule on an imported text, compared as texts only: part 0
// "28", parts 5 and 6 "00", parts 1 and 2 not both "00" ("0" and "00 " are
// not "00"; letters are never compared, so lower case passes). A text of
// fewer than seven parts is not plausible.
bool isPlausibleText(std::string_view text);

// The byte-box texts of an entry: its parts 0 to 7. Fewer than eight when
// the entry has fewer parts; the caller must then refuse to write it.
std::vector<std::string> byteBoxTexts(std::string_view entry);

struct BoxBytes {
    SerialNumber serial{};
    int badBox = -1; // the first box that holds no hexadecimal byte 0..FF
    explicit operator bool() const { return badBox < 0; }
};

// The eight byte boxes, box 0 first, each read as one or more hexadecimal
// digits of either case.
BoxBytes bytesFromBoxes(const std::array<std::string, 8>& boxes);

} // namespace serials
