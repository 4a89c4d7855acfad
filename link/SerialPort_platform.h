// What the serial port learns from the system beside QSerialPort, one file
// per platform: SerialPort_posix.cpp and SerialPort_win.cpp.
#pragma once

#include <QSerialPort>
#include <QString>

namespace serialport {

// Whether the line behind an open port has hung up (the device went away).
bool lineHungUp(const QSerialPort& port);

// Why `device` did not open, for the operator.
QString openFailureText(const QSerialPort& port, const QString& device);

} // namespace serialport
