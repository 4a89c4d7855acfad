// What the port list tells of each COMn: its device, whether that exists,
// and what the system knows of it, on a real pseudo-terminal.
#include "Pty.h"

#include "link/PortNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Sets KT9100_COM7 to a device path and checks what portExists, describePort, describePorts and
// portToolTip make of it. A pseudo-terminal serves as a device that exists, and links in a
// temporary folder give it second names or lead nowhere. The variable has to be set before the
// call it is meant for, and cleanup clears it afterwards. The tool-tip text is also checked on a
// PortDescription filled by hand, which needs no device.
class TestPortNames : public QObject {
    Q_OBJECT
    Pty pty;
    QTemporaryDir dir;

    // QFile::link does not overwrite, so a link left by an earlier row is removed first. An empty
    // result means the link could not be made.
    QString link(const QString& name, const QString& target) {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        return QFile::link(target, path) ? path : QString();
    }

  private slots:
    void initTestCase() { QVERIFY(pty.isValid()); }
    // Runs after each row, failed ones included, so no COM7 mapping reaches the next.
    void cleanup() { qunsetenv("KT9100_COM7"); }

    void aMappedDeviceExists_data() {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("the device itself") << false;
        QTest::newRow("a link to it") << true;
    }
    void aMappedDeviceExists() {
        QFETCH(bool, throughLink);
        const QString named =
            throughLink ? link(QStringLiteral("ttyKT9100"), pty.device()) : pty.device();
        qputenv("KT9100_COM7", named.toLocal8Bit());
        QVERIFY(portExists(7));
        const QString tip = portToolTip(7);
        // The tool tip opens with the path as it was given: for a link that is the link's own
        // path, not the device behind it.
        QVERIFY2(tip.startsWith(named), qPrintable(tip));
        QVERIFY2(tip.contains(QStringLiteral("KT9100_COM7")), qPrintable(tip));
        QVERIFY2(!tip.contains(QStringLiteral("不存在")), qPrintable(tip));

        const QList<PortDescription> all = describePorts(25);
        QCOMPARE(all.size(), 25);
        // The list starts at COM1, so COM7 is at index 6.
        QCOMPARE(all[6].number, 7);
        QCOMPARE(all[6].device, named);
        QVERIFY(all[6].exists);
    }

    void aMissingDeviceIsSaidSo_data() {
        QTest::addColumn<QString>("target"); // empty: no link, the path itself is missing
        QTest::newRow("no such device") << QString();
        QTest::newRow("a link to nothing") << "/dev/kt9100-no-such-device";
    }
    void aMissingDeviceIsSaidSo() {
        QFETCH(QString, target);
        // In the second row the link itself exists but its target does not, so existence has to be
        // judged through the link.
        const QString named = target.isEmpty() ? QStringLiteral("/dev/kt9100-no-such-device")
                                               : link(QStringLiteral("dangling"), target);
        qputenv("KT9100_COM7", named.toLocal8Bit());
        QVERIFY(!portExists(7));
        const QString tip = portToolTip(7);
        QVERIFY2(tip.startsWith(named), qPrintable(tip));
        QVERIFY2(tip.contains(QStringLiteral("设备不存在")), qPrintable(tip));
    }

    void anUnmappedPortIsTtyS() {
        qunsetenv("KT9100_COM25");
        const PortDescription port = describePort(25);
        // Without a variable COMn is /dev/ttyS(n-1), so 25 gives ttyS24. Whether it exists is not
        // checked, as that depends on the machine.
        QCOMPARE(port.device, QStringLiteral("/dev/ttyS24"));
        QVERIFY(!port.fromEnvironment);
        QVERIFY(!portToolTip(port).contains(QStringLiteral("KT9100_COM")));
    }

    void aUsbAdapterIsNamedByItsByIdLink() {
        // As udev lays them out: relative links, others for other devices.
        QTemporaryDir byId;
        const QString own = byId.filePath(QStringLiteral("usb-Maker_Adapter_A1B2-if00-port0"));
        QVERIFY(QFile::link(QStringLiteral("/dev/null"),
                            byId.filePath(QStringLiteral("usb-Other_Adapter-if00-port0"))));
        // The target is relative to the link's folder, for example ../../dev/pts/3, so it has to
        // be resolved from there and not from the working directory.
        QVERIFY(QFile::link(QDir(byId.path()).relativeFilePath(pty.device()), own));
        qputenv("KT9100_COM7", pty.device().toLocal8Bit());

        const PortDescription port = describePort(7, byId.path());
        QCOMPARE(port.byIdPath, own);
        QVERIFY2(portToolTip(port).contains(own), qPrintable(portToolTip(port)));
        QCOMPARE(describePorts(7, byId.path())[6].byIdPath, own);

        // Neither link leads to /dev/zero, so no by-id path may be reported.
        qputenv("KT9100_COM7", "/dev/zero");
        QVERIFY(describePort(7, byId.path()).byIdPath.isEmpty());
    }

    void whatTheSystemKnowsIsListed() {
        PortDescription port;
        port.number = 4;
        port.device = QStringLiteral("/dev/ttyUSB0");
        port.fromEnvironment = true;
        port.exists = true;
        port.description = QStringLiteral("FT232R USB UART");
        port.manufacturer = QStringLiteral("FTDI");
        port.serialNumber = QStringLiteral("A1B2C3");
        port.byIdPath =
            QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0");
        QCOMPARE(portToolTip(port).split(QLatin1Char('\n')),
                 QStringList({"/dev/ttyUSB0（由环境变量 KT9100_COM4 指定）",
                              "描述：FT232R USB UART", "制造商：FTDI", "序列号：A1B2C3",
                              "USB 适配器：/dev/serial/by-id/"
                              "usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0"}));
        // Nothing known: no empty items.
        port.description = port.manufacturer = port.serialNumber = port.byIdPath = QString();
        port.fromEnvironment = false;
        QCOMPARE(portToolTip(port), QStringLiteral("/dev/ttyUSB0"));
    }
};

QTEST_GUILESS_MAIN(TestPortNames)
#include "tst_portnames.moc"
