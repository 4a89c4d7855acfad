// Which device a port number stands for, and what the system knows of it.
#pragma once

#include <QList>
#include <QString>

// COM1 to COM25: the ports the window's list offers and the command line
// takes by number.
inline constexpr int kComPorts = 25;

// COMn: on Windows the native name; elsewhere the device named by the
// environment variable KT9100_COM<n> when set, otherwise /dev/ttyS<n-1>.
QString deviceForPort(int portNumber);
// The environment variable that names COMn's device: KT9100_COM<n>.
QString portVariable(int portNumber);

struct PortDescription {
    int number = 0;
    QString device;               // what COMn stands for
    bool fromEnvironment = false; // named by KT9100_COM<n>
    bool exists = false;
    // What the system's port list says of the device, where it knows it.
    QString description;
    QString manufacturer;
    QString serialNumber;
    QString byIdPath; // the /dev/serial/by-id link of a USB adapter
};

inline const QString defaultByIdFolder = QStringLiteral("/dev/serial/by-id");

// The /dev/serial/by-id name of the device, if it has one: a USB adapter
// plugged in again may come back as another ttyUSBn under the same name.
QString byIdLinkOf(const QString& device, const QString& byIdFolder = defaultByIdFolder);

// COM1 to COMcount, looking at the system's serial ports once for all.
QList<PortDescription> describePorts(int count, const QString& byIdFolder = defaultByIdFolder);
PortDescription describePort(int portNumber, const QString& byIdFolder = defaultByIdFolder);

// The port list's tool tip: the device, then what is known of it, one item
// a line; says so when the device does not exist.
QString portToolTip(const PortDescription& port);
QString portToolTip(int portNumber);
bool portExists(int portNumber);

// A serial device the system has beyond COM1 to COM25: a USB adapter
// (/dev/ttyUSB*, /dev/ttyACM*) or its /dev/serial/by-id name.
struct SerialDevice {
    QString path;
    QString description; // what the system says of the adapter, where it knows it
};

// The serial devices present, by-id names after the device names, each
// group by name; none on Windows, whose ports are COMn.
QList<SerialDevice> serialDevices(const QString& devFolder = QStringLiteral("/dev"),
                                  const QString& byIdFolder = defaultByIdFolder);

// Whether `text` names a serial device by its path (absolute, on Unix):
// what the port list takes besides COMn and servers.
bool looksLikeDevicePath(const QString& text);
