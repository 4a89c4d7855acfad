// Windows has no pseudo-terminals: the simulator serves there on --tcp only.
#include "sim/PtyModule.h"

#include <stdexcept>

namespace sim {

// Gives the class its Windows form, in which construction always fails: one constructor delegates
// to the other, whose body throws once the ModuleServer base is built. No object therefore
// survives to use the remaining members, which only satisfy the header's declarations.
PtyModule::PtyModule(const ModuleConfig& config) : PtyModule(config, 1) {}

PtyModule::PtyModule(const ModuleConfig& first, int modules) : ModuleServer(first, modules) {
    throw std::runtime_error("no pseudo-terminal on Windows: serve on a TCP port (--tcp 0)");
}

PtyModule::~PtyModule() = default;

std::string PtyModule::devicePath() const {
    return {};
}
std::optional<int> PtyModule::clientBaudRate() const {
    return std::nullopt;
}
std::optional<int> PtyModule::lineBaud() const {
    return std::nullopt;
}
void PtyModule::setLink(const std::string&) {}
void PtyModule::vanish() {}
void PtyModule::reappear() {}
bool PtyModule::present() const {
    return false;
}
void PtyModule::open() {}
void PtyModule::hangUp() {}

} // namespace sim
