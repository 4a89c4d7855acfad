// Reading a serial-number file for import: a count, then one serial-number
// text per item. Takes the file's bytes, whatever they hold, and never
// reads past the items it needs.
#pragma once

#include <QtGlobal>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace serials {

// Positions 1 to 128 of the import list; index 0 is never filled.
constexpr int kImportListSize = 128;

// The count and the list that the batch write takes its entries from.
struct ImportState {
    std::int16_t count = 0;                            // SnImportCount
    std::array<std::string, kImportListSize + 1> list; // SnImportList
};

// Every failure shows importFailureMessage (translated in the context
// "ImportFile").
enum class ImportFailure {
    None,
    NotOpened,             // the file could not be read; import state unchanged
    BadCount,              // no first item, or not a whole number -32768..32767; state unchanged
    CountAboveList,        // at position 129: entries 1..128 read and listed, boxes unchanged
    MissingEntry,          // the file ends before entry failedPosition; entries before it listed
    EntryTooFewParts,      // entry failedPosition, under seven parts: stored, numbered, not listed
    FirstEntryTooFewParts, // entry 1 under eight parts: all listed, boxes before failedBox set
};

inline constexpr const char* importFailureMessage =
    QT_TRANSLATE_NOOP("ImportFile", "输入的文件数据格式有误！请检查");

struct ImportEntry {
    std::string text;               // as read, quotes removed; always valid UTF-8
    std::vector<std::string> parts; // its first eight parts at most
    std::size_t partCount = 0;
    bool plausible = false; // by the rule on texts
    bool listed = false;    // shown in the observation window
};

struct ImportResult {
    ImportFailure failure = ImportFailure::None;
    std::string countItem;             // the first item as read, for messages
    std::optional<std::int16_t> count; // the new SnImportCount; unset: keep the old
    std::vector<ImportEntry> entries;  // the new SnImportList entries 1, 2, ...
    int failedPosition = 0;            // entry position the failure names (129 for the list end)
    int failedBox = -1;                // FirstEntryTooFewParts: the box that had no part
    std::array<std::optional<std::string>, 8> boxes; // byte-box texts to set; unset: keep
    std::string firstEntry;                          // the entry 1 the boxes came from
    explicit operator bool() const { return failure == ImportFailure::None; }
};

// Reads the file. `earlierFirstEntry` is SnImportList entry 1 before the
// import: the boxes come from it when the file declares no entries.
ImportResult readImportFile(std::string_view fileBytes, std::string_view earlierFirstEntry);

// A second line for the failure message, naming what is wrong and where, in
// the interface's language.
std::string importFailureDetail(const ImportResult& result);

// Puts a result's count and entries into the import state, as far as the
// import got; later entries of earlier imports stay.
void applyImport(ImportState& state, const ImportResult& result);

} // namespace serials
