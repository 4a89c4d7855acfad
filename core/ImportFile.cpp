#include "core/ImportFile.h"

#include "core/NumberText.h"
#include "core/ShownText.h"
#include "core/SerialNumber.h"

#include <QCoreApplication>

namespace serials {

namespace {

// The item rules of a serial-number file. Items end at a comma or a line
// end (CR LF, lone CR, lone LF); blanks before an item and blank lines
// between items are skipped.
class ItemReader {
  public:
    explicit ItemReader(std::string_view bytes) : in_(bytes) {
        if (in_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    }

    // The count ends at a space, a comma or a line end; blanks after it and
    // one separator go with it.
    std::optional<std::string_view> countItem() {
        if (!toItem()) return std::nullopt;
        const std::size_t start = pos_;
        while (!atEnd() && peek() != ' ' && peek() != ',' && !atLineEnd()) ++pos_;
        const std::string_view item = in_.substr(start, pos_ - start);
        skipBlanks();
        if (!atEnd() && peek() == ',')
            ++pos_;
        else
            skipLineEnd();
        return item;
    }

    // A quoted item runs to the next quote, line ends included; what follows
    // it up to the separator is dropped. An unquoted one runs to the
    // separator, without a tab-holding blank run at its end.
    std::optional<std::string_view> textItem() {
        if (!toItem()) return std::nullopt;
        if (peek() == '"') {
            const std::size_t start = pos_ + 1;
            const std::size_t close = in_.find('"', start);
            if (close == std::string_view::npos) {
                pos_ = in_.size();
                return in_.substr(start);
            }
            pos_ = close + 1;
            while (!atEnd() && peek() != ',' && !atLineEnd()) ++pos_;
            skipSeparator();
            return in_.substr(start, close - start);
        }
        const std::size_t start = pos_;
        while (!atEnd() && peek() != ',' && !atLineEnd()) ++pos_;
        std::string_view item = in_.substr(start, pos_ - start);
        skipSeparator();
        const std::size_t lastText = item.find_last_not_of(" \t");
        const std::size_t blanksFrom = lastText == std::string_view::npos ? 0 : lastText + 1;
        if (item.find('\t', blanksFrom) != std::string_view::npos)
            item = item.substr(0, blanksFrom);
        return item;
    }

  private:
    bool atEnd() const { return pos_ >= in_.size(); }
    char peek() const { return in_[pos_]; }
    bool atLineEnd() const { return !atEnd() && (peek() == '\r' || peek() == '\n'); }
    void skipBlanks() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t')) ++pos_;
    }
    void skipLineEnd() {
        if (atEnd()) return;
        if (peek() == '\r') {
            ++pos_;
            if (!atEnd() && peek() == '\n') ++pos_;
        } else if (peek() == '\n') {
            ++pos_;
        }
    }
    void skipSeparator() {
        if (!atEnd() && peek() == ',')
            ++pos_;
        else
            skipLineEnd();
    }
    // To the first character of the next item; false at the end of the file.
    bool toItem() {
        for (;;) {
            skipBlanks();
            if (atEnd()) return false;
            if (!atLineEnd()) return true;
            skipLineEnd();
        }
    }

    std::string_view in_;
    std::size_t pos_ = 0;
};

} // namespace

ImportResult readImportFile(std::string_view fileBytes, std::string_view earlierFirstEntry) {
    ImportResult r;
    ItemReader reader(fileBytes);

    const std::optional<std::string_view> countItem = reader.countItem();
    if (!countItem) {
        r.failure = ImportFailure::BadCount;
        return r;
    }
    r.countItem = shown::validUtf8(*countItem);
    // Plain digits with an optional minus: a fraction or an exponent is no count.
    const std::optional<long long> count = numtext::parseWhole(*countItem);
    if (!count || !numtext::fitsInt16(*count)) {
        r.failure = ImportFailure::BadCount;
        return r;
    }
    r.count = static_cast<std::int16_t>(*count);

    for (int p = 1; p <= *r.count; ++p) {
        if (p > kImportListSize) {
            r.failure = ImportFailure::CountAboveList;
            r.failedPosition = p;
            return r;
        }
        const std::optional<std::string_view> item = reader.textItem();
        if (!item) {
            r.failure = ImportFailure::MissingEntry;
            r.failedPosition = p;
            return r;
        }
        ImportEntry e;
        e.text = shown::validUtf8(*item);
        e.partCount = partCount(e.text);
        for (std::string_view part : firstParts(e.text, 8)) e.parts.emplace_back(part);
        e.plausible = isPlausibleText(e.text);
        e.listed = e.partCount >= 7;
        r.entries.push_back(std::move(e));
        if (!r.entries.back().listed) {
            r.failure = ImportFailure::EntryTooFewParts;
            r.failedPosition = p;
            return r;
        }
    }

    r.firstEntry = r.entries.empty() ? shown::validUtf8(earlierFirstEntry) : r.entries.front().text;
    const std::vector<std::string> boxes = byteBoxTexts(r.firstEntry);
    for (std::size_t b = 0; b < boxes.size(); ++b) r.boxes[b] = boxes[b];
    if (boxes.size() < 8) {
        r.failure = ImportFailure::FirstEntryTooFewParts;
        r.failedPosition = 1;
        r.failedBox = int(boxes.size());
    }
    return r;
}

namespace {

// An item as a message quotes it: its beginning, control characters shown
// as their pictures, so that an item of NULs is no blank.
QString quoted(std::string_view item) {
    return QString::fromStdString(shown::visible(item, 40));
}

std::string detail(const QString& text) {
    return text.toStdString();
}

} // namespace

std::string importFailureDetail(const ImportResult& r) {
    const auto entryText = [&](int p) { return quoted(r.entries[std::size_t(p - 1)].text); };
    switch (r.failure) {
    case ImportFailure::None:
        return {};
    case ImportFailure::NotOpened:
        return detail(QCoreApplication::translate("ImportFile", "文件无法打开。"));
    case ImportFailure::BadCount:
        if (r.countItem.empty())
            return detail(
                QCoreApplication::translate("ImportFile", "文件第一项（序列号个数）为空。"));
        return detail(
            QCoreApplication::translate(
                "ImportFile", "文件第一项（序列号个数）“%1”不是 -32768 到 32767 之间的整数。")
                .arg(quoted(r.countItem)));
    case ImportFailure::CountAboveList:
        return detail(QCoreApplication::translate("ImportFile",
                                                  "文件声明了 %1 个序列号，最多只能导入 %2 个。")
                          .arg(QString::number(*r.count), QString::number(kImportListSize)));
    case ImportFailure::MissingEntry:
        return detail(
            QCoreApplication::translate("ImportFile", "文件声明了 %1 个序列号，只找到 %2 个。")
                .arg(QString::number(*r.count), QString::number(r.failedPosition - 1)));
    case ImportFailure::EntryTooFewParts:
        return detail(QCoreApplication::translate("ImportFile", "第 %1 个序列号“%2”不足 7 段。")
                          .arg(QString::number(r.failedPosition), entryText(r.failedPosition)));
    case ImportFailure::FirstEntryTooFewParts:
        if (r.firstEntry.empty())
            return detail(QCoreApplication::translate("ImportFile",
                                                      "还没有导入第 1 个序列号，字节框无法填写。"));
        return detail(QCoreApplication::translate(
                          "ImportFile", "第 1 个序列号“%1”不足 8 段，第 %2 个字节框无内容。")
                          .arg(quoted(r.firstEntry), QString::number(r.failedBox + 1)));
    }
    return {};
}

void applyImport(ImportState& state, const ImportResult& result) {
    if (!result.count) return;
    state.count = *result.count;
    for (std::size_t i = 0; i < result.entries.size() && i < std::size_t(kImportListSize); ++i)
        state.list[i + 1] = result.entries[i].text;
}

} // namespace serials
