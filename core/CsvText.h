// What every CSV file the tool writes has in common.
#pragma once

// Every CSV starts with the UTF-8 byte-order mark: without it a spreadsheet
// takes the file for the system's code page and garbles the Chinese texts
// (未接线, the monitor's notes, the overview's header). A file that is
// appended to gets it when it is begun.
inline constexpr char kCsvByteOrderMark[] = "\xEF\xBB\xBF";
