// The settings-file reader on any file content, with the fields of both
// files: every field is a value in its range or one problem (a field added
// in later versions may also be missing without one), and a record written
// back from the values reads the same.
#include "core/SettingsFiles.h"
#include "fuzz/FuzzCheck.h"

#include <cstdint>

namespace {

void check(const QByteArray& content, const QList<settings::Field>& fields) {
    const QString name = QStringLiteral("ModSet.set");
    const settings::Record r = settings::parseRecord(content, name, fields);
    FUZZ_REQUIRE(r.values.size() == fields.size());
    qsizetype missing = 0, optionalMissing = 0;
    QList<long long> values;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (!r.values[i]) {
            ++missing;
            if (fields[i].optional) ++optionalMissing;
            continue;
        }
        FUZZ_REQUIRE(*r.values[i] >= fields[i].min && *r.values[i] <= fields[i].max);
        values << *r.values[i];
    }
    FUZZ_REQUIRE(r.problems.size() >= missing - optionalMissing && r.problems.size() <= missing);
    for (const QString& p : r.problems) FUZZ_REQUIRE(p.contains(name));
    if (missing) return;

    const settings::Record again =
        settings::parseRecord(settings::recordText(values), name, fields);
    FUZZ_REQUIRE(again.problems.isEmpty() && again.values == r.values);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader looks at no more than this of a file.
    if (size > std::size_t(settings::kRecordBytesRead)) return 0;
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    check(content, settings::commFields);
    check(content, settings::moduleFields);
    return 0;
}
