// The serial panel: choosing, opening, closing and saving the port.
#include "ProgramFolder.h"
#include "Pty.h"
#include "WindowTest.h"

#include "Wait.h"
#include "link/Port.h"
#include "link/PortNames.h"
#include "link/RequestEngine.h"
#include "sim/PtyModule.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

using namespace WindowTest;

// Builds the real main window and works it as a user does: a port in Combo1, a rate in Combo2, a
// button, then a look at the line, the panel's fields, the dialogs shown and comm.set. The window
// reads comm.set and opens its port while it is constructed, so a test must write the file before
// it declares frmMain. Environment variables lead the COM names to pseudo-terminals. Dialogs are
// intercepted and collect until takeShown empties them, so a test takes them before it counts
// those of the next step.
class TestSerialPanel : public QObject {
    Q_OBJECT
    Pty com2, com3, com4, com5;

    // Another program holding the port's device until it is destroyed.
    struct Holder {
        QProcess process;
        // True only once the helper has printed "held", so a caller that gets true knows the
        // device is taken. Each wait is tried only if the step before it worked.
        bool start(const QString& device) {
            process.start(QStringLiteral(PORT_HOLDER), {device});
            return process.waitForStarted() && process.waitForReadyRead(5000) &&
                   process.readLine().trimmed() == "held";
        }
        // Closing its input tells the helper to end. Waiting for that frees the device before the
        // next test wants it; a helper that does not end within 5 seconds is killed.
        ~Holder() {
            process.closeWriteChannel();
            if (!process.waitForFinished(5000)) process.kill();
        }
    };

    // Changes what the list shows without the activated signal, which Qt sends only for a user's
    // choice. Tests of the choice itself emit that signal afterwards. A text not in the list gives
    // index -1, no entry.
    static void pick(QComboBox* combo, const QString& text) {
        combo->setCurrentIndex(combo->findText(text));
    }
    // Sends the keys one by one into the edit field, which exists only in an editable list.
    // Without the clear, the keys would be added to the text already there; an empty text leaves
    // the field empty.
    static void type(QComboBox* combo, const QString& text) {
        combo->lineEdit()->clear();
        QTest::keyClicks(combo->lineEdit(), text);
    }

  private slots:
    void initTestCase() {
        // Has to come before the first window: a real message box would wait for a user inside
        // click() and the test would hang.
        Dialogs::interceptForTests();
        qputenv("KT9100_COM2", com2.device().toLocal8Bit());
        qputenv("KT9100_COM3", com3.device().toLocal8Bit());
        qputenv("KT9100_COM4", com4.device().toLocal8Bit());
        qputenv("KT9100_COM5", com5.device().toLocal8Bit());
        // A path with no device behind it, for the open that fails. COM8 and COM9 are not set
        // here; the tests that use them set them to lines of their own.
        qputenv("KT9100_COM6", "/dev/kt9100-no-such-device");
    }
    void init() {
        ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
        ProgramFolder::put(QStringLiteral("ModSet.set"), "1,1,40,1\r\n");
        // Drops what the previous test or row left uncollected, so each count of dialogs starts at
        // zero.
        Dialogs::takeShown();
    }

    void saveReopensAndWritesCommSet() {
        frmMain w;
        pick(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1")), QStringLiteral("COM3"));
        pick(WindowTest::find<QComboBox>(w, QStringLiteral("Combo2")), QStringLiteral("19200"));
        // click() runs the handlers before it returns, so port, file and dialogs can be checked at
        // once.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdCom"))->click();
        QVERIFY(w.line()->isOpen());
        QCOMPARE(w.line()->device(), com3.device());
        QCOMPARE(w.line()->baudRate(), 19200);
        // The file held two fields before. Saving adds the response time-out and the echo, here at
        // the 3000 ms and 0 that apply when a file does not give them.
        QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")), QByteArray("3,19200,3000,0\r\n"));
        QCOMPARE(w.serialPanel()->CommPortNumber, qint16(3));
        QCOMPARE(w.serialPanel()->BaudRate, qint16(19200));
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("串口设置保存成功"));
        QCOMPARE(shown[0].title, QStringLiteral("系统提示"));
    }

    // A device typed by its path is opened and saved behind the fields
    // earlier versions read, as a server is; the next start opens it again.
    void typedDevicePathIsSavedAndReadBack() {
        // No COM variable leads to this terminal, so only the typed path can have opened it.
        Pty adapter;
        {
            // The block ends the first window and so frees the device. Ports are opened
            // exclusively, and the second window could not open it otherwise.
            frmMain w;
            type(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1")), adapter.device());
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdCom"))->click();
            QVERIFY(w.line()->isOpen());
            QCOMPARE(w.line()->device(), adapter.device());
            // The number stays 4, the port saved before, and the path follows as a fifth field.
            QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")),
                     "4,9600,3000,0," + adapter.device().toLocal8Bit() + "\r\n");
            QCOMPARE(w.serialPanel()->CommPortNumber, qint16(4)); // what earlier versions read
            const auto shown = Dialogs::takeShown();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].text, QStringLiteral("串口设置保存成功"));
        }
        frmMain again;
        // Reading the longer record must not raise a complaint at start-up.
        QVERIFY(Dialogs::takeShown().isEmpty());
        QVERIFY(again.line()->isOpen());
        QCOMPARE(again.line()->device(), adapter.device());
        QCOMPARE(WindowTest::find<QComboBox>(again, QStringLiteral("Combo1"))->currentText(),
                 adapter.device());
        QCOMPARE(find<QLabel>(again, QStringLiteral("lblPortState"))->text(),
                 QStringLiteral("%1 9600 bps").arg(adapter.device()));
    }

    // The list offers, after COM1 to COM25, the adapters present.
    void devicesPresentAreOfferedAfterTheComEntries() {
        QTemporaryDir dev, byId;
        // Plain files stand in for devices. ttyUSB0 and ttyACM1 are to be offered, ttyS0 and tty5
        // are not.
        for (const char* name : {"ttyUSB0", "ttyACM1", "ttyS0", "tty5"}) {
            QFile f(dev.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(
            QFile::link(dev.filePath(QStringLiteral("ttyUSB0")),
                        byId.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A1-if00-port0"))));
        // The target was never created, as when a link outlives its adapter; such an entry must
        // not be offered.
        QVERIFY(QFile::link(dev.filePath(QStringLiteral("gone")),
                            byId.filePath(QStringLiteral("usb-gone-if00"))));
        QStringList paths;
        for (const SerialDevice& d : serialDevices(dev.path(), byId.path())) paths << d.path;
        // The device names come first, in alphabetical order, then the by-id links. The same
        // adapter appears under both of its names.
        QCOMPARE(
            paths,
            (QStringList{dev.filePath(QStringLiteral("ttyACM1")),
                         dev.filePath(QStringLiteral("ttyUSB0")),
                         byId.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A1-if00-port0"))}));
        // A by-id entry is described by the device it leads to.
        QCOMPARE(serialDevices(dev.path(), byId.path()).last().description,
                 QStringLiteral("ttyUSB0"));

        // In the window, refreshed as the list opens.
        frmMain w;
        const int before = WindowTest::find<QComboBox>(w, QStringLiteral("Combo1"))->count();
        WindowTest::find<QComboBox>(w, QStringLiteral("Combo1"))->showPopup();
        WindowTest::find<QComboBox>(w, QStringLiteral("Combo1"))->hidePopup();
        // Called without folders, serialDevices() looks at the machine the test runs on, so the
        // number to expect is computed and may well be 0.
        QCOMPARE(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1"))->count(),
                 before + int(serialDevices().size()));
        // Whatever was added must come after the fixed entries: index 0 is still COM1 and index 24
        // still COM25.
        for (int i = 0; i < 25; ++i)
            QCOMPARE(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1"))->itemText(i),
                     QStringLiteral("COM%1").arg(i + 1));
    }

    // Open and save take the rate the list shows; what is no rate comm.set
    // can hold is refused, with nothing opened, changed or saved.
    void typedBaud_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("2400, no entry") << "2400" << true;
        // The largest value a qint16 holds, and BaudRate is one. 38400 in the next row would wrap
        // to 38400 - 65536 = -27136.
        QTest::newRow("32767") << "32767" << true;
        QTest::newRow("38400, above int16") << "38400" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("-9600") << "-9600" << false;
        QTest::newRow("fraction") << "9600.5" << false;
        QTest::newRow("text") << "fast" << false;
        QTest::newRow("empty") << "" << false;
    }
    void typedBaud() {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        for (const QString button : {QStringLiteral("cmdCom"), QStringLiteral("cmdOpenComm")}) {
            // Written anew for each button, because the round with cmdCom has saved the typed rate
            // when it was taken.
            ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
            frmMain w;
            QVERIFY(w.line()->isOpen());
            type(WindowTest::find<QComboBox>(w, QStringLiteral("Combo2")), typed);
            WindowTest::find<QPushButton>(w, button)->click();
            const auto shown = Dialogs::takeShown();
            if (taken) {
                QCOMPARE(w.line()->baudRate(), typed.toInt());
                QVERIFY(w.line()->isOpen());
                QCOMPARE(w.serialPanel()->BaudRate, qint16(typed.toInt()));
                // cmdOpenComm opens at the typed rate as well but does not save, so the file is
                // compared for cmdCom only.
                if (button == QStringLiteral("cmdCom"))
                    QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")),
                             "4," + typed.toLatin1() + ",3000,0\r\n");
            } else {
                // One message for the refusal and none besides, quoting the typed text as it
                // stands, even when it is empty.
                QCOMPARE(shown.size(), 1);
                QCOMPARE(shown[0].text,
                         QStringLiteral("“波特率”的内容“%1”不是 1 到 32767 之间的整数，"
                                        "端口未改动，设置未保存。")
                             .arg(typed));
                // The port opened at start must still run at its old rate: the text is checked
                // before the port is touched.
                QCOMPARE(w.line()->baudRate(), 9600);
                QVERIFY(w.line()->isOpen());
                QCOMPARE(w.serialPanel()->BaudRate, qint16(9600));
                QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")), QByteArray("4,9600\r\n"));
            }
        }
    }

    void listShowsTheRateInUseAtStart() {
        // Replaces the file from init, so that a list which merely showed its usual 9600 would be
        // found out.
        ProgramFolder::put(QStringLiteral("comm.set"), "4,2400\r\n");
        frmMain w;
        QCOMPARE(WindowTest::find<QComboBox>(w, QStringLiteral("Combo2"))->currentText(),
                 QStringLiteral("2400"));
        // Saving as it stands keeps the rate in use.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdCom"))->click();
        QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")), QByteArray("4,2400,3000,0\r\n"));
        QCOMPARE(w.line()->baudRate(), 2400);
    }

    void typedTextNamingAnEntrySelectsIt() {
        frmMain w;
        // The keys are not followed by Return, so the list itself has chosen nothing yet; opening
        // has to go by the text in the field.
        type(WindowTest::find<QComboBox>(w, QStringLiteral("Combo2")), QStringLiteral("14400"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->click();
        QCOMPARE(w.line()->baudRate(), 14400);
    }

    void saveWhilePortIsHeldElsewhere() {
        frmMain w;
        Holder holder;
        // The window already has COM4 open from comm.set; only COM5, the port to move to, is
        // taken.
        QVERIFY(holder.start(com5.device()));
        pick(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1")), QStringLiteral("COM5"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdCom"))->click();
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("所选的串行端口已被其他设备所使用!"));
        QCOMPARE(shown[0].title, QStringLiteral("系统信息"));
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        // COM4 was given up for the attempt and is not opened again, unlike after a refused text,
        // which leaves the port in use alone.
        QVERIFY(!w.line()->isOpen());
        // Saving depends on the open: a port that could not be opened does not get into the file.
        QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")), QByteArray("4,9600\r\n"));
    }

    void pickingAnotherPortMovesToIt() {
        frmMain w;
        QVERIFY(w.line()->isOpen());
        pick(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1")), QStringLiteral("COM5"));
        // Stands for the user's choice, since pick alone does not set the move going.
        emit WindowTest::find<QComboBox>(w, QStringLiteral("Combo1"))
            ->activated(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1"))->currentIndex());
        QVERIFY(w.line()->isOpen());
        QCOMPARE(w.line()->device(), com5.device());
        QCOMPARE(w.line()->baudRate(), 9600);
        // The line is on COM5 now, but the panel's number is still 4: picking moves the line and
        // leaves both this field and the file alone. cmdOpenComm, in contrast, sets the number
        // too.
        QCOMPARE(w.serialPanel()->CommPortNumber, qint16(4));
        QVERIFY(w.serialPanel()->PortIsOpen);
        QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")), QByteArray("4,9600\r\n"));
        // COM4 is free again: another program can have it.
        Holder holder;
        // The helper reports success only if it gets the device, which proves that the move closed
        // COM4.
        QVERIFY(holder.start(com4.device()));
    }

    void pickingAPortHeldElsewhere() {
        frmMain w;
        Holder holder;
        QVERIFY(holder.start(com3.device()));
        pick(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1")), QStringLiteral("COM3"));
        emit WindowTest::find<QComboBox>(w, QStringLiteral("Combo1"))
            ->activated(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1"))->currentIndex());
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("所选的串行端口已被其他设备所使用!"));
        // COM4 was closed before COM3 was tried, so no port is open after the failure.
        QVERIFY(!w.line()->isOpen());
        QVERIFY(!w.serialPanel()->PortIsOpen); // follows the port, which is closed
    }

    void closeTwice() {
        frmMain w;
        QVERIFY(w.serialPanel()->PortIsOpen);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdCloseComm"))->click();
        QVERIFY(!w.line()->isOpen());
        QVERIFY(!w.serialPanel()->PortIsOpen);
        // Closing a port that is closed already changes nothing and raises no message.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdCloseComm"))->click();
        QVERIFY(!w.line()->isOpen());
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void openUsesTheRateTheListShows() {
        ProgramFolder::put(QStringLiteral("comm.set"), "4,2400\r\n");
        frmMain w;
        QCOMPARE(WindowTest::find<QComboBox>(w, QStringLiteral("Combo2"))->currentText(),
                 QStringLiteral("2400"));
        // Only the port is picked. The rate has to come from the list as it was filled at start,
        // 2400, and not from a default of 9600.
        pick(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1")), QStringLiteral("COM2"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->click();
        QVERIFY(w.line()->isOpen());
        QCOMPARE(w.line()->device(), com2.device());
        QCOMPARE(w.line()->baudRate(), 2400);
        // Opening by button makes the port the panel's current one, unlike picking it from the
        // list. Nothing here says that it is saved.
        QCOMPARE(w.serialPanel()->CommPortNumber, qint16(2));
        QCOMPARE(w.serialPanel()->BaudRate, qint16(2400));
        QVERIFY(w.serialPanel()->PortIsOpen);
    }

    // A text that names no port leaves the port in use open, and nothing
    // is saved.
    void typedPortNameNotInTheListKeepsThePort() {
        frmMain w;
        // The state before the clicks serves as the expected one, since a refusal must leave
        // everything as it was. That is also why both buttons can be tried on one window.
        const QString before = w.line()->device();
        const bool wasOpen = w.line()->isOpen();
        const QByteArray comm = ProgramFolder::get(QStringLiteral("comm.set"));
        for (QPushButton* button : {WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm")),
                                    WindowTest::find<QPushButton>(w, QStringLiteral("cmdCom"))}) {
            // COM99 lies beyond the COM25 at which the list ends, and it is no device path either.
            type(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1")), QStringLiteral("COM99"));
            button->click();
            const auto shown = Dialogs::takeShown();
            QCOMPARE(shown.size(), 1);
            QVERIFY(shown[0].text.contains(QStringLiteral("COM99")));
            QVERIFY2(shown[0].text.contains(QStringLiteral("端口未改动，设置未保存")),
                     qPrintable(shown[0].text));
            QCOMPARE(w.line()->isOpen(), wasOpen);
            QCOMPARE(w.serialPanel()->PortIsOpen, wasOpen);
            QCOMPARE(w.line()->device(), before);
            QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")), comm);
        }
    }

    void openFailureNamesDeviceAndReason() {
        frmMain w;
        pick(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1")), QStringLiteral("COM6"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->click();
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        // The message gives the path behind COM6, which is what a user can look for in the system.
        QVERIFY2(shown[0].text.contains(QStringLiteral("/dev/kt9100-no-such-device")),
                 qPrintable(shown[0].text));
        // COM4, open since the start, was closed for the attempt.
        QVERIFY(!w.line()->isOpen());
        QVERIFY(!w.serialPanel()->PortIsOpen);
        // The program goes on: the next open works.
        pick(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1")), QStringLiteral("COM4"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->click();
        QVERIFY(w.serialPanel()->PortIsOpen);
    }

    void deviceGoingAwayIsReportedOnce() {
        // A line of its own, because hanging up ends it: com2 to com5 are shared by all tests and
        // have to survive.
        auto* line = new Pty;
        qputenv("KT9100_COM8", line->device().toLocal8Bit());
        ProgramFolder::put(QStringLiteral("comm.set"), "8,9600\r\n");
        frmMain w;
        QVERIFY(w.serialPanel()->PortIsOpen);
        line->hangUp();
        // Nothing is clicked: the panel has to notice the loss by itself while the event loop
        // runs.
        QTRY_VERIFY(!w.serialPanel()->PortIsOpen);
        QVERIFY(!w.line()->isOpen());
        // Time for a second message to turn up before they are counted.
        waitMs(200);
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.contains(QStringLiteral("COM8")));
        delete line;
    }

    // --- the response time-out and the RS-485 echo ---------------------------------

    void lineSettingsAreSavedBesideThePort_data() {
        // The columns give the file's bytes, then what the window is to show for them.
        QTest::addColumn<QByteArray>("comm");
        QTest::addColumn<QString>("timeoutShown");
        QTest::addColumn<bool>("echoShown");
        // An earlier version's file holds the port and rate only.
        QTest::newRow("earlier version") << QByteArray("4,9600\r\n") << "3000" << false;
        QTest::newRow("both given") << QByteArray("4,9600,800,1\r\n") << "800" << true;
    }
    void lineSettingsAreSavedBesideThePort() {
        QFETCH(QByteArray, comm);
        QFETCH(QString, timeoutShown);
        QFETCH(bool, echoShown);
        ProgramFolder::put(QStringLiteral("comm.set"), comm);
        frmMain w;
        QVERIFY(Dialogs::takeShown().isEmpty()); // no missing field reported
        QCOMPARE(WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimeout"))->text(),
                 timeoutShown);
        QCOMPARE(WindowTest::find<QCheckBox>(w, QStringLiteral("chkEcho"))->isChecked(), echoShown);
        // The engine has the values from the file as soon as the window exists, without a click.
        QCOMPARE(w.engine()->responseTimeMs(), timeoutShown.toInt());
        QCOMPARE(w.engine()->echo(), echoShown);
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimeout"))
            ->setText(QStringLiteral("1500"));
        // The two settings take effect differently: the box reaches the engine as it changes, the
        // time-out text only when a button is clicked.
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkEcho"))->setChecked(!echoShown);
        QCOMPARE(w.engine()->echo(), !echoShown); // at once
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdCom"))->click();
        QCOMPARE(w.engine()->responseTimeMs(), 1500);
        // Earlier versions read the first two fields and ignore the rest.
        QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")),
                 QByteArray("4,9600,1500,") + (echoShown ? "0" : "1") + "\r\n");
        // The first window still exists and holds COM4, so only the fields are compared here, not
        // whether this window has the port.
        frmMain again;
        QCOMPARE(WindowTest::text(again, QStringLiteral("txtTimeout")), QStringLiteral("1500"));
        // Opposite to what the row began with: a row that starts without echo has 1 as its fourth
        // field by now, and the box is ticked.
        QCOMPARE(WindowTest::find<QCheckBox>(again, QStringLiteral("chkEcho"))->isChecked(),
                 !echoShown);
    }

    void timeoutTakesEffectWhenThePortIsOpened() {
        frmMain w;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimeout"))
            ->setText(QStringLiteral("400"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->click();
        QVERIFY(w.serialPanel()->PortIsOpen);
        // 400 ms and the line time of the address read and its reply.
        QCOMPARE(w.engine()->timeoutMs({RequestKind::AddressRead, QByteArray(8, '\0')}), 416);
        // Nothing answers on this pseudo-terminal, so the read has to run into the time-out. The 3
        // seconds allowed below are far more than 416 ms, but less than the default time-out with
        // its line time would take.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))
                                     ->toPlainText()
                                     .contains(QStringLiteral("416 毫秒内未收到完整应答")),
                                 3000);
    }

    void badTimeoutChangesNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << "0";
        // The same upper limit as for the rate: 40000 does not fit a qint16.
        QTest::newRow("above 32767") << "40000";
        QTest::newRow("fraction") << "2.5";
        QTest::newRow("text") << "slow";
        QTest::newRow("empty") << "";
    }
    void badTimeoutChangesNothing() {
        QFETCH(QString, text);
        // Opening and saving both take the time-out over, so each has to refuse a bad one.
        for (const QString button : {QStringLiteral("cmdCom"), QStringLiteral("cmdOpenComm")}) {
            ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
            frmMain w;
            WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimeout"))->setText(text);
            pick(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1")), QStringLiteral("COM3"));
            // Closed first, so that a port found open at the end would show that the button opened
            // it before it checked the time-out.
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdCloseComm"))->click();
            WindowTest::find<QPushButton>(w, button)->click();
            const auto shown = Dialogs::takeShown();
            // One message even though the port was changed as well. It names the field and quotes
            // the text, in empty quotation marks when nothing was typed.
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown[0].text.contains(QStringLiteral("应答超时")) &&
                         shown[0].text.contains(QStringLiteral("“%1”").arg(text)),
                     qPrintable(shown[0].text));
            QVERIFY(!w.line()->isOpen());
            // The value in use since the start; a file with two fields gives 3000.
            QCOMPARE(w.engine()->responseTimeMs(), 3000);
            QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")), QByteArray("4,9600\r\n"));
        }
    }

    // --- an adapter that goes away and comes back ----------------------------------

    void adapterThatComesBackIsOpenedAgain() {
        // The simulator behind a link, as a by-id name leads to the device:
        // it vanishes as a pulled USB adapter does and comes back as a new
        // pseudo-terminal under the same name.
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("ttyKT9100"));
        sim::PtyModule module;
        // The link has to exist before the window is built, because COM9 is opened through it.
        module.setLink(link.toStdString());
        // The link and not the device path: the terminal that comes back has another path, and
        // only the link leads to it.
        qputenv("KT9100_COM9", link.toLocal8Bit());
        ProgramFolder::put(QStringLiteral("comm.set"), "9,9600\r\n");
        frmMain w;
        QVERIFY(w.serialPanel()->PortIsOpen);
        module.vanish();
        QTRY_VERIFY(!w.serialPanel()->PortIsOpen);
        // While the name leads nowhere the port must stay closed. A message for a failed attempt
        // to reopen during this time would raise the count checked at the end.
        waitMs(1200);
        QVERIFY(!w.line()->isOpen());
        module.reappear();
        // No button is clicked; the tool has to find the returned device by itself within 3
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(w.serialPanel()->PortIsOpen, 3000);
        QVERIFY(w.line()->isOpen());
        QVERIFY2(
            WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))
                ->toPlainText()
                .contains(QStringLiteral("已重新接入")),
            qPrintable(
                WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))->toPlainText()));
        QCOMPARE(Dialogs::takeShown().size(), 1); // the loss, once
        // An open port does not prove a working line. Reading the address needs a request and a
        // reply through the new terminal.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        QTRY_COMPARE(WindowTest::find<QLineEdit>(w, QStringLiteral("txtCurrentAdd"))->text(),
                     QStringLiteral("1"));
    }

    // The demo's baud change: the simulator answers at the old rate, then
    // works at the new one; the tool follows and goes on talking to it.
    void baudChangeIsFollowedOnTheSimulator() {
        sim::PtyModule module;
        module.setBaudCheck(true); // as on a real line: one rate at a time
        // Here the device path will do, since this simulator does not go away during the test.
        qputenv("KT9100_COM9", QByteArray::fromStdString(module.devicePath()));
        ProgramFolder::put(QStringLiteral("comm.set"), "9,9600\r\n");
        frmMain w;
        QVERIFY(w.serialPanel()->PortIsOpen);
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkService"))->setChecked(true);
        // Codes, not rates: the line runs at 9600 under code 2, and code 3 asks for the 19200
        // expected below.
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtCurrentBuad"))
            ->setText(QStringLiteral("2"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtObjectBuad"))
            ->setText(QStringLiteral("3"));
        // Both answers are queued before the click, in the order in which the questions come. With
        // the second left out, the test would not have agreed to follow the new rate.
        Dialogs::setNextAnswer(QMessageBox::Yes); // send it
        Dialogs::setNextAnswer(QMessageBox::Yes); // follow
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdBuadRate"))->click();
        // The tool's own side has to change as well; had it stayed at 9600, the simulator, which
        // checks the rate, would not understand it any more.
        QTRY_COMPARE(w.line()->baudRate(), 19200);
        // The code in force now.
        QCOMPARE(WindowTest::find<QLineEdit>(w, QStringLiteral("txtCurrentBuad"))->text(),
                 QStringLiteral("3"));
        // The two questions and nothing else, so no error was shown on the way.
        QCOMPARE(Dialogs::takeShown().size(), 2);
        // Overwrites the address shown, so that the 1 awaited below can only come from a new
        // reply.
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtCurrentAdd"))
            ->setText(QStringLiteral("0"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        QTRY_COMPARE(WindowTest::find<QLineEdit>(w, QStringLiteral("txtCurrentAdd"))->text(),
                     QStringLiteral("1"));
        // The simulator's view of the same change. It is an optional, so having no rate to report
        // would fail the comparison too.
        QCOMPARE(module.clientBaudRate(), std::optional<int>(19200));
    }

    void workingPortStaysOpenWhileAnAbandonedReplyIsArriving() {
        // Another client's reply is still arriving when the tool opens the
        // port: what the driver reports meanwhile is no lost device.
        for (int i = 0; i < 20; ++i) {
            Pty line;
            qputenv("KT9100_COM9", line.device().toLocal8Bit());
            ProgramFolder::put(QStringLiteral("comm.set"), "9,9600\r\n");
            // The first bytes wait in the terminal before the window opens it, and the second lot
            // arrives once it is open, so both moments are covered.
            line.write(QByteArray(4096, char(0x55)));
            frmMain w;
            QVERIFY(w.serialPanel()->PortIsOpen);
            line.write(QByteArray(4096, char(0xAA)));
            // Lets the event loop handle the bytes and whatever the driver reports. Checked
            // straight away, the port would look open in any case.
            waitMs(20);
            QVERIFY2(w.line()->isOpen(), qPrintable(QString::number(i)));
            QVERIFY(Dialogs::takeShown().isEmpty());
        }
    }
};

// The windows need a QApplication, which this macro creates because the test uses widgets; the
// guiless variant would not do.
QTEST_MAIN(TestSerialPanel)
#include "tst_serialpanel.moc"
