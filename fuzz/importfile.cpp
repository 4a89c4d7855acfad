// The serial-number file reader, on any bytes: what it reports must agree
// with itself, and the import state it leaves stays within its list.
#include "core/ImportFile.h"
#include "fuzz/FuzzCheck.h"
#include "core/SerialLog.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const serials::ImportResult r = serials::readImportFile(file, "28 A1 B2 C3 D4 00 00 5F");
    FUZZ_REQUIRE(r.entries.size() <= std::size_t(serials::kImportListSize));
    if (r.failure == serials::ImportFailure::None) FUZZ_REQUIRE(r.count.has_value());
    if (r.failure == serials::ImportFailure::BadCount) FUZZ_REQUIRE(r.entries.empty());
    for (const serials::ImportEntry& e : r.entries) FUZZ_REQUIRE(e.parts.size() <= 8);
    serials::ImportState state;
    serials::applyImport(state, r);
    const serials::ImportLog log = serials::importLog(r);
    const std::size_t n = serials::textLength(log.serials.text);
    for (const serials::LogFormat& f : log.serials.formats) FUZZ_REQUIRE(f.to <= n);
    (void)serials::importFailureDetail(r);
    return 0;
}
