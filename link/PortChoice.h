// Which port a device text opens: the one choice, made here for the
// window's line and for the command line alike.
#pragma once

#include <QString>

enum class PortKind {
    Serial, // a serial device, COMn or a device name
    Server, // a serial device server: tcp://HOST:PORT, in any case
};

// A text meant as a server's address is a server's or a mistake, never a
// serial port.
PortKind portKindFor(const QString& device);
