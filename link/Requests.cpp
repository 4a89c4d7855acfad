#include "link/Requests.h"

#include "link/Crc16.h"

namespace {

unsigned byteAt(const QByteArray& frame, int i) {
    return i < frame.size() ? static_cast<std::uint8_t>(frame[i]) : 0u;
}

// The reply to a register read: address, function, byte count, two bytes a
// value, CRC.
int registersReply(const QByteArray& frame) {
    return 2 * int(byteAt(frame, 5)) + 5;
}

// The module searches each channel's 1-wire line before it answers: time
// for up to 160 sensors a channel.
constexpr int kSearchMsPerChannel = 5000;

// What a module may take to answer a probe, beyond the line time of request
// and reply: the scan's probes wait for nothing else.
constexpr int kProbeAllowanceMs = 50;

constexpr int kReadInReply = 13; // header, the serial number, CRC
// The write step: header, the serial number stored, CRC, with the position
// after the serial number in the 14-byte form some modules send.
constexpr int kWriteReplyShortest = 13;
constexpr int kWriteReplyLongest = 14;
// The settings written with function 06 (address, baud code): address 06
// sub value, with one 00 or two bytes more in the longer forms, CRC.
constexpr int kSettingReplyShortest = 6;
constexpr int kSettingReplyLongest = 8;

} // namespace

RequestRule requestRule(const Request& request) {
    const QByteArray& f = request.frame;
    RequestRule r;
    r.shownBytes = int(f.size());
    switch (request.kind) {
    case RequestKind::ChannelRead:
        r.pendingOp = OpChannelRead;
        r.shown = Presentation::Reading;
        r.shortestReply = r.longestReply = registersReply(f);
        r.expectedLen = std::uint32_t(registersReply(f));
        r.threshold = registersReply(f);
        break;
    case RequestKind::PassRead:
        // The pass reads its replies itself: no receive threshold, and
        // `PendingOp` stays as it was.
        r.setsPendingOp = false;
        r.shown = Presentation::Pass;
        r.shortestReply = r.longestReply = registersReply(f);
        r.expectedLen = std::uint32_t(registersReply(f));
        r.threshold = 0;
        break;
    case RequestKind::Search:
        r.pendingOp = OpSearch;
        r.shownBytes = qMin(8, int(f.size())); // the pad byte is written, never shown
        r.shortestReply = r.longestReply = int(byteAt(f, 5)) + 5;
        r.expectedLen = byteAt(f, 5) + 5;
        r.threshold = int(r.expectedLen);
        r.answerAllowanceMs = kSearchMsPerChannel * int(byteAt(f, 5));
        break;
    case RequestKind::SerialRead:
        r.pendingOp = OpSerialRead;
        r.shortestReply = r.longestReply = 8 * int(byteAt(f, 5)) + 5;
        r.expectedLen = 8 * byteAt(f, 5) + 5;
        r.threshold = int(r.expectedLen);
        break;
    case RequestKind::ReadIn:
        r.pendingOp = OpReadIn;
        r.shortestReply = r.longestReply = kReadInReply;
        r.expectedLen = replyBound(f);
        r.threshold = 2 * int(byteAt(f, 5)) + 5;
        break;
    case RequestKind::WriteStep:
        r.pendingOp = OpWriteStep;
        r.shortestReply = kWriteReplyShortest;
        r.longestReply = kWriteReplyLongest;
        r.expectedLen = kWriteReplyLongest;
        r.threshold = 13;
        break;
    case RequestKind::AddressRead:
        r.pendingOp = OpAddressRead;
        r.shortestReply = r.longestReply = 7; // address 25 02 address 00 CRC
        r.expectedLen = replyBound(f);
        r.threshold = 6;
        break;
    case RequestKind::AddressChange:
        r.pendingOp = OpAddressChange;
        r.shortestReply = kSettingReplyShortest;
        r.longestReply = kSettingReplyLongest;
        r.expectedLen = replyBound(f);
        r.threshold = 6;
        break;
    case RequestKind::BaudChange:
        // Its reply goes to the address-read handler, which ignores an echo.
        r.pendingOp = OpAddressRead;
        r.shortestReply = kSettingReplyShortest;
        r.longestReply = kSettingReplyLongest;
        r.expectedLen = replyBound(f);
        r.threshold = 6;
        break;
    case RequestKind::ScanProbe:
        r.setsPendingOp = false;
        r.shown = Presentation::Quiet;
        r.shortestReply = r.longestReply = registersReply(f);
        r.expectedLen = std::uint32_t(registersReply(f));
        r.threshold = 0;
        r.answerAllowanceMs = kProbeAllowanceMs;
        r.shortTimeout = true;
        break;
    }
    return r;
}

int replyTimeoutMs(const Request& request, int baud) {
    const RequestRule rule = requestRule(request);
    const int line = lineTimeMs(int(request.frame.size()) + rule.longestReply, baud);
    return (rule.shortTimeout ? 0 : 3000) + line + rule.answerAllowanceMs;
}

QString waitingText() {
    return QStringLiteral("等待响应中...(如果3秒内未响应，请检查命令或硬件！)");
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
