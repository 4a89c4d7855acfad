// One checked reply as the value grid has shown it: what the readings log
// and the trend chart take.
#pragma once

#include "core/Readings.h"

#include <QDateTime>
#include <QList>

// What the grid has just shown for one checked reply.
struct ShownReadings {
    QDateTime time;          // local time the reply was decoded
    int address = 0;         // device address asked
    int channel = 0;         // 1..10
    QList<Reading> readings; // in cell order: sensor k+1 is readings[k]
};
