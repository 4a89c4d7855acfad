// The number readers of the operator's boxes and the settings files, checked
// against the C library's own reading of the same text.
#include "core/NumberText.h"
#include "fuzz/FuzzCheck.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Strips spaces and tabs only, so a line break at either end stays and makes the text no number.
// The result is a view into the caller's characters, which must outlive it.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Sign, digits, at most one point, at least one digit: the decimal form.
bool plainDecimal(std::string_view s, bool* anyNonZero) {
    // Only one sign is dropped; a second one, as in "+-1", fails in the loop.
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
    int digits = 0;
    bool point = false;
    *anyNonZero = false;
    for (char c : s) {
        if (isDigit(c)) {
            ++digits;
            *anyNonZero |= c != '0';
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // A point alone has no digit and is refused, while "5." and ".5" pass. anyNonZero has a
    // meaning only when this is true.
    return digits > 0;
}

// Stricter than plainDecimal: a leading plus is refused, as is a minus with no digits.
bool plainWhole(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    if (s.empty()) return false;
    for (char c : s)
        if (!isDigit(c)) return false;
    return true;
}

void checkDecimal(const std::string& text) {
    const std::string_view core = trimmed(text);
    const std::optional<double> got = numtext::parseDecimal(text);
    bool anyNonZero = false;
    if (!plainDecimal(core, &anyNonZero)) {
        FUZZ_REQUIRE(!got);
        return;
    }
    // strtod reads in the C locale here (nothing calls setlocale) and is
    // correctly rounded: the reader must give the very same double.
    const std::string copy(core);
    errno = 0;
    const double expected = std::strtod(copy.c_str(), nullptr);
    // Well-formed text too large for a double, such as a 1 followed by 400 zeros, must be refused
    // rather than read as infinity.
    if (std::isinf(expected)) {
        FUZZ_REQUIRE(!got);
        return;
    }
    FUZZ_REQUIRE(got);
    // Text that is not zero but too small for a double must not read as zero. A point, 400 zeros
    // and a 1 make strtod give 0, and the reader must give the smallest subnormal with the text's
    // sign.
    if (expected == 0 && anyNonZero)
        FUZZ_REQUIRE(std::fabs(*got) == std::numeric_limits<double>::denorm_min() &&
                     std::signbit(*got) == (core.front() == '-'));
    else
        FUZZ_REQUIRE(*got == expected);
}

void checkRounding(double v) {
    const long long down = numtext::floorWhole(v);
    const long long even = numtext::roundHalfEven(v);
    constexpr long long lowest = std::numeric_limits<long long>::min();
    constexpr long long highest = std::numeric_limits<long long>::max();
    // The largest long long has no exact double, so the upper bound is 2^63 itself, one past it.
    // -2^63 is exact and fits, so it is left to the last branch.
    if (v >= 0x1p63) {
        FUZZ_REQUIRE(down == highest && even == highest);
    } else if (v < -0x1p63) {
        FUZZ_REQUIRE(down == lowest && even == lowest);
    } else if (std::fabs(v) < 0x1p52) {
        // Exact in a double: every step below is exact.
        FUZZ_REQUIRE(double(down) <= v && v < double(down) + 1);
        // For 2.5 the result must be 2 (difference 0.5, even); for 3.5 it must be 4 (difference
        // -0.5, even).
        const double diff = v - double(even);
        FUZZ_REQUIRE(std::fabs(diff) <= 0.5);
        if (std::fabs(diff) == 0.5) FUZZ_REQUIRE(even % 2 == 0);
    } else {
        // From 2^52 on a double has no fraction, so both roundings must return the value
        // unchanged.
        FUZZ_REQUIRE(double(down) == v && double(even) == v);
    }
}

// readByte must agree with parsing, rounding and fitsByte done one by one. "3.5" must read as 3
// with Down and as 4 with HalfEven.
void checkByte(const std::string& text, std::optional<double> decimal) {
    for (const numtext::Rounding r : {numtext::Rounding::Down, numtext::Rounding::HalfEven}) {
        const numtext::ByteResult b = numtext::readByte(text, r);
        // Text that overflows a double also comes without a decimal, so it must count as
        // NotANumber, not OutOfRange.
        if (!decimal) {
            FUZZ_REQUIRE(b.error == numtext::ByteError::NotANumber);
            continue;
        }
        const long long whole = r == numtext::Rounding::Down ? numtext::floorWhole(*decimal)
                                                             : numtext::roundHalfEven(*decimal);
        if (numtext::fitsByte(whole))
            FUZZ_REQUIRE(b && b.value == whole);
        else
            FUZZ_REQUIRE(b.error == numtext::ByteError::OutOfRange);
    }
}

void checkWhole(const std::string& text) {
    const std::string_view core = trimmed(text);
    const std::optional<long long> got = numtext::parseWhole(text);
    if (!plainWhole(core)) {
        FUZZ_REQUIRE(!got);
        return;
    }
    // The minus is not counted as a digit. Eighteen digits fit a long long whatever they are, so
    // strtoll below cannot overflow.
    const std::size_t digits = core.size() - (core.front() == '-');
    if (digits > 18) return; // refused or not, it is out of every range
    FUZZ_REQUIRE(got);
    const std::string copy(core);
    FUZZ_REQUIRE(*got == std::strtoll(copy.c_str(), nullptr, 10));
    // 5 must give "05", while 12 and -5 stay "12" and "-5".
    FUZZ_REQUIRE(numtext::atLeastTwoDigits(*got) ==
                 (*got >= 0 && *got < 10 ? "0" : "") + std::to_string(*got));
}

void checkHexByte(const std::string& text) {
    const std::string_view core = trimmed(text);
    const std::optional<std::uint8_t> got = numtext::parseHexByte(text);
    bool hex = !core.empty();
    // An "0x" prefix fails here because of its x. The cast is needed because isxdigit is undefined
    // for negative char values.
    for (char c : core) hex &= std::isxdigit(static_cast<unsigned char>(c)) != 0;
    if (!hex) {
        FUZZ_REQUIRE(!got);
        return;
    }
    // Leading zeros aside, at most two digits fit a byte.
    std::string_view significant = core;
    while (significant.size() > 1 && significant.front() == '0') significant.remove_prefix(1);
    const std::string copy(significant);
    // 256 stands for anything too long for a byte: "001F" shrinks to "1F" and gives 31, while
    // "100" keeps three digits and must be refused.
    const unsigned long expected =
        significant.size() <= 2 ? std::strtoul(copy.c_str(), nullptr, 16) : 256;
    if (expected > 255)
        FUZZ_REQUIRE(!got);
    else
        FUZZ_REQUIRE(got && *got == expected);
}

} // namespace

// checkDecimal goes first, so the decimal that checkRounding and checkByte build on has already
// been compared with strtod.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkDecimal(text);
    const std::optional<double> decimal = numtext::parseDecimal(text);
    if (decimal) checkRounding(*decimal);
    checkByte(text, decimal);
    checkWhole(text);
    checkHexByte(text);
    return 0;
}
