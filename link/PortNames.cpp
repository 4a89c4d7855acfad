/*
 * Maps COM port numbers to devices and gathers what the system's port list and the file system
 * tell of them. deviceForPort() does the mapping, describe() builds on it, and the tool tips show
 * the result. Outside Windows, devices are compared by canonical path, so a link and the device it
 * leads to count as the same. Nothing is cached: environment, port list and folders are read anew
 * on each call.
 */
#include "link/PortNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QStringList>
#include <QtGlobal>

namespace {

// Called only in the branches for other systems, so on Windows it would raise an unused-function
// warning.
[[maybe_unused]] QByteArray variableFor(int portNumber) {
    return portVariable(portNumber).toLatin1();
}

QString realPath(const QString& path) {
    // Empty when the path does not exist or is a dangling link; the callers use that as their test
    // for existence.
    return QFileInfo(path).canonicalFilePath();
}

PortDescription describe(int portNumber, const QList<QSerialPortInfo>& known,
                         const QString& byIdFolder) {
    PortDescription port;
    port.number = portNumber;
    port.device = deviceForPort(portNumber);
#ifdef Q_OS_WIN
    for (const QSerialPortInfo& info : known) {
        if (info.portName().compare(port.device, Qt::CaseInsensitive) != 0) continue;
        port.exists = true;
        port.description = info.description();
        port.manufacturer = info.manufacturer();
        port.serialNumber = info.serialNumber();
    }
    Q_UNUSED(byIdFolder);
#else
    // A variable that is set but empty counts as not set, as in deviceForPort().
    port.fromEnvironment = !qgetenv(variableFor(portNumber)).isEmpty();
    // The name may itself be a link (a by-id name, the simulator's --link):
    // everything is matched on the device it leads to.
    const QString real = realPath(port.device);
    port.exists = !real.isEmpty();
    if (!port.exists) return port;
    // A device can exist without being in the port list; its description, manufacturer and serial
    // number then stay empty.
    for (const QSerialPortInfo& info : known) {
        if (realPath(info.systemLocation()) != real) continue;
        port.description = info.description();
        port.manufacturer = info.manufacturer();
        port.serialNumber = info.serialNumber();
        break;
    }
    port.byIdPath = byIdLinkOf(port.device, byIdFolder);
#endif
    return port;
}

} // namespace

QString byIdLinkOf(const QString& device, const QString& byIdFolder) {
    const QString real = realPath(device);
    // Without this check an empty path would match the first dangling link, whose canonical path
    // is empty too.
    if (real.isEmpty()) return QString();
    const QDir byId(byIdFolder);
    // QDir::System is needed because the links lead to device nodes, which are not regular files.
    // With several links to one device, the first by name wins.
    for (const QString& name :
         byId.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        if (realPath(byId.filePath(name)) == real) return byId.filePath(name);
    return QString();
}

QString portVariable(int portNumber) {
    return QStringLiteral("KT9100_COM%1").arg(portNumber);
}

QString deviceForPort(int portNumber) {
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(portNumber);
#else
    const QByteArray override = qgetenv(variableFor(portNumber));
    if (!override.isEmpty()) return QString::fromLocal8Bit(override);
    // COM numbers start at 1 and ttyS numbers at 0, so COM1 is /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
#endif
}

QList<PortDescription> describePorts(int count, const QString& byIdFolder) {
    const QList<QSerialPortInfo> known = QSerialPortInfo::availablePorts();
    QList<PortDescription> ports;
    for (int n = 1; n <= count; ++n) ports.append(describe(n, known, byIdFolder));
    return ports;
}

PortDescription describePort(int portNumber, const QString& byIdFolder) {
    return describe(portNumber, QSerialPortInfo::availablePorts(), byIdFolder);
}

QString portToolTip(const PortDescription& port) {
    // The two-argument arg() fills both places in one pass, so a "%2" inside a device name is not
    // taken for a marker.
    const QString first =
        port.fromEnvironment
            ? QCoreApplication::translate("PortNames", "%1（由环境变量 KT9100_COM%2 指定）")
                  .arg(port.device, QString::number(port.number))
            : port.device;
    if (!port.exists)
        return first + QLatin1Char('\n') + QCoreApplication::translate("PortNames", "设备不存在");
    QStringList lines{first};
    // Skips a value the system did not supply, so that no label stands without its text.
    const auto add = [&lines](const QString& line, const QString& value) {
        if (!value.isEmpty()) lines.append(line.arg(value));
    };
    add(QCoreApplication::translate("PortNames", "描述：%1"), port.description);
    add(QCoreApplication::translate("PortNames", "制造商：%1"), port.manufacturer);
    add(QCoreApplication::translate("PortNames", "序列号：%1"), port.serialNumber);
    add(QCoreApplication::translate("PortNames", "USB 适配器：%1"), port.byIdPath);
    return lines.join(QLatin1Char('\n'));
}

QString portToolTip(int portNumber) {
    return portToolTip(describePort(portNumber));
}

bool portExists(int portNumber) {
#ifdef Q_OS_WIN
    return describePort(portNumber).exists;
#else
    return QFileInfo::exists(deviceForPort(portNumber)); // false for a dangling link
#endif
}

QList<SerialDevice> serialDevices(const QString& devFolder, const QString& byIdFolder) {
    QList<SerialDevice> devices;
#ifdef Q_OS_WIN
    Q_UNUSED(devFolder);
    Q_UNUSED(byIdFolder);
#else
    const QList<QSerialPortInfo> known = QSerialPortInfo::availablePorts();
    // Joins description and manufacturer but drops a repeat: "USB Serial" given for both appears
    // once. A device not in the port list gets an empty text.
    const auto describe = [&known](const QString& path) {
        const QString real = realPath(path);
        QStringList parts;
        for (const QSerialPortInfo& info : known) {
            if (realPath(info.systemLocation()) != real) continue;
            for (const QString& part : {info.description(), info.manufacturer()})
                if (!part.isEmpty() && !parts.contains(part)) parts << part;
            break;
        }
        return parts.join(QStringLiteral(", "));
    };
    const QDir dev(devFolder);
    // Device nodes are listed only with QDir::System. A folder that does not exist simply gives no
    // entries.
    for (const QString& name : dev.entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
                                             QDir::System | QDir::Files, QDir::Name)) {
        const QString path = dev.filePath(name);
        devices.append({path, describe(path)});
    }
    const QDir byId(byIdFolder);
    for (const QString& name :
         byId.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = byId.filePath(name);
        if (realPath(path).isEmpty()) continue; // a link whose device has gone
        QString description = describe(path);
        // Puts the current device name first, since the link's own name does not tell it: a link
        // to /dev/ttyUSB0 described as "USB Serial" reads "ttyUSB0, USB Serial".
        const QString leadsTo = QFileInfo(realPath(path)).fileName();
        description =
            description.isEmpty() ? leadsTo : leadsTo + QStringLiteral(", ") + description;
        devices.append({path, description});
    }
#endif
    return devices;
}

bool looksLikeDevicePath(const QString& text) {
#ifdef Q_OS_WIN
    Q_UNUSED(text);
    return false;
#else
    // Looks at the form only, not at whether the device exists. A NUL is refused because C system
    // calls would end the path there and open another name.
    return text.startsWith(QLatin1Char('/')) && !text.contains(QLatin1Char('\0'));
#endif
}
