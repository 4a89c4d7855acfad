#include "link/SerialPort_platform.h"

namespace serialport {

// Windows tells a hang-up from a passing fault by no handle state one may
// ask: every read or resource error of an open port counts as lost.
bool lineHungUp(const QSerialPort&) {
    return true;
}

// No groups to join: a port in use or refused says so in Qt's own words.
QString openFailureText(const QSerialPort& port, const QString&) {
    return port.errorString();
}

} // namespace serialport
