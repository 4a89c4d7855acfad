// Which device a port number stands for.
#pragma once

#include <QString>

// COMn: on Windows the native name; elsewhere the device named by the
// environment variable KT9100_COM<n> when set, otherwise /dev/ttyS<n-1>.
QString deviceForPort(int portNumber);
