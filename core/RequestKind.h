// The kinds of request the program sends. Standard C++ only, so that the
// frame builders of every subsystem can name their kind without Qt.
#pragma once

#include <cstdint>

enum class RequestKind : std::uint8_t {
    ChannelRead,   // temperatures of one channel, the single-channel read
    PassRead,      // the same read, as one channel of the all-channel pass
    Search,        // the module searches channels for sensors
    SerialRead,    // serial numbers stored for a channel
    ReadIn,        // the module stores the serial number of the sensor attached
    WriteStep,     // one serial number written to a position
    AddressRead,   // the address of the module on the line (wildcard address)
    AddressChange, // a module takes a new address
    BaudChange,    // the module on the line takes a new baud code
    ScanProbe,     // one register at one address, finding modules
};
