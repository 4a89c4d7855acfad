/*
 * Sorts a device text into TCP server or serial device.
 */
#include "link/PortChoice.h"

#include "link/TcpAddress.h"

PortKind portKindFor(const QString& device) {
    return looksLikeTcpAddress(device) ? PortKind::Server : PortKind::Serial;
}
