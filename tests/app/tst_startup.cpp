// Start-up: the settings files into the boxes, the grid, the port.
#include "Fifo.h"
#include "ProgramFolder.h"
#include "Pty.h"
#include "WindowTest.h"

#include "link/Port.h"
#include "ui/Dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>

#include <memory>

using namespace WindowTest;

// Builds the main window from prepared settings files and compares its controls, its serial line
// and the messages it raised. The window reads comm.set and ModSet.set while it is constructed, so
// each test puts both files in the program folder before it declares frmMain, and looks at the
// result without running the event loop first. A pseudo-terminal stands in for the serial device,
// and dialogs are collected for takeShown() instead of waiting for an operator.
class TestStartup : public QObject {
    Q_OBJECT
    Pty pty;

  private slots:
    // Must run before the first window: the environment variables tie port numbers 4 and 10 to the
    // pseudo-terminal, and the interception keeps a message box from stopping the run.
    void initTestCase() {
        QVERIFY(pty.isValid());
        Dialogs::interceptForTests();
        qputenv("KT9100_COM4", pty.device().toLocal8Bit());
        qputenv("KT9100_COM10", pty.device().toLocal8Bit());
    }
    // Runs after each row, also a failed one. Messages left over are taken away here so that they
    // don't count against the next row, which compares the exact number shown.
    void cleanup() {
        Dialogs::takeShown();
        // A folder left in place of a settings file by a failed row.
        for (const char* name : {"comm.set", "ModSet.set"})
            QDir(ProgramFolder::path(QString::fromLatin1(name))).removeRecursively();
    }

    void startup_data() {
        QTest::addColumn<QByteArray>("comm");
        QTest::addColumn<QByteArray>("modset");
        // Entries count from 0, so port 4 is entry 3; -1 means that nothing in the list is
        // selected.
        QTest::addColumn<int>("portEntry");
        // The position in the list of rates: 9600 is entry 1 and 19200 entry 3. A rate outside the
        // list gives -1 while baudText still shows it.
        QTest::addColumn<int>("baudEntry");
        QTest::addColumn<QString>("baudText");
        QTest::addColumn<QString>("lineSettings");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("settingsProblem"); // part of the settings message, if any
        QTest::addColumn<QString>("portMessage");     // the start-up port message, if any

        QTest::newRow("saved port opens")
            << QByteArray("4,9600\r\n") << QByteArray("1,1,40,1\r\n") << 3 << 1 << "9600"
            << "9600,N,8,1" << true << ""
            << "";
        QTest::newRow("COM10 is the tenth entry")
            << QByteArray("10,19200\r\n") << QByteArray("1,1,40,1\r\n") << 9 << 3 << "19200"
            << "19200,N,8,1" << true << ""
            << "";
        // The list has 25 entries, so 30 has none to select, yet the message still names the port
        // asked for. The settings file itself is in order, so no settings message is expected.
        QTest::newRow("port not in the list")
            << QByteArray("30,9600\r\n") << QByteArray("1,1,40,1\r\n") << -1 << 1 << "9600"
            << "9600,N,8,1" << false << ""
            << "请检查串口端口,串口端口30无法打开!";
        // The list shows the rate in use.
        QTest::newRow("baud not in the list")
            << QByteArray("4,2400\r\n") << QByteArray("1,1,40,1\r\n") << 3 << -1 << "2400"
            << "2400,N,8,1" << true << ""
            << "";
        // An unusable rate falls back to 9600 and is reported, but the port number beside it is
        // kept and the port opens.
        QTest::newRow("baud 0") << QByteArray("4,0\r\n") << QByteArray("1,1,40,1\r\n") << 3 << 1
                                << "9600"
                                << "9600,N,8,1" << true << "波特率"
                                << "";
        QTest::newRow("negative baud")
            << QByteArray("4,-9600\r\n") << QByteArray("1,1,40,1\r\n") << 3 << 1 << "9600"
            << "9600,N,8,1" << true << "波特率"
            << "";
        // Zero is a readable number, so the settings file raises no problem; only opening the port
        // fails, with no entry selected.
        QTest::newRow("port number refused")
            << QByteArray("0,9600\r\n") << QByteArray("1,1,40,1\r\n") << -1 << 1 << "9600"
            << "9600,N,8,1" << false << ""
            << "请检查串口端口,串口端口0无法打开!";
        // Without the file the port number is 0 and the rate 9600. Two messages follow: one about
        // the file, then one about port 0.
        QTest::newRow("comm.set missing")
            << QByteArray() << QByteArray("1,1,40,1\r\n") << -1 << 1 << "9600"
            << "9600,N,8,1" << false << "comm.set"
            << "请检查串口端口,串口端口0无法打开!";
        // "COM4" is not a number, so it is not taken as port 4: the port becomes 0 and stays
        // closed.
        QTest::newRow("comm.set not numeric")
            << QByteArray("COM4,fast\r\n") << QByteArray("1,1,40,1\r\n") << -1 << 1 << "9600"
            << "9600,N,8,1" << false << "串口号"
            << "请检查串口端口,串口端口0无法打开!";
        // 115200 does not fit in a qint16, whose largest value is 32767, so it is treated like the
        // other unusable rates and 9600 is used.
        QTest::newRow("baud above int16")
            << QByteArray("4,115200\r\n") << QByteArray("1,1,40,1\r\n") << 3 << 1 << "9600"
            << "9600,N,8,1" << true << "波特率"
            << "";
        // Port 7 is in the list, so entry 6 is selected even though its device can't be opened.
        QTest::newRow("saved port missing")
            << QByteArray("7,9600\r\n") << QByteArray("1,1,40,1\r\n") << 6 << 1 << "9600"
            << "9600,N,8,1" << false << ""
            << "请检查串口端口,串口端口7无法打开!";
    }
    // Compares the two combo boxes, the line and the messages after construction. The messages
    // must come in a fixed order, the settings problem before the port's.
    void startup() {
        QFETCH(QByteArray, comm);
        QFETCH(QByteArray, modset);
        QFETCH(int, portEntry);
        QFETCH(int, baudEntry);
        QFETCH(QString, baudText);
        QFETCH(QString, lineSettings);
        QFETCH(bool, open);
        QFETCH(QString, settingsProblem);
        QFETCH(QString, portMessage);
        // COM7 stands for a device that is not there.
        qputenv("KT9100_COM7", "/dev/kt9100-no-such-device");
        // Both files must be in place before the window below is constructed, since that is when
        // they are read.
        ProgramFolder::put(QStringLiteral("comm.set"), comm);
        ProgramFolder::put(QStringLiteral("ModSet.set"), modset);

        frmMain w;
        auto* combo1 = find<QComboBox>(w, QStringLiteral("Combo1"));
        auto* combo2 = find<QComboBox>(w, QStringLiteral("Combo2"));
        QCOMPARE(combo1->currentIndex(), portEntry);
        QCOMPARE(combo2->currentIndex(), baudEntry);
        QCOMPARE(combo2->currentText(), baudText);
        // Only the rate is taken from the line; the rest of the text is fixed here.
        QCOMPARE(QStringLiteral("%1,N,8,1").arg(w.line()->baudRate()), lineSettings);
        QCOMPARE(w.line()->isOpen(), open);
        // The panel keeps its own flag for the open port, which must agree with the line's state.
        QCOMPARE(w.serialPanel()->PortIsOpen, open);

        QStringList expected;
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        // Index of the next message not yet accounted for. It moves on only when a row expects a
        // message, so the port message is looked for at 0 or at 1.
        int next = 0;
        if (!settingsProblem.isEmpty()) {
            // Guards the index: a failed QVERIFY returns, so shown[next] is not read past the end
            // of the list.
            QVERIFY(shown.size() > next);
            QVERIFY2(shown[next].text.contains(settingsProblem), qPrintable(shown[next].text));
            ++next;
        }
        if (!portMessage.isEmpty()) {
            QVERIFY(shown.size() > next);
            // The design's sentence first; what the operator can do follows.
            const QStringList lines = shown[next].text.split(QLatin1Char('\n'));
            QCOMPARE(lines[0], portMessage);
            QVERIFY2(lines.size() > 1, qPrintable(shown[next].text));
            QCOMPARE(shown[next].title, QStringLiteral("系统提示"));
            // Both sides of QCOMPARE must have one type, hence the single button is wrapped as a
            // set of flags.
            QCOMPARE(shown[next].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(shown[next].icon, QMessageBox::NoIcon);
            ++next;
        }
        // Catches messages that no column announced; in a row with both columns empty, nothing may
        // have been shown.
        QCOMPARE(shown.size(), next);
        QCOMPARE(find<QTabWidget>(w, QStringLiteral("SSTab1"))->currentIndex(), 2);
    }

    // Gives a ModSet.set line and the text expected in the boxes. A field that can't be used keeps
    // the value held before the file was read: 0 for address, channels and modules, 6 for sensors.
    void moduleSettingsFillTheBoxes_data() {
        QTest::addColumn<QByteArray>("modset");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("channels");
        QTest::addColumn<QString>("sensors");
        QTest::addColumn<QString>("modules");
        QTest::addColumn<QString>("objChnid");
        QTest::addColumn<QString>("chnId");
        QTest::addColumn<int>("visibleGroups");
        QTest::addColumn<int>("cells");
        QTest::addColumn<bool>("problem");
        // The one row with a single channel, and the one where chnId is "1" and not "01".
        QTest::newRow("one channel") << QByteArray("1,1,40,1\r\n") << "1"
                                     << "1"
                                     << "40"
                                     << "1"
                                     << "1"
                                     << "1" << 1 << 40 << false;
        QTest::newRow("four channels") << QByteArray("5,4,16,2\r\n") << "5"
                                       << "4"
                                       << "16"
                                       << "2"
                                       << "1"
                                       << "01" << 4 << 16 << false;
        // Negative address and module numbers are shown as they are. Zero channels is valid too:
        // no group is visible, yet each still has its 6 cells.
        QTest::newRow("negative values") << QByteArray("-3,0,6,-7\r\n") << "-3"
                                         << "0"
                                         << "6"
                                         << "-7"
                                         << "1"
                                         << "01" << 0 << 6 << false;
        QTest::newRow("missing: values held before") << QByteArray() << "0"
                                                     << "0"
                                                     << "6"
                                                     << "0"
                                                     << "1"
                                                     << "01" << 0 << 6 << true;
        // Only the channel count falls back, to 0; the 2, 40 and 1 around it are used, so the
        // hidden groups have 40 cells each.
        QTest::newRow("channels unreadable") << QByteArray("2,x,40,1\r\n") << "2"
                                             << "0"
                                             << "40"
                                             << "1"
                                             << "1"
                                             << "01" << 0 << 40 << true;
        QTest::newRow("too many channels") << QByteArray("2,11,40,1\r\n") << "2"
                                           << "0"
                                           << "40"
                                           << "1"
                                           << "1"
                                           << "01" << 0 << 40 << true;
        // A refused sensor count leaves 6 in force, so the three channels asked for appear with 6
        // cells each.
        QTest::newRow("no sensors") << QByteArray("2,3,0,1\r\n") << "2"
                                    << "3"
                                    << "6"
                                    << "1"
                                    << "1"
                                    << "01" << 3 << 6 << true;
        QTest::newRow("sensors -1") << QByteArray("2,3,-1,1\r\n") << "2"
                                    << "3"
                                    << "6"
                                    << "1"
                                    << "1"
                                    << "01" << 3 << 6 << true;
        QTest::newRow("too many sensors") << QByteArray("2,3,161,1\r\n") << "2"
                                          << "3"
                                          << "6"
                                          << "1"
                                          << "1"
                                          << "01" << 3 << 6 << true;
        // The line ends after two fields: 9 and 2 are used, while sensors stay at 6 and modules at
        // 0.
        QTest::newRow("short") << QByteArray("9,2\r\n") << "9"
                               << "2"
                               << "6"
                               << "0"
                               << "1"
                               << "01" << 2 << 6 << true;
        // Both limits at once, 10 channels of 160 sensors, are still accepted; 11 and 161 are
        // refused in the rows above.
        QTest::newRow("largest grid") << QByteArray("1,10,160,1\r\n") << "1"
                                      << "10"
                                      << "160"
                                      << "1"
                                      << "1"
                                      << "01" << 10 << 160 << false;
    }
    void moduleSettingsFillTheBoxes() {
        QFETCH(QByteArray, modset);
        QFETCH(QString, address);
        QFETCH(QString, channels);
        QFETCH(QString, sensors);
        QFETCH(QString, modules);
        QFETCH(QString, objChnid);
        QFETCH(QString, chnId);
        QFETCH(int, visibleGroups);
        QFETCH(int, cells);
        QFETCH(bool, problem);
        // A good comm.set keeps other settings problems away, so the first message, if there is
        // one, can be tied to ModSet.set.
        ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
        ProgramFolder::put(QStringLiteral("ModSet.set"), modset);

        frmMain w;
        // One module address fills all seven of these boxes.
        for (const char* name : {"txtStationID", "txtObjStationID", "txtSetID(0)", "txtSta",
                                 "txtDoADDress", "txtInputAddid", "txtSearchAdd"})
            QCOMPARE(text(w, QString::fromLatin1(name)), address);
        QCOMPARE(text(w, QStringLiteral("txtChnnelNum")), channels);
        QCOMPARE(text(w, QStringLiteral("txtMaxofSensor")), sensors);
        // The data length starts out equal to the sensor count, including the 6 that replaces a
        // refused one.
        QCOMPARE(text(w, QStringLiteral("txtDataLength")), sensors);
        QCOMPARE(text(w, QStringLiteral("txtModuleNum")), modules);
        QCOMPARE(text(w, QStringLiteral("txtObjChnid")), objChnid);
        QCOMPARE(text(w, QStringLiteral("txtChnId")), chnId);

        int visible = 0;
        for (int g = 0; g < 10; ++g) {
            auto* panel = find<QGroupBox>(w, QStringLiteral("FrameShow(%1)").arg(g));
            QCOMPARE(panel->title(), QStringLiteral("温度组%1").arg(g + 1));
            // The window is not shown in this test, so isVisible() would be false for all panels.
            // isHidden() tells whether the panel itself was hidden.
            if (!panel->isHidden()) ++visible;
            // Every group has its cells, visible or not.
            const auto cellsOfGroup =
                panel->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
            QCOMPARE(int(cellsOfGroup.size()), cells);
            // Groups are numbered from 1 in these names but cells from 0: with 40 cells the last
            // of group 1 is txtValue1(39), and its label reads 40#.
            QVERIFY(find<QLineEdit>(w, QStringLiteral("txtValue%1(%2)").arg(g + 1).arg(cells - 1)));
            QCOMPARE(
                find<QLabel>(w, QStringLiteral("lblValue%1(%2)").arg(g + 1).arg(cells - 1))->text(),
                QStringLiteral("%1#").arg(cells));
            QCOMPARE(text(w, QStringLiteral("txtValue%1(%2)").arg(g + 1).arg(cells - 1)),
                     QStringLiteral("0"));
        }
        QCOMPARE(visible, visibleGroups);
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        // The empty check comes first because shown[0] must not be read from an empty list.
        QCOMPARE(!shown.isEmpty() && shown[0].text.contains(QStringLiteral("ModSet.set")), problem);
    }

    // Start-up reads neither a FIFO nor a folder nor a device, says which
    // file it is, and goes on with the values it held.
    void settingsFileThatIsNoFile_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("named");
        QTest::newRow("ModSet.set a FIFO") << "ModSet.set"
                                           << "fifo" << QStringLiteral("命名管道");
        QTest::newRow("comm.set a FIFO") << "comm.set"
                                         << "fifo" << QStringLiteral("命名管道");
        QTest::newRow("ModSet.set a folder") << "ModSet.set"
                                             << "folder" << QStringLiteral("文件夹");
        QTest::newRow("comm.set a device") << "comm.set"
                                           << "device" << QStringLiteral("设备");
    }
    // Starts from two good files and replaces one, so that what the window does with the other
    // file can be checked as well.
    void settingsFileThatIsNoFile() {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QString, named);
        ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
        ProgramFolder::put(QStringLiteral("ModSet.set"), "5,4,16,2\r\n");
        const QString path = ProgramFolder::path(file);
        // The regular file has to go first: a FIFO, a folder or a link can't be made at a path
        // already in use.
        QVERIFY(QFile::remove(path));
        // Declared outside the block below, so the FIFO outlives the window that tries to read it.
        std::unique_ptr<Fifo> fifo;
        if (kind == "fifo") {
            fifo = std::make_unique<Fifo>(path);
            QVERIFY(fifo->isValid());
        }
        if (kind == "folder") QVERIFY(QDir().mkpath(path));
        if (kind == "device") QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        {
            frmMain w;
            // A plain open of a FIFO without a writer would block, and the window would not finish
            // its construction.
            if (fifo) QVERIFY2(!fifo->waitedOut(), "start-up waited for a writer");
            const QList<Dialogs::Shown> shown = Dialogs::takeShown();
            QVERIFY(!shown.isEmpty());
            // The message must tell both which file is meant and what was found in its place.
            QVERIFY2(shown[0].text.contains(file) && shown[0].text.contains(named),
                     qPrintable(shown[0].text));
            // The two files fail independently. With ModSet.set unusable the channel count stays 0
            // but the port from comm.set opens; with comm.set unusable the 4 channels of
            // ModSet.set still arrive.
            if (file == "ModSet.set") {
                QCOMPARE(text(w, QStringLiteral("txtChnnelNum")), QStringLiteral("0"));
                QVERIFY(w.line()->isOpen());
            } else {
                QCOMPARE(text(w, QStringLiteral("txtChnnelNum")), QStringLiteral("4"));
            }
        }
    }

    void gridIsPlacedInPixels() {
        // 4 channels of 40: panels 3593.75 twips wide at 200, 3993.75, ...;
        // the second column of cells starts half a panel right of 420.
        ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
        ProgramFolder::put(QStringLiteral("ModSet.set"), "1,4,40,1\r\n");
        frmMain w;
        // Each panel starts 3793.75 twips after the one before, its width plus a gap of 200. 200 /
        // 15 is 13.33, so 13; 3993.75 / 15 is 266.25, so 266; then 519.17 and 772.08. The width,
        // 3593.75 / 15 = 239.58, rounds to 240.
        const QList<int> lefts = {13, 266, 519, 772}; // twips / 15, rounded
        for (int g = 0; g < 4; ++g) {
            const QRect r = find<QGroupBox>(w, QStringLiteral("FrameShow(%1)").arg(g))->geometry();
            QCOMPARE(r.x(), lefts[g]);
            QCOMPARE(r.width(), 240);
            QCOMPARE(r.height(), 421);
        }
        // With 40 cells, number 20 is the first of the second column. Its left edge is 420 +
        // 3593.75 / 2 = 2216.875 twips, or 147.79 pixels, rounded to 148.
        const QRect c20 = find<QLineEdit>(w, QStringLiteral("txtValue2(20)"))->geometry();
        QCOMPARE(c20, QRect(148, 20, 49, 18));
        // Its label ends where the design's 17 pixels from 20 left of the
        // cell end; it may start further left, to fit its number.
        const QRect l20 = find<QLabel>(w, QStringLiteral("lblValue2(20)"))->geometry();
        // The sum is 145. The end is computed as x plus width because QRect::right() gives one
        // less.
        QCOMPARE(l20.x() + l20.width(), 148 - 20 + 17);
        QCOMPARE(l20.y(), 20);
        QCOMPARE(l20.height(), 17);
        // First cells: groups 4 and 9 stand lower, group 7 higher.
        QCOMPARE(find<QLineEdit>(w, QStringLiteral("txtValue1(0)"))->y(), 20);
        // Compared with the 20 of group 1, this group starts 4 pixels lower and group 7 starts 4
        // higher. Group 7 is hidden with four channels but has its place all the same.
        QCOMPARE(find<QLineEdit>(w, QStringLiteral("txtValue4(0)"))->y(), 24);
        QCOMPARE(find<QLineEdit>(w, QStringLiteral("txtValue7(0)"))->y(), 16);
        QCOMPARE(find<QLabel>(w, QStringLiteral("lblValue10(0)"))->width(), 25);
    }

    // Looks up the controls by object name, then checks what the window shows before the first
    // operation. A renamed control fails here with its name as the message.
    void everyNamedControlIsThere() {
        ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
        ProgramFolder::put(QStringLiteral("ModSet.set"), "1,1,40,1\r\n");
        frmMain w;
        // The number in brackets is part of the object name, so "Frame1(0)" has to match character
        // for character.
        const char* names[] = {"SSTab1",          "Frame1(0)",        "Label7",
                               "txtCommand",      "txtState",         "Frame10",
                               "txtStationID",    "txtStartID",       "txtFunID",
                               "txtChannel",      "txtDataLength",    "Frame6",
                               "Picture2",        "imgConnected",     "ImgYellow",
                               "imgNotConnected", "lblCounter",       "Frame3",
                               "Frame11",         "txtTimerSet(0)",   "comDoOnce",
                               "cmdOneM",         "cmdStopOnce",      "Frame18",
                               "txtTimerSet(1)",  "cmdOnceDo1",       "CmdReadDataCircle",
                               "cmdStopCircle",   "frmView",          "txtSn",
                               "txtShowID",       "cmdClearSn",       "Frame4",
                               "txtSearchAdd",    "txtSearchChannel", "txtSearchNum",
                               "cmdAutoSearch",   "Frame9",           "txtObjStationID",
                               "txtObjChnid",     "txtSensorReadID",  "cmdAutoInput",
                               "Frame13",         "txtSta",           "txtChnId",
                               "TXTsensorID",     "cmdReadSensorID",  "cmdSaveSn",
                               "Frame16",         "Frame2",           "txtSenseSn(0)",
                               "txtSenseSn(7)",   "txtInputAddid",    "txtObjChannelID",
                               "txtObjSensorid",  "txtTimer5",        "cmdOpenFile",
                               "cmdFirst",        "cmdWriteNext",     "cmdWriteAllSn",
                               "cmdStopWrite",    "Frame5",           "Combo1",
                               "Combo2",          "cmdOpenComm",      "cmdCloseComm",
                               "cmdCom",          "Frame12",          "Label2(8)",
                               "txtCurrentAdd",   "cmdReadAdd",       "Label10",
                               "Label2(13)",      "Label2(11)",       "Label2(7)",
                               "txtSetID(0)",     "txtSetID(1)",      "cmdChangeID",
                               "Frame7",          "Label2(12)",       "txtCurrentBuad",
                               "txtObjectBuad",   "cmdBuadRate",      "Label1",
                               "Frame17",         "txtDoADDress",     "txtModuleNum",
                               "txtChnnelNum",    "txtMaxofSensor",   "cmdSaveSet",
                               "Timer2",          "Timer7",           "Timer5",
                               "FrameShow(9)",    "txtValue10(0)",    "lblValue10(0)"};
        // Searches for QObject and not QWidget, so that an object which is not a widget is found
        // as well.
        for (const char* n : names) QVERIFY2(w.findChild<QObject*>(QString::fromLatin1(n)), n);

        // Hidden at start; only the service switch shows them.
        w.show();
        // isVisibleTo(&w) asks whether the control, or a parent below the window, has been hidden,
        // and does not depend on the window being on the screen.
        for (const char* n :
             {"Frame7", "Label2(7)", "txtSetID(0)", "txtSetID(1)", "cmdChangeID", "txtShowID"})
            QVERIFY2(!find<QWidget>(w, QString::fromLatin1(n))->isVisibleTo(&w), n);

        auto* tabs = find<QTabWidget>(w, QStringLiteral("SSTab1"));
        QCOMPARE(tabs->count(), 4);
        QCOMPARE(tabs->tabText(0), QStringLiteral("数据查询"));
        QCOMPARE(tabs->tabText(3), QStringLiteral("关于软件"));
        // Only the beginning is compared; what follows the dash is left open here.
        QVERIFY(w.windowTitle().startsWith(QStringLiteral("KT9100多通道温度采集模块工具软件-")));
        QCOMPARE(w.size(), QSize(1051, 741));
        // Design places on the pages, relative to the tab control.
        QCOMPARE(find<QWidget>(w, QStringLiteral("Frame10"))->geometry(), QRect(8, 24, 769, 49));
        QCOMPARE(find<QWidget>(w, QStringLiteral("cmdSaveSet"))->geometry(),
                 QRect(776, 144, 97, 45));
        QCOMPARE(find<QWidget>(w, QStringLiteral("Frame1(0)"))->geometry(),
                 QRect(8, 608, 1025, 121));
        // Frame10 has the same place within its page, so this holds only if the page begins at the
        // very corner of the tab control.
        QCOMPARE(find<QWidget>(w, QStringLiteral("Frame10"))->mapTo(tabs, QPoint(0, 0)),
                 QPoint(8, 24));

        // Before the first operation.
        QCOMPARE(text(w, QStringLiteral("txtCommand")), QString());
        QCOMPARE(find<QPlainTextEdit>(w, QStringLiteral("txtState"))->toPlainText(), QString());
        QCOMPARE(find<QLabel>(w, QStringLiteral("lblCounter"))->text(), QStringLiteral("0"));
        for (const char* lamp : {"imgConnected", "ImgYellow", "imgNotConnected"})
            QCOMPARE(find<QWidget>(w, QString::fromLatin1(lamp))->toolTip(),
                     QStringLiteral("数据采集通讯状态指示"));
        auto* combo1 = find<QComboBox>(w, QStringLiteral("Combo1"));
        // Entry n stands for port n + 1, so the ports in the list run from COM1 to COM25.
        QCOMPARE(combo1->count(), 25);
        // COM4 is the pseudo-terminal: its tip names it, and it is bold; COM3
        // stands for no device.
        QVERIFY(combo1->itemData(3, Qt::ToolTipRole).toString().contains(pty.device()));
        // What the system knows of the devices comes right after start-up.
        QTRY_VERIFY(combo1->itemData(3, Qt::FontRole).value<QFont>().bold());
        // The tip and the bold type must leave the entry's text as it is.
        QCOMPARE(combo1->itemText(3), QStringLiteral("COM4"));
        // Checked after the wait for COM4's bold type: before that, a plain COM3 would prove
        // nothing, because the device information might not have arrived.
        QVERIFY(!combo1->itemData(2, Qt::FontRole).value<QFont>().bold());
        // The about page names the program folder in use.
        QVERIFY(find<QLabel>(w, QStringLiteral("lblProgramFolder"))
                    ->text()
                    .contains(QDir::toNativeSeparators(QCoreApplication::applicationDirPath())));
    }

    // Checks the texts of the last tab page against values fixed when the program is built and
    // against the folder it runs from.
    void aboutPageShowsTheBuildAndTheFolder() {
        ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
        ProgramFolder::put(QStringLiteral("ModSet.set"), "1,1,40,1\r\n");
        frmMain w;
        const QWidget* page = find<QWidget>(w, QStringLiteral("SSTab1Page3"));
        QVERIFY(page);
        // The version CMake's project() gives, the folder of this start.
        QCOMPARE(find<QLabel>(w, QStringLiteral("lblVersion"))->text(),
                 QStringLiteral("版本 " KT9100_VERSION));
        // The path is shown in the platform's own notation, so the expected text goes through
        // toNativeSeparators() too.
        QCOMPARE(find<QLabel>(w, QStringLiteral("lblProgramFolder"))->text(),
                 QStringLiteral("程序文件夹：") +
                     QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
        // The homepage of the build, as a link that opens.
        const auto* web = find<QLabel>(w, QStringLiteral("lblMaker0"));
        // The macro is a string literal joined to its neighbours when compiled, so the complete
        // href with its closing quote has to match.
        QVERIFY(web->text().contains(QStringLiteral("href=\"" KT9100_HOMEPAGE "\"")));
        // Without this property a QLabel only emits linkActivated() on a click and opens nothing
        // itself.
        QVERIFY(web->openExternalLinks());
        // The maker's lines where the design has them, and no placeholder.
        const double tops[] = {5760, 6180, 6660, 7140};
        // The design's places are in twips, 15 to a pixel: 3120 gives x = 208, and the tops give
        // 384, 412, 444 and 476. Dividing by 15.0 keeps the fraction for qRound().
        for (int i = 0; i < 4; ++i) {
            const auto* l = find<QLabel>(w, QStringLiteral("lblMaker%1").arg(i));
            QCOMPARE(l->pos(), QPoint(qRound(3120 / 15.0), qRound(tops[i] / 15.0)));
        }
        // Goes through all labels below the page, named or not, so text added to it later is
        // covered too. A failure reports the label's name and its text.
        for (const QLabel* l : page->findChildren<QLabel*>()) {
            const QString t = l->text();
            for (const QString& placeholder :
                 {QStringLiteral("xxx"), QStringLiteral("XXX"), QStringLiteral("000-0000"),
                  QStringLiteral("（本项目主页）"), QStringLiteral("待定")})
                QVERIFY2(!t.contains(placeholder), qPrintable(l->objectName() + ": " + t));
        }
    }
};

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
