// The simulated module on any sequence of requests. Input: four bytes of
// configuration (address, channels in use, sensors per channel, seed), then
// requests, each a length byte and that many message bytes. The CRC is
// appended unless the length byte's top bit is set, so that most requests
// get past the check and reach the module's handlers.
#include "fuzz/FuzzCheck.h"
#include "sim/ModuleModel.h"

#include <algorithm>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    sim::ModuleConfig config;
    config.address = static_cast<std::uint8_t>(1 + data[0] % 249);
    config.channelsInUse = 1 + data[1] % 10;
    config.sensorsPerChannel = data[2] % 161;
    config.seed = data[3];
    sim::ModuleModel module(config);

    std::span<const std::uint8_t> in(data + 4, size - 4);
    while (!in.empty()) {
        const bool raw = in[0] & 0x80;
        const std::size_t length = std::min<std::size_t>(in[0] & 0x7F, in.size() - 1);
        sim::Bytes request(in.begin() + 1, in.begin() + 1 + std::ptrdiff_t(length));
        in = in.subspan(1 + length);
        if (!raw) sim::appendCrc(request);

        const std::uint8_t address = module.address();
        const sim::FrameCut cut = sim::cutFrame(request);
        const bool heard = cut.kind == sim::FrameCut::Kind::Frame && cut.length == request.size() &&
                           sim::hasValidCrc(request) &&
                           (request[0] == address || request[0] == sim::ModuleModel::kWildcard);
        const sim::Bytes reply = module.handle(request);
        // A module answers every well-formed request to it, and nothing else.
        FUZZ_REQUIRE(reply.empty() != heard);
        if (heard) {
            FUZZ_REQUIRE(reply.size() >= 5 && sim::hasValidCrc(reply));
            FUZZ_REQUIRE(reply[0] == address);
        }
        FUZZ_REQUIRE(module.address() >= 1 && module.address() < sim::ModuleModel::kWildcard);
        FUZZ_REQUIRE(module.baudCode() >= 1 && module.baudCode() <= 4);
        module.advanceTime(0.5);
    }
    return 0;
}
