/*
 * Routes a request to at most one module on a shared line. handle() walks the modules in line
 * order and stops at the first match, while module() and the silence switches look theirs up
 * through station(). Both compare with the address the model holds at that moment, so an address
 * changed by a request counts from the next lookup on.
 */
#include "sim/ModuleBus.h"

#include <stdexcept>

namespace sim {

namespace {

constexpr int kHighestStation = 247;

} // namespace

ModuleBus::ModuleBus(const ModuleConfig& first, int count) {
    if (count < 1) throw std::invalid_argument("a bus needs at least one module");
    // Address 240 with 8 modules ends at 247 and passes; 9 would end at 248. A single module is
    // left to ModuleModel's own range check.
    if (count > 1 && (first.address < 1 || first.address + count - 1 > kHighestStation))
        throw std::invalid_argument("the modules' addresses must be 1..247");
    modules_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        ModuleConfig config = first;
        config.address = static_cast<std::uint8_t>(first.address + i);
        config.seed = first.seed + static_cast<std::uint32_t>(i);
        modules_.push_back({ModuleModel(config), false});
    }
}

Bytes ModuleBus::handle(std::span<const std::uint8_t> request) {
    if (request.empty()) return {};
    for (Station& s : modules_) {
        // Skipped before the address test, so a wildcard request passes on to the next module.
        if (s.silent) continue;
        if (request[0] == s.model.address() || request[0] == ModuleModel::kWildcard)
            return s.model.handle(request);
    }
    return {};
}

ModuleBus::Station& ModuleBus::station(std::uint8_t address) {
    for (Station& s : modules_)
        if (s.model.address() == address) return s;
    throw std::out_of_range("no module at that address");
}

const ModuleBus::Station& ModuleBus::station(std::uint8_t address) const {
    // The non-const overload only reads, and its result leaves here as const again.
    return const_cast<ModuleBus*>(this)->station(address);
}

void ModuleBus::setSilent(std::uint8_t address, bool silent) {
    station(address).silent = silent;
}

bool ModuleBus::isSilent(std::uint8_t address) const {
    return station(address).silent;
}

ModuleModel& ModuleBus::module(std::uint8_t address) {
    return station(address).model;
}

const ModuleModel& ModuleBus::module(std::uint8_t address) const {
    return station(address).model;
}

void ModuleBus::advanceTime(double seconds) {
    // Silent modules drift too.
    for (Station& s : modules_) s.model.advanceTime(seconds);
}

void ModuleBus::setCorruptWrites(bool on) {
    for (Station& s : modules_) s.model.setCorruptWrites(on);
}

} // namespace sim
