#include "serials/SaveFile.h"

#include "core/NumberText.h"

namespace serials {

SaveText saveFileText(std::string_view countBox, const SnReadList& list) {
    SaveText r;
    const std::optional<double> v = numtext::parseDecimal(countBox);
    if (!v || *v <= -1e15) {
        r.error = "读取总数“" + std::string(countBox) + "”不是数字，文件未保存。";
        return r;
    }
    // A channel holds 160 serial numbers; more would write lines no read filled.
    if (*v >= double(kSnReadListSize) + 1) {
        r.error = "读取总数“" + std::string(countBox) + "”超过 " + std::to_string(kSnReadListSize) +
                  "，文件未保存。";
        return r;
    }
    const long long count = numtext::floorWhole(*v);
    r.text = std::to_string(count) + "\r\n";
    for (long long i = 0; i < count; ++i) r.text += "\"" + list[std::size_t(i)] + "\"\r\n";
    return r;
}

std::string saveFileName(std::string_view chosen) {
    std::string name(chosen);
    if (!name.ends_with(".txt")) name += ".txt";
    return name;
}

} // namespace serials
