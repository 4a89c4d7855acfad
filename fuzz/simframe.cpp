// The simulator's request framer on any byte stream: byte 0 sets the size of
// the pieces the stream arrives in, as a pseudo-terminal hands them out.
#include "fuzz/FuzzCheck.h"
#include "sim/Frame.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace {

// The longest request: function 0x10 with 255 data bytes.
constexpr std::size_t kLongestRequest = 9 + 255;

void checkCut(std::span<const std::uint8_t> buffer) {
    using Kind = sim::FrameCut::Kind;
    const sim::FrameCut cut = sim::cutFrame(buffer);
    switch (cut.kind) {
    case Kind::NeedMore:
        FUZZ_REQUIRE(cut.length == 0);
        break;
    case Kind::Drop:
        FUZZ_REQUIRE(cut.length >= 1 && cut.length <= buffer.size());
        break;
    case Kind::Frame:
        FUZZ_REQUIRE(cut.length <= buffer.size());
        FUZZ_REQUIRE(sim::hasValidCrc(buffer.first(cut.length)));
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t piece = 1 + data[0] % 32;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);
    checkCut(stream);

    sim::RequestFramer framer;
    std::size_t searchFrom = 0; // frames come out in stream order, never overlapping
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        framer.append(stream.subspan(at, std::min(piece, stream.size() - at)));
        while (const auto frame = framer.next()) {
            FUZZ_REQUIRE(!frame->empty() && (*frame)[0] != 0x00);
            FUZZ_REQUIRE((sim::cutFrame(*frame) ==
                          sim::FrameCut{sim::FrameCut::Kind::Frame, frame->size()}));
            FUZZ_REQUIRE(sim::hasValidCrc(*frame));
            const auto rest = stream.subspan(searchFrom);
            const auto found = std::search(rest.begin(), rest.end(), frame->begin(), frame->end());
            FUZZ_REQUIRE(found != rest.end());
            searchFrom += std::size_t(found - rest.begin()) + frame->size();
        }
        // What waits is at most the start of one request that has not come whole.
        FUZZ_REQUIRE(framer.pending() < kLongestRequest);
    }
    return 0;
}
