/*
 * Turns the text of a port into an open line or a message saying why there is none. A server
 * address goes to TCP, where a local event loop waits for the connection; other text is taken as a
 * COM number or a device path, looked at first and then opened as a serial port. The port is moved
 * into the result only once it is open.
 */
#include "ctl/LineOpen.h"
#include "ctl/LineOpen_platform.h"
#include "ctl/Text.h"

#include "link/PortChoice.h"
#include "link/PortNames.h"
#include "link/SerialPort.h"
#include "link/TcpAddress.h"
#include "link/TcpPort.h"

#include <QEventLoop>
#include <QRegularExpression>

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
    // An opening that succeeds or fails at once skips the loop. Otherwise the handlers write to
    // locals by reference, which is sound because exec() does not return before one of them quits
    // it.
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

} // namespace

LineOpening openLine(const QString& portText, int baud, int connectMs) {
    if (portKindFor(portText) == PortKind::Server) return openServer(portText, baud, connectMs);
    LineOpening line;
    QString device = portText;
    // The pattern covers the whole text in either case: "com4" is a number to map, "/dev/COM4"
    // stays a path.
    const QRegularExpressionMatch com =
        QRegularExpression(QStringLiteral("^COM([0-9]+)$"),
                           QRegularExpression::CaseInsensitiveOption)
            .match(portText);
    if (com.hasMatch()) {
        const int number = com.captured(1).toInt();
        // toInt gives 0 for digits too large for an int, so those are refused here as well.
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
    // May rewrite `device` to the full path; line.name was set before, so messages keep the
    // operator's wording.
    if (const QString why = seekSerialDevice(device, line.name); !why.isEmpty()) {
        line.error = why;
        return line;
    }
    auto port = std::make_unique<SerialPort>();
    if (port->open(device, baud) != Port::Opening::Open) {
        // Asked after the failure because this look may open the device itself.
        if (const QString why = refusedAsNoSerialDevice(device, line.name); !why.isEmpty()) {
            line.error = why;
            return line;
        }
        line.error = Texts::tr("cannot open %1: %2").arg(line.name, port->lastError());
        return line;
    }
    line.port = std::move(port);
    return line;
}

} // namespace ctl
