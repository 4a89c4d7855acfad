// The lines the observation window gets from the serial-number operations,
// with the colour and boldness of their ranges, so that the window only
// sets or appends the text and applies the ranges.
#pragma once

#include "core/ImportFile.h"
#include "core/SerialNumber.h"
#include "core/SerialReplies.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace serials {

enum class LogColour { Black, Blue, Red };

// Characters [from, to) of LogText::text, counted in UTF-16 units as the
// window counts them, CR and LF one each.
struct LogFormat {
    std::size_t from = 0;
    std::size_t to = 0;
    LogColour colour = LogColour::Black;
    bool bold = false;
};

struct LogText {
    std::string text;               // UTF-8, every line ended by CR LF (a cut-short read aside)
    bool append = false;            // false: the window's text becomes `text`
    std::optional<bool> bold;       // the window's new bold setting, when it changes
    std::vector<LogFormat> formats; // for an append, add the old text's length
};

// Length of a UTF-8 text in UTF-16 units.
std::size_t textLength(std::string_view utf8);

// Where character `index` of `utf8` lies in a text widget that keeps each
// CR LF as one line break, as Qt's text documents do.
std::size_t foldedIndex(std::string_view utf8, std::size_t index);

// What the serial numbers' check finds, by position (1 first): entries
// whose check byte is not the CRC-8 of their first seven bytes, with the
// byte that belongs there, and groups of entries that are the same serial
// number. An entry without eight bytes is left to the other rules.
struct EntryCheck {
    struct Wrong {
        std::size_t position = 0;
        std::uint8_t expected = 0;
    };
    std::vector<Wrong> wrongCheckBytes;
    std::vector<std::vector<std::size_t>> repeats;
    bool empty() const { return wrongCheckBytes.empty() && repeats.empty(); }
};
EntryCheck checkEntries(const std::vector<std::optional<SerialNumber>>& entries,
                        std::size_t firstPosition, bool findRepeats);

// One line naming what the check found ("校验字节错误（应为前七个字节的
// CRC-8）：第 2 个（应为 36）；重复：第 1、4 个"), with its line end; empty when
// it found nothing.
std::string checkLine(const EntryCheck& check);

// The import's entries as the check takes them: the eight bytes of each.
std::vector<std::optional<SerialNumber>> importedSerials(const ImportResult& result);
// The import's check: repeats, and wrong check bytes of the plausible entries
// (the others are marked already).
EntryCheck checkImport(const ImportResult& result);

// The boxes are passed as their texts; a box holding no number shows as
// typed. A result is unset when the reply or a box that steers the lines
// cannot give them: the window then stays as it was. The lines are in the
// interface's language; the Chinese ones are given here.

// "01#设备下：", then per channel "通道1 发现传感器个数为：05"; bold on, from
// the header's line break (index 8) blue and not bold.
std::optional<LogText> searchLog(std::string_view addressBox, std::string_view firstChannelBox,
                                 std::string_view channelCountBox,
                                 std::span<const std::uint8_t> reply);

struct ReadLog {
    LogText serials;         // for txtSn; bold and colours unchanged
    std::string lineNumbers; // for txtShowID, replacing its text
    ReadReply read;          // for storeRead; complete false: the green lamp stays back
};

// "01#设备,通道01下：", the count box as typed, then one quoted serial-number
// text per line, implausible ones marked "  [无效]". A cut-short reply ends
// with the line it began; a whole one with the check's line, in red.
std::optional<ReadLog> readLog(std::string_view stationBox, std::string_view channelBox,
                               std::string_view countBox, std::span<const std::uint8_t> reply);

// Header, "通道 01 编号05 ->序列号：识别  [成功]" (or "[失败]"), the quoted
// serial number; bold on, from the header's line break (index 8) blue on
// success, red otherwise; then the check's line, in red.
std::optional<LogText> readInLog(std::string_view stationBox, std::string_view channelBox,
                                 int position, std::span<const std::uint8_t> reply);

// One appended line "导入到 01通道 03#位置 [成功]" in blue, or "[失败]" in red,
// not bold. When the module holds another serial number than the one
// written, the failed line names it: `... [失败] 设备中存储为"28 ..."`.
// When the reply's position byte names another position than
// `writtenPosition`, the line names it: `... [失败] 应答所示位置为 04#`.
std::optional<LogText> writeLog(std::string_view channelBox, std::string_view positionBox,
                                const SerialNumber& written, std::span<const std::uint8_t> reply,
                                std::optional<std::uint8_t> writtenPosition = {});

struct ImportLog {
    LogText serials;         // for txtSn
    std::string lineNumbers; // for txtShowID, replacing its text
};

// "本次共导入2个序列号", then the listed entries quoted, implausible ones marked
// " [无效]"; bold off, all black; then the check's line (repeats included),
// in red. Before the count was read: both boxes
// emptied, txtShowID a line of one space. An entry of more than
// kLongestListedEntry characters is listed by that many, then "…".
constexpr std::size_t kLongestListedEntry = 100;
ImportLog importLog(const ImportResult& result);

} // namespace serials
