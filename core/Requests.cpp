#include "core/Requests.h"

#include "core/Crc16.h"

#include <QCoreApplication>

namespace {

unsigned byteAt(const QByteArray& frame, int i) {
    return i < frame.size() ? static_cast<std::uint8_t>(frame[i]) : 0u;
}

// Lengths and allowances as the table takes them: from the request frame.
using FromFrame = int (*)(const QByteArray& frame);

template <int N> int fixed(const QByteArray&) {
    return N;
}
// The reply to a register read: address, function, byte count, two bytes a
// value, CRC.
int registers(const QByteArray& f) {
    return 2 * int(byteAt(f, 5)) + 5;
}
// The search's: a count a channel.
int counts(const QByteArray& f) {
    return int(byteAt(f, 5)) + 5;
}
// The serial read's: eight bytes a serial number.
int serialNumbers(const QByteArray& f) {
    return 8 * int(byteAt(f, 5)) + 5;
}
int bound(const QByteArray& f) {
    return int(replyBound(f));
}
// The module searches each channel's 1-wire line before it answers: time
// for up to 160 sensors a channel.
int searchTime(const QByteArray& f) {
    return 5000 * int(byteAt(f, 5));
}

struct Row {
    RequestKind kind;
    Presentation shown;
    int shownBytes; // -1: all
    FromFrame shortest, longest, expected, threshold, allowance;
    bool shortTimeout;
    bool scan = false;
};

// One row a kind. The write step's reply carries the serial number stored,
// and in the 14-byte form some modules send the position after it; the
// settings written with function 06 (address, baud code) are answered as
// address 06 sub value, with one 00 or two bytes more in the longer forms.
// The baud change's reply goes to the address-read handler, which ignores
// an echo; the pass and the scan set no threshold, reading their replies
// themselves; a probe waits for its line time and 50 ms only.
constexpr Row kRows[] = {
    {RequestKind::ChannelRead, Presentation::Reading, -1, registers, registers, registers,
     registers, fixed<0>, false},
    {RequestKind::PassRead, Presentation::Pass, -1, registers, registers, registers, fixed<0>,
     fixed<0>, false},
    {RequestKind::Search, Presentation::Standard, 8, counts, counts, counts, counts, searchTime,
     false},
    {RequestKind::SerialRead, Presentation::Standard, -1, serialNumbers, serialNumbers,
     serialNumbers, serialNumbers, fixed<0>, false},
    {RequestKind::ReadIn, Presentation::Standard, -1, fixed<13>, fixed<13>, bound, registers,
     fixed<0>, false},
    {RequestKind::WriteStep, Presentation::Standard, -1, fixed<13>, fixed<14>, fixed<14>, fixed<13>,
     fixed<0>, false},
    {RequestKind::AddressRead, Presentation::Standard, -1, fixed<7>, fixed<7>, bound, fixed<6>,
     fixed<0>, false},
    {RequestKind::AddressChange, Presentation::Standard, -1, fixed<6>, fixed<8>, bound, fixed<6>,
     fixed<0>, false},
    {RequestKind::BaudChange, Presentation::Standard, -1, fixed<6>, fixed<8>, bound, fixed<6>,
     fixed<0>, false},
    {RequestKind::ScanProbe, Presentation::Quiet, -1, registers, registers, registers, fixed<0>,
     fixed<50>, true, true},
};

} // namespace

RequestRule requestRule(const Request& request) {
    const QByteArray& f = request.frame;
    for (const Row& row : kRows) {
        if (row.kind != request.kind) continue;
        RequestRule r;
        r.shown = row.shown;
        r.shownBytes = row.shownBytes < 0 ? int(f.size()) : qMin(row.shownBytes, int(f.size()));
        r.shortestReply = row.shortest(f);
        r.longestReply = row.longest(f);
        r.expectedLen = std::uint32_t(row.expected(f));
        r.threshold = row.threshold(f);
        r.answerAllowanceMs = row.allowance(f);
        r.shortTimeout = row.shortTimeout;
        r.scan = row.scan;
        return r;
    }
    return {};
}

int replyTimeoutMs(const Request& request, int baud, int responseMs) {
    const RequestRule rule = requestRule(request);
    const int line = lineTimeMs(int(request.frame.size()) + rule.longestReply, baud);
    return (rule.shortTimeout ? 0 : responseMs) + line + rule.answerAllowanceMs;
}

QString waitingText() {
    return QCoreApplication::translate("Requests",
                                       "等待响应中...(如果3秒内未响应，请检查命令或硬件！)");
}

QByteArray frameWithCrc(std::initializer_list<std::uint8_t> bytes) {
    QByteArray frame;
    frame.reserve(int(bytes.size()) + 2);
    for (std::uint8_t b : bytes) frame.append(static_cast<char>(b));
    appendCrc(frame, int(bytes.size()) - 1);
    return frame;
}

std::uint32_t replyBound(const QByteArray& frame) {
    return 255u * byteAt(frame, 4) + 2u * byteAt(frame, 5) + 5u;
}

int lineTimeMs(int bytes, int baud) {
    if (baud <= 0 || bytes <= 0) return 0;
    const long long bits = 10LL * bytes;
    return int((bits * 1000 + baud - 1) / baud);
}
