// The port's state in view: the status panel names the port, its device
// and its rate while open and says when it is not; "打开端口" and
// "关闭端口" say what they did; a request with the port closed says why
// nothing went out; the start-up message names the device, the cause and
// the variable that points COMn elsewhere.
#include "FakeWindow.h"
#include "ProgramFolder.h"
#include "Pty.h"
#include "WindowTest.h"

#include "link/BusScan.h"
#include "ui/Dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>

#include <sys/stat.h>
#include <unistd.h>

using namespace WindowTest;

namespace {

const QString kCom4 = QStringLiteral("COM4（/dev/ttyS3）");
const QString kClosed = QStringLiteral("端口未打开");
const QString kNotOpen = QStringLiteral("端口未打开，请先在“仪器设置”页点击“打开端口”。");
// What the start-up message offers on Linux: the adapters in the port list.
const QString kInTheWindow = QStringLiteral(
    "模块接在其他设备上（如 USB 转串口）时，请在“仪器设置”页的端口列表中选择它（列在 COM25 之后，"
    "如 /dev/ttyUSB0），或输入设备路径，点击“打开端口”，再点击“保存设置”。");

QString portState(const frmMain& w) {
    return find<QLabel>(w, QStringLiteral("lblPortState"))->text();
}

void pickRate(frmMain& w, const QString& rate) {
    WindowTest::find<QComboBox>(w, QStringLiteral("Combo2"))
        ->setCurrentIndex(WindowTest::find<QComboBox>(w, QStringLiteral("Combo2"))->findText(rate));
}

// What SerialPort says when the user may not use the device.
QString permissionText(const QString& device) {
    return QStringLiteral("当前用户没有使用 %1 的权限（Permission denied）。在 Debian 上，串口设备"
                          "归 dialout 组使用：请执行 sudo adduser $USER dialout 加入该组，然后注销"
                          "并重新登录。")
        .arg(device);
}

} // namespace

class TestPortState : public QObject {
    Q_OBJECT
    Pty pty;

  private slots:
    void initTestCase() {
        QVERIFY(pty.isValid());
        Dialogs::interceptForTests();
        // COM4 is /dev/ttyS3 unless a row points it elsewhere; the in-process
        // line opens whatever it is given.
        qunsetenv("KT9100_COM4");
    }
    void cleanup() {
        Dialogs::takeShown();
        qunsetenv("KT9100_COM4");
    }

    // --- always in view ---------------------------------------------------------

    void openAndCloseSayWhatTheyDid() {
        FakeWindow f;
        frmMain& w = *f.window;
        QCOMPARE(portState(w), kCom4 + QStringLiteral(" 9600 bps"));
        QCOMPARE(state(w), QString()); // start-up leaves the state box empty

        WindowTest::find<QPushButton>(w, QStringLiteral("cmdCloseComm"))->click();
        QCOMPARE(portState(w), kClosed);
        QCOMPARE(state(w), QStringLiteral("已关闭串口 COM4（/dev/ttyS3）。"));
        // A second close does nothing.
        WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))
            ->setPlainText(QStringLiteral("old"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdCloseComm"))->click();
        QCOMPARE(state(w), QStringLiteral("old"));

        pickRate(w, QStringLiteral("19200"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->click();
        QCOMPARE(f.line.baudRate(), 19200);
        QCOMPARE(portState(w), kCom4 + QStringLiteral(" 19200 bps"));
        QCOMPARE(state(w), QStringLiteral("已打开串口 COM4（/dev/ttyS3），19200 bps。"));
        QVERIFY(Dialogs::takeShown().isEmpty());

        // A failed open: the cause in the state box and in the message.
        f.line.setOpenError(QStringLiteral("Device or resource busy"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->click();
        const QString failure =
            QStringLiteral("串口 COM4（/dev/ttyS3）无法打开：Device or resource busy");
        QCOMPARE(portState(w), kClosed);
        QCOMPARE(state(w), failure);
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, failure);

        f.line.setOpenError(QString());
        pickRate(w, QStringLiteral("4800"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->click();
        QCOMPARE(portState(w), kCom4 + QStringLiteral(" 4800 bps"));
    }

    void pickingAnotherPortShowsIt() {
        FakeWindow f;
        frmMain& w = *f.window;
        qputenv("KT9100_COM5", "/dev/ttyUSB7");
        WindowTest::find<QComboBox>(w, QStringLiteral("Combo1"))->setCurrentIndex(4);
        emit WindowTest::find<QComboBox>(w, QStringLiteral("Combo1"))->activated(4);
        QCOMPARE(portState(w), QStringLiteral("COM5（/dev/ttyUSB7） 9600 bps"));
        qunsetenv("KT9100_COM5");
    }

    void lossAndReturnAreShown() {
        FakeWindow f;
        frmMain& w = *f.window;
        f.line.hangUp(QStringLiteral("设备已从系统中移除"));
        QCOMPARE(portState(w),
                 QStringLiteral("端口未打开：COM4（/dev/ttyS3）已断开，等待重新接入"));
        QCOMPARE(Dialogs::takeShown().size(), 1);
        // A read meanwhile says what is going on.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        QCOMPARE(state(w),
                 QStringLiteral("端口未打开：COM4（/dev/ttyS3）已断开，接回后自动重新打开；"
                                "也可在“仪器设置”页点击“打开端口”。"));
        f.run(2000);
        QCOMPARE(portState(w),
                 QStringLiteral("端口未打开：COM4（/dev/ttyS3）已断开，等待重新接入"));

        f.line.plugIn();
        QVERIFY(f.runUntil([&] { return w.serialPanel()->PortIsOpen; }, 2000));
        QCOMPARE(portState(w), kCom4 + QStringLiteral(" 9600 bps"));
        QVERIFY2(state(w).contains(QStringLiteral("已重新接入")), qPrintable(state(w)));

        // Lost again, and the watch given up by hand: plainly closed.
        f.line.hangUp(QStringLiteral("设备已从系统中移除"));
        Dialogs::takeShown();
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdCloseComm"))->click();
        QCOMPARE(portState(w), kClosed);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        QCOMPARE(state(w), kNotOpen);
    }

    void scanRatesAreShownWhileTheyAreUsed() {
        FakeWindow f;
        frmMain& w = *f.window;
        QStringList during;
        connect(w.busScanner(), &BusScanner::probing, this, [&] { during << portState(w); });
        QVERIFY(w.busScanner()->start(busscan::Plan{1, 2, {19200, 4800}}));
        QVERIFY(f.runUntil([&] { return !w.busScanner()->running(); }));
        // Each probe's own rate, then the port's again.
        QCOMPARE(during, (QStringList{kCom4 + QStringLiteral(" 19200 bps"),
                                      kCom4 + QStringLiteral(" 19200 bps"),
                                      kCom4 + QStringLiteral(" 4800 bps"),
                                      kCom4 + QStringLiteral(" 4800 bps")}));
        QCOMPARE(portState(w), kCom4 + QStringLiteral(" 9600 bps"));
    }

    // --- a request with the port closed ---------------------------------------

    void requestWithThePortClosedSaysSo_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("runMs"); // a cycle: until its first tick
        QTest::addColumn<QString>("lamp");
        // The measurements leave the lamps as they are; the others bring
        // the red one to the front.
        QTest::newRow("single channel") << "comDoOnce" << 0 << "ImgYellow";
        QTest::newRow("single-channel cycle") << "cmdOneM" << 1000 << "ImgYellow";
        QTest::newRow("all channels") << "cmdOnceDo1" << 0 << "ImgYellow";
        QTest::newRow("all-channel cycle") << "CmdReadDataCircle" << 3000 << "ImgYellow";
        QTest::newRow("address read") << "cmdReadAdd" << 0 << "imgNotConnected";
        QTest::newRow("serial-number search") << "cmdAutoSearch" << 0 << "imgNotConnected";
        QTest::newRow("serial-number read") << "cmdReadSensorID" << 0 << "imgNotConnected";
        QTest::newRow("manual read-in") << "cmdAutoInput" << 0 << "imgNotConnected";
    }
    void requestWithThePortClosedSaysSo() {
        QFETCH(QString, button);
        QFETCH(int, runMs);
        QFETCH(QString, lamp);
        FakeWindow f;
        frmMain& w = *f.window;
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdCloseComm"))->click();
        WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))
            ->setPlainText(QStringLiteral("old"));
        find<QPushButton>(w, button)->click();
        f.run(runMs);
        QCOMPARE(state(w), kNotOpen);
        QCOMPARE(frontLamp(w), lamp);
        QVERIFY(Dialogs::takeShown().isEmpty());
        QVERIFY(f.line.written().isEmpty());
    }

    // --- the start-up message ---------------------------------------------------

    void startupMessageNamesDeviceCauseAndWhatToDo_data() {
        QTest::addColumn<int>("port");
        QTest::addColumn<QByteArray>("variable"); // KT9100_COM<port>; empty: unset
        QTest::addColumn<QString>("openError");   // the in-process line's; empty: a real port
        QTest::addColumn<QStringList>("after");   // the lines after the design's sentence

        // A name of this run's own: the serial port's lock file is named after
        // the device, and other suites open missing devices at the same time.
        const QString missing =
            QStringLiteral("/dev/kt9100-no-such-device-%1").arg(QCoreApplication::applicationPid());
        QTest::newRow("device that does not exist")
            << 7 << missing.toLocal8Bit() << QString()
            << QStringList{QStringLiteral(
                               "COM7 即设备 %1，无法打开：设备不存在（No such file or directory）")
                               .arg(missing),
                           kInTheWindow};

        // The in-process line refuses the device as SerialPort does when the
        // user may not use it (root may use any device).
        const QString device = pty.device();
        QTest::newRow("permission refused")
            << 4 << device.toLocal8Bit() << permissionText(device)
            << QStringList{QStringLiteral("COM4 即设备 %1，无法打开：%2")
                               .arg(device, permissionText(device)),
                           kInTheWindow};

        // A default device this machine lacks.
        int n = 25;
        while (n > 1 && QFileInfo::exists(QStringLiteral("/dev/ttyS%1").arg(n - 1))) --n;
        const QString fallback = QStringLiteral("/dev/ttyS%1").arg(n - 1);
        QTest::newRow("default device, no variable")
            << n << QByteArray() << QStringLiteral("No such file or directory")
            << QStringList{QStringLiteral(
                               "COM%1 即设备 %2，无法打开：设备不存在（No such file or directory）")
                               .arg(n)
                               .arg(fallback),
                           kInTheWindow};

        QTest::newRow("port not in the list")
            << 30 << QByteArray() << QString()
            << QStringList{
                   QStringLiteral("comm.set 中的串口号 30 不在端口列表（COM1 到 COM25）中："
                                  "请在“仪器设置”页选择串口，点击“打开端口”，再点击“保存设置”。")};
    }
    void startupMessageNamesDeviceCauseAndWhatToDo() {
        QFETCH(int, port);
        QFETCH(QByteArray, variable);
        QFETCH(QString, openError);
        QFETCH(QStringList, after);
        const QByteArray name = "KT9100_COM" + QByteArray::number(port);
        if (variable.isEmpty())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), variable);
        ProgramFolder::put(QStringLiteral("comm.set"), QByteArray::number(port) + ",9600\r\n");
        ProgramFolder::put(QStringLiteral("ModSet.set"), "1,1,40,1\r\n");
        ManualClock clock;
        FakePort line(clock);
        line.setOpenError(openError);
        std::unique_ptr<frmMain> w = openError.isEmpty() ? std::make_unique<frmMain>()
                                                         : std::make_unique<frmMain>(line, clock);
        qunsetenv(name.constData());

        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QStringList lines = shown[0].text.split(QLatin1Char('\n'));
        QCOMPARE(lines.takeFirst(), QStringLiteral("请检查串口端口,串口端口%1无法打开!").arg(port));
        QCOMPARE(lines, after);
        // A menu user sets no environment variables.
        QVERIFY2(!shown[0].text.contains(QStringLiteral("环境变量")), qPrintable(shown[0].text));
        QCOMPARE(shown[0].title, QStringLiteral("系统提示"));
        QCOMPARE(shown[0].icon, QMessageBox::NoIcon);
        QCOMPARE(portState(*w), kClosed);
    }

    // The real refusal, where this user cannot use every device.
    void startupOnADeviceWithoutPermission() {
        if (::geteuid() == 0) QSKIP("root may use every device");
        QVERIFY(::chmod(QFile::encodeName(pty.device()).constData(), 0) == 0);
        qputenv("KT9100_COM4", pty.device().toLocal8Bit());
        ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
        ProgramFolder::put(QStringLiteral("ModSet.set"), "1,1,40,1\r\n");
        frmMain w;
        ::chmod(QFile::encodeName(pty.device()).constData(), 0620);
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        const QStringList lines = shown[0].text.split(QLatin1Char('\n'));
        QCOMPARE(lines[0], QStringLiteral("请检查串口端口,串口端口4无法打开!"));
        QVERIFY2(
            lines[1].startsWith(QStringLiteral("COM4 即设备 %1，无法打开：").arg(pty.device())) &&
                lines[1].contains(QStringLiteral("sudo adduser $USER")),
            qPrintable(shown[0].text));
        QVERIFY2(lines[2].contains(QStringLiteral("KT9100_COM4")), qPrintable(shown[0].text));
    }
};

QTEST_MAIN(TestPortState)
#include "tst_portstate.moc"
