// Serial numbers into the module, end to end on the window: the manual
// read-in, First and Next, the timed batch and its end, and a round trip of
// search, read, save, import, batch write and read back; on an in-process
// line whose clock the test moves on.
#include "FakeWindow.h"
#include "WindowTest.h"

#include "core/Crc16.h"
#include "core/SerialNumber.h"
#include "link/TrafficLog.h"
#include "serials/ObservationWindow.h"
#include "serials/SerialReading.h"
#include "ui/CycleTimer.h"
#include "ui/Dialogs.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

using namespace WindowTest;

namespace {

// Each read-in or write result line is judged by these: blue for success, red for failure, black
// for the read-in header and for a result line that is no longer the newest.
const QColor black(0, 0, 0), blue(0, 0, 255), red(255, 0, 0);
const QString kBatchEnd = QStringLiteral("操作结束");
const QString kNothingImported = QStringLiteral("请按正确的格式，先导入正确的传感器序列号");
const QString kAlreadyLast = QStringLiteral("已是最后一个了");
const QMessageBox::StandardButtons kOkCancel = QMessageBox::Ok | QMessageBox::Cancel;

using Pieces = QList<FakePort::Piece>;

// Pads to two digits and uses capitals, so 5 gives 05 and 171 gives AB. The serials shown in the
// window are compared letter by letter with text built from this.
QString hex2(int b) {
    return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

// Entry p of the generated lists: plausible, and different for each p.
// Entry p as a sensor carries it, its check byte right.
QString entry(int p) {
    // The position goes into byte 1, so entries differ for positions up to 255; beyond that the
    // cast would wrap and repeat them. The largest list made here has 130.
    const std::uint8_t bytes[] = {0x28, std::uint8_t(p), 0x5A, 0, 0, 0, 0};
    return QStringLiteral("28 %1 5A 00 00 00 00 %2")
        .arg(hex2(p), hex2(serials::oneWireCrc8(bytes, sizeof bytes)));
}

// QByteArray::fromHex skips the spaces, so the text form with eight parts gives eight bytes.
QByteArray bytesOf(const QString& serialText) {
    return QByteArray::fromHex(serialText.toLatin1());
}

// A write step's frame without its CRC: writes() keeps only frames whose
// CRC is right.
QByteArray writeFrame(int address, int channel, int position, const QString& serial) {
    // Five leading bytes and eight of serial make 13. The tests therefore compare left(13) of a
    // captured 15-byte frame with this and leave out the two CRC bytes.
    QByteArray f;
    f.append(char(address)).append('\x22').append('\x0C').append(char(channel));
    f.append(char(position));
    return f + bytesOf(serial);
}

// Builds the import format: the count on the first line, then each entry in double quotes, with
// CRLF after every line. The count is passed apart from the entries, because the importer keeps
// the declared number as its own value.
QByteArray listFile(int declared, const QStringList& entries) {
    QByteArray f = QByteArray::number(declared) + "\r\n";
    for (const QString& e : entries) f += '"' + e.toLatin1() + "\"\r\n";
    return f;
}

// The list starts with entry(1), so the element at index p - 1 belongs to position p, the same
// numbering that the write steps use.
QStringList generated(int n) {
    QStringList entries;
    for (int p = 1; p <= n; ++p) entries << entry(p);
    return entries;
}

// Imports `content` through the open-file dialog, as the operator does.
void importFile(frmMain& w, const QTemporaryDir& dir, const QByteArray& content) {
    // The directory is shared by all tests of the run, so the counter runs on across them and no
    // import overwrites the file of an earlier one.
    static int files = 0;
    const QString path = dir.filePath(QStringLiteral("import%1.txt").arg(++files));
    QFile f(path);
    // A failing QVERIFY returns from this helper only. The calling test is marked as failed but
    // goes on without its import.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    // Closing flushes the buffered content to disk. The click below reads the file at once, so it
    // has to be complete by then.
    f.close();
    // The name must be set before the click, because the handler asks for it while click() is
    // still running.
    Dialogs::setNextFileName(path);
    WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenFile"))->click();
}

// The CRC sits in the last two bytes, low byte first. For a write step of 15 bytes the second
// argument is 12, the index of the last byte before the CRC.
bool crcRight(const QByteArray& frame) {
    const CrcBytes c = Crc16(frame, int(frame.size()) - 3);
    return std::uint8_t(frame[frame.size() - 2]) == c.low &&
           std::uint8_t(frame[frame.size() - 1]) == c.high;
}

// The write steps the module has been sent, oldest first.
QList<QByteArray> writes(const FakeWindow& f) {
    QList<QByteArray> out;
    // The length is tested first, so the index accesses and crcRight() work only on frames of 15
    // bytes. Read-in requests have 8 bytes and drop out here.
    for (const QByteArray& r : f.requests())
        if (r.size() == 15 && r[1] == '\x22' && r[2] == '\x0C' && crcRight(r)) out << r;
    return out;
}

// Until nothing is awaited or waits to go out.
bool idle(FakeWindow& f, qint64 limitMs = 60'000) {
    // Gives false when the limit passes with the engine still busy, so callers wrap it in QVERIFY.
    // Replies must have been handled before a test looks at result lines.
    return f.runUntil([&f] { return !f.window->engine()->busy(); }, limitMs);
}

// The expected send times of a batch: multiples(20, 3) gives 20, 40 and 60, as position p goes out
// at tick p.
QList<qint64> multiples(qint64 step, int n) {
    QList<qint64> t;
    for (int k = 1; k <= n; ++k) t << k * step;
    return t;
}

QStringList lines(const frmMain& w) {
    // A text that ends in CRLF splits into one empty piece too many, which is dropped. An empty
    // window splits into a single empty piece, so it gives an empty list and not one blank line.
    QStringList l = w.observation()->text().split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// Matches on the words that successes and failures have in common, so a failed write is counted as
// well.
QStringList resultLines(const frmMain& w) {
    return lines(w).filter(QStringLiteral("导入到 "));
}

// The line of a successful write at `position` of channel 1.
QString resultLine(int position) {
    // Pads to at least two digits and does not cut longer numbers: position 1 reads 01 and
    // position 101 reads 101.
    return QStringLiteral("导入到 01通道 %1#位置 [成功]")
        .arg(QString::number(position).rightJustified(2, QLatin1Char('0')));
}

// The lines of successful writes at positions 1 to `last`.
QStringList resultLinesUpTo(int last) {
    QStringList l;
    for (int p = 1; p <= last; ++p) l << resultLine(p);
    return l;
}

// Colour and boldness are those of the first stretch of text in the line. uniform turns false when
// a later stretch differs, so a test must check it before it takes the other two as true for the
// whole line.
struct Look {
    QColor colour;
    bool bold = false;
    bool uniform = true;
};

// Colour and boldness of line `n` of the observation window.
Look lookOf(const frmMain& w, int n) {
    // Blocks are counted from 0, as are the elements of lines(), so the same index serves both. A
    // block without text has no fragments and leaves the defaults: uniform, not bold, and an
    // invalid colour that equals none of the three constants.
    const QTextBlock block =
        WindowTest::find<QTextEdit>(w, QStringLiteral("txtSn"))->document()->findBlockByNumber(n);
    Look look;
    bool first = true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        const QColor c = f.foreground().color();
        const bool b = f.fontWeight() >= QFont::Bold;
        if (first) {
            look.colour = c;
            look.bold = b;
            first = false;
        } else if (c != look.colour || b != look.bold) {
            // The first look is kept after a mismatch, so a line that starts blue and turns black
            // is reported as blue and not uniform.
            look.uniform = false;
        }
    }
    return look;
}

// The messages shown since the test began, gathered while waiting.
struct Messages {
    // Filled only by texts(), and so by has(). A test must call one of them before it reads
    // all[0].
    QList<Dialogs::Shown> all;
    QStringList texts() {
        // Taking the messages removes them from the dialog log, so they are collected here.
        // Repeated calls then return the whole history and can be used to prove that no further
        // message came.
        all += Dialogs::takeShown();
        QStringList t;
        for (const Dialogs::Shown& s : all) t << s.text;
        return t;
    }
    // Compares the complete text and not a part of it. As it also collects, it can be the
    // condition of runUntil() without losing other messages that appear during the wait.
    bool has(const QString& text) { return texts().contains(text); }
};

// Frames the tool has written, as its monitor counts them.
qint64 sent(const frmMain& w) {
    // Counts on the tool's side of the line, while f.line.written() counts on the port's side.
    // Tests that expect silence check both.
    return w.engine()->traffic()->counts().requests;
}

// These two boxes feed the write steps. The manual read-in takes its module and channel from
// txtObjStationID and txtObjChnid instead, so setting these does not affect it.
void setBoxes(frmMain& w, const QString& address, const QString& channel) {
    WindowTest::find<QLineEdit>(w, QStringLiteral("txtInputAddid"))->setText(address);
    WindowTest::find<QLineEdit>(w, QStringLiteral("txtObjChannelID"))->setText(channel);
}

} // namespace

// Every test builds its own FakeWindow, so boxes, clock, module and imported list start afresh.
// What the tests share is the directory and the dialog log. The usual course is to fill boxes,
// click, check the frame that went out, let the clock run until the engine is idle, then check the
// window and the module model.
class TestSerialWriting : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

  private slots:
    // Must come before the first window is used: a real modal dialog would wait for a user and
    // halt the run.
    void initTestCase() {
        Dialogs::interceptForTests();
        QVERIFY(dir.isValid());
    }
    // Qt Test calls this before each test and each data row. Messages left by the row before would
    // otherwise be counted in the next one.
    void init() { Dialogs::takeShown(); }

    // --- manual read-in ----------------------------------------------------------

    void readInWritesItsFrameAndStoresTheAttachedSensor() {
        FakeWindow f;
        frmMain& w = *f.window;
        // Made visible on purpose, so that the check after the click shows that the click has
        // hidden it.
        WindowTest::find<QTextEdit>(w, QStringLiteral("txtShowID"))->setVisible(true);
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtObjStationID"))
            ->setText(QStringLiteral("1"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtObjChnid"))->setText(QStringLiteral("1"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSensorReadID"))
            ->setText(QStringLiteral("1"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdAutoInput"))->click();
        QVERIFY(WindowTest::find<QTextEdit>(w, QStringLiteral("txtShowID"))->isHidden());
        // The fifth byte is the position, here 01, and the last two are the CRC. The frame is
        // already out when click() returns, before the clock has moved.
        QCOMPARE(f.line.written(), QList<QByteArray>{QByteArray::fromHex("012201010104A9A2")});
        QCOMPARE(WindowTest::find<QLineEdit>(w, QStringLiteral("txtCommand"))->text(),
                 QStringLiteral("01 22 01 01 01 04 A9 A2 "));
        // The position moves on as soon as the request is sent. The check stands before idle(), so
        // it does not depend on the reply.
        QCOMPARE(text(w, QStringLiteral("txtSensorReadID")), QStringLiteral("2"));
        QVERIFY(idle(f));
        const sim::ModuleModel& m = f.module.bus.module(1);
        const sim::Serial stored = m.storedSerial(1, 1), attached = m.attachedSerial(1, 1);
        // The request gives no serial. The module stores the sensor it finds attached, so the two
        // must agree in the model before the displayed text is worth comparing.
        QCOMPARE(stored, attached);
        QString serial;
        // Joins the bytes with single spaces and none in front, the form in which the window
        // quotes a serial.
        for (std::uint8_t b : attached) serial += (serial.isEmpty() ? "" : " ") + hex2(b);
        QCOMPARE(lines(w), (QStringList{QStringLiteral("01#设备下："),
                                        QStringLiteral("通道 01 编号01 ->序列号：识别  [成功]"),
                                        '"' + serial + '"'}));
        QCOMPARE(frontLamp(w), QStringLiteral("imgConnected"));
    }

    // Bytes are counted from 0: in 28 11 00 00 00 00 00 00, byte 0 is the family 28 and byte 7 the
    // check byte. A reply is address, 22, 01, the eight bytes and the CRC, 13 bytes in all.
    void readInResult_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("success");
        // CRCs computed apart from the tool (CRC-16/MODBUS in python3).
        QTest::newRow("bytes 2 and 7 zero, byte 1 not")
            << QByteArray::fromHex("0122012811000000000000AD97") << "28 11 00 00 00 00 00 00"
            << true;
        // Has the same values as the row above, but 11 stands at byte 2 and not at byte 1. That
        // alone turns the result from success to failure.
        QTest::newRow("bytes 1 and 7 zero") << QByteArray::fromHex("0122012800110000000000AFD7")
                                            << "28 00 11 00 00 00 00 00" << false;
        // The pattern for three of the rows below, each of which changes a single byte of it: 27
        // for the family, 01 at byte 5, 01 at byte 6. Each change must make the result a failure.
        QTest::newRow("a sensor") << QByteArray::fromHex("01220128A1B2C3D400005F3A57")
                                  << "28 A1 B2 C3 D4 00 00 5F" << true;
        QTest::newRow("another family") << QByteArray::fromHex("01220127A1B2C3D400005F7A17")
                                        << "27 A1 B2 C3 D4 00 00 5F" << false;
        QTest::newRow("byte 5 not zero") << QByteArray::fromHex("01220128A1B2C3D401005F6B97")
                                         << "28 A1 B2 C3 D4 01 00 5F" << false;
        QTest::newRow("byte 6 not zero") << QByteArray::fromHex("01220128A1B2C3D400015F3BC7")
                                         << "28 A1 B2 C3 D4 00 01 5F" << false;
        QTest::newRow("bytes 1 and 2 zero") << QByteArray::fromHex("0122012800000011000033E9BF")
                                            << "28 00 00 00 11 00 00 33" << false;
        // Bytes such as 0A and 0F must be shown with their leading zero and in capitals.
        QTest::newRow("hex digits A to F") << QByteArray::fromHex("012201280A0B0C0D00000F5544")
                                           << "28 0A 0B 0C 0D 00 00 0F" << true;
    }
    void readInResult() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, serial);
        QFETCH(bool, success);
        FakeWindow f;
        frmMain& w = *f.window;
        // Replaces the simulated module's behaviour with one fixed reply, whatever is asked. The
        // CRC of each reply is right, so the link accepts it and only the serial decides the
        // result.
        f.playModule([&](const QByteArray&, int) { return Pieces{{reply, 5}}; });
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSensorReadID"))
            ->setText(QStringLiteral("5"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdAutoInput"))->click();
        QCOMPARE(f.line.written().size(), 1);
        QCOMPARE(f.line.written()[0].size(), 8);
        QVERIFY(idle(f));
        const QString result =
            success ? QStringLiteral("识别  [成功]") : QStringLiteral("识别  [失败]");
        // A success whose check byte is wrong adds the check's line, in red.
        QStringList shown = lines(w);
        // The check byte does not decide between success and failure; it only adds a fourth line.
        // The test accepts that line where it appears and takes it off, so that the three common
        // lines can be compared for all rows in one way.
        const bool named = shown.size() == 4 && shown[3].startsWith(QStringLiteral("校验字节错误"));
        // A read-in that failed must not carry the check byte line as well.
        QVERIFY(!named || success);
        if (named) {
            QCOMPARE(lookOf(w, 3).colour, red);
            shown.removeLast();
        }
        QCOMPARE(shown, (QStringList{QStringLiteral("01#设备下："),
                                     QStringLiteral("通道 01 编号05 ->序列号：") + result,
                                     '"' + serial + '"'}));
        const Look header = lookOf(w, 0);
        QVERIFY(header.uniform && header.bold);
        QCOMPARE(header.colour, black);
        // The result and the quoted serial take the colour together, while the header above them
        // stays black.
        for (int n : {1, 2}) {
            const Look l = lookOf(w, n);
            QVERIFY(l.uniform && l.bold);
            QCOMPARE(l.colour, success ? blue : red);
        }
    }

    // 40 is 28 in hexadecimal, the fifth byte of the expected frame. The box then shows 1 and not
    // 41, since the line is set up with 40 sensors a channel.
    void readInAtTheLastPositionStartsAgainAtOne() {
        FakeWindow f;
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSensorReadID"))
            ->setText(QStringLiteral("40")); // 40 sensors a channel
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdAutoInput"))->click();
        QCOMPARE(f.line.written(), QList<QByteArray>{QByteArray::fromHex("012201012804B632")});
        QCOMPARE(text(w, QStringLiteral("txtSensorReadID")), QStringLiteral("1"));
        QVERIFY(idle(f));
        QCOMPARE(lines(w).size(), 3);
        // No sensor at 40 on the simulator: eight zero bytes, not identified.
        QCOMPARE(lines(w)[1], QStringLiteral("通道 01 编号40 ->序列号：识别  [失败]"));
    }

    // The frame is still built and shown in txtCommand and the position still goes from 1 to 2,
    // though nothing reaches the line. First, Next and the batch behave otherwise: with the port
    // closed they leave the position alone.
    void readInWithThePortClosedStillMovesOn() {
        FakeWindow f;
        frmMain& w = *f.window;
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdCloseComm"))->click();
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdAutoInput"))->click();
        QCOMPARE(WindowTest::find<QLineEdit>(w, QStringLiteral("txtCommand"))->text(),
                 QStringLiteral("01 22 01 01 01 04 A9 A2 "));
        QCOMPARE(frontLamp(w), QStringLiteral("imgNotConnected"));
        QCOMPARE(text(w, QStringLiteral("txtSensorReadID")), QStringLiteral("2"));
        QCOMPARE(sent(w), 0);
        QVERIFY(f.line.written().isEmpty());
        QCOMPARE(WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))->toPlainText(),
                 QStringLiteral("端口未打开，请先在“仪器设置”页点击“打开端口”。"));
    }

    // The message column lists parts that must all occur in the one message shown, so the wording
    // around them may change without breaking the test.
    void readInRefused_data() {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QStringList>("message");
        QTest::newRow("guard: channel 0")
            << "0"
            << "3" << QStringList{QStringLiteral("请指定正确的模块及通道编号")};
        QTest::newRow("guard: channel 0.5")
            << "0.5"
            << "3" << QStringList{QStringLiteral("请指定正确的模块及通道编号")};
        QTest::newRow("position not a number") << "1"
                                               << "abc" << QStringList{"“位置编号”的内容“abc”"};
        // 256 is the first value that no longer fits the single position byte of the frame.
        QTest::newRow("position above a byte") << "1"
                                               << "256" << QStringList{"“位置编号”的值“256”"};
    }
    void readInRefused() {
        QFETCH(QString, channel);
        QFETCH(QString, position);
        QFETCH(QStringList, message);
        FakeWindow f;
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtObjChnid"))->setText(channel);
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSensorReadID"))->setText(position);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdAutoInput"))->click();
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        for (const QString& part : message)
            QVERIFY2(shown[0].text.contains(part), qPrintable(shown[0].text));
        // A refused request must not move the position on, or the operator would lose the value to
        // be corrected.
        QCOMPARE(text(w, QStringLiteral("txtSensorReadID")), position);
        QCOMPARE(sent(w), 0);
        QVERIFY(f.line.written().isEmpty());
    }

    // --- replies the link does not trust ------------------------------------------

    void spoiledReplyAddsNoResultLine_data() {
        QTest::addColumn<bool>("readIn");
        QTest::newRow("read-in") << true;
        QTest::newRow("write step") << false;
    }
    void spoiledReplyAddsNoResultLine() {
        QFETCH(bool, readIn);
        FakeWindow f;
        frmMain& w = *f.window;
        // Both rows import, though only the write step needs it. The read-in row thus starts from
        // the same window content.
        importFile(w, dir, listFile(1, {QStringLiteral("28 A1 B2 C3 D4 00 00 5F")}));
        // Taken after the import, so the listing it shows is part of the expected text. Any line
        // added by the spoiled reply would make the comparison at the end fail.
        const QString before = w.observation()->text();
        // Set before the click, so that the very first reply comes back with a wrong CRC.
        f.module.faults.corruptCrc = true;
        if (readIn)
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdAutoInput"))->click();
        else
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdFirst"))->click();
        QCOMPARE(f.line.written().size(), 1);
        QVERIFY(idle(f));
        QVERIFY2(
            WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))
                ->toPlainText()
                .contains(QStringLiteral("CRC 校验错误")),
            qPrintable(
                WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState"))->toPlainText()));
        QCOMPARE(w.observation()->text(), before);
    }

    // --- First and Next -------------------------------------------------------------

    void firstWritesEntryOne() {
        FakeWindow f;
        frmMain& w = *f.window;
        importFile(w, dir, listFile(1, {QStringLiteral("28 A1 B2 C3 D4 00 00 5F")}));
        setBoxes(w, QStringLiteral("1"), QStringLiteral("1"));
        // 7 is neither the start nor a neighbour of it, so the check below proves that First goes
        // to 1 whatever the box held.
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtObjSensorid"))
            ->setText(QStringLiteral("7"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdFirst"))->click();
        QCOMPARE(text(w, QStringLiteral("txtObjSensorid")), QStringLiteral("1"));
        QCOMPARE(f.line.written(),
                 QList<QByteArray>{QByteArray::fromHex("01220C010128A1B2C3D400005F8F68")});
        QCOMPARE(WindowTest::find<QLineEdit>(w, QStringLiteral("txtCommand"))->text(),
                 QStringLiteral("01 22 0C 01 01 28 A1 B2 C3 D4 00 00 5F 8F 68 "));
        QVERIFY(idle(f));
        QCOMPARE(resultLines(w), QStringList{QStringLiteral("导入到 01通道 01#位置 [成功]")});
        const Look l = lookOf(w, int(lines(w).size()) - 1);
        // Write results are not bold, unlike the lines of the manual read-in. The result is looked
        // up as the last line because the import listing stands above it.
        QVERIFY(l.uniform && !l.bold);
        QCOMPARE(l.colour, blue);
        QCOMPARE(frontLamp(w), QStringLiteral("imgConnected"));
    }

    // The box goes to 1 although nothing is written, and no message appears. Next differs here:
    // with nothing imported it tells the operator so.
    void firstWithNothingImportedWritesNothing() {
        FakeWindow f;
        frmMain& w = *f.window;
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdFirst"))->click();
        QCOMPARE(text(w, QStringLiteral("txtObjSensorid")), QStringLiteral("1"));
        QVERIFY(Dialogs::takeShown().isEmpty());
        QCOMPARE(sent(w), 0);
        QVERIFY(f.line.written().isEmpty());
    }

    void firstRefusesWhatCannotBeSent_data() {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QStringList>("message");
        const QString good = QStringLiteral("28 A1 B2 C3 D4 00 00 5F");
        QTest::newRow("address not a number") << good << "abc"
                                              << "1" << QStringList{"“地址”的内容“abc”"};
        QTest::newRow("channel above a byte") << good << "1"
                                              << "256" << QStringList{"“通道号”的值“256”"};
        QTest::newRow("byte not hexadecimal")
            << "28 ZZ B2 C3 D4 00 00 5F"
            << "1"
            << "1" << QStringList{"“64位一线传感器序列号”第 2 个字节的内容“ZZ”"};
        // The message has to name the entry's number and quote it, so that the operator can find
        // it in the file.
        QTest::newRow("entry of seven parts")
            << "28 A1 B2 C3 D4 00 00"
            << "1"
            << "1" << QStringList{QStringLiteral("第 1 个"), "28 A1 B2 C3 D4 00 00"};
    }
    void firstRefusesWhatCannotBeSent() {
        QFETCH(QString, serial);
        QFETCH(QString, address);
        QFETCH(QString, channel);
        QFETCH(QStringList, message);
        FakeWindow f;
        frmMain& w = *f.window;
        importFile(w, dir, listFile(1, {serial}));
        Dialogs::takeShown(); // the import's own word on a short entry
        setBoxes(w, address, channel);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdFirst"))->click();
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        for (const QString& part : message)
            QVERIFY2(shown[0].text.contains(part), qPrintable(shown[0].text));
        QCOMPARE(sent(w), 0);
        QVERIFY(f.line.written().isEmpty());
        // The command box is still empty, so a refused step has not been shown as if it had gone
        // out.
        QVERIFY(WindowTest::find<QLineEdit>(w, QStringLiteral("txtCommand"))->text().isEmpty());
        QVERIFY(resultLines(w).isEmpty());
    }

    void next_data() {
        QTest::addColumn<QByteArray>("modset");
        QTest::addColumn<int>("imported");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("written"); // 0: nothing
        QTest::addColumn<QString>("boxAfter");
        QTest::addColumn<QStringList>("message");
        // The third number is the count of sensors a channel, 40 or 160. The larger setting is
        // needed to get past position 100 without meeting the end of the channel first.
        const QByteArray forty = "1,1,40,1\r\n", full = "1,1,160,1\r\n";
        QTest::newRow("the next entry") << forty << 3 << "1" << 2 << "2" << QStringList();
        // With three entries and the box at 3, Next goes round to 1 and writes entry 1 again.
        QTest::newRow("past the last entry: entry 1")
            << forty << 3 << "3" << 1 << "1" << QStringList();
        QTest::newRow("100 writes 101") << full << 128 << "100" << 101 << "101" << QStringList();
        // Next stops at 101 even though 128 entries are imported and the channel has 160
        // positions. The row above shows that 100 still leads to a write of 101.
        QTest::newRow("101 is the last")
            << full << 128 << "101" << 0 << "101" << QStringList{kAlreadyLast};
        // 50 entries are imported but the channel has 40 sensors, so from 40 the box returns to 1.
        // Nothing is written by that click and no message is shown.
        QTest::newRow("past the channel") << forty << 50 << "40" << 0 << "1" << QStringList();
        // The box moves from 5 to 6 even though the click ends in a message and no write.
        QTest::newRow("nothing imported")
            << forty << 0 << "5" << 0 << "6" << QStringList{kNothingImported};
        QTest::newRow("position not a number")
            << forty << 3 << "abc" << 0 << "abc" << QStringList{"“传感器序号”的内容“abc”"};
    }
    void next() {
        QFETCH(QByteArray, modset);
        QFETCH(int, imported);
        QFETCH(QString, box);
        QFETCH(int, written);
        QFETCH(QString, boxAfter);
        QFETCH(QStringList, message);
        FakeWindow f(modset);
        frmMain& w = *f.window;
        if (imported > 0) importFile(w, dir, listFile(imported, generated(imported)));
        QVERIFY(Dialogs::takeShown().isEmpty());
        // Overwrites whatever the import has left in the eight byte boxes, so that the comparison
        // further down shows that Next itself filled them.
        for (QLineEdit* b : WindowTest::senseBoxes(w)) b->setText(QStringLiteral("00"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtObjSensorid"))->setText(box);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdWriteNext"))->click();
        QCOMPARE(text(w, QStringLiteral("txtObjSensorid")), boxAfter);
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        // Guards the uses of shown[0] below: a row with a message part gets past this line only if
        // exactly one message was shown.
        QCOMPARE(shown.size(), message.isEmpty() ? 0 : 1);
        for (const QString& part : message)
            QVERIFY2(shown[0].text.contains(part), qPrintable(shown[0].text));
        if (!shown.isEmpty() && shown[0].text == kAlreadyLast)
            QCOMPARE(shown[0].buttons, kOkCancel);
        if (written == 0) {
            QCOMPARE(sent(w), 0);
            QVERIFY(f.line.written().isEmpty());
            return;
        }
        QCOMPARE(sent(w), 1);
        QCOMPARE(writes(f).size(), 1);
        // writes() has already checked the CRC, so the comparison covers the 13 bytes before it.
        QCOMPARE(writes(f)[0].left(13), writeFrame(1, 1, written, entry(written)));
        const QStringList parts = entry(written).split(QLatin1Char(' '));
        for (int b = 0; b < 8; ++b)
            QCOMPARE(
                WindowTest::find<QLineEdit>(w, QStringLiteral("txtSenseSn(%1)").arg(b))->text(),
                parts[b]);
        QVERIFY(idle(f));
        QCOMPARE(resultLines(w), QStringList{resultLine(written)});
    }

    // Colour marks the newest result only. After First and Next the line of position 1 must have
    // gone from blue to black, while the line of position 2 is blue.
    void newResultLineTurnsTheOneBeforeBlack() {
        FakeWindow f;
        frmMain& w = *f.window;
        importFile(w, dir, listFile(2, generated(2)));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdFirst"))->click();
        QVERIFY(idle(f));
        QCOMPARE(resultLines(w).size(), 1);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdWriteNext"))->click();
        QVERIFY(idle(f));
        QCOMPARE(resultLines(w).size(), 2);
        const int last = int(lines(w).size()) - 1;
        QCOMPARE(lines(w)[last], QStringLiteral("导入到 01通道 02#位置 [成功]"));
        const Look before = lookOf(w, last - 1), newest = lookOf(w, last);
        QVERIFY(before.uniform && newest.uniform);
        QCOMPARE(before.colour, black);
        QCOMPARE(newest.colour, blue);
    }

    void storedSerialThatDiffersIsAFailure() {
        FakeWindow f;
        frmMain& w = *f.window;
        importFile(w, dir, listFile(1, {QStringLiteral("28 A1 B2 C3 D4 00 00 5F")}));
        f.module.bus.setCorruptWrites(true);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdFirst"))->click();
        QVERIFY(idle(f));
        QCOMPARE(resultLines(w).size(), 1);
        // The simulator inverts the lowest bit of byte 4.
        QCOMPARE(
            resultLines(w)[0],
            QStringLiteral("导入到 01通道 01#位置 [失败] 设备中存储为\"28 A1 B2 C3 D5 00 00 5F\""));
        QCOMPARE(lookOf(w, int(lines(w).size()) - 1).colour, red);
        // The model is checked too: the serial quoted in the window is really the one stored, not
        // a spoiled display.
        const sim::Serial stored = f.module.bus.module(1).storedSerial(1, 1);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(stored.data()), 8),
                 QByteArray::fromHex("28A1B2C3D500005F"));
    }

    void aStepWaitsForTheReplyToTheOneBefore() {
        // The test plays the module. "下一个" while the first step's reply
        // is awaited goes out once it has come: each reply answers its own
        // step, and no result line is lost.
        FakeWindow f;
        frmMain& w = *f.window;
        // An empty list of pieces means no reply at all. The test hands in each reply itself and
        // so decides when a step is answered.
        f.playModule([](const QByteArray&, int) { return Pieces{}; });
        importFile(w, dir,
                   listFile(2, {QStringLiteral("28 A1 B2 C3 D4 00 00 5F"),
                                QStringLiteral("28 11 22 33 44 00 00 55")}));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdFirst"))->click();
        QCOMPARE(f.line.written().size(), 1);
        QCOMPARE(f.line.written()[0].size(), 15);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdWriteNext"))->click();
        f.run(300);
        // The click on Next has been taken but its frame is held back. Sent now, it would be on
        // the line while the reply to the first step is still awaited, and the two replies could
        // be confused.
        QCOMPARE(f.line.written().size(), 1);
        // A reply is address, 22 0C, the eight serial bytes, the position and the CRC. The
        // position is 01 here and 02 in the second reply, which ties each to its step.
        f.line.inject(QByteArray::fromHex("01220C28A1B2C3D400005F018729"));
        QVERIFY(f.runUntil([&] { return !resultLines(w).isEmpty(); }));
        QCOMPARE(resultLines(w), QStringList{QStringLiteral("导入到 01通道 01#位置 [成功]")});
        // Once the line has been quiet for 3.5 characters: 3.646 ms at 9600 baud.
        QVERIFY(f.runUntil([&] { return f.line.written().size() == 2; }));
        // The reply is injected at 300 ms. A character of 10 bits at 9600 baud takes 1.0417 ms, so
        // 3.5 of them are 3.646 ms, and the second step goes out at 303646 microseconds.
        QCOMPARE(f.line.writeTimesUs()[1], 303'646);
        QCOMPARE(f.line.written()[1].size(), 15);
        QCOMPARE(f.line.written()[1].left(13),
                 writeFrame(1, 1, 2, QStringLiteral("28 11 22 33 44 00 00 55")));
        f.line.inject(QByteArray::fromHex("01220C2811223344000055028E18"));
        QVERIFY(idle(f));
        QCOMPARE(resultLines(w), (QStringList{QStringLiteral("导入到 01通道 01#位置 [成功]"),
                                              QStringLiteral("导入到 01通道 02#位置 [成功]")}));
    }

    // --- the timed batch --------------------------------------------------------------

    void batchTimeline_data() {
        QTest::addColumn<QByteArray>("modset");
        QTest::addColumn<int>("declared");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("endTick");
        QTest::addColumn<QString>("boxAtEnd");
        // Positions 1 to 3 are written at ticks 1 to 3. Tick 4 moves the box to 4, finds no entry
        // and ends the batch.
        QTest::newRow("three imported") << QByteArray("1,1,40,1\r\n") << 3 << 3 << 3 << 4 << "4";
        // Tick 41 only moves the box on; tick 42 ends.
        QTest::newRow("50 imported, 40 sensors")
            << QByteArray("1,1,40,1\r\n") << 50 << 50 << 40 << 42 << "41";
        // The import stops at 128 of the 130 declared.
        QTest::newRow("count above the list")
            << QByteArray("1,1,160,1\r\n") << 130 << 130 << 128 << 129 << "129";
    }
    void batchTimeline() {
        QFETCH(QByteArray, modset);
        QFETCH(int, declared);
        QFETCH(int, entries);
        QFETCH(int, written);
        QFETCH(int, endTick);
        QFETCH(QString, boxAtEnd);
        FakeWindow f(modset);
        frmMain& w = *f.window;
        importFile(w, dir, listFile(declared, generated(entries)));
        Dialogs::takeShown();
        // The count stays as declared in the file, 130 in the last row, although only 128 entries
        // are written from it. The batch therefore cannot end by this count alone.
        QCOMPARE(w.serialReading()->importState().count, qint16(declared));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimer5"))->setText(QStringLiteral("20"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdWriteAllSn"))->click();
        // The start only puts the box at 0 and clears the window. The first position is written
        // one interval later, at the first tick.
        QCOMPARE(text(w, QStringLiteral("txtObjSensorid")), QStringLiteral("0"));
        QVERIFY(w.observation()->text().isEmpty());
        QCOMPARE(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer5"))->intervalMs(), 20);

        Messages m;
        QVERIFY(f.runUntil([&] { return m.has(kBatchEnd); }));
        // The clock stands at the tick that ended the batch: with 42 ticks of 20 ms that is 840
        // ms.
        QCOMPARE(f.clock.nowMs(), 20 * endTick);
        QCOMPARE(m.texts(), QStringList{kBatchEnd});
        QCOMPARE(m.all[0].buttons, kOkCancel);
        QCOMPARE(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer5"))->intervalMs(), 0);
        QVERIFY(!WindowTest::find<CycleTimer>(w, QStringLiteral("Timer5"))->isActive());
        QCOMPARE(text(w, QStringLiteral("txtObjSensorid")), boxAtEnd);

        // Position p goes out at tick p, each step answered before the next.
        const QList<QByteArray> frames = writes(f);
        QCOMPARE(frames.size(), written);
        for (int p = 1; p <= written; ++p)
            QCOMPARE(frames[p - 1].left(13), writeFrame(1, 1, p, entry(p)));
        // The times match the ticks exactly, so no step had to wait for the reply to the one
        // before.
        QCOMPARE(f.line.writeTimes(), multiples(20, written));
        QCOMPARE(resultLines(w), resultLinesUpTo(written));
        QCOMPARE(w.engine()->traffic()->counts().timeouts, 0);
        const sim::ModuleModel& model = f.module.bus.module(1);
        for (int p = 1; p <= written; ++p) {
            // Frames and result lines show what was sent and reported; this looks at what the
            // module has kept, position by position.
            const sim::Serial st = model.storedSerial(1, p);
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(st.data()), 8), bytesOf(entry(p)));
        }
    }

    // With the port closed nothing is written: First, Next and the batch
    // stop at the step that would write, name the port, and leave the
    // position where the last write left it, so that "下一个" goes on from
    // there once the port is open.
    void portClosedStopsAtTheFirstStep_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("boxBefore");
        QTest::addColumn<QString>("boxAfter"); // also what "下一个" goes on from
        // First leaves the box at 7 here and does not set it to 1, since the step that would write
        // is refused.
        QTest::newRow("first") << "cmdFirst"
                               << "7"
                               << "7";
        QTest::newRow("next") << "cmdWriteNext"
                              << "2"
                              << "2";
        // The start of a batch sets the box to 0 before any tick. The refused first step leaves it
        // there, not at 7 and not at 1.
        QTest::newRow("batch") << "cmdWriteAllSn"
                               << "7"
                               << "0";
        // The expected box is left empty here and filled in during the test, from the number of
        // steps written before the port was closed.
        QTest::newRow("batch, port closed midway") << "cmdWriteAllSn"
                                                   << "7"
                                                   << "";
    }
    void portClosedStopsAtTheFirstStep() {
        QFETCH(QString, button);
        QFETCH(QString, boxBefore);
        QFETCH(QString, boxAfter);
        const bool midway = QTest::currentDataTag() == QByteArray("batch, port closed midway");
        FakeWindow f;
        frmMain& w = *f.window;
        importFile(w, dir, listFile(40, generated(40)));
        for (QLineEdit* b : WindowTest::senseBoxes(w)) b->setText(QStringLiteral("00"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtObjSensorid"))->setText(boxBefore);
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimer5"))->setText(QStringLiteral("20"));
        const bool batch = button == "cmdWriteAllSn";
        // The batch has to be running with the port open first: after 60 ms positions 1 to 3 are
        // out. Only then is the port closed under it.
        if (midway) {
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdWriteAllSn"))->click();
            f.run(3 * 20);
            QCOMPARE(writes(f).size(), 3);
        }
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdCloseComm"))->click();
        // The baseline for all later checks: 3 in the midway row and 0 in the others.
        const qint64 written = sent(w);
        const QString command =
            WindowTest::find<QLineEdit>(w, QStringLiteral("txtCommand"))->text();
        // In the midway row the batch is already running, and a second click would start it again
        // from 0.
        if (!midway) find<QPushButton>(w, button)->click();

        Messages m;
        if (batch) {
            // At the next tick.
            QVERIFY(f.runUntil([&] { return !m.texts().isEmpty(); }));
            // The next tick is the one that stops. That is 20 ms for a batch started with the port
            // closed and 80 ms when three steps had gone out.
            QCOMPARE(f.clock.nowMs(), (written + 1) * 20);
        } else {
            // First and Next report within the click itself, so no time has to pass.
            QCOMPARE(m.texts().size(), 1);
        }
        QCOMPARE(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer5"))->intervalMs(), 0);
        QVERIFY(!WindowTest::find<CycleTimer>(w, QStringLiteral("Timer5"))->isActive());
        const QString port = QStringLiteral("串口 COM4（%1）未打开").arg(f.line.device());
        QVERIFY2(m.texts()[0].contains(port), qPrintable(m.texts()[0]));
        // The words about the stopped batch must appear for the batch and must not appear for
        // First and Next, so the flag itself is the expected value.
        QCOMPARE(m.texts()[0].contains(QStringLiteral("“自动导入”已停止")), batch);
        QCOMPARE(m.all[0].icon, QMessageBox::Warning);
        QCOMPARE(sent(w), written);
        QCOMPARE(WindowTest::find<QLineEdit>(w, QStringLiteral("txtCommand"))->text(), command);
        // After three writes the box must read 3, the last position that was written, although the
        // tick that stopped had aimed at 4.
        if (midway) boxAfter = QString::number(written);
        QCOMPARE(text(w, QStringLiteral("txtObjSensorid")), boxAfter);
        // Left out midway, where the byte boxes rightly show the last entry written. In the other
        // rows a refused step must not have put its serial there.
        if (!midway)
            for (QLineEdit* b : WindowTest::senseBoxes(w))
                QCOMPARE(b->text(), QStringLiteral("00"));
        // A further 50 intervals without a second message or a frame show that the batch has
        // really stopped and does not report at each tick.
        f.run(1000);
        QCOMPARE(m.texts().size(), 1);
        QCOMPARE(sent(w), written);

        // The port open again, "下一个" writes the position after the box.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->click();
        QVERIFY(w.line()->isOpen());
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdWriteNext"))->click();
        // Next takes the position after the box: 8 for First, 3 for Next, 1 for the fresh batch
        // and 4 for the one stopped midway. No position is skipped or written twice.
        const int next = boxAfter.toInt() + 1;
        QVERIFY(idle(f));
        QCOMPARE(writes(f).size(), int(written) + 1);
        QCOMPARE(writes(f).last().left(13), writeFrame(1, 1, next, entry(next)));
    }

    void stopMidwayKeepsThePosition() {
        FakeWindow f;
        frmMain& w = *f.window;
        // Each reply comes 10 ms after its step: the stop falls inside one.
        f.module.answerDelay = std::chrono::milliseconds(10);
        importFile(w, dir, listFile(50, generated(50)));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimer5"))->setText(QStringLiteral("30"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdWriteAllSn"))->click();
        // Ticks fall at 30, 60 and 90 ms, with replies due 10 ms later. At 90 ms three steps are
        // out but only two have been answered, so there are two result lines.
        f.run(3 * 30);
        QCOMPARE(writes(f).size(), 3);
        QCOMPARE(resultLines(w), resultLinesUpTo(2));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdStopWrite"))->click();
        QCOMPARE(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer5"))->intervalMs(), 0);
        QVERIFY(!WindowTest::find<CycleTimer>(w, QStringLiteral("Timer5"))->isActive());
        QCOMPARE(text(w, QStringLiteral("txtObjSensorid")), QStringLiteral("3"));
        // The step under way is still answered; no other goes out.
        f.run(1000);
        QCOMPARE(writes(f).size(), 3);
        QCOMPARE(resultLines(w), resultLinesUpTo(3));
        QCOMPARE(text(w, QStringLiteral("txtObjSensorid")), QStringLiteral("3"));
        // Stopping by hand is not the end of the list, so the end message must not appear, not
        // even in the second that follows.
        QVERIFY(!Messages().has(kBatchEnd));
    }

    void importDuringABatchIsRefused() {
        FakeWindow f; // 40 sensors a channel
        frmMain& w = *f.window;
        importFile(w, dir, listFile(40, generated(40)));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimer5"))->setText(QStringLiteral("20"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdWriteAllSn"))->click();
        f.run(2 * 20);
        QCOMPARE(writes(f).size(), 2);
        QVERIFY(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer5"))->isActive());
        // Empties the record of file dialogs opened by the first import, so that what is found
        // below can only come from the refused click.
        Dialogs::takeStartPaths();

        // Refused before the file dialog: no name needed.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenFile"))->click();
        QVERIFY(Dialogs::takeStartPaths().isEmpty());
        Messages m;
        QCOMPARE(m.texts().size(), 1);
        QVERIFY2(m.texts()[0].contains(QStringLiteral("停止导入")), qPrintable(m.texts()[0]));
        // The list is indexed from 1: element 40 is the last of the 40 entries. It must still be
        // the entry the running batch will write at tick 40.
        QCOMPARE(w.serialReading()->importState().list[40], entry(40).toStdString());
        QVERIFY(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer5"))->isActive());

        // The batch goes on with the entries it started with, to its end at
        // tick 42.
        QVERIFY(f.runUntil([&] { return m.has(kBatchEnd); }));
        // Writes take ticks 1 to 40, tick 41 moves the box past the channel, and tick 42 ends: 840
        // ms. The refused import has cost no tick.
        QCOMPARE(f.clock.nowMs(), 42 * 20);
        const QList<QByteArray> frames = writes(f);
        QCOMPARE(frames.size(), 40);
        for (int p = 1; p <= 40; ++p)
            QCOMPARE(frames[p - 1].left(13), writeFrame(1, 1, p, entry(p)));
        // Once it has ended, a file is taken.
        QStringList other;
        // These entries only have to differ from the first list. The 77 at byte 1 does that, and
        // the position serves as the last byte.
        for (int p = 1; p <= 40; ++p)
            other << QStringLiteral("28 77 5A 00 00 00 00 %1").arg(hex2(p));
        importFile(w, dir, listFile(40, other));
        // other counts from 0 and the imported list from 1, so other[39] is compared with element
        // 40.
        QCOMPARE(w.serialReading()->importState().list[40], other[39].toStdString());
    }

    // A serial number whose check byte is wrong is written only when the
    // operator says so: First and Next ask before each, the batch once for all.
    void wrongCheckByteAsksBeforeWriting_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("first, yes") << "cmdFirst" << int(QMessageBox::Yes);
        QTest::newRow("first, no") << "cmdFirst" << int(QMessageBox::No);
        QTest::newRow("next, yes") << "cmdWriteNext" << int(QMessageBox::Yes);
        QTest::newRow("next, no") << "cmdWriteNext" << int(QMessageBox::No);
        QTest::newRow("batch, yes") << "cmdWriteAllSn" << int(QMessageBox::Yes);
        QTest::newRow("batch, no") << "cmdWriteAllSn" << int(QMessageBox::No);
    }
    void wrongCheckByteAsksBeforeWriting() {
        QFETCH(QString, button);
        QFETCH(int, answer);
        FakeWindow f;
        frmMain& w = *f.window;
        // Entry 2 is the write example with one bit of byte 4 changed.
        importFile(w, dir,
                   listFile(3, {QStringLiteral("28 25 EB 8C 49 00 00 36"),
                                QStringLiteral("28 25 EB 8C 48 00 00 36"),
                                QStringLiteral("28 26 EB 8C 48 00 00 36")}));
        // The import takes serials with a wrong check byte without a word. The question belongs to
        // the writing, so none may have been asked yet.
        QVERIFY(Dialogs::takeShown().isEmpty());
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtObjSensorid"))
            ->setText(QStringLiteral("0")); // Next writes entry 1
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimer5"))->setText(QStringLiteral("20"));
        // The answer has to be in place before the click, because the question is asked while the
        // click is being handled.
        Dialogs::setNextAnswer(QMessageBox::StandardButton(answer));
        w.findChild<QPushButton*>(button)->click();
        const bool batch = button == QLatin1String("cmdWriteAllSn");
        // Only a batch that was agreed to needs the clock. After No, or with First and Next,
        // everything is decided when the click returns.
        if (batch && answer == QMessageBox::Yes)
            QVERIFY(f.runUntil([&] {
                return WindowTest::find<CycleTimer>(w, QStringLiteral("Timer5"))->intervalMs() == 0;
            }));
        QVERIFY(idle(f));
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QVERIFY(!shown.isEmpty());
        // The question has to come first: an agreed batch shows its end message after it, so the
        // later elements may be something else.
        const QString& question = shown[0].text;
        QVERIFY(shown[0].buttons.testFlag(QMessageBox::No));
        QVERIFY2(question.contains(QStringLiteral("校验字节")), qPrintable(question));
        // The batch names the entry by its number together with the expected byte, while First and
        // Next give the byte found, 36, and the one worked out from the first seven, 9D.
        QVERIFY2(question.contains(batch ? QStringLiteral("第 1 个（应为 9D）")
                                         : QStringLiteral("是 36，按前七个字节应为 9D")),
                 qPrintable(question));
        // Each message that mentions the check byte counts as one. A batch over three entries must
        // still ask once, not before each step.
        int asked = 0;
        for (const Dialogs::Shown& m : shown) asked += m.text.contains(QStringLiteral("校验字节"));
        QCOMPARE(asked, 1);
        // No writes nothing. Yes writes the three entries of the batch, or the single step of
        // First or Next.
        const int steps = answer == QMessageBox::No ? 0 : batch ? 3 : 1;
        QCOMPARE(int(f.line.written().size()), steps);
        if (steps == 0)
            QCOMPARE(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer5"))->intervalMs(), 0);
    }

    void batchStartWithNothingImported() {
        FakeWindow f;
        frmMain& w = *f.window;
        // Puts three lines in the window and one frame on the line. The lines make it visible that
        // the start clears the window, and the frame is the one counted at the end.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdAutoInput"))->click();
        QVERIFY(idle(f));
        QCOMPARE(lines(w).size(), 3);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdWriteAllSn"))->click();
        QCOMPARE(Messages().texts(), QStringList{kNothingImported});
        // The box is set to 0 and the window cleared even though the batch does not start for want
        // of entries. A bad interval, in contrast, leaves both untouched.
        QCOMPARE(text(w, QStringLiteral("txtObjSensorid")), QStringLiteral("0"));
        QVERIFY(w.observation()->text().isEmpty());
        QCOMPARE(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer5"))->intervalMs(), 0);
        f.run(1000);
        QCOMPARE(f.line.written().size(), 1);
    }

    void badIntervalDoesNotStart_data() {
        QTest::addColumn<QString>("interval");
        QTest::newRow("not a number") << "abc";
        QTest::newRow("negative") << "-5";
        QTest::newRow("zero") << "0";
        // 0.4 is above zero as typed but becomes 0 as whole milliseconds, so the check has to
        // apply to the rounded value.
        QTest::newRow("rounds to zero") << "0.4";
        // Above 2147483647, the largest value of a 32-bit signed interval.
        QTest::newRow("too large for the timer") << "3000000000";
    }
    void badIntervalDoesNotStart() {
        QFETCH(QString, interval);
        FakeWindow f;
        frmMain& w = *f.window;
        importFile(w, dir, listFile(3, generated(3)));
        // Keeps the import listing and a box of 7 as witnesses: the interval must be checked
        // before the start clears the window and resets the position.
        const QString listing = w.observation()->text();
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtObjSensorid"))
            ->setText(QStringLiteral("7"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimer5"))->setText(interval);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdWriteAllSn"))->click();
        const QStringList shown = Messages().texts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(QStringLiteral("“定时时长”的内容“%1”").arg(interval)),
                 qPrintable(shown[0]));
        QCOMPARE(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer5"))->intervalMs(), 0);
        QCOMPARE(text(w, QStringLiteral("txtObjSensorid")), QStringLiteral("7"));
        QCOMPARE(w.observation()->text(), listing);
        f.run(1000);
        QVERIFY(f.line.written().isEmpty());
    }

    void failureDuringATickStopsTheBatchFirst_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("spoilPosition"); // after the first tick
        QTest::addColumn<QStringList>("message");
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("boxAtEnd");
        const QString e1 = entry(1), e3 = entry(3);
        // Entry 1 is written at tick 1. Tick 2 moves the box to 2 and then fails on ZZ, and the
        // box stays at 2, unlike with a closed port, where it goes back to the last one written.
        QTest::newRow("byte not hexadecimal")
            << QStringList{e1, "28 ZZ 5A 00 00 00 00 01", e3} << "1" << false
            << QStringList{"“64位一线传感器序列号”第 2 个字节的内容“ZZ”"} << 1 << "2";
        QTest::newRow("entry of seven parts")
            << QStringList{e1, "28 02 5A 00 00 00 00", e3} << "1" << false
            << QStringList{QStringLiteral("第 2 个"), "28 02 5A 00 00 00 00"} << 1 << "2";
        // The address is read for the first step already, so nothing is written and the box stops
        // at 1.
        QTest::newRow("address not a number")
            << generated(3) << "abc" << false << QStringList{"“地址”的内容“abc”"} << 0 << "1";
        // The first tick writes entry 1, then the box is overwritten with x. The second tick
        // cannot read a position from it and leaves the x as it is.
        QTest::newRow("position not a number")
            << generated(3) << "1" << true << QStringList{"“传感器序号”的内容“x”"} << 1 << "x";
    }
    void failureDuringATickStopsTheBatchFirst() {
        QFETCH(QStringList, entries);
        QFETCH(QString, address);
        QFETCH(bool, spoilPosition);
        QFETCH(QStringList, message);
        QFETCH(int, written);
        QFETCH(QString, boxAtEnd);
        FakeWindow f;
        frmMain& w = *f.window;
        importFile(w, dir, listFile(int(entries.size()), entries));
        QVERIFY(Dialogs::takeShown().isEmpty());
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtInputAddid"))->setText(address);
        // Kept outside the lambda so that the lambda can disconnect itself. It holds local
        // variables by reference and is meant to act once, after the first tick.
        QMetaObject::Connection spoil;
        if (spoilPosition) // runs after the tick's own handler
            spoil = connect(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer5")),
                            &ClockTimer::timeout, this, [&] {
                                // Qt calls the handlers of a signal in the order they were
                                // connected. The window connected its own first, so the first tick
                                // still reads a valid position.
                                WindowTest::find<QLineEdit>(w, QStringLiteral("txtObjSensorid"))
                                    ->setText(QStringLiteral("x"));
                                disconnect(spoil);
                            });
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimer5"))->setText(QStringLiteral("20"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdWriteAllSn"))->click();
        Messages m;
        QVERIFY(f.runUntil([&] { return m.has(kBatchEnd); }));
        // At the tick after the last one written.
        QCOMPARE(f.clock.nowMs(), 20 * (written + 1));
        const QStringList shown = m.texts();
        // Two messages in a fixed order: the reason for the failure, then the usual end of the
        // batch.
        QCOMPARE(shown.size(), 2);
        for (const QString& part : message) QVERIFY2(shown[0].contains(part), qPrintable(shown[0]));
        QCOMPARE(shown[1], kBatchEnd);
        QCOMPARE(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer5"))->intervalMs(), 0);
        QCOMPARE(text(w, QStringLiteral("txtObjSensorid")), boxAtEnd);
        QCOMPARE(sent(w), written);
        // 50 more intervals must bring no further frame, which a timer left running would send or
        // try to send.
        f.run(1000);
        QCOMPARE(sent(w), written);
        // The address row has no result line and no frame, so writes(f)[0] below would not exist.
        if (written == 0) return;
        QCOMPARE(resultLines(w), QStringList{resultLine(1)});
        QCOMPARE(writes(f)[0].left(13), writeFrame(1, 1, 1, entry(1)));
    }

    // --- round trip -------------------------------------------------------------------

    void roundTripThroughTheModule() {
        FakeWindow f("1,4,16,1\r\n"); // 4 channels of 16 sensors
        frmMain& w = *f.window;
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSearchAdd"))
            ->setText(QStringLiteral("1"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSearchChannel"))
            ->setText(QStringLiteral("1"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSearchNum"))
            ->setText(QStringLiteral("1"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdAutoSearch"))->click();
        QVERIFY(idle(f));
        QVERIFY(lines(w).contains(QStringLiteral("通道1 发现传感器个数为：16")));

        // Used once for the source channel and once for the copy, so both files come about in the
        // same way. A failing check returns from this lambda only, and the test goes on to compare
        // what was saved.
        const auto readAndSave = [&](const QString& channel, const QString& file) {
            WindowTest::find<QLineEdit>(w, QStringLiteral("txtSta"))->setText(QStringLiteral("1"));
            WindowTest::find<QLineEdit>(w, QStringLiteral("txtChnId"))->setText(channel);
            WindowTest::find<QLineEdit>(w, QStringLiteral("TXTsensorID"))
                ->setText(QStringLiteral("16"));
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadSensorID"))->click();
            QVERIFY(idle(f));
            // Two heading lines and one line for each of the 16 sensors.
            QCOMPARE(lines(w).size(), 2 + 16);
            Dialogs::setNextFileName(dir.filePath(file));
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdSaveSn"))->click();
        };
        // A file that cannot be opened gives empty content, which the line count below then
        // reports as a failure.
        const auto contentOf = [&](const QString& file) {
            QFile in(dir.filePath(file));
            return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        };
        readAndSave(QStringLiteral("1"), QStringLiteral("channel1.txt"));
        const QByteArray saved = contentOf(QStringLiteral("channel1.txt"));
        // One line for the count and 16 for the entries, the same layout that listFile() builds,
        // so the saved file can be imported as it is.
        QCOMPARE(saved.count("\r\n"), 17);

        Dialogs::setNextFileName(dir.filePath(QStringLiteral("channel1.txt")));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenFile"))->click();
        QCOMPARE(w.serialReading()->importState().count, qint16(16));
        // Channel 5 lies beyond the four channels that were set up, so the copy does not overwrite
        // the serials of channel 1 that it is compared with.
        setBoxes(w, QStringLiteral("1"), QStringLiteral("5"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimer5"))->setText(QStringLiteral("20"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdWriteAllSn"))->click();
        Messages m;
        QVERIFY(f.runUntil([&] { return m.has(kBatchEnd); }));
        QVERIFY(idle(f));
        // One search, one read and 16 write steps. A repeated or lost frame would change the
        // number.
        QCOMPARE(f.requests().size(), 2 + 16);

        readAndSave(QStringLiteral("5"), QStringLiteral("channel5.txt"));
        const QByteArray readBack = contentOf(QStringLiteral("channel5.txt"));
        // Compared byte for byte. The files can agree only because neither the channel nor the
        // time of reading is written into them.
        QCOMPARE(readBack, saved);
        const sim::ModuleModel& model = f.module.bus.module(1);
        for (int p = 1; p <= 16; ++p)
            QCOMPARE(model.storedSerial(5, p), model.attachedSerial(1, p));
    }
};

// Creates the application object the widgets need and runs the slots above. The class is declared
// in a .cpp file, so its moc output has to be included after it by hand.
QTEST_MAIN(TestSerialWriting)
#include "tst_serialwriting.moc"
