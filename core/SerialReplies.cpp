/*
 * Turns the bytes of a module's reply into counts, serial numbers and verdicts on them. The
 * decoders share one layout: a three-byte header, then the payload. Each checks the length before
 * it touches the payload, and the single-serial replies go through replySerial. storeRead then
 * turns a decoded read into texts for the caller's list.
 */
#include "core/SerialReplies.h"

#include <algorithm>

namespace serials {

namespace {

constexpr std::size_t kHeader = 3; // address, function, sub-function

// Checks no bounds: the caller must make sure that eight bytes follow from `first`, as
// wholeSerialsIn and replySerial do.
SerialNumber serialAt(std::span<const std::uint8_t> reply, std::size_t first) {
    SerialNumber s;
    std::copy_n(reply.begin() + std::ptrdiff_t(first), s.size(), s.begin());
    return s;
}

} // namespace

std::optional<std::vector<std::uint8_t>> searchCounts(std::span<const std::uint8_t> reply,
                                                      long long channels) {
    if (channels <= 0) return std::vector<std::uint8_t>{};
    // The header test comes first because the sizes are unsigned: for a reply of 2 bytes, the
    // subtraction would wrap to a huge number.
    if (reply.size() < kHeader || std::size_t(channels) > reply.size() - kHeader)
        return std::nullopt;
    return std::vector<std::uint8_t>(reply.begin() + kHeader,
                                     reply.begin() + kHeader + std::ptrdiff_t(channels));
}

std::size_t wholeSerialsIn(std::size_t length) {
    return length < kHeader ? 0 : (length - kHeader) / 8;
}

ReadReply decodeReadReply(std::span<const std::uint8_t> reply, long long asked) {
    ReadReply r;
    if (asked <= 0) return r;
    const std::size_t whole = wholeSerialsIn(reply.size());
    // Bytes beyond the serial numbers asked for are ignored, and the read still counts as
    // complete.
    const std::size_t taken = std::min<std::size_t>(whole, std::size_t(asked));
    r.serials.reserve(taken);
    for (std::size_t k = 0; k < taken; ++k) {
        const SerialNumber s = serialAt(reply, kHeader + 8 * k);
        r.serials.push_back({s, isPlausible(s)});
    }
    if (taken < std::size_t(asked)) {
        r.complete = false;
        // With 20 bytes and 3 asked, 2 are whole, so `from` is 19 and one byte is left over. A
        // reply shorter than the header puts `from` past its end, hence the test.
        const std::size_t from = kHeader + 8 * taken;
        if (from < reply.size()) r.begun.assign(reply.begin() + std::ptrdiff_t(from), reply.end());
    }
    return r;
}

std::optional<SerialNumber> replySerial(std::span<const std::uint8_t> reply) {
    if (reply.size() < kHeader + 8) return std::nullopt;
    return serialAt(reply, kHeader);
}

std::optional<ReadInResult> decodeReadInReply(std::span<const std::uint8_t> reply) {
    const std::optional<SerialNumber> s = replySerial(reply);
    if (!s) return std::nullopt;
    return ReadInResult{*s, isPlausibleReply(*s)};
}

std::optional<WriteResult> decodeWriteReply(std::span<const std::uint8_t> reply,
                                            const SerialNumber& written,
                                            std::optional<std::uint8_t> writtenPosition) {
    const std::optional<SerialNumber> s = replySerial(reply);
    if (!s) return std::nullopt;
    // The reply shows what the module now holds; a store that went wrong is
    // no success, however plausible the number it kept. In the longer form
    // it says where: a serial number stored at another position is no
    // success either.
    WriteResult r;
    r.stored = *s;
    r.storedDiffers = *s != written;
    // A reply of 12 or 13 bytes has a byte 11 too, but it is not taken as a position.
    if (reply.size() >= 14) r.position = reply[11];
    r.positionDiffers = writtenPosition && r.position && *r.position != *writtenPosition;
    r.success = !r.storedDiffers && !r.positionDiffers && isPlausibleReply(*s);
    return r;
}

void storeRead(SnReadList& list, const ReadReply& read) {
    const std::size_t n = std::min(list.size(), read.serials.size());
    for (std::size_t k = 0; k < n; ++k) list[k] = serialText(read.serials[k].serial);
}

} // namespace serials
