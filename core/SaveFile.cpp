/*
 * Builds the text of a serial number file and completes its name; nothing is written to disk here.
 * Both builders take the count through boxCount(), which gives a whole number or fills in the
 * problem and its message, and then pass it to fileText(). One takes its entries from the fixed
 * list, the other from a read, whose size limits the count further.
 */
#include "core/SaveFile.h"

#include "core/NumberText.h"

#include <QCoreApplication>
#include <optional>

namespace serials {

namespace {

QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The count box's whole number, or why it cannot be saved.
std::optional<long long> boxCount(std::string_view countBox, SaveText& r) {
    const std::optional<double> v = numtext::parseDecimal(countBox);
    if (!v || *v <= -1e15) {
        r.problem = SaveProblem::CountNotANumber;
        r.error = QCoreApplication::translate("SaveFile", "读取总数“%1”不是数字，文件未保存。")
                      .arg(qt(countBox))
                      .toStdString();
        return std::nullopt;
    }
    // A channel holds 160 serial numbers; more would write lines no read filled.
    if (*v >= double(kSnReadListSize) + 1) {
        r.problem = SaveProblem::CountAboveList;
        r.error = QCoreApplication::translate("SaveFile", "读取总数“%1”超过 %2，文件未保存。")
                      .arg(qt(countBox), QString::number(kSnReadListSize))
                      .toStdString();
        return std::nullopt;
    }
    // Rounded down after the limit check: with a list of 160, "160.9" gives 160 and "161" is
    // refused.
    return numtext::floorWhole(*v);
}

// `entries` must hold at least `count` strings, which the callers ensure; zero or a negative count
// gives the count line alone.
std::string fileText(long long count, const std::string* entries) {
    std::string text = std::to_string(count) + "\r\n";
    for (long long i = 0; i < count; ++i) text += "\"" + entries[i] + "\"\r\n";
    return text;
}

} // namespace

SaveText saveFileText(std::string_view countBox, const SnReadList& list) {
    SaveText r;
    const std::optional<long long> count = boxCount(countBox, r);
    if (count) r.text = fileText(*count, list.data());
    return r;
}

SaveText readSaveText(std::string_view countBox, const WholeRead& read) {
    SaveText r;
    const std::optional<long long> count = boxCount(countBox, r);
    if (!count) return r;
    const auto returned = static_cast<long long>(read.serials.size());
    // A read may hold fewer serial numbers than boxCount() allows, and fileText() would run past
    // their end.
    if (*count > returned) {
        r.problem = SaveProblem::CountAboveRead;
        r.error = QCoreApplication::translate(
                      "SaveFile", "读取总数“%1”多于上次读取（%2#设备,通道%3）返回的 %4 个序列号")
                      .arg(qt(countBox), qt(numtext::atLeastTwoDigits(read.address)),
                           qt(numtext::atLeastTwoDigits(read.channel)), QString::number(returned))
                      .toStdString();
        return r;
    }
    r.text = fileText(*count, read.serials.data());
    return r;
}

std::string saveFileName(std::string_view chosen) {
    std::string name(chosen);
    // Case matters: "a.TXT" becomes "a.TXT.txt".
    if (!name.ends_with(".txt")) name += ".txt";
    return name;
}

} // namespace serials
