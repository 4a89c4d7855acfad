/*
 * Maps a COM number to a device name; outside Windows an empty override variable counts as not
 * set.
 */
#include "app/PortNames.h"

#include <QtGlobal>

QString deviceForPort(int portNumber) {
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(portNumber);
#else
    const QByteArray override = qgetenv(QStringLiteral("KT9100_COM%1").arg(portNumber).toLatin1());
    if (!override.isEmpty()) return QString::fromLocal8Bit(override);
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
#endif
}
