// Serial numbers out of the module and in from a file, end to end: the
// search, the read, the save and the import, as the observation window and
// the files show them; on an in-process line whose clock the test moves on.
#include "FakeWindow.h"
#include "Fifo.h"
#include "ProgramFolder.h"
#include "SerialTestSupport.h"
#include "WindowTest.h"

#include "link/TrafficLog.h"
#include "serials/ObservationWindow.h"
#include "serials/SerialReading.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>

using namespace WindowTest;

namespace {

// Compared with the foreground of single characters. A character with no foreground set also
// reports black, the colour of a default brush.
const QColor black(0, 0, 0), blue(0, 0, 255);

using Pieces = QList<FakePort::Piece>;

// Two serial numbers of channel 1, the second not plausible.
const QByteArray kTwoSerials = QByteArray::fromHex("01221028A1B2C3D400005F28000011220000334C2B");

// Line ends are "\r\n" in this text, and the tests count them to count lines. toPlainText() of a
// text widget gives "\n" instead.
QString snText(const frmMain& w) {
    return w.observation()->text();
}

// Colour and boldness of character `index` of the window's document.
QTextCharFormat formatAt(const frmMain& w, int index) {
    QTextCursor c(WindowTest::find<QTextEdit>(w, QStringLiteral("txtSn"))->document());
    // charFormat() describes the character before the cursor, so the cursor has to stand one place
    // after the character asked for.
    c.setPosition(index + 1);
    return c.charFormat();
}

// Writes a simulated number the way the window and the saved file show it, two upper-case digits a
// byte with single spaces between, so that texts can be compared directly.
QString serialOf(const sim::Serial& s) {
    QStringList parts;
    for (std::uint8_t b : s)
        parts << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}

// A file that cannot be opened gives the same empty result as an empty file, so callers compare
// with content that is not empty.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed QVERIFY leaves this helper but not the test that called it. The file is closed, and so
// flushed, on return, before the window reads it.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Until nothing is awaited or waits to go out.
bool idle(FakeWindow& f, qint64 limitMs = 60'000) {
    // The result is false when the limit passes with the engine still busy, so callers wrap the
    // call in QVERIFY. Checking the window before this returns would look at it before the reply
    // is handled.
    return f.runUntil([&f] { return !f.window->engine()->busy(); }, limitMs);
}

// Reads `count` serial numbers of `channel` through the window, until the
// window lists them.
void readChannel(FakeWindow& f, int channel, int count) {
    // Leaves the channel and count boxes as set here, and the read becomes the last whole one,
    // which later steps of the save tests build on.
    frmMain& w = *f.window;
    WindowTest::find<QLineEdit>(w, QStringLiteral("txtChnId"))->setText(QString::number(channel));
    WindowTest::find<QLineEdit>(w, QStringLiteral("TXTsensorID"))->setText(QString::number(count));
    WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadSensorID"))->click();
    QVERIFY(idle(f));
    // One line for the header, one for the count and one for each number: a read of 5 gives 7. A
    // check byte line would add another, so this also demands that none appears.
    QCOMPARE(w.observation()->text().count(QStringLiteral("\r\n")), 2 + count);
    QVERIFY(w.observation()->text().startsWith(
        QStringLiteral("01#设备,通道%1下：").arg(channel, 2, 10, QLatin1Char('0'))));
}

} // namespace

// Drives the real window through its boxes and buttons while a simulated module or a scripted
// reply answers on the line. A test fills the boxes, clicks, lets the engine run until it is idle
// and then compares what the window, the lists and the files hold. Each test builds its own
// FakeWindow, so module and window start fresh. Dialogs are intercepted: file names and answers
// are queued before the click that needs them, and the messages shown are collected afterwards.
// The order matters, since a file dialog with no name queued counts as cancelled.
class TestSerialReading : public QObject {
    Q_OBJECT
  private slots:
    // Has to come before the first test, because a real message box or file dialog would wait for
    // an operator.
    void initTestCase() { Dialogs::interceptForTests(); }
    // Runs after each test and each data row and discards the messages left over, so that they are
    // not counted by the next one.
    void cleanup() { Dialogs::takeShown(); }

    void searchListsTheChannelsAsked_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        // Reaches one channel past the four that have sensors: 3 and 4 must show 12, and 5 must
        // show 00.
        QTest::newRow("channels 3 to 5") << 3 << 3;
        QTest::newRow("N = 0: the header only") << 1 << 0;
    }
    void searchListsTheChannelsAsked() {
        QFETCH(int, first);
        QFETCH(int, count);
        // Channels 1 to 4 have sensors; channel 5 has none: a count of 00.
        FakeWindow f("1,4,16,1\r\n", sim::ModuleConfig{1, 4, 12, 3});
        frmMain& w = *f.window;
        // Shown on purpose first, so that finding it hidden at the end proves that the search hid
        // it.
        WindowTest::find<QTextEdit>(w, QStringLiteral("txtShowID"))->show();
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSearchChannel"))
            ->setText(QString::number(first));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSearchNum"))
            ->setText(QString::number(count));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdAutoSearch"))->click();
        QCOMPARE(f.line.written().size(), 1);
        // The eight bytes of the request and the trailing pad. The command box lists the eight
        // without the pad.
        QCOMPARE(f.line.written()[0].size(), 9);
        QCOMPARE(f.line.written()[0].at(8), char(0)); // the trailing pad is written
        QCOMPARE(WindowTest::find<QLineEdit>(w, QStringLiteral("txtCommand"))
                     ->text()
                     .split(QLatin1Char(' '), Qt::SkipEmptyParts)
                     .size(),
                 8);
        // Built the way the window writes it: the channel without padding, the count with at least
        // two digits. Channel 3 ends in 12 and channel 5 in 00.
        QString expected = QStringLiteral("01#设备下：\r\n");
        for (int c = first; c < first + count; ++c)
            expected += QStringLiteral("通道%1 发现传感器个数为：%2\r\n")
                            .arg(c)
                            .arg(c <= 4 ? 12 : 0, 2, 10, QLatin1Char('0'));
        QVERIFY(idle(f));
        QCOMPARE(snText(w), expected);
        QVERIFY(WindowTest::find<QTextEdit>(w, QStringLiteral("txtShowID"))->isHidden());
        // The header bold and black, the rest blue and not bold.
        QVERIFY(w.observation()->bold());
        QCOMPARE(formatAt(w, 0).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatAt(w, 0).foreground().color(), black);
        // With a count of 0 there is no character after the header to look at. The header has
        // seven characters, 0 to 6, so index 9 lies in the first channel's line.
        if (count > 0) {
            QCOMPARE(formatAt(w, 9).foreground().color(), blue);
            QCOMPARE(formatAt(w, 9).fontWeight(), int(QFont::Normal));
        }
    }

    // A scripted reply is used because the test needs a wrong check byte and an implausible
    // number, each at a known place.
    void readShowsEachSerialNumberWithItsMark() {
        FakeWindow f("1,1,16,1\r\n");
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("TXTsensorID"))->setText(QStringLiteral("2"));
        f.playModule([](const QByteArray&, int) { return Pieces{{kTwoSerials, 20}}; });
        // Puts another lamp in front first, so that the connected lamp in front at the end is the
        // result of the read.
        WindowTest::find<QLabel>(w, QStringLiteral("ImgYellow"))->raise();
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadSensorID"))->click();
        // Compared straight after the click, before the clock moves, and as a whole list: one more
        // frame or one more byte would fail.
        QCOMPARE(f.line.written(), QList<QByteArray>{QByteArray::fromHex("0122020100022874")});
        QVERIFY(idle(f));
        // The lines as ever, then the check's line: 5F where the CRC-8 is 8F.
        QCOMPARE(snText(w),
                 QStringLiteral("01#设备,通道01下：\r\n2\r\n"
                                "\"28 A1 B2 C3 D4 00 00 5F\"\r\n"
                                "\"28 00 00 11 22 00 00 33\"  [无效]\r\n"
                                "校验字节错误（应为前七个字节的 CRC-8）：第 1 个（应为 8F）\r\n"));
        // One line for each line of the observation window: a blank one beside the header and the
        // count, 01 and 02 beside the numbers, and a blank one beside the check's line. A missing
        // line here would shift the numbers against their serials.
        QCOMPARE(WindowTest::find<QTextEdit>(w, QStringLiteral("txtShowID"))->toPlainText(),
                 QStringLiteral("  \n\n01\n02\n\n"));
        QVERIFY(!WindowTest::find<QTextEdit>(w, QStringLiteral("txtShowID"))->isHidden());
        // SnReadList counts from 0 and holds the bare text, without the quotes and without the
        // [无效] mark. The import list counts from 1.
        QCOMPARE(w.serialReading()->SnReadList()[0], std::string("28 A1 B2 C3 D4 00 00 5F"));
        QCOMPARE(w.serialReading()->SnReadList()[1], std::string("28 00 00 11 22 00 00 33"));
        QCOMPARE(frontLamp(w), QStringLiteral("imgConnected"));
        // The read leaves the colours alone: all in the default format.
        QCOMPARE(formatAt(w, 30).foreground().color(), black);
    }

    void replyShorterThanTheCountBoxAsksEndsMidLine() {
        FakeWindow f("1,1,16,1\r\n");
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("TXTsensorID"))->setText(QStringLiteral("2"));
        f.playModule([](const QByteArray&, int) { return Pieces{{kTwoSerials, 20}}; });
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadSensorID"))->click();
        // Runs just long enough for the request to be out but the reply not yet in, so the count
        // box can change between the two.
        f.run(10);
        QCOMPARE(f.line.written().size(), 1);
        // The operator asks for three by the time two come.
        WindowTest::find<QLineEdit>(w, QStringLiteral("TXTsensorID"))->setText(QStringLiteral("3"));
        WindowTest::find<QLabel>(w, QStringLiteral("ImgYellow"))->raise();
        QVERIFY(idle(f));
        // The second number keeps its mark, so the lines before the break are complete.
        QVERIFY(snText(w).contains(QStringLiteral("[无效]")));
        // The third line has begun with the reply's last two bytes, the CRC.
        QVERIFY2(snText(w).endsWith(QStringLiteral("\r\n\"4C 2B")), qPrintable(snText(w)));
        // Numbered up to 03: the numbering follows the count box as it stands when the reply
        // comes, not the request.
        QCOMPARE(WindowTest::find<QTextEdit>(w, QStringLiteral("txtShowID"))->toPlainText(),
                 QStringLiteral("  \n\n01\n02\n03\n"));
        // The lamp raised before is still in front: a listing that breaks off does not get as far
        // as changing it.
        QCOMPARE(frontLamp(w), QStringLiteral("ImgYellow"));
        // What the request asked for came whole: the save has it.
        QVERIFY(w.serialReading()->lastWholeRead());
        QCOMPARE(w.serialReading()->lastWholeRead()->serials,
                 (std::vector<std::string>{"28 A1 B2 C3 D4 00 00 5F", "28 00 00 11 22 00 00 33"}));
    }

    void spoiledReplyChangesNeitherWindowNorList() {
        FakeWindow f("1,1,16,1\r\n", sim::ModuleConfig{1, 1, 4, 2});
        frmMain& w = *f.window;
        // The search puts text into the window first; with an empty window, "unchanged" would
        // prove little.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdAutoSearch"))->click();
        QVERIFY(idle(f));
        QVERIFY(!snText(w).isEmpty());
        const QString before = snText(w);
        // Set only after the search has finished, so that the read's reply alone is spoiled.
        f.module.faults.corruptCrc = true;
        WindowTest::find<QLineEdit>(w, QStringLiteral("TXTsensorID"))->setText(QStringLiteral("4"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadSensorID"))->click();
        QVERIFY(idle(f));
        QVERIFY2(
            WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))
                ->toPlainText()
                .contains(QStringLiteral("CRC")),
            qPrintable(
                WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))->toPlainText()));
        QCOMPARE(snText(w), before);
        // Still empty: the search does not fill this list, and a reply that fails its CRC must not
        // either.
        QCOMPARE(w.serialReading()->SnReadList()[0], std::string());
    }

    // The box was a valid number when the request went out and is none when the reply is shown.
    // That must end in a message and not in a listing.
    void countBoxWithNoNumberAtReplyTimeIsNamed() {
        FakeWindow f("1,1,16,1\r\n");
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("TXTsensorID"))->setText(QStringLiteral("2"));
        f.playModule([](const QByteArray&, int) { return Pieces{{kTwoSerials, 20}}; });
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadSensorID"))->click();
        f.run(10);
        QCOMPARE(f.line.written().size(), 1);
        WindowTest::find<QLineEdit>(w, QStringLiteral("TXTsensorID"))
            ->setText(QStringLiteral("zwei"));
        QVERIFY(idle(f));
        // The reply's bytes are still shown in the state box, even though the numbers cannot be
        // listed.
        QVERIFY2(
            WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))
                ->toPlainText()
                .startsWith(QStringLiteral(" 01 22")),
            qPrintable(
                WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))->toPlainText()));
        // One message, and the observation window stays empty: not even the header is written
        // before the count box is read.
        QCOMPARE(Dialogs::takeShown().size(), 1);
        QCOMPARE(snText(w), QString());
    }

    void readOf160AtTheLineSpeedSavesAndImportsWhole() {
        FakeWindow f("1,1,160,1\r\n", sim::ModuleConfig{1, 1, 160, 4});
        frmMain& w = *f.window;
        // Makes bytes take their time on the line, which the exact duration checked below depends
        // on.
        f.line.setPacing(true);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdAutoSearch"))->click();
        QVERIFY(idle(f));
        QVERIFY(snText(w).contains(QStringLiteral("160")));
        WindowTest::find<QLineEdit>(w, QStringLiteral("TXTsensorID"))
            ->setText(QStringLiteral("160"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadSensorID"))->click();
        // The search was the first frame and the read is the second; its time of writing starts
        // the measurement.
        QVERIFY(f.runUntil([&] { return f.line.written().size() == 2; }));
        const qint64 written = f.line.writeTimesUs().last();
        // 160 is the last line number, so it appears when the whole reply has been listed. The run
        // stops there, and the clock can be read at that moment.
        QVERIFY(f.runUntil([&] {
            return WindowTest::find<QTextEdit>(w, QStringLiteral("txtShowID"))
                ->toPlainText()
                .contains(QStringLiteral("160"));
        }));
        // The request's 8 and the reply's 1,285 bytes at 10 bits each, 9600
        // baud (1,042 us a byte).
        QCOMPARE(f.clock.nowUs() - written, 1'347'306);
        // The reply takes well over a second to arrive, and the wait for it must not give up in
        // that time.
        QCOMPARE(w.engine()->traffic()->counts().timeouts, 0);
        QCOMPARE(snText(w).count(QStringLiteral("\r\n")), 2 + 160);
        // Samples numbers 1, 54, 107 and 160, so both ends are included. The simulator counts from
        // 1 and SnReadList from 0, hence k - 1.
        for (int k = 1; k <= 160; k += 53) {
            const sim::Serial stored = f.module.bus.module(1).storedSerial(1, k);
            QCOMPARE(QString::fromStdString(w.serialReading()->SnReadList()[k - 1]),
                     serialOf(stored));
        }

        // Saved, "abc.TXT" becoming abc.TXT.txt, and imported back.
        QTemporaryDir dir;
        // The upper-case ending does not count as ".txt", so another one is added. A name typed as
        // abc.txt stays as it is.
        Dialogs::setNextFileName(dir.filePath(QStringLiteral("abc.TXT")));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdSaveSn"))->click();
        const QString saved = dir.filePath(QStringLiteral("abc.TXT.txt"));
        const QByteArray file = readFile(saved);
        QVERIFY(file.startsWith("160\r\n\""));
        // The count line and 160 numbers, each ended by "\r\n", the last one too.
        QCOMPARE(file.count("\r\n"), 161);
        Dialogs::setNextFileName(saved);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenFile"))->click();
        // The import list holds 128 positions: the rest is a format error.
        QCOMPARE(Dialogs::takeShown().size(), 1);
        QVERIFY(snText(w).startsWith(QStringLiteral("本次共导入160个序列号\r\n")));
        // The count from the file stays at 160 although only 128 entries fit. Code that walks the
        // list by this count has to mind the list's own end.
        QCOMPARE(w.serialReading()->importState().count, std::int16_t(160));
        // Position 1 of the import list corresponds to index 0 of the read list. All 128 positions
        // hold valid entries despite the error.
        for (int p = 1; p <= 128; ++p)
            QCOMPARE(w.serialReading()->importState().list[p],
                     w.serialReading()->SnReadList()[p - 1]);
    }

    void saveFailuresTellTheOperator() {
        FakeWindow f("1,1,16,1\r\n");
        frmMain& w = *f.window;
        QTemporaryDir dir;
        // A count box with a fraction: nothing is written.
        WindowTest::find<QLineEdit>(w, QStringLiteral("TXTsensorID"))
            ->setText(QStringLiteral("2.5"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdSaveSn"))->click();
        auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("“读取总数”的内容“2.5”不是整数，文件未保存。"));
        QVERIFY(QDir(dir.path()).isEmpty());
        // Nothing read whole yet: nothing to save, no file dialog.
        WindowTest::find<QLineEdit>(w, QStringLiteral("TXTsensorID"))->setText(QStringLiteral("2"));
        // Empties the record of opened file dialogs, so that the check below speaks of the next
        // click alone.
        Dialogs::takeStartPaths();
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdSaveSn"))->click();
        shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("还没有完整读取过序列号，文件未保存。"));
        QVERIFY(Dialogs::takeStartPaths().isEmpty());
        // From here on there is something to save, so the clicks below get as far as the file
        // dialog.
        readChannel(f, 1, 2);
        // A folder that is a file: the file and the reason are named, an
        // existing file elsewhere is not touched.
        writeFile(dir.filePath(QStringLiteral("plain")), "x");
        // A file cannot have files below it, so opening this path for writing fails wherever the
        // test runs.
        Dialogs::setNextFileName(dir.filePath(QStringLiteral("plain/b.txt")));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdSaveSn"))->click();
        shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.contains(QStringLiteral("b.txt")));
        // Cancelled: nothing written, nothing said.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdSaveSn"))->click();
        QVERIFY(Dialogs::takeShown().isEmpty());
        // The save's folder is made below the program folder.
        QVERIFY(QDir(ProgramFolder::path(QStringLiteral("txt"))).exists());
    }

    // A read of five on channel 1, then of two on channel 2: the save has
    // the first of channel 2's two, as many as the count box asks.
    void saveTakesTheLastWholeRead_data() {
        QTest::addColumn<QString>("countBox");
        QTest::addColumn<int>("written"); // -1: refused
        QTest::newRow("as read") << "2" << 2;
        QTest::newRow("fewer: the first of the read") << "1" << 1;
        QTest::newRow("zero: the count line only") << "0" << 0;
        // The earlier read of channel 1 did return five, but the last whole read has two, and that
        // is what the limit goes by.
        QTest::newRow("more than the read returned") << "5" << -1;
        QTest::newRow("a channel's worth") << "160" << -1;
    }
    void saveTakesTheLastWholeRead() {
        QFETCH(QString, countBox);
        QFETCH(int, written);
        const bool saved = written >= 0;
        FakeWindow f("1,4,16,1\r\n", sim::ModuleConfig{1, 4, 16, 5});
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSearchChannel"))
            ->setText(QStringLiteral("1"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSearchNum"))
            ->setText(QStringLiteral("2"));
        // The search comes first so that the window has the channels' sensor counts before any of
        // them is read.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdAutoSearch"))->click();
        QVERIFY(idle(f));
        QVERIFY(snText(w).contains(QStringLiteral("通道2 发现传感器个数为：16")));
        readChannel(f, 1, 5);
        // Channel 2 comes last with fewer numbers than channel 1, so leftovers of the first read
        // would show up in the file or in the limit.
        readChannel(f, 2, 2);
        // A read whose reply is spoiled is no whole read: the save keeps the last one.
        f.module.faults.corruptCrc = true;
        // Asks for channel 1 and five again, so the boxes no longer match the last whole read. A
        // save that went by the boxes would name the wrong channel.
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtChnId"))->setText(QStringLiteral("1"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("TXTsensorID"))->setText(QStringLiteral("5"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadSensorID"))->click();
        QVERIFY(idle(f));
        QVERIFY2(
            WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))
                ->toPlainText()
                .contains(QStringLiteral("CRC")),
            qPrintable(
                WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))->toPlainText()));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ch2.txt"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("TXTsensorID"))->setText(countBox);
        // Queued only where a file is expected. In the refused rows the message has to come
        // without a file being chosen.
        if (saved) Dialogs::setNextFileName(path);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdSaveSn"))->click();
        const auto shown = Dialogs::takeShown();
        if (!saved) {
            QCOMPARE(shown.size(), 1);
            // The message has to quote the box, the header of the last whole read, channel 02 and
            // not the 01 still in the channel box, and the two numbers it returned.
            for (const QString& part :
                 {QStringLiteral("“%1”").arg(countBox), QStringLiteral("01#设备,通道02"),
                  QStringLiteral("返回的 2 个序列号，文件未保存。")})
                QVERIFY2(shown[0].text.contains(part), qPrintable(shown[0].text));
            QVERIFY(QDir(dir.path()).isEmpty());
            return;
        }
        QVERIFY(shown.isEmpty());
        QByteArray expected = QByteArray::number(written) + "\r\n";
        // Built from what the simulated module stores for channel 2, not from the window. For a
        // count of 0 the loop adds nothing and the file is "0\r\n".
        for (int k = 1; k <= written; ++k) {
            const sim::Serial stored = f.module.bus.module(1).storedSerial(2, k);
            expected += '"' + serialOf(stored).toLatin1() + "\"\r\n";
        }
        QCOMPARE(readFile(path), expected);
    }

    // The dialog asks about the name typed; the tool asks about the file it
    // writes when that is another, the name with ".txt" added.
    void overwriteQuestionIsForTheFileWritten_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("there"); // abc.txt is there before
        // 0 is not the value of a button, so it can stand for "no question".
        QTest::addColumn<int>("answer"); // 0: no question expected
        QTest::addColumn<bool>("written");
        QTest::newRow("there, replaced") << "abc" << true << int(QMessageBox::Yes) << true;
        QTest::newRow("there, kept") << "abc" << true << int(QMessageBox::No) << false;
        QTest::newRow("not there: no question") << "abc" << false << 0 << true;
        // The name typed is the file written here, so the dialog's own question already covers it
        // and a second one would be a repeat.
        QTest::newRow("typed with .txt: the dialog asked") << "abc.txt" << true << 0 << true;
    }
    void overwriteQuestionIsForTheFileWritten() {
        QFETCH(QString, typed);
        QFETCH(bool, there);
        QFETCH(int, answer);
        QFETCH(bool, written);
        FakeWindow f("1,1,16,1\r\n");
        frmMain& w = *f.window;
        readChannel(f, 1, 2);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("abc.txt"));
        // The old file starts with 1 and the new one with 2, the size of the read, so the first
        // line tells which of them is there.
        const QByteArray old = "1\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n";
        if (there) writeFile(path, old);
        if (answer) Dialogs::setNextAnswer(QMessageBox::StandardButton(answer));
        Dialogs::setNextFileName(dir.filePath(typed));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdSaveSn"))->click();
        const auto shown = Dialogs::takeShown();
        // Exactly one question when an answer is queued, and no message at all otherwise, not even
        // about a successful save.
        QCOMPARE(shown.size(), answer ? 1 : 0);
        if (answer) {
            QVERIFY2(shown[0].text.contains(QDir::toNativeSeparators(path)),
                     qPrintable(shown[0].text));
            QCOMPARE(shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        }
        // The listing must hold abc.txt alone: a file named abc, without the ending, would show
        // that the name typed was used as it stood.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"abc.txt"});
        if (written)
            QVERIFY(readFile(path).startsWith("2\r\n\""));
        else
            QCOMPARE(readFile(path), old);
    }

    void importShowsWhatTheFileHolds_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("lineNumbers");
        // The eight boxes joined by spaces. They change only when an import goes through, so the
        // failing rows expect the earlier entry.
        QTest::addColumn<QString>("boxes"); // after an earlier import of "28 11 .."
        QTest::addColumn<bool>("message");
        const QString earlier = QStringLiteral("28 11 22 33 44 00 00 55");
        QTest::newRow("the example")
            << QByteArray("2\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n\"28 00 00 11 22 00 00 33\"\r\n")
            << "本次共导入2个序列号\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n"
               "\"28 00 00 11 22 00 00 33\" [无效]\r\n"
            << " \n01\n02\n"
            << "28 A1 B2 C3 D4 00 00 5F" << false;
        // The text is kept as the file has it: lower case stays, and the quotes are added by the
        // window whether or not the file has them.
        QTest::newRow("lower-case hex is plausible")
            << QByteArray("1\r\n28 a1 b2 c3 d4 00 00 5f\r\n")
            << "本次共导入1个序列号\r\n\"28 a1 b2 c3 d4 00 00 5f\"\r\n"
            << " \n01\n"
            << "28 a1 b2 c3 d4 00 00 5f" << false;
        // The second box is empty, so joining the boxes with single spaces gives the double space
        // back.
        QTest::newRow("a double space shifts the parts")
            << QByteArray("1\r\n\"28  A1 B2 C3 D4 00 00\"\r\n")
            << "本次共导入1个序列号\r\n\"28  A1 B2 C3 D4 00 00\" [无效]\r\n"
            << " \n01\n"
            << "28  A1 B2 C3 D4 00 00" << false;
        // A count of 0 is no error, but it replaces no entry either: position 1 still holds the
        // earlier import, and the boxes are filled from it.
        QTest::newRow("count 0: boxes from the earlier entry 1")
            << QByteArray("0\r\n") << "本次共导入0个序列号\r\n"
            << " \n"
            << earlier << false;
        QTest::newRow("count not a number") << QByteArray("zwei\r\n") << ""
                                            << " \n"
                                            << earlier << true;
        // The header already says 3 and the two entries found are listed before the error. The
        // boxes are filled only after the last entry, so they stay.
        QTest::newRow("fewer entries than the count")
            << QByteArray("3\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n\"28 A1 B2 C3 D4 00 00 60\"\r\n")
            << "本次共导入3个序列号\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n"
               "\"28 A1 B2 C3 D4 00 00 60\"\r\n"
            << " \n01\n02\n"
            << earlier << true;
        // Number 02 is there without a line beside it: an entry gets its line number before its
        // parts are judged, while one missing from the file gets none.
        QTest::newRow("an entry of six parts")
            << QByteArray("2\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n\"28 A1 B2 C3 D4 00\"\r\n")
            << "本次共导入2个序列号\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n"
            << " \n01\n02\n"
            << earlier << true;
        // The length is given because the first byte is 0, which would otherwise end the array
        // before it began.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\x01\x02", 4) << ""
                                        << " \n"
                                        << earlier << true;
    }
    void importShowsWhatTheFileHolds() {
        QFETCH(QByteArray, file);
        QFETCH(QString, window);
        QFETCH(QString, lineNumbers);
        QFETCH(QString, boxes);
        QFETCH(bool, message);
        FakeWindow f("1,1,16,1\r\n");
        frmMain& w = *f.window;
        QTemporaryDir dir;
        // An import that succeeds comes first in each row, so that the boxes and the list hold
        // something to be kept or replaced.
        writeFile(dir.filePath(QStringLiteral("earlier.txt")), "1\r\n28 11 22 33 44 00 00 55\r\n");
        Dialogs::setNextFileName(dir.filePath(QStringLiteral("earlier.txt")));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenFile"))->click();
        QVERIFY(Dialogs::takeShown().isEmpty());

        writeFile(dir.filePath(QStringLiteral("f.txt")), file);
        Dialogs::setNextFileName(dir.filePath(QStringLiteral("f.txt")));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenFile"))->click();
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), message ? 1 : 0);
        if (message)
            QVERIFY(shown[0].text.startsWith(QStringLiteral("输入的文件数据格式有误！请检查")));
        // The check's line, when there is one, has a number line of its own.
        const bool checked = withoutCheckLine(snText(w)) != snText(w);
        QCOMPARE(withoutCheckLine(snText(w)), window);
        QCOMPARE(WindowTest::find<QTextEdit>(w, QStringLiteral("txtShowID"))->toPlainText(),
                 checked ? lineNumbers + '\n' : lineNumbers);
        QStringList texts;
        for (QLineEdit* b : WindowTest::senseBoxes(w)) texts << b->text();
        QCOMPARE(texts.join(QLatin1Char(' ')), boxes);
        // An import leaves the window not bold, unlike a search.
        QVERIFY(!w.observation()->bold());
    }

    void importOfWhatIsNoFileIsRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("named");
        QTest::newRow("FIFO") << "fifo" << QStringLiteral("命名管道");
        QTest::newRow("folder") << "folder" << QStringLiteral("文件夹");
        QTest::newRow("device") << "device" << QStringLiteral("设备");
    }
    void importOfWhatIsNoFileIsRefused() {
        QFETCH(QString, kind);
        QFETCH(QString, named);
        FakeWindow f("1,1,16,1\r\n");
        frmMain& w = *f.window;
        QTemporaryDir dir;
        // The state that the refused import must leave alone, compared again at the end.
        writeFile(dir.filePath(QStringLiteral("earlier.txt")), "1\r\n28 11 22 33 44 00 00 55\r\n");
        Dialogs::setNextFileName(dir.filePath(QStringLiteral("earlier.txt")));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenFile"))->click();
        QVERIFY(Dialogs::takeShown().isEmpty());

        const QString path = dir.filePath(QStringLiteral("sn.txt"));
        // Declared outside the if so that the pipe lives until the import is over.
        std::unique_ptr<Fifo> fifo;
        if (kind == "fifo") {
            fifo = std::make_unique<Fifo>(path);
            QVERIFY(fifo->isValid());
        }
        if (kind == "folder") QVERIFY(QDir().mkpath(path));
        // A link, so the import has to judge what it points to. Reading the device would never
        // come to an end.
        if (kind == "device") QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        Dialogs::setNextFileName(path);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenFile"))->click();
        // Opening a pipe for reading normally blocks until someone writes, so the kind of file has
        // to be known before it is opened.
        if (fifo) QVERIFY2(!fifo->waitedOut(), "the import waited for a writer");
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        // The usual message, then a new line with the path and the kind of thing found there. A
        // cancelled dialog gives the first part alone.
        QVERIFY(shown[0].text.startsWith(QStringLiteral("输入的文件数据格式有误！请检查\n")));
        QVERIFY2(shown[0].text.contains(path) && shown[0].text.contains(named),
                 qPrintable(shown[0].text));
        // Count, list and boxes all still come from the earlier import. The boxes count from 0, so
        // 7 is the last byte, 55.
        QCOMPARE(w.serialReading()->importState().count, std::int16_t(1));
        QCOMPARE(w.serialReading()->importState().list[1], std::string("28 11 22 33 44 00 00 55"));
        QCOMPARE(WindowTest::find<QLineEdit>(w, QStringLiteral("txtSenseSn(%1)").arg(7))->text(),
                 QStringLiteral("55"));
    }

    void cancelledImportChangesNothing() {
        FakeWindow f("1,1,16,1\r\n");
        frmMain& w = *f.window;
        // The search leaves bold text in the window, which an import that went ahead would replace
        // and set to not bold.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdAutoSearch"))->click();
        QVERIFY(idle(f));
        QVERIFY(!snText(w).isEmpty());
        const QString before = snText(w);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenFile"))
            ->click(); // no file name queued: the dialog is cancelled
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("输入的文件数据格式有误！请检查"));
        QCOMPARE(snText(w), before);
        QVERIFY(w.observation()->bold());
    }

    // The line numbers and the list of numbers read stay as they were; the button clears the text
    // alone.
    void clearEmptiesOnlyTheWindow() {
        FakeWindow f("1,1,16,1\r\n");
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("TXTsensorID"))->setText(QStringLiteral("2"));
        f.playModule([](const QByteArray&, int) { return Pieces{{kTwoSerials, 20}}; });
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadSensorID"))->click();
        QVERIFY(idle(f));
        QVERIFY(!snText(w).isEmpty());
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdClearSn"))->click();
        QCOMPARE(WindowTest::find<QTextEdit>(w, QStringLiteral("txtSn"))->toPlainText(), QString());
        QCOMPARE(WindowTest::find<QTextEdit>(w, QStringLiteral("txtShowID"))->toPlainText(),
                 QStringLiteral("  \n\n01\n02\n\n"));
        QCOMPARE(w.serialReading()->SnReadList()[1], std::string("28 00 00 11 22 00 00 33"));
    }
};

// Creates the application object that the widgets need before the first test builds a window.
QTEST_MAIN(TestSerialReading)
#include "tst_serialreading.moc"
