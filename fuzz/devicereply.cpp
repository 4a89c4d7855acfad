// The address in a device-address reply: byte 0 is the function code the
// handler looks for, the rest the reply.
#include "core/DeviceFrames.h"
#include "fuzz/FuzzCheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t function = data[0];
    const QByteArray reply(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const std::optional<std::uint8_t> address = addressFromReply(reply, function);
    const bool taken = reply.size() >= 4 && std::uint8_t(reply[1]) == function;
    FUZZ_REQUIRE(address.has_value() == taken);
    if (taken) FUZZ_REQUIRE(*address == std::uint8_t(reply[3]));
    return 0;
}
