#include "sim/Faults.h"

#include <algorithm>

namespace sim {

Bytes faultyReply(const Bytes& request, const Bytes& reply, const Faults& faults) {
    // A request the module did not hear gets nothing, whatever the faults.
    if (reply.empty() || faults.silent) return {};
    Bytes out =
        faults.exception ? exceptionReply(reply[0], request.at(1), *faults.exception) : reply;
    if ((faults.foreignStation || faults.foreignFunction) && out.size() >= 3) {
        out.resize(out.size() - 2);
        if (faults.foreignStation) out[0] = *faults.foreignStation;
        if (faults.foreignFunction) out[1] = *faults.foreignFunction;
        appendCrc(out);
    }
    if (faults.corruptCrc) out.back() ^= 0xFF;
    if (faults.keepBytes && *faults.keepBytes < out.size()) out.resize(*faults.keepBytes);
    out.insert(out.begin(), faults.strayBefore.begin(), faults.strayBefore.end());
    return out;
}

Bytes secondFrameOf(const Bytes& reply) {
    if (reply.size() < 6) return reply;
    Bytes frame(reply.begin(), reply.end() - 2);
    for (std::size_t i = 3; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(~frame[i]);
    appendCrc(frame);
    return frame;
}

std::vector<Segment> lineResponse(const Bytes& request, const Bytes& reply, const Faults& faults,
                                  std::chrono::milliseconds answerDelay) {
    std::vector<Segment> line;
    if (faults.echo && !request.empty()) line.push_back({request, {}});
    Bytes sent = faultyReply(request, reply, faults);
    if (sent.empty()) return line;
    std::chrono::milliseconds pause = answerDelay;
    if (faults.fragmentBefore > 0) {
        Faults bare = faults;
        bare.strayBefore.clear();
        const Bytes whole = faultyReply(request, reply, bare);
        const std::size_t n = std::min(faults.fragmentBefore, whole.size());
        line.push_back(
            {Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)), pause});
        pause = faults.fragmentGap;
    }
    const std::size_t at = faults.byteGapAt == 0 ? sent.size() / 2 : faults.byteGapAt;
    if (faults.byteGap > std::chrono::milliseconds::zero() && at > 0 && at < sent.size()) {
        const auto split = sent.begin() + static_cast<std::ptrdiff_t>(at);
        line.push_back({Bytes(sent.begin(), split), pause});
        line.push_back({Bytes(split, sent.end()), faults.byteGap});
    } else {
        line.push_back({std::move(sent), pause});
    }
    if (faults.secondFrame > std::chrono::milliseconds::zero())
        line.push_back({secondFrameOf(reply), faults.secondFrame});
    return line;
}

} // namespace sim
