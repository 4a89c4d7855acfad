// Reading numbers from the operator's boxes and settings files, and the few
// number forms the window shows. Standard library only, so it is testable
// and reusable without a window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace numtext {

// Decimal text with optional surrounding spaces, an optional sign and an
// optional fraction ("  -2.5 "). No exponents, no hex, no separators.
// Any number of digits; the result is the double nearest the text.
std::optional<double> parseDecimal(std::string_view text);

// The whole part rounded down: 2.7 -> 2, -0.5 -> -1.
// Beyond the range of long long the result stops at its nearest end (NaN at
// the lowest), so a range check on the result still refuses the value.
long long floorWhole(double value);

// The nearest whole number, a value exactly halfway going to the even one.
// Saturates as floorWhole does.
long long roundHalfEven(double value);

// A whole number in plain digits with an optional leading minus and
// surrounding spaces, as the settings files hold it.
std::optional<long long> parseWhole(std::string_view text);

constexpr bool fitsByte(long long v) {
    return v >= 0 && v <= 255;
}
constexpr bool fitsInt16(long long v) {
    return v >= -32768 && v <= 32767;
}

// One or more hexadecimal digits, either case, with surrounding spaces,
// giving 0 to 255.
std::optional<std::uint8_t> parseHexByte(std::string_view text);

// Decimal with a leading zero below 10: 1 -> "01", 160 -> "160".
std::string atLeastTwoDigits(long long value);

enum class Rounding { Down, HalfEven };

enum class ByteError { None, NotANumber, OutOfRange };

struct ByteResult {
    std::uint8_t value = 0;
    ByteError error = ByteError::None;
    explicit operator bool() const { return error == ByteError::None; }
};

// A box's decimal text as one frame byte: rounded as the caller's path
// requires, then checked to lie in 0 to 255.
ByteResult readByte(std::string_view text, Rounding rounding);

} // namespace numtext
