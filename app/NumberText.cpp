/*
 * Turns text typed by an operator into numbers without throwing or consulting the locale: a failed
 * parse gives an empty optional, and readByte() gives an error code. readByte() shows the usual
 * path, parsing to a double, checking its size, then rounding to an integer. The rounding
 * functions convert to long long without a range check, so callers must bound the value first.
 */
#include "app/NumberText.h"

#include <cmath>
#include <cstdio>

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

// Accepts an optional sign, digits and one point, with blanks around them; exponents and commas
// are refused. "-2.5" gives whole 2, fraction 5, scale 10, then 2 + 5/10, negated. "5." and ".5"
// pass, "." alone does not.
std::optional<double> parseDecimal(std::string_view text) {
    std::string_view s = trimmed(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Digits are accumulated exactly as integers so that "2.5" is exactly
    // halfway for the even rounding; the fraction is applied once at the end.
    double whole = 0;
    double fraction = 0;
    double scale = 1;
    int digits = 0;
    std::size_t i = 0;
    for (; i < s.size() && isDigit(s[i]); ++i, ++digits) whole = whole * 10 + (s[i] - '0');
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && isDigit(s[i]); ++i, ++digits) {
            fraction = fraction * 10 + (s[i] - '0');
            scale *= 10;
        }
    }
    if (digits == 0 || i != s.size()) return std::nullopt;
    double value = whole + fraction / scale;
    // Hundreds of digits can run the sums up to infinity, or the quotient to NaN.
    if (!std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

long long floorWhole(double value) {
    return static_cast<long long>(std::floor(value));
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 has floor -3, which is odd,
// so it gives -2.
long long roundHalfEven(double value) {
    double lower = std::floor(value);
    double diff = value - lower;
    if (diff > 0.5) return static_cast<long long>(lower) + 1;
    if (diff < 0.5) return static_cast<long long>(lower);
    long long l = static_cast<long long>(lower);
    return (l % 2 == 0) ? l : l + 1;
}

std::optional<long long> parseWhole(std::string_view text) {
    std::string_view s = trimmed(text);
    bool negative = false;
    if (!s.empty() && s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    // Eighteen digits always fit a long long, so the loop cannot overflow. Leading zeros count
    // towards the limit, and a lone "-" is refused as empty.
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
        // Tested after each digit, so `v` stays small however long the text is; "1F" gives 1, then
        // 16 + 15 = 31.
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
