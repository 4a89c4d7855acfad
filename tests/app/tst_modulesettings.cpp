// Saving the module settings: the checks, their messages and the file.
#include "ProgramFolder.h"
#include "Pty.h"
#include "WindowTest.h"

#include "core/ReadingsLog.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QPushButton>

using namespace WindowTest;

// Each test writes ModSet.set, builds the main window, fills its boxes and clicks the save button.
// It then compares the messages caught by Dialogs and the bytes of the file. The window reads the
// file while it is being built, so the file has to be written first.
class TestModuleSettings : public QObject {
    Q_OBJECT
    const QString channelMsg = QStringLiteral("模块通道数最大为1，最大为10，请检查后再保存");
    const QString addressMsg = QStringLiteral("设备地址最小值为1，最大为250，请检查后再保存");
    const QString sensorMsg =
        QStringLiteral("一个通道最多接传感器数为160，最少为1，请检查后再保存");
    // The design's sentence, then when what is saved takes effect.
    const QString successMsg = QStringLiteral(
        "设备初始设置保存成功\n保存的设置在下次启动时生效；“巡检全部模块”勾选时即取用“设备地址”"
        "和“模块总数”框中的值。");
    // The fields are device address, channels, sensors per channel and modules. Rows that expect a
    // refused save name this same value, which shows that the file was left as it was.
    const QByteArray original = "1,1,40,1\r\n";

  private slots:
    void initTestCase() {
        // Has to be done before the first window, since the tests read the messages through
        // takeShown() and nobody is there to close a dialog.
        Dialogs::interceptForTests();
        ProgramFolder::put(QStringLiteral("comm.set"), "30,9600\r\n"); // no port needed here
    }

    // The columns follow the boxes, with channels before address, but the file has the address
    // first. So 10, 250, 160 and 3 in the boxes become "250,10,160,3".
    void save_data() {
        QTest::addColumn<QString>("channels");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("sensors");
        QTest::addColumn<QString>("modules");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QByteArray>("file");
        // The limits themselves are allowed: 10 channels, address 250 and 160 sensors are saved.
        QTest::newRow("upper limits")
            << "10"
            << "250"
            << "160"
            << "3" << QStringList{successMsg} << QByteArray("250,10,160,3\r\n");
        QTest::newRow("channels 0") << "0"
                                    << "1"
                                    << "40"
                                    << "1" << QStringList{channelMsg} << original;
        QTest::newRow("channels -2") << "-2"
                                     << "1"
                                     << "40"
                                     << "1" << QStringList{channelMsg} << original;
        // The checks do not stop at the first failure. All three messages appear, in the order
        // channels, address, sensors, and nothing is written.
        QTest::newRow("all three out of range")
            << "11"
            << "0"
            << "200"
            << "1" << QStringList{channelMsg, addressMsg, sensorMsg} << original;
        QTest::newRow("fraction written rounded down")
            << "2.9"
            << "1"
            << "40"
            << "1" << QStringList{successMsg} << QByteArray("1,2,40,1\r\n");
        // Rounded down this would be 10 and within the limit, yet it is refused: the limit is held
        // against the number as typed, before rounding.
        QTest::newRow("10.5 fails") << "10.5"
                                    << "1"
                                    << "40"
                                    << "1" << QStringList{channelMsg} << original;
        QTest::newRow("0.5 fails every check")
            << "0.5"
            << "0.5"
            << "0.5"
            << "1" << QStringList{channelMsg, addressMsg, sensorMsg} << original;
        // 1.5 is not below the minimum of 1, so it passes the checks and is then written as 1. The
        // module count is rounded in the same way.
        QTest::newRow("1.5 passes as 1")
            << "1.5"
            << "1.5"
            << "1.5"
            << "1.5" << QStringList{successMsg} << QByteArray("1,1,1,1\r\n");
        // Even a negative count is saved without a message. Only a value too large or too small
        // for the file's reader is refused, as boxThatHoldsNoNumber shows with 40000.
        QTest::newRow("module count has no range")
            << "1"
            << "1"
            << "40"
            << "-7" << QStringList{successMsg} << QByteArray("1,1,40,-7\r\n");
        // Down means towards the lower number, not towards zero: -0.5 becomes -1, where cutting
        // off the fraction would give 0.
        QTest::newRow("negative fraction rounds down")
            << "1"
            << "1"
            << "40"
            << "-0.5" << QStringList{successMsg} << QByteArray("1,1,40,-1\r\n");
        QTest::newRow("spaces around")
            << " 3 "
            << " 7"
            << "16 "
            << " 2 " << QStringList{successMsg} << QByteArray("7,3,16,2\r\n");
    }
    void save() {
        QFETCH(QString, channels);
        QFETCH(QString, address);
        QFETCH(QString, sensors);
        QFETCH(QString, modules);
        QFETCH(QStringList, messages);
        QFETCH(QByteArray, file);
        ProgramFolder::put(QStringLiteral("ModSet.set"), original);
        frmMain w;
        // Empties the list of messages shown while the window was built, so that the next call
        // returns only those of the save.
        Dialogs::takeShown();
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtChnnelNum"))->setText(channels);
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtDoADDress"))->setText(address);
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtMaxofSensor"))->setText(sensors);
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtModuleNum"))->setText(modules);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdSaveSet"))->click();
        const auto shown = Dialogs::takeShown();
        QStringList texts;
        for (const auto& s : shown) texts << s.text;
        QCOMPARE(texts, messages);
        for (const auto& s : shown) QCOMPARE(s.icon, QMessageBox::NoIcon);
        // last() needs a list that is not empty. Every row expects at least one message, and the
        // comparison above has already ended the test if the lists differ.
        if (texts.last() == successMsg)
            QCOMPARE(shown.last().title, QStringLiteral("系统提示"));
        else
            QCOMPARE(shown.last().title, Dialogs::applicationTitle());
        QCOMPARE(ProgramFolder::get(QStringLiteral("ModSet.set")), file);
        // The running program keeps what it read at start-up.
        QCOMPARE(w.moduleSettings().ChannelCount, qint16(1));
        // The original file has 1 channel and 40 sensors. Both must still be in use after a row
        // has saved 10 and 160.
        QCOMPARE(w.moduleSettings().SensorsPerChannel, qint16(40));
    }

    // The line speed and the log interval are optional fifth and sixth fields, and zeros at the
    // end are left out. With both at 0 the file keeps its four fields.
    void logIntervalIsSavedAfterTheLineSpeed_data() {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<bool>("lineSpeed");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("0, line speed off: the design's file")
            << "0" << false << QByteArray("1,1,40,1\r\n");
        QTest::newRow("0, line speed on") << "0" << true << QByteArray("1,1,40,1,1\r\n");
        // The interval is the sixth field, so the fifth has to be written as 0 to hold its place:
        // "1,1,40,1,0,60".
        QTest::newRow("60, line speed off") << "60" << false << QByteArray("1,1,40,1,0,60\r\n");
        QTest::newRow("600, line speed on") << "600" << true << QByteArray("1,1,40,1,1,600\r\n");
        // Not rounded down as in the four boxes above: the interval must be a whole number, and
        // 1.5 is refused.
        QTest::newRow("not a whole number") << "1.5" << false << original;
        QTest::newRow("negative") << "-1" << false << original;
        QTest::newRow("above 32767") << "32768" << false << original;
    }
    // Saves in one window, then builds a second one to see what the next start reads back. The
    // inner block ends the first window before the second is made.
    void logIntervalIsSavedAfterTheLineSpeed() {
        QFETCH(QString, interval);
        QFETCH(bool, lineSpeed);
        QFETCH(QByteArray, file);
        ProgramFolder::put(QStringLiteral("ModSet.set"), original);
        {
            frmMain w;
            Dialogs::takeShown();
            WindowTest::find<QCheckBox>(w, QStringLiteral("chkLineSpeed"))->setChecked(lineSpeed);
            WindowTest::find<QLineEdit>(w, QStringLiteral("txtLogInterval"))->setText(interval);
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdSaveSet"))->click();
            const auto shown = Dialogs::takeShown();
            QCOMPARE(shown.size(), 1);
            // Saving 0 with the line speed off also gives the original bytes, but that is a
            // success. The second condition keeps that row out of the check for the refusal text.
            if (file == original && interval != QLatin1String("0"))
                QCOMPARE(
                    shown[0].text,
                    QStringLiteral("“记录间隔”的内容“%1”不是 0 到 32767 之间的整数（秒），请检查。")
                        .arg(interval));
            QCOMPARE(ProgramFolder::get(QStringLiteral("ModSet.set")), file);
        }
        // The next start reads it back, and the log keeps to it.
        frmMain again;
        Dialogs::takeShown();
        // A refused save leaves a file without a sixth field, which reads back as 0. An accepted
        // 60 must come back as 60.
        const int seconds = file == original ? 0 : interval.toInt();
        QCOMPARE(WindowTest::text(again, QStringLiteral("txtLogInterval")),
                 QString::number(seconds));
        // The box shows what was read, and this shows that the readings log was given the same
        // value.
        QCOMPARE(again.readingsLog()->intervalSeconds(), seconds);
        QCOMPARE(WindowTest::find<QCheckBox>(again, QStringLiteral("chkLineSpeed"))->isChecked(),
                 file != original && lineSpeed);
    }

    void boxThatHoldsNoNumber_data() {
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        const QString check = QStringLiteral("不是数字，请检查后再保存");
        QTest::newRow("channels empty") << "txtChnnelNum"
                                        << "" << QStringLiteral("“通道数”的内容“”") + check;
        QTest::newRow("address text")
            << "txtDoADDress"
            << "abc" << QStringLiteral("“默认操作设备地址”的内容“abc”") + check;
        QTest::newRow("sensors junk")
            << "txtMaxofSensor"
            << "4o" << QStringLiteral("“每个通道支持传感器数”的内容“4o”") + check;
        QTest::newRow("modules text") << "txtModuleNum"
                                      << "many" << QStringLiteral("“模块总数”的内容“many”") + check;
        // 40000 is a number but does not fit 16 bits, so the message speaks of the range instead
        // of saying that it is no number.
        QTest::newRow("modules beyond what the next start can read")
            << "txtModuleNum"
            << "40000"
            << QStringLiteral("“模块总数”的值 40000 超出 -32768 到 32767，请检查后再保存");
    }
    // Only one box is changed; the others keep the valid values from the file. The single message
    // must therefore be about that box, with no second one about its range.
    void boxThatHoldsNoNumber() {
        QFETCH(QString, boxName);
        QFETCH(QString, content);
        QFETCH(QString, message);
        ProgramFolder::put(QStringLiteral("ModSet.set"), original);
        frmMain w;
        Dialogs::takeShown();
        find<QLineEdit>(w, boxName)->setText(content);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdSaveSet"))->click();
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        // Named by its label, as the operator knows it.
        QCOMPARE(shown[0].text, message);
        QCOMPARE(ProgramFolder::get(QStringLiteral("ModSet.set")), original);
    }

    // The window is built for one channel, then 2 is saved. The file must change while the frame
    // FrameShow(1) stays hidden, since the new count is not taken up by the open window.
    void gridKeepsItsShapeAfterSaving() {
        ProgramFolder::put(QStringLiteral("ModSet.set"), original);
        frmMain w;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtChnnelNum"))
            ->setText(QStringLiteral("2"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdSaveSet"))->click();
        QCOMPARE(ProgramFolder::get(QStringLiteral("ModSet.set")), QByteArray("1,2,40,1\r\n"));
        // isVisible() would prove nothing here, as it is false for every child of a window that is
        // not shown.
        QVERIFY(w.findChild<QWidget*>(QStringLiteral("FrameShow(1)"))->isHidden());
    }
};

// Makes the application object that the windows need before it runs the tests.
QTEST_MAIN(TestModuleSettings)
#include "tst_modulesettings.moc"
