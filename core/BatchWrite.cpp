/*
 * Turns the text of the position box into the next step and the text that replaces it. The box
 * holds the last position done, so both steppers add one to it, and the caller must store
 * positionBox back before the next call. No state is kept here. nextStep wraps to 1 at the end of
 * the import, while batchTick stops there.
 */
#include "core/BatchWrite.h"

#include "core/ImportFile.h"

#include "core/NumberText.h"

#include <algorithm>
#include <climits>

namespace serials {

namespace {

// The whole part of the position box; far-off values are pinned, which
// keeps every comparison below as it would be.
std::optional<long long> boxPosition(std::string_view box) {
    const std::optional<double> v = numtext::parseDecimal(box);
    if (!v) return std::nullopt;
    // Flooring sends -0.5 to -1, which the callers reject, and 2.7 to 2.
    return numtext::floorWhole(std::clamp(*v, -1e9, 1e9));
}

} // namespace

NextStep nextStep(std::string_view positionBox, int sensorsPerChannel, int importCount) {
    NextStep r;
    const std::optional<long long> current = boxPosition(positionBox);
    if (!current || *current < 0) return r; // BadPosition
    if (*current > kNextLastStart) {
        r.action = NextAction::AlreadyLast;
        return r;
    }
    int position = int(*current) + 1;
    r.positionBox = std::to_string(position);
    if (position > sensorsPerChannel) {
        r.action = NextAction::PastChannel;
        r.positionBox = "1";
        return r;
    }
    // The box still moves on here, since positionBox is already set.
    if (importCount <= 0) {
        r.action = NextAction::NothingImported;
        return r;
    }
    if (position > importCount) {
        position = 1;
        r.positionBox = "1";
    }
    r.action = NextAction::Write;
    r.position = position;
    return r;
}

TickStep batchTick(std::string_view positionBox, int sensorsPerChannel, int importCount) {
    TickStep r; // Stop
    const std::optional<long long> current = boxPosition(positionBox);
    if (!current || *current < 0 || *current >= (long long)sensorsPerChannel + 1) return r;
    const long long position = *current + 1;
    r.positionBox = std::to_string(position);
    r.position = int(position);
    // With 2 sensors and 2 entries, boxes 0 and 1 write positions 1 and 2, box 2 skips and becomes
    // 3, and box 3 stops.
    if (position >= (long long)sensorsPerChannel + 1) {
        r.action = TickAction::Skip;
        return r;
    }
    // Past the count, or past the list when the file declared more than it holds.
    if (position > importCount || position > kImportListSize) return r;
    r.action = TickAction::Write;
    return r;
}

BatchStart batchStart(int importCount, std::string_view intervalBox) {
    BatchStart r;
    if (importCount == 0) {
        r.action = StartAction::NothingImported;
        return r;
    }
    const std::optional<double> v = numtext::parseDecimal(intervalBox);
    if (!v || *v > double(INT_MAX)) return r;
    // Negatives become -1 before rounding, so the result stays in range; 0.5 rounds to 0 and is
    // refused, 1.5 gives 2.
    const long long ms = numtext::roundHalfEven(*v < 0 ? -1.0 : *v);
    if (ms < 1 || ms > INT_MAX) return r;
    r.action = StartAction::Start;
    r.intervalMs = int(ms);
    return r;
}

} // namespace serials
