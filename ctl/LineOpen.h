// Where the port comes from: the one place that turns a --port text into
// an open line, so that another kind of line behind the Port interface
// needs a change here only.
#pragma once

#include "link/Port.h"

#include <QString>
#include <memory>

namespace ctl {

struct LineOpening {
    std::unique_ptr<Port> port; // open, or null
    QString name;               // how messages name it: "COM4 (/dev/ttyS3)"
    QString error;              // when the port is null
};

// "COMn" is mapped as the window maps it (KT9100_COM<n>, else
// /dev/ttyS<n-1>); any other text is a device path, and a path that is no
// terminal is refused without being opened for long (a FIFO never blocks
// it). A serial device server has `connectMs` to take the connection.
LineOpening openLine(const QString& portText, int baud, int connectMs);

} // namespace ctl
