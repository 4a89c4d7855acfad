#include "serials/SaveFile.h"

#include "core/NumberText.h"

#include <optional>

namespace serials {

namespace {

// The count box's whole number, or why it cannot be saved.
std::optional<long long> boxCount(std::string_view countBox, std::string& error) {
    const std::optional<double> v = numtext::parseDecimal(countBox);
    if (!v || *v <= -1e15) {
        error = "读取总数“" + std::string(countBox) + "”不是数字，文件未保存。";
        return std::nullopt;
    }
    // A channel holds 160 serial numbers; more would write lines no read filled.
    if (*v >= double(kSnReadListSize) + 1) {
        error = "读取总数“" + std::string(countBox) + "”超过 " + std::to_string(kSnReadListSize) +
                "，文件未保存。";
        return std::nullopt;
    }
    return numtext::floorWhole(*v);
}

std::string fileText(long long count, const std::string* entries) {
    std::string text = std::to_string(count) + "\r\n";
    for (long long i = 0; i < count; ++i) text += "\"" + entries[i] + "\"\r\n";
    return text;
}

} // namespace

SaveText saveFileText(std::string_view countBox, const SnReadList& list) {
    SaveText r;
    const std::optional<long long> count = boxCount(countBox, r.error);
    if (count) r.text = fileText(*count, list.data());
    return r;
}

SaveText readSaveText(std::string_view countBox, const WholeRead& read) {
    SaveText r;
    const std::optional<long long> count = boxCount(countBox, r.error);
    if (!count) return r;
    const auto returned = static_cast<long long>(read.serials.size());
    if (*count > returned) {
        r.error = "读取总数“" + std::string(countBox) + "”多于上次读取（" +
                  numtext::atLeastTwoDigits(read.address) + "#设备,通道" +
                  numtext::atLeastTwoDigits(read.channel) + "）返回的 " + std::to_string(returned) +
                  " 个序列号，文件未保存。";
        return r;
    }
    r.text = fileText(returned, read.serials.data());
    return r;
}

std::string saveFileName(std::string_view chosen) {
    std::string name(chosen);
    if (!name.ends_with(".txt")) name += ".txt";
    return name;
}

} // namespace serials
