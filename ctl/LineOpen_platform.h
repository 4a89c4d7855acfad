// How a device name is looked at before and after the serial port opens
// it, one file per platform: LineOpen_posix.cpp and LineOpen_win.cpp.
#pragma once

#include <QString>

namespace ctl {

// Makes `device` the path the serial port is to open; the message for the
// operator, naming the port `name`, when there is no serial device there.
QString seekSerialDevice(QString& device, const QString& name);

// Once opening `device` failed: the message when it was no serial device,
// empty when the serial port's own reason stands.
QString refusedAsNoSerialDevice(const QString& device, const QString& name);

} // namespace ctl
