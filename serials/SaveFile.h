// The serial-number file that the save writes and the import reads back.
#pragma once

#include "serials/SerialReplies.h"

#include <string>
#include <string_view>

namespace serials {

struct SaveText {
    std::string text;  // write as is: CR LF line ends
    std::string error; // when set, nothing is to be written; the operator is told this
    explicit operator bool() const { return error.empty(); }
};

// The count (the whole part of the number in the count box, 160 at most),
// then entry 0 onwards of the read list, each in double quotes; a count of
// 0 or less writes the count line only.
SaveText saveFileText(std::string_view countBox, const SnReadList& list);

// ".txt" appended unless the name already ends in exactly that:
// "abc.TXT" becomes "abc.TXT.txt".
std::string saveFileName(std::string_view chosen);

} // namespace serials
