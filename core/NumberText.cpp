#include "core/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace numtext {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<double> parseDecimal(std::string_view text) {
    std::string_view s = trimmed(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // The form is checked here: from_chars alone would also take "inf",
    // "nan" and, in part, exponents.
    int digits = 0;
    bool wholeAboveZero = false;
    std::size_t i = 0;
    for (; i < s.size() && isDigit(s[i]); ++i, ++digits) wholeAboveZero |= s[i] != '0';
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && isDigit(s[i]); ++i) ++digits;
    if (digits == 0 || i != s.size()) return std::nullopt;
    // Correctly rounded whatever the number of digits: "2.5" is exactly
    // halfway for the even rounding, and a long fraction is not cut off.
    double value = 0;
    const auto [end, error] =
        std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        if (wholeAboveZero) return std::nullopt; // beyond any double
        // Closer to 0 than any double but not 0: the nearest value that is
        // not 0 keeps "-0.000...1" rounding down to -1.
        value = std::numeric_limits<double>::denorm_min();
    } else if (error != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

namespace {

// Whole doubles beyond long long stop at its ends, which a range check after
// these routines refuses; a cast would be undefined.
long long saturated(double whole) {
    constexpr double limit = 0x1p63; // 2^63, exactly a double
    if (std::isnan(whole) || whole < -limit) return std::numeric_limits<long long>::min();
    if (whole >= limit) return std::numeric_limits<long long>::max();
    return static_cast<long long>(whole);
}

} // namespace

long long floorWhole(double value) {
    return saturated(std::floor(value));
}

long long roundHalfEven(double value) {
    const double lower = std::floor(value);
    // From 2^52 on every double is whole: nothing to round, and below it
    // lower + 1 cannot overflow.
    if (!(std::fabs(value) < 0x1p52)) return saturated(lower);
    const double diff = value - lower;
    if (diff > 0.5) return saturated(lower) + 1;
    if (diff < 0.5) return saturated(lower);
    const long long l = saturated(lower);
    return (l % 2 == 0) ? l : l + 1;
}

std::optional<long long> parseWhole(std::string_view text) {
    std::string_view s = trimmed(text);
    bool negative = false;
    if (!s.empty() && s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    if (s.empty() || s.size() > 18) return std::nullopt;
    long long v = 0;
    for (char c : s) {
        if (!isDigit(c)) return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return negative ? -v : v;
}

std::optional<std::uint8_t> parseHexByte(std::string_view text) {
    std::string_view s = trimmed(text);
    if (s.empty()) return std::nullopt;
    unsigned v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        v = v * 16 + unsigned(d);
        if (v > 255) return std::nullopt;
    }
    return static_cast<std::uint8_t>(v);
}

std::string atLeastTwoDigits(long long value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, value >= 0 ? "%02lld" : "%lld", value);
    return buf;
}

ByteResult readByte(std::string_view text, Rounding rounding) {
    std::optional<double> v = parseDecimal(text);
    if (!v) return {0, ByteError::NotANumber};
    // Huge values would overflow the conversion; they are out of range anyway.
    if (*v < -1e6 || *v > 1e6) return {0, ByteError::OutOfRange};
    long long whole = rounding == Rounding::Down ? floorWhole(*v) : roundHalfEven(*v);
    if (!fitsByte(whole)) return {0, ByteError::OutOfRange};
    return {static_cast<std::uint8_t>(whole), ByteError::None};
}

} // namespace numtext
