// Outside text as messages quote it: valid UTF-8, cut to its beginning,
// control characters visible. Standard library only, so that the Qt-free
// readers share it; ShownField.h has the forms the window's messages use.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace shown {

// Invalid UTF-8 sequences become U+FFFD, one per byte, so that the window's
// character counts match ours.
std::string validUtf8(std::string_view bytes);

// At most `limit` characters of a valid UTF-8 text, "…" marking a cut.
std::string shortened(std::string_view text, std::size_t limit);

// shortened(), with control characters as their pictures (U+2400 on), so
// that a text of NULs or line ends is no blank in a message.
std::string visible(std::string_view text, std::size_t limit);

// How much of a box or settings field a message quotes: a field that holds
// more is a mistake, and the message must still fit the screen.
constexpr std::size_t kFieldChars = 100;

} // namespace shown
