/*
 * Lays out the observation window's text for search, read, manual read-in, batch write and import.
 * The builders take a decoded reply or an import result, write its lines and record which ranges
 * get which colour. Text is built as UTF-8 but ranges are counted in UTF-16 units, so range
 * positions have to come from textLength and not from the string's size. checkEntries finds wrong
 * check bytes and repeats, checkLine words them, and appendCheck puts that line last, after the
 * other ranges have been closed.
 */
#include "core/SerialLog.h"

#include "core/NumberText.h"
#include "core/ShownText.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace serials {

namespace {

constexpr const char* kLineEnd = "\r\n";

// Larger numbers than any box sensibly holds are kept as typed, and never
// reach a conversion that could overflow.
constexpr double kBoxNumberLimit = 1e15;

// A box's number with a leading zero below 10; anything but a whole number
// is shown as typed.
std::string twoDigits(std::string_view box) {
    const std::optional<double> v = numtext::parseDecimal(box);
    // 7 becomes "07", while 7.5 differs from its floor and is returned as typed.
    if (!v || std::fabs(*v) >= kBoxNumberLimit || *v != std::floor(*v)) return std::string(box);
    return numtext::atLeastTwoDigits(static_cast<long long>(*v));
}

// A count or channel read from a box the way its request read it.
std::optional<long long> boxWhole(std::string_view box, numtext::Rounding rounding) {
    const std::optional<double> v = numtext::parseDecimal(box);
    if (!v || std::fabs(*v) >= kBoxNumberLimit) return std::nullopt;
    // 2.7 becomes 2 with Down and 3 with HalfEven; a tie goes to the even neighbour, so HalfEven
    // turns 2.5 into 2 and 3.5 into 4.
    return rounding == numtext::Rounding::Down ? numtext::floorWhole(*v)
                                               : numtext::roundHalfEven(*v);
}

// The range ends where the text ends now, so this is called once the lines it should cover are in
// place; what is added later stays outside. An empty range is not recorded.
void formatToEnd(LogText& log, std::size_t from, LogColour colour, bool bold) {
    const std::size_t end = textLength(log.text);
    if (from < end) log.formats.push_back({from, end, colour, bold});
}

std::string hexPair(std::uint8_t b) {
    static const char digits[] = "0123456789ABCDEF";
    return {digits[b >> 4], digits[b & 0xF]};
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

std::string header(std::string_view addressBox) {
    return utf8(QCoreApplication::translate("SerialLog", "%1#设备下：")
                    .arg(qt(twoDigits(addressBox)))) +
           kLineEnd;
}

// The part of the header that keeps the default format: the header of a
// two-digit address without its line break, and one more.
std::size_t headerKeeps() {
    // Measured on a real header so that it follows the translation. The Chinese "00#设备下：" has 7
    // units, 9 with CR LF, so the result is 8 and the range starts at the LF. A longer address
    // does not move it.
    return textLength(header("00")) - 1;
}

// A serial number quoted, an implausible one marked.
std::string quotedSerial(const std::string& text, bool plausible, const char* invalidForm) {
    if (plausible) return "\"" + text + "\"";
    // `invalidForm` arrives as a variable, which Qt's text extraction cannot read, so callers wrap
    // the literal in QT_TRANSLATE_NOOP with this same context.
    return utf8(QCoreApplication::translate("SerialLog", invalidForm).arg(qt(text)));
}

// The check's line at the end of `log`, in red.
void appendCheck(LogText& log, const EntryCheck& check) {
    // With nothing found, `log` stays untouched; readLog and importLog compare the text's size
    // before and after to learn whether a line was added.
    const std::string line = checkLine(check);
    if (line.empty()) return;
    const std::size_t from = textLength(log.text);
    log.text += line;
    formatToEnd(log, from, LogColour::Red, false);
}

} // namespace

// Unset entries are skipped but keep their place, so positions still match the list. With
// firstPosition 1, the entries A, B, A, unset, B give the groups 1, 3 and 2, 5.
EntryCheck checkEntries(const std::vector<std::optional<SerialNumber>>& entries,
                        std::size_t firstPosition, bool findRepeats) {
    EntryCheck check;
    // Marks entries already put into an earlier one's group; without it A, A, A would give the
    // group 1, 2, 3 and then 2, 3 again.
    std::vector<bool> grouped(entries.size(), false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i]) continue;
        const SerialNumber& s = *entries[i];
        // Tested ahead of the `grouped` skip, so every copy of a repeated serial number gets its
        // own report of a wrong check byte.
        if (!checkByteRight(s))
            check.wrongCheckBytes.push_back({firstPosition + i, oneWireCrc8(s.data(), 7)});
        if (!findRepeats || grouped[i]) continue;
        std::vector<std::size_t> same{firstPosition + i};
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            if (entries[j] && *entries[j] == s) {
                same.push_back(firstPosition + j);
                grouped[j] = true;
            }
        }
        if (same.size() > 1) check.repeats.push_back(std::move(same));
    }
    return check;
}

std::string checkLine(const EntryCheck& check) {
    QStringList parts;
    if (!check.wrongCheckBytes.empty()) {
        QStringList wrong;
        for (const EntryCheck::Wrong& w : check.wrongCheckBytes)
            wrong << QCoreApplication::translate("SerialLog", "第 %1 个（应为 %2）")
                         .arg(QString::number(w.position), qt(hexPair(w.expected)));
        parts << QCoreApplication::translate("SerialLog",
                                             "校验字节错误（应为前七个字节的 CRC-8）：%1")
                     .arg(wrong.join(QCoreApplication::translate("SerialLog", "、")));
    }
    // Each group becomes a part of its own, so two groups are told apart by the separator between
    // parts and not merged into one list of positions.
    for (const std::vector<std::size_t>& same : check.repeats) {
        QStringList numbers;
        for (std::size_t position : same) numbers << QString::number(position);
        parts << QCoreApplication::translate("SerialLog", "重复：第 %1 个")
                     .arg(numbers.join(QCoreApplication::translate("SerialLog", "、")));
    }
    // Returned without a line end, as appendCheck takes an empty string to mean that there is
    // nothing to add.
    if (parts.isEmpty()) return {};
    return utf8(parts.join(QCoreApplication::translate("SerialLog", "；"))) + kLineEnd;
}

std::vector<std::optional<SerialNumber>> importedSerials(const ImportResult& result) {
    // Holds one element per entry, unset where the text does not give eight bytes, so index i
    // still belongs to result.entries[i]. checkImport depends on this when it goes back from a
    // position to its entry.
    std::vector<std::optional<SerialNumber>> serials;
    for (const ImportEntry& e : result.entries) serials.push_back(serialFromText(e.text));
    return serials;
}

EntryCheck checkImport(const ImportResult& result) {
    std::vector<std::optional<SerialNumber>> serials = importedSerials(result);
    // Counting from 1 matches the numbers importLog prints and makes position - 1 the index used
    // below. Only the wrong check bytes are filtered afterwards; repeats among implausible entries
    // are still reported.
    EntryCheck check = checkEntries(serials, 1, true);
    // An implausible entry is marked " [无效]" already.
    std::erase_if(check.wrongCheckBytes, [&](const EntryCheck::Wrong& w) {
        return !result.entries[w.position - 1].plausible;
    });
    return check;
}

// A three-byte Chinese character counts 1 and a four-byte character 2. The input has to be valid
// UTF-8, since only the bits of single bytes are looked at.
std::size_t textLength(std::string_view utf8) {
    std::size_t n = 0;
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) != 0x80) ++n; // not a continuation byte
        if (c >= 0xF0) ++n;          // outside the BMP: a surrogate pair
    }
    return n;
}

// In "A\r\nB" the B has index 3; one whole pair lies before it, so the result is 2. The CR at
// index 1 stays 1. An index past the end is not clamped, it only loses the pairs counted.
std::size_t foldedIndex(std::string_view utf8, std::size_t index) {
    std::size_t units = 0, pairs = 0;
    for (std::size_t i = 0; i < utf8.size() && units < index; ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xC0) != 0x80) ++units;
        if (c >= 0xF0) ++units;
        // Only a pair whose LF lies before `index` has been folded.
        if (c == '\n' && i > 0 && utf8[i - 1] == '\r') ++pairs;
    }
    return index - pairs;
}

std::optional<LogText> searchLog(std::string_view addressBox, std::string_view firstChannelBox,
                                 std::string_view channelCountBox,
                                 std::span<const std::uint8_t> reply) {
    // Both boxes have to give a number before the reply is looked at: the count goes into its
    // decoding and the first channel into the labels.
    const std::optional<long long> first = boxWhole(firstChannelBox, numtext::Rounding::HalfEven);
    const std::optional<long long> count = boxWhole(channelCountBox, numtext::Rounding::HalfEven);
    if (!first || !count) return std::nullopt;
    const std::optional<std::vector<std::uint8_t>> found = searchCounts(reply, *count);
    if (!found) return std::nullopt;

    LogText log;
    log.bold = true;
    log.text = header(addressBox);
    // Element 0 belongs to the first channel asked: first channel 5 with the counts 3 and 12 gives
    // channel 5 with "03" and channel 6 with "12".
    for (std::size_t i = 0; i < found->size(); ++i)
        log.text += utf8(QCoreApplication::translate("SerialLog", "通道%1 发现传感器个数为：%2")
                             .arg(QString::number(*first + (long long)i),
                                  qt(numtext::atLeastTwoDigits((*found)[i])))) +
                    kLineEnd;
    // The window is switched to bold, and this range switches it off again from the header's line
    // break on, so just the header shows bold.
    formatToEnd(log, headerKeeps(), LogColour::Blue, false);
    return log;
}

std::optional<ReadLog> readLog(std::string_view stationBox, std::string_view channelBox,
                               std::string_view countBox, std::span<const std::uint8_t> reply) {
    const std::optional<long long> asked = boxWhole(countBox, numtext::Rounding::Down);
    if (!asked) return std::nullopt;

    ReadLog r;
    r.read = decodeReadReply(reply, *asked);
    // An alias into r.serials, so what appendCheck adds there later shows up in text.size() as
    // well.
    std::string& text = r.serials.text;
    text = utf8(QCoreApplication::translate("SerialLog", "%1#设备,通道%2下：")
                    .arg(qt(twoDigits(stationBox)), qt(twoDigits(channelBox)))) +
           kLineEnd;
    text += std::string(countBox) + kLineEnd;
    // Two lines without a number, beside the header and the count box's line, so that 01 stands
    // beside the first serial number.
    r.lineNumbers = std::string("  ") + kLineEnd + kLineEnd;

    const auto number = [&](std::size_t k) {
        r.lineNumbers += numtext::atLeastTwoDigits((long long)k + 1) + kLineEnd;
    };
    for (std::size_t k = 0; k < r.read.serials.size(); ++k) {
        number(k);
        const ReadSerial& s = r.read.serials[k];
        text += quotedSerial(serialText(s.serial), s.plausible,
                             QT_TRANSLATE_NOOP("SerialLog", "\"%1\"  [无效]")) +
                kLineEnd;
    }
    // After three whole serial numbers and the bytes 28 FF, the log ends with number 04 and "28 FF
    // after an opening quote, with neither closing quote nor line end. If no byte of the next one
    // came, only the number is added. The return skips the check, which therefore runs on complete
    // reads only.
    if (!r.read.complete) {
        // The line of the first missing serial number is numbered and begun
        // with the bytes that came.
        number(r.read.serials.size());
        for (std::size_t i = 0; i < r.read.begun.size(); ++i) {
            text += i == 0 ? '"' : ' ';
            text += hexPair(r.read.begun[i]);
        }
        return r;
    }
    // An implausible entry is marked already; an empty position reads so.
    std::vector<std::optional<SerialNumber>> checked;
    for (const ReadSerial& s : r.read.serials)
        checked.push_back(s.plausible ? std::optional(s.serial) : std::nullopt);
    const std::size_t before = text.size();
    // Repeats are not looked for in a read; only check bytes are.
    appendCheck(r.serials, checkEntries(checked, 1, false));
    // The check's line has no position of its own, so the number column gets an empty line to stay
    // level with the text.
    if (text.size() != before) r.lineNumbers += kLineEnd;
    return r;
}

std::optional<LogText> readInLog(std::string_view stationBox, std::string_view channelBox,
                                 int position, std::span<const std::uint8_t> reply) {
    const std::optional<ReadInResult> result = decodeReadInReply(reply);
    if (!result) return std::nullopt;
    LogText log;
    log.bold = true;
    log.text = header(stationBox);
    const QString channel = qt(twoDigits(channelBox));
    const QString number = qt(numtext::atLeastTwoDigits(position));
    log.text +=
        utf8(result->success
                 ? QCoreApplication::translate("SerialLog", "通道 %1 编号%2 ->序列号：识别  [成功]")
                       .arg(channel, number)
                 : QCoreApplication::translate("SerialLog", "通道 %1 编号%2 ->序列号：识别  [失败]")
                       .arg(channel, number)) +
        kLineEnd;
    // Appended piece by piece: GCC 12 warns of a false overlap in the sum.
    log.text.append("\"").append(serialText(result->serial)).append("\"").append(kLineEnd);
    // Set before the check's line is appended, so that line falls outside this bold range and gets
    // its own red one that is not bold.
    formatToEnd(log, headerKeeps(), result->success ? LogColour::Blue : LogColour::Red, true);
    // Only a serial number that was identified is checked. A negative position is held at 0,
    // because converted to size_t it would become a huge number.
    if (result->success)
        appendCheck(log, checkEntries({result->serial}, std::size_t(std::max(position, 0)), false));
    return log;
}

std::optional<LogText> writeLog(std::string_view channelBox, std::string_view positionBox,
                                const SerialNumber& written, std::span<const std::uint8_t> reply,
                                std::optional<std::uint8_t> writtenPosition) {
    const std::optional<WriteResult> result = decodeWriteReply(reply, written, writtenPosition);
    if (!result) return std::nullopt;
    LogText log;
    // `bold` stays unset, so the window keeps the setting it has; the range below makes just this
    // line not bold.
    log.append = true;
    const QString channel = qt(twoDigits(channelBox));
    const QString position = qt(twoDigits(positionBox));
    // The branches go from the most telling to the plainest, and their order decides: when both
    // the position and the stored serial number differ, the line names the position.
    QString line;
    if (result->success)
        line = QCoreApplication::translate("SerialLog", "导入到 %1通道 %2#位置 [成功]")
                   .arg(channel, position);
    else if (result->positionDiffers)
        line = QCoreApplication::translate("SerialLog",
                                           "导入到 %1通道 %2#位置 [失败] 应答所示位置为 %3#")
                   .arg(channel, position, qt(twoDigits(std::to_string(*result->position))));
    else if (result->storedDiffers)
        line = QCoreApplication::translate("SerialLog",
                                           "导入到 %1通道 %2#位置 [失败] 设备中存储为\"%3\"")
                   .arg(channel, position, qt(serialText(result->stored)));
    else
        line = QCoreApplication::translate("SerialLog", "导入到 %1通道 %2#位置 [失败]")
                   .arg(channel, position);
    log.text = utf8(line) + kLineEnd;
    // Starts at 0 because the text has no header; the whole line takes the colour of the outcome.
    formatToEnd(log, 0, result->success ? LogColour::Blue : LogColour::Red, false);
    return log;
}

ImportLog importLog(const ImportResult& result) {
    ImportLog r;
    r.lineNumbers = std::string(" ") + kLineEnd;
    if (!result.count) return r; // txtSn emptied, nothing more
    r.serials.bold = false;
    std::string& text = r.serials.text;
    text = utf8(QCoreApplication::translate("SerialLog", "本次共导入%1个序列号")
                    .arg(QString::number(*result.count))) +
           kLineEnd;
    bool listed = false;
    for (std::size_t i = 0; i < result.entries.size(); ++i) {
        const ImportEntry& e = result.entries[i];
        // Comes before the test of `listed`, so an entry that is not listed still takes its
        // number.
        r.lineNumbers += numtext::atLeastTwoDigits((long long)i + 1) + kLineEnd;
        if (!e.listed) continue;
        listed = true;
        // A serial number is 23 characters: an entry of megabytes (a file
        // that is none) is listed by its beginning, as laying it out would
        // freeze the window.
        text += quotedSerial(shown::shortened(e.text, kLongestListedEntry), e.plausible,
                             QT_TRANSLATE_NOOP("SerialLog", "\"%1\" [无效]")) +
                kLineEnd;
    }
    // Closed before the check's line is added, so the black range ends where the red one begins.
    // With no entry listed, no black range is recorded.
    if (listed) formatToEnd(r.serials, 1, LogColour::Black, false);
    const std::size_t before = text.size();
    // Works on the full entries, so those shortened in the text or not listed at all are checked
    // too.
    appendCheck(r.serials, checkImport(result));
    if (text.size() != before) r.lineNumbers += kLineEnd;
    return r;
}

} // namespace serials
