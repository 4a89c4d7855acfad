#include "ctl/LineOpen_platform.h"
#include "ctl/Text.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ctl {

namespace {

// What the path is when it is no terminal, for the message; empty for a
// terminal, or for a character device unless `openDevice`: opening a
// serial port to look would move its modem lines, so a character device
// is looked into only once its opening failed.
QString notATerminal(const QString& device, bool openDevice) {
    const QByteArray path = QFile::encodeName(device);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return QString();
    if (S_ISREG(st.st_mode)) return Texts::tr("a regular file");
    if (S_ISDIR(st.st_mode)) return Texts::tr("a folder");
    if (S_ISFIFO(st.st_mode)) return Texts::tr("a FIFO");
    if (S_ISSOCK(st.st_mode)) return Texts::tr("a socket");
    if (S_ISBLK(st.st_mode)) return Texts::tr("a block device");
    if (!S_ISCHR(st.st_mode)) return Texts::tr("no device");
    if (!openDevice) return QString();
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return QString();
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return terminal ? QString() : Texts::tr("a device that is no terminal");
}

QString noSerialDevice(const QString& name, const QString& what) {
    return Texts::tr("no port %1: it is %2, not a serial device").arg(name, what);
}

} // namespace

QString seekSerialDevice(QString& device, const QString& name) {
    // QSerialPort reads a name without a folder as one in /dev ("ttyUSB0"),
    // so a relative path is made whole first.
    if (QFileInfo::exists(device)) {
        device = QFileInfo(device).absoluteFilePath();
    } else if (!device.contains(QLatin1Char('/')) &&
               QFileInfo::exists(QStringLiteral("/dev/") + device)) {
        device = QStringLiteral("/dev/") + device;
    } else {
        return Texts::tr("no port %1: the device does not exist").arg(name);
    }
    // Before the serial port's opening, which would open a FIFO or a file
    // and tell it only by its failed terminal call.
    if (const QString what = notATerminal(device, false); !what.isEmpty())
        return noSerialDevice(name, what);
    return QString();
}

QString refusedAsNoSerialDevice(const QString& device, const QString& name) {
    if (const QString what = notATerminal(device, true); !what.isEmpty())
        return noSerialDevice(name, what);
    return QString();
}

} // namespace ctl
