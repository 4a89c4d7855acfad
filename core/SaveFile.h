// The serial-number file that the save writes and the import reads back.
#pragma once

#include "core/SerialReplies.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace serials {

// Why a save writes nothing, for a caller that phrases it itself.
enum class SaveProblem {
    None,
    CountNotANumber, // the count box holds no number
    CountAboveList,  // more than kSnReadListSize
    CountAboveRead,  // more than the read returned
};

struct SaveText {
    std::string text;  // write as is: CR LF line ends
    std::string error; // when set, nothing is to be written; the operator is told this
    SaveProblem problem = SaveProblem::None;
    explicit operator bool() const { return error.empty(); }
};

// The count (the whole part of the number in the count box, 160 at most),
// then entry 0 onwards of the read list, each in double quotes; a count of
// 0 or less writes the count line only.
SaveText saveFileText(std::string_view countBox, const SnReadList& list);

// What one whole read returned, and whom it asked.
struct WholeRead {
    std::uint8_t address = 0, channel = 0;
    std::vector<std::string> serials; // position 1 first, as many as were asked
};

// The file of one whole read, in the format of saveFileText: the first
// entries of that read, as many as the count box asks, never entries of an
// earlier read. The count box is checked as there, and may ask for no more
// than the read returned; the error then names both numbers and the read.
SaveText readSaveText(std::string_view countBox, const WholeRead& read);

// ".txt" appended unless the name already ends in exactly that:
// "abc.TXT" becomes "abc.TXT.txt".
std::string saveFileName(std::string_view chosen);

} // namespace serials
