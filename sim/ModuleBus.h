// Several modules on one line, at consecutive addresses. Pure, as ModuleModel is.
#pragma once

#include "sim/ModuleModel.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sim {

class ModuleBus {
  public:
    // Modules at first.address .. first.address + count - 1, the one at index i seeded with
    // first.seed + i, so that their sensors differ. Several modules must fit 1..247, the
    // addresses a MODBUS station may have; a single one keeps the model's 1..249. Throws
    // std::invalid_argument otherwise.
    explicit ModuleBus(const ModuleConfig& first = {}, int count = 1);

    // The reply of the module addressed, which alone hears the request; to the wildcard 250 the
    // first module in line that is not silent answers. Empty when none answers. Should two come
    // to share an address, the first in line answers.
    Bytes handle(std::span<const std::uint8_t> request);

    // A silent module hears and answers nothing, as one whose line is cut; it stays silent when
    // its address changes. Throws std::out_of_range for an address no module has.
    void setSilent(std::uint8_t address, bool silent);
    bool isSilent(std::uint8_t address) const;

    // By the address a module has now; throws std::out_of_range for one no module has.
    ModuleModel& module(std::uint8_t address);
    const ModuleModel& module(std::uint8_t address) const;
    // By place in line, from 0; throws std::out_of_range.
    ModuleModel& at(std::size_t index) { return modules_.at(index).model; }
    const ModuleModel& at(std::size_t index) const { return modules_.at(index).model; }

    std::size_t size() const { return modules_.size(); }
    void advanceTime(double seconds);
    void setCorruptWrites(bool on);

  private:
    struct Station {
        ModuleModel model;
        bool silent = false;
    };
    Station& station(std::uint8_t address);
    const Station& station(std::uint8_t address) const;

    std::vector<Station> modules_;
};

} // namespace sim
