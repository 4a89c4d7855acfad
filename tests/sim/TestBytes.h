// Between the simulator's byte vectors and the tests' QByteArray frames.
#pragma once

#include "sim/ModuleModel.h"

#include <QByteArray>

inline sim::Bytes toBytes(const QByteArray& bytes) {
    return sim::Bytes(bytes.begin(), bytes.end());
}

inline QByteArray toQt(const sim::Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

inline QByteArray toQt(const sim::Serial& serial) {
    return QByteArray(reinterpret_cast<const char*>(serial.data()),
                      static_cast<qsizetype>(serial.size()));
}

// Frames compare as spaced hex, so a failure shows which byte differs.
inline QByteArray spaced(const QByteArray& bytes) {
    return bytes.toHex(' ').toUpper();
}
inline QByteArray spaced(const sim::Bytes& bytes) {
    return spaced(toQt(bytes));
}
inline QByteArray spaced(const sim::Serial& serial) {
    return spaced(toQt(serial));
}
