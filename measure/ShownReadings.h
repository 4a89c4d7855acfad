// One checked reply as the value grid has shown it: what the readings log
// and the trend chart take.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cmath>
#include <optional>

// What the grid has just shown for one checked reply.
struct ShownReadings {
    QDateTime time;    // local time the reply was decoded
    int address = 0;   // device address asked
    int channel = 0;   // 1..10
    QStringList texts; // the cell texts in cell order: sensor k+1 is texts[k]
};

// The degrees a cell text shows, or nothing for a status word.
inline std::optional<double> degreesOf(const QString& text) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}
