#include "ctl/LineOpen.h"

#include "link/PortChoice.h"
#include "link/PortNames.h"
#include "link/SerialPort.h"
#include "link/TcpAddress.h"
#include "link/TcpPort.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>

namespace ctl {

namespace {

// A command has nothing to do before its line is there, so the connection
// is waited for here, before the session's work begins.
LineOpening openServer(const QString& portText, int baud) {
    LineOpening line;
    QString problem;
    const std::optional<TcpAddress> address = parseTcpAddress(portText, &problem);
    if (!address) {
        line.noSuchPort = true;
        line.error = QStringLiteral("no port %1: %2").arg(portText.trimmed(), problem);
        return line;
    }
    line.name = address->text();
    auto port = std::make_unique<TcpPort>();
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
        line.error = QStringLiteral("cannot open %1: %2").arg(line.name, port->lastError());
        return line;
    }
    line.port = std::move(port);
    return line;
}

} // namespace

LineOpening openLine(const QString& portText, int baud) {
    if (portKindFor(portText) == PortKind::Server) return openServer(portText, baud);
    LineOpening line;
    QString device = portText;
    const QRegularExpressionMatch com =
        QRegularExpression(QStringLiteral("^COM([0-9]+)$"),
                           QRegularExpression::CaseInsensitiveOption)
            .match(portText);
    if (com.hasMatch()) {
        const int number = com.captured(1).toInt();
        if (number < 1 || number > kComPorts) {
            line.noSuchPort = true;
            line.error = QStringLiteral("no port %1: the window offers COM1 to COM%2")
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
        line.noSuchPort = true;
        line.error = QStringLiteral("no port %1: the device does not exist").arg(line.name);
        return line;
    }
#endif
    auto port = std::make_unique<SerialPort>();
    if (port->open(device, baud) != Port::Opening::Open) {
        line.error = QStringLiteral("cannot open %1: %2").arg(line.name, port->lastError());
        return line;
    }
    line.port = std::move(port);
    return line;
}

} // namespace ctl
