// Messages about a box that holds what cannot be used name it the way the
// operator knows it, by its label: never by an internal name of any
// control of the window or of the windows it opens.
#include "FakeWindow.h"
#include "WindowTest.h"

#include "ui/Dialogs.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>

using namespace WindowTest;

namespace {

// Ending shared by the refusals of commands. Messages are compared whole, so its comma and full
// stop count as well.
const QString kUnsent = QStringLiteral("，命令未发送。");
// Eight well-formed hexadecimal bytes. Rows that test another box import this entry, so that the
// complaint is about that box and not about the serial number.
const QString kGoodEntry = QStringLiteral("28 A1 B2 C3 D4 00 00 5F");

// The objectName of every widget of the window and of the windows it
// opened.
QSet<QString> objectNames(const QWidget& window) {
    QSet<QString> names;
    // The search goes down through all levels and takes in windows that are children of this one,
    // though not the name of the window itself. Empty names must be left out: every text contains
    // the empty string, so a single one would fail each message.
    for (const QWidget* w : window.findChildren<QWidget*>())
        if (!w->objectName().isEmpty()) names.insert(w->objectName());
    return names;
}

// As the operator types into a box or a list's text.
void enter(QWidget* box, const QString& text) {
    // A list is typed into key by key, which raises the signals of real editing; setText on a line
    // edit does not raise textEdited. The list must be editable, since lineEdit() is null
    // otherwise.
    if (auto* combo = qobject_cast<QComboBox*>(box)) {
        combo->lineEdit()->clear();
        QTest::keyClicks(combo->lineEdit(), text);
    } else {
        // Unchecked cast: whatever is not a list must be a line edit, which holds for the boxes
        // named in the rows below.
        static_cast<QLineEdit*>(box)->setText(text);
    }
}

} // namespace

// Two tests run over one table of rows. Each row gets a new window, so bad content never carries
// over to the next, while the temporary folder serves them all.
class TestFieldNames : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // A serial-number list of one entry, imported as the operator does.
    void importEntry(frmMain& w, const QString& entry) {
        // The rows share one file name, and Truncate removes what an earlier row wrote.
        const QString path = dir.filePath(QStringLiteral("one.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The first line is the number of entries and the second the entry in quotes, both ended
        // by CR LF.
        f.write("1\r\n\"" + entry.toLatin1() + "\"\r\n");
        // Closed before the click, so that the whole entry is on disk when the window reads it.
        f.close();
        Dialogs::setNextFileName(path);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenFile"))->click();
        // Drops whatever the import reported, so that it is not counted with the message under
        // test.
        Dialogs::takeShown();
    }

  private slots:
    void initTestCase() {
        // The import writes its list here, so without a folder the rows with an entry would fail
        // for a reason of their own.
        QVERIFY(dir.isValid());
        Dialogs::interceptForTests();
    }
    void cleanup() { Dialogs::takeShown(); }

    void badBoxIsNamedByItsLabel_data() {
        // Each row must fill the columns in this order, while the tests fetch them by name. An
        // empty box or entry means that this step is left out.
        QTest::addColumn<QString>("box"); // the box given `content`
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("entry");  // a serial number imported first, if any
        QTest::addColumn<QString>("button"); // what the operator then presses
        QTest::addColumn<QString>("message");
        // Endings shared by several rows. They differ in what did not happen: a loop not started,
        // settings not saved, a port not changed, a search not begun.
        const QString interval = QStringLiteral("不是 1 到 65535 之间的整数（毫秒），循环未启动。");
        const QString settings = QStringLiteral("不是数字，请检查后再保存");
        const QString port = QStringLiteral("，端口未改动，设置未保存。");
        const QString scan = QStringLiteral("，未开始搜索。");

        // Page "数据查询".
        QTest::newRow("device address") << "txtStationID"
                                        << "two"
                                        << ""
                                        << "comDoOnce"
                                        << "“设备地址”的内容“two”不是数字" + kUnsent;
        // Text that is not a number is reported as content, a number out of range as a value
        // together with its limits. 256 is the first number above the range 0 to 255.
        QTest::newRow("start index") << "txtStartID"
                                     << "256"
                                     << ""
                                     << "comDoOnce"
                                     << "“超始地址”的值“256”不在 0 到 255 之间" + kUnsent;
        QTest::newRow("function code") << "txtFunID"
                                       << "f"
                                       << ""
                                       << "comDoOnce"
                                       << "“功 能 码”的内容“f”不是数字" + kUnsent;
        QTest::newRow("channel") << "txtChannel"
                                 << "abc"
                                 << ""
                                 << "comDoOnce"
                                 << "“通道号”的内容“abc”不是数字" + kUnsent;
        // Pressed through the all-channels button, so this path has to check its boxes as well as
        // the single query does.
        QTest::newRow("data length, all channels")
            << "txtDataLength"
            << "300"
            << ""
            << "cmdOnceDo1"
            << "“数据长度”的值“300”不在 0 到 255 之间" + kUnsent;
        // Two boxes have the same label, so the message adds the name of the group in brackets.
        // Here 0 is reported as content, like a word, because one sentence covers everything that
        // is not a whole number from 1 to 65535.
        QTest::newRow("single-channel interval")
            << "txtTimerSet(0)"
            << "0"
            << ""
            << "cmdOneM"
            << "“定时时长(ms)”（单通道操作）的内容“0”" + interval;
        QTest::newRow("all-channel interval")
            << "txtTimerSet(1)"
            << "fast"
            << ""
            << "CmdReadDataCircle"
            << "“定时时长(ms)”（10通道操作）的内容“fast”" + interval;

        // Page "传感器操作".
        QTest::newRow("search address") << "txtSearchAdd"
                                        << "a"
                                        << ""
                                        << "cmdAutoSearch"
                                        << "“地址”的内容“a”不是数字" + kUnsent;
        QTest::newRow("search channel") << "txtSearchChannel"
                                        << "x"
                                        << ""
                                        << "cmdAutoSearch"
                                        << "“通道号”的内容“x”不是数字" + kUnsent;
        // Three boxes feed this button. Each has a row of its own, in which the other two keep
        // what they held at first.
        QTest::newRow("search count") << "txtSearchNum"
                                      << "256"
                                      << ""
                                      << "cmdAutoSearch"
                                      << "“通道数”的值“256”不在 0 到 255 之间" + kUnsent;
        QTest::newRow("read-in address") << "txtObjStationID"
                                         << "b"
                                         << ""
                                         << "cmdAutoInput"
                                         << "“地址”的内容“b”不是数字" + kUnsent;
        QTest::newRow("read-in position") << "txtSensorReadID"
                                          << "abc"
                                          << ""
                                          << "cmdAutoInput"
                                          << "“位置编号”的内容“abc”不是数字" + kUnsent;
        QTest::newRow("read address") << "txtSta"
                                      << "s"
                                      << ""
                                      << "cmdReadSensorID"
                                      << "“地址”的内容“s”不是数字" + kUnsent;
        QTest::newRow("read channel") << "txtChnId"
                                      << "999"
                                      << ""
                                      << "cmdReadSensorID"
                                      << "“通道号”的值“999”不在 0 到 255 之间" + kUnsent;
        QTest::newRow("read count") << "TXTsensorID"
                                    << "n"
                                    << ""
                                    << "cmdReadSensorID"
                                    << "“读取总数”的内容“n”不是数字" + kUnsent;
        // The same box as in the row before, but another button: 2.5 is a number yet not a whole
        // one, and the ending speaks of a file since saving sends no command.
        QTest::newRow("save count") << "TXTsensorID"
                                    << "2.5"
                                    << ""
                                    << "cmdSaveSn"
                                    << "“读取总数”的内容“2.5”不是整数，文件未保存。";
        QTest::newRow("write address") << "txtInputAddid"
                                       << "abc" << kGoodEntry << "cmdFirst"
                                       << "“地址”的内容“abc”不是数字" + kUnsent;
        QTest::newRow("write channel") << "txtObjChannelID"
                                       << "256" << kGoodEntry << "cmdFirst"
                                       << "“通道号”的值“256”不在 0 到 255 之间" + kUnsent;
        // This message names a lower limit and no upper one, unlike the address and channel beside
        // it.
        QTest::newRow("write position") << "txtObjSensorid"
                                        << "p" << kGoodEntry << "cmdWriteNext"
                                        << "“传感器序号”的内容“p”不是 0 或以上的数字" + kUnsent;
        // No box is filled in here; the fault is in the imported entry. Bytes are counted from 1,
        // so in 28 ZZ B2 the ZZ is the second.
        QTest::newRow("serial-number byte")
            << ""
            << "" << QStringLiteral("28 ZZ B2 C3 D4 00 00 5F") << "cmdFirst"
            << "“64位一线传感器序列号”第 2 个字节的内容“ZZ”不是 00 到 FF 的十六进制数" + kUnsent;
        // The upper limit is the largest signed 32-bit number. The refusal comes before the batch
        // starts, so no entry is written.
        QTest::newRow("batch interval")
            << "txtTimer5"
            << "soon" << kGoodEntry << "cmdWriteAllSn"
            << "“定时时长”的内容“soon”不是 1 到 2147483647 之间的毫秒数，批量导入未开始。";

        // Page "仪器设置".
        QTest::newRow("port list")
            << "Combo1"
            << "COM99"
            << ""
            << "cmdOpenComm"
            << "“串口号”的内容“COM99”不在列表中：请选择 COM1 到 COM25 中的一个或列表中的串口"
               "设备、串口服务器，或输入设备路径（如 /dev/ttyUSB0）或 tcp://主机:端口（如 "
               "tcp://192.168.1.20:4001）。端口未改动，设置未保存。";
        // The list takes typed text, so a rate that is no number can reach the check. The ending
        // says that both the port and the settings stayed as they were.
        QTest::newRow("baud list") << "Combo2"
                                   << "fast"
                                   << ""
                                   << "cmdOpenComm"
                                   << "“波特率”的内容“fast”不是 1 到 32767 之间的整数" + port;
        QTest::newRow("response time-out")
            << "txtTimeout"
            << "slow"
            << ""
            << "cmdCom"
            << "“应答超时”的内容“slow”不是 1 到 32767 之间的整数（毫秒）" + port;
        // The labels around this box form a sentence and do not name it, so the message describes
        // the box and quotes the label in front of it. The button can be pressed while its row is
        // hidden, because click() asks whether it is enabled and not whether it is visible.
        QTest::newRow("old address, hidden row")
            << "txtSetID(0)"
            << "abc"
            << ""
            << "cmdChangeID"
            << "原地址（“将地址”后）的内容“abc”不是数字" + kUnsent;
        QTest::newRow("new address, hidden row")
            << "txtSetID(1)"
            << "256"
            << ""
            << "cmdChangeID"
            << "新地址（“改为”后）的值“256”不在 0 到 255 之间" + kUnsent;
        QTest::newRow("current baud code, hidden panel")
            << "txtCurrentBuad"
            << "two"
            << ""
            << "cmdBuadRate"
            << "“当前波特率”的内容“two”不是数字" + kUnsent;
        QTest::newRow("new baud code, hidden panel")
            << "txtObjectBuad"
            << "256"
            << ""
            << "cmdBuadRate"
            << "新波特率（“更改为”后）的值“256”不在 0 到 255 之间" + kUnsent;
        QTest::newRow("default address") << "txtDoADDress"
                                         << "abc"
                                         << ""
                                         << "cmdSaveSet"
                                         << "“默认操作设备地址”的内容“abc”" + settings;
        QTest::newRow("module count") << "txtModuleNum"
                                      << "many"
                                      << ""
                                      << "cmdSaveSet"
                                      << "“模块总数”的内容“many”" + settings;
        // An empty box is refused like a word, and the message shows it as a pair of quotes with
        // nothing between them.
        QTest::newRow("channel count") << "txtChnnelNum"
                                       << ""
                                       << ""
                                       << "cmdSaveSet"
                                       << "“通道数”的内容“”" + settings;
        QTest::newRow("sensors per channel") << "txtMaxofSensor"
                                             << "4o"
                                             << ""
                                             << "cmdSaveSet"
                                             << "“每个通道支持传感器数”的内容“4o”" + settings;

        // The bus scan's window.
        QTest::newRow("scan from") << "txtScanFrom"
                                   << "0"
                                   << ""
                                   << "cmdScanStart"
                                   << "“起始地址”的值“0”不在 1 到 247 之间" + scan;
        // 7.5 lies within 1 to 247 but is not whole, so it is reported as content, while the 0 of
        // the row before is whole and is reported as a value out of range.
        QTest::newRow("scan to") << "txtScanTo"
                                 << "7.5"
                                 << ""
                                 << "cmdScanStart"
                                 << "“结束地址”的内容“7.5”不是整数" + scan;
    }
    void badBoxIsNamedByItsLabel() {
        QFETCH(QString, box);
        QFETCH(QString, content);
        QFETCH(QString, entry);
        QFETCH(QString, button);
        QFETCH(QString, message);
        FakeWindow f;
        frmMain& w = *f.window;
        // Every window the main window opens, so that their names count too.
        for (QPushButton* opens : {WindowTest::find<QPushButton>(w, QStringLiteral("cmdScan")),
                                   WindowTest::find<QPushButton>(w, QStringLiteral("cmdTraffic")),
                                   WindowTest::find<QPushButton>(w, QStringLiteral("cmdModules"))})
            opens->click();
        if (!entry.isEmpty()) importEntry(w, entry);
        // Empties the record after the preparations, so that the single message expected below can
        // come only from filling the box or pressing the button.
        Dialogs::takeShown();
        if (!box.isEmpty()) enter(find<QWidget>(w, box), content);
        find<QPushButton>(w, button)->click();

        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        // Exactly one: a second message for the same mistake fails the row too.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, message);
        const QSet<QString> names = objectNames(w);
        // Proves that the set reaches into the opened windows, one name for the scan and one for
        // the traffic list. Were they missing, the loop below would pass without having looked for
        // them.
        QVERIFY(names.contains(QStringLiteral("txtScanFrom")));
        QVERIFY(names.contains(QStringLiteral("lstTraffic")));
        for (const QString& name : names)
            QVERIFY2(!shown[0].text.contains(name),
                     qPrintable(QStringLiteral("%1 in: %2").arg(name, shown[0].text)));
        // A refused entry must stop the command before anything goes out, so not one byte may have
        // been written to the line.
        QVERIFY(f.line.written().isEmpty());
    }

    // Whatever a box holds, a message quotes at most its first 100
    // characters.
    void longContentIsQuotedByItsBeginning_data() { badBoxIsNamedByItsLabel_data(); }
    void longContentIsQuotedByItsBeginning() {
        QFETCH(QString, box);
        QFETCH(QString, content);
        QFETCH(QString, entry);
        QFETCH(QString, button);
        // Typed into a list key by key: the short rows show those.
        if (box.isEmpty() || box.startsWith(QStringLiteral("Combo")))
            QSKIP("no box typed into directly");
        FakeWindow f;
        frmMain& w = *f.window;
        // The scan window is enough here: the rows name boxes of the main window and of this one.
        for (QPushButton* opens : {WindowTest::find<QPushButton>(w, QStringLiteral("cmdScan"))})
            opens->click();
        if (!entry.isEmpty()) importEntry(w, entry);
        Dialogs::takeShown();
        auto* edit = find<QLineEdit>(w, box);
        // Raised before the text is set, because a line edit cuts longer text to its limit and the
        // message would then be tested with a short one.
        edit->setMaxLength(32767);
        // The bad content stays in front, so the row is still refused: two becomes 5003
        // characters, and 256 followed by letters is no longer a number. The row with empty
        // content gets the letters alone.
        const QString held = content + QString(5000, QLatin1Char('x'));
        edit->setText(held);
        find<QPushButton>(w, button)->click();

        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        // 101 characters is one more than may be quoted, so a quote of exactly 100 passes. The
        // failure text is itself cut to 300 to stay readable.
        QVERIFY2(!shown[0].text.contains(held.left(101)), qPrintable(shown[0].text.left(300)));
        // At most 399 characters in all: with 100 of them quoted, 299 are left for the label and
        // the explanation. This also catches long content that was altered before being quoted,
        // which the search above would miss.
        QVERIFY2(shown[0].text.size() < 400, qPrintable(shown[0].text.left(300)));
        QVERIFY(f.line.written().isEmpty());
    }
};

// Runs each slot once for every row of its data function, and a row can be picked on the command
// line by the name given to newRow.
QTEST_MAIN(TestFieldNames)
#include "tst_fieldnames.moc"
