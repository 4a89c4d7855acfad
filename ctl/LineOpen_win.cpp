#include "ctl/LineOpen_platform.h"

namespace ctl {

// COM names are no files one may look at first: the serial port's own
// opening checks them and says why one does not open.
QString seekSerialDevice(QString&, const QString&) {
    return QString();
}

QString refusedAsNoSerialDevice(const QString&, const QString&) {
    return QString();
}

} // namespace ctl
