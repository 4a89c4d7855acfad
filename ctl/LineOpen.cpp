#include "ctl/LineOpen.h"
#include "ctl/Text.h"

#include "link/PortChoice.h"
#include "link/PortNames.h"
#include "link/SerialPort.h"
#include "link/TcpAddress.h"
#include "link/TcpPort.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ctl {

namespace {

// A command has nothing to do before its line is there, so the connection
// is waited for here, before the session's work begins.
LineOpening openServer(const QString& portText, int baud, int connectMs) {
    LineOpening line;
    QString problem;
    const std::optional<TcpAddress> address = parseTcpAddress(portText, &problem);
    if (!address) {
        line.error = Texts::tr("no port %1: %2").arg(portText.trimmed(), problem);
        return line;
    }
    line.name = address->text();
    auto port = std::make_unique<TcpPort>();
    port->setConnectTimeoutMs(connectMs);
    Port::Opening opening = port->open(line.name, baud);
    if (opening == Port::Opening::Connecting) {
        QEventLoop wait;
        QObject::connect(port.get(), &Port::opened, &wait, [&] {
            opening = Port::Opening::Open;
            wait.quit();
        });
        QObject::connect(port.get(), &Port::openFailed, &wait, [&] {
            opening = Port::Opening::Failed;
            wait.quit();
        });
        wait.exec();
    }
    if (opening != Port::Opening::Open) {
        line.error = Texts::tr("cannot open %1: %2").arg(line.name, port->lastError());
        return line;
    }
    line.port = std::move(port);
    return line;
}

#ifdef Q_OS_UNIX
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

LineOpening noSerialDevice(LineOpening& line, const QString& what) {
    line.error = Texts::tr("no port %1: it is %2, not a serial device").arg(line.name, what);
    return std::move(line);
}
#endif

} // namespace

LineOpening openLine(const QString& portText, int baud, int connectMs) {
    if (portKindFor(portText) == PortKind::Server) return openServer(portText, baud, connectMs);
    LineOpening line;
    QString device = portText;
    const QRegularExpressionMatch com =
        QRegularExpression(QStringLiteral("^COM([0-9]+)$"),
                           QRegularExpression::CaseInsensitiveOption)
            .match(portText);
    if (com.hasMatch()) {
        const int number = com.captured(1).toInt();
        if (number < 1 || number > kComPorts) {
            line.error = Texts::tr("no port %1: the window offers COM1 to COM%2")
                             .arg(portText)
                             .arg(kComPorts);
            return line;
        }
        device = deviceForPort(number);
        line.name = QStringLiteral("COM%1 (%2)").arg(number).arg(device);
    } else {
        line.name = device;
    }
#ifdef Q_OS_UNIX
    // QSerialPort reads a name without a folder as one in /dev ("ttyUSB0"),
    // so a relative path is made whole first.
    if (QFileInfo::exists(device)) {
        device = QFileInfo(device).absoluteFilePath();
    } else if (!device.contains(QLatin1Char('/')) &&
               QFileInfo::exists(QStringLiteral("/dev/") + device)) {
        device = QStringLiteral("/dev/") + device;
    } else {
        line.error = Texts::tr("no port %1: the device does not exist").arg(line.name);
        return line;
    }
    // Before the serial port's opening, which would open a FIFO or a file
    // and tell it only by its failed terminal call.
    if (const QString what = notATerminal(device, false); !what.isEmpty())
        return noSerialDevice(line, what);
#endif
    auto port = std::make_unique<SerialPort>();
    if (port->open(device, baud) != Port::Opening::Open) {
#ifdef Q_OS_UNIX
        if (const QString what = notATerminal(device, true); !what.isEmpty())
            return noSerialDevice(line, what);
#endif
        line.error = Texts::tr("cannot open %1: %2").arg(line.name, port->lastError());
        return line;
    }
    line.port = std::move(port);
    return line;
}

} // namespace ctl
