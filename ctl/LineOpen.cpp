#include "ctl/LineOpen.h"

#include "link/PortNames.h"
#include "link/SerialPort.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace ctl {

LineOpening openLine(const QString& portText, int baud) {
    LineOpening line;
    QString device = portText;
    const QRegularExpressionMatch com =
        QRegularExpression(QStringLiteral("^COM([0-9]+)$"),
                           QRegularExpression::CaseInsensitiveOption)
            .match(portText);
    if (com.hasMatch()) {
        const int number = com.captured(1).toInt();
        if (number < 1 || number > 25) {
            line.noSuchPort = true;
            line.error =
                QStringLiteral("no port %1: the window offers COM1 to COM25").arg(portText);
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
    if (!port->open(device, baud)) {
        line.error = QStringLiteral("cannot open %1: %2").arg(line.name, port->lastError());
        return line;
    }
    line.port = std::move(port);
    return line;
}

} // namespace ctl
