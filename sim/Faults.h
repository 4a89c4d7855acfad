// Departures from a correct reply, and what goes on the line for one request. Pure: the
// pseudo-terminal, the TCP server and the tool's in-process fake port all answer through
// lineResponse(), so that they behave alike.
#pragma once

#include "sim/Frame.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

// Applied to every reply until changed.
struct Faults {
    bool silent = false;                   // no reply at all
    std::optional<std::uint8_t> exception; // answer with this exception code instead
    bool corruptCrc = false;               // invert the last CRC byte
    std::optional<std::size_t> keepBytes;  // cut the reply after this many bytes
    Bytes strayBefore;                     // bytes sent just before each reply
    bool corruptWrite = false; // serial-number writes store something else (ModuleModel)
    // The request's own bytes come back first, as from a half-duplex RS-485 adapter whose
    // receiver stays on while it sends; even when no reply follows.
    bool echo = false;
    // The reply goes out under this address, or with this function code, its CRC made anew so
    // that it is a valid frame of another station or request.
    std::optional<std::uint8_t> foreignStation;
    std::optional<std::uint8_t> foreignFunction;
    // A pause inside the reply after byteGapAt of the bytes sent for it, stray bytes included;
    // 0 puts it in the middle. A gap at or past the end is no gap.
    std::chrono::milliseconds byteGap{0};
    std::size_t byteGapAt = 0;
    // A second whole frame of the same station and function, CRC right, this long after the
    // reply, its values changed (secondFrameOf) so that decoding it would show; 0: none.
    std::chrono::milliseconds secondFrame{0};
    // The reply's first bytes, after the answer delay, then fragmentGap later the whole reply:
    // the remains of a transmission broken off; 0 bytes: none.
    std::size_t fragmentBefore = 0;
    std::chrono::milliseconds fragmentGap{300};
};

// The second frame sent for `reply`: the same station, function and length, every byte after
// the third inverted, the CRC made anew. The reply itself when it has no such bytes.
Bytes secondFrameOf(const Bytes& reply);

// What the module sends for a reply with the faults applied, stray bytes first; no pause, no
// echo. Empty when the module is silent or the reply is empty.
Bytes faultyReply(const Bytes& request, const Bytes& reply, const Faults& faults);

struct Segment {
    Bytes bytes;
    std::chrono::milliseconds pauseBefore{0};
    bool operator==(const Segment&) const = default;
};

// The bytes the line carries back for one request, in order: the echo at once (pauseBefore 0),
// then after `answerDelay` the module's reply with the faults applied (stray bytes first, a
// fragment of it and its gap before those when asked), split in two segments where a byte gap
// is asked for, then the second frame when asked. `reply` is what the model answered (empty:
// none). pauseBefore counts from the end of the previous segment, the first from the end of the
// request. No segment is empty.
std::vector<Segment> lineResponse(const Bytes& request, const Bytes& reply, const Faults& faults,
                                  std::chrono::milliseconds answerDelay);

} // namespace sim
