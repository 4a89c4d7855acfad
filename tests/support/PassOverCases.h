// When a pass passes a module over, as one table for both front ends: the
// window's pass on its in-process line and kt9100ctl's pass against the
// simulator program take the same cases, so that a difference between
// them shows as a failing row of one of them.
#pragma once

#include "sim/Faults.h"
#include "sim/ModuleBus.h"

#include <QList>
#include <QStringList>
#include <functional>

struct PassOverCase {
    const char* name;
    QStringList simArguments;                                 // for kt9100-sim
    std::function<void(sim::ModuleBus&, sim::Faults&)> apply; // for the in-process module
    QList<int> channelsAsked;                                 // of modules 1 and 2
};

// Two modules at addresses 1 and 2, three channels each.
constexpr int kPassOverChannels = 3;

inline QList<PassOverCase> passOverCases() {
    return {
        {"module 2 gives no byte",
         {"--silent", "2"},
         [](sim::ModuleBus& bus, sim::Faults&) { bus.setSilent(2, true); },
         {3, 1}},
        {"module 1 gives no byte",
         {"--silent", "1"},
         [](sim::ModuleBus& bus, sim::Faults&) { bus.setSilent(1, true); },
         {1, 3}},
        // An answer, however spoiled, is no silence.
        {"every reply cut after 4 bytes",
         {"--cut-reply", "4"},
         [](sim::ModuleBus&, sim::Faults& f) { f.keepBytes = 4; },
         {3, 3}},
        {"every CRC spoiled",
         {"--corrupt-crc"},
         [](sim::ModuleBus&, sim::Faults& f) { f.corruptCrc = true; },
         {3, 3}},
    };
}
