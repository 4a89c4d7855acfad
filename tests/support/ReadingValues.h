// Readings for test data, written as the value cells show them:
// "25.30", "-1.05", "未接线", "未识别".
#pragma once

#include "core/Readings.h"

#include <QStringList>
#include <cmath>

inline Reading readingOf(const QString& text) {
    if (text == QStringLiteral("未接线")) return {Reading::Status::NotWired, 0};
    if (text == QStringLiteral("未识别")) return {Reading::Status::NotIdentified, 0};
    return {Reading::Status::Degrees, int(std::lround(text.toDouble() * 100))};
}

inline QList<Reading> readingsOf(const QStringList& texts) {
    QList<Reading> values;
    for (const QString& t : texts) values << readingOf(t);
    return values;
}
