// Replies of the search, read, read-in and write step, and the lines and
// ranges the observation window gets from them.
#include "SerialTestSupport.h"

#include "core/SerialLog.h"

#include <QTest>

using namespace serials;

namespace {

const QString kUnchanged = QStringLiteral("(unchanged)");

QString colourName(LogColour c) {
    switch (c) {
    case LogColour::Black:
        return QStringLiteral("black");
    case LogColour::Blue:
        return QStringLiteral("blue");
    case LogColour::Red:
        return QStringLiteral("red");
    }
    return {};
}

// One range as "from-to colour bold|plain", counted on the QString the
// window shows: the core's indexes must match it.
QStringList formats(const LogText& log) {
    QStringList out;
    for (const LogFormat& f : log.formats)
        out << QStringLiteral("%1-%2 %3 %4")
                   .arg(f.from)
                   .arg(f.to)
                   .arg(colourName(f.colour),
                        f.bold ? QStringLiteral("bold") : QStringLiteral("plain"));
    return out;
}

QString toEnd(const QString& text, int from, const char* colour, bool bold) {
    return QStringLiteral("%1-%2 %3 %4")
        .arg(from)
        .arg(text.size())
        .arg(QLatin1String(colour), bold ? QStringLiteral("bold") : QStringLiteral("plain"));
}

} // namespace

class TestSerialLog : public QObject {
    Q_OBJECT
  private slots:
    void search_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("example") << "1"
                                 << "1"
                                 << "2" << QByteArray::fromHex("01060C050CDA1E")
                                 << "01#设备下：\r\n通道1 发现传感器个数为：05\r\n"
                                    "通道2 发现传感器个数为：12\r\n";
        QTest::newRow("channels 3 to 5, a zero count")
            << "12"
            << "3"
            << "3" << QByteArray::fromHex("01060C0007108966")
            << "12#设备下：\r\n通道3 发现传感器个数为：00\r\n通道4 发现传感器个数为：07\r\n"
               "通道5 发现传感器个数为：16\r\n";
        QTest::newRow("no channel: header only")
            << "1"
            << "1"
            << "0" << QByteArray::fromHex("01060C23A5") << "01#设备下：\r\n";
        QTest::newRow("counts without check bytes")
            << "1"
            << "1"
            << "2" << QByteArray::fromHex("01060C050C")
            << "01#设备下：\r\n通道1 发现传感器个数为：05\r\n通道2 发现传感器个数为：12\r\n";
        QTest::newRow("address not a number, shown as typed")
            << "x"
            << "1"
            << "1" << QByteArray::fromHex("01060C05")
            << "x#设备下：\r\n通道1 发现传感器个数为：05\r\n";
        QTest::newRow("short reply") << "1"
                                     << "1"
                                     << "3" << QByteArray::fromHex("01060C050C") << kUnchanged;
        QTest::newRow("empty reply") << "1"
                                     << "1"
                                     << "1" << QByteArray() << kUnchanged;
        QTest::newRow("count not a number")
            << "1"
            << "1"
            << "n" << QByteArray::fromHex("01060C050CDA1E") << kUnchanged;
        QTest::newRow("channel not a number")
            << "1"
            << "c"
            << "2" << QByteArray::fromHex("01060C050CDA1E") << kUnchanged;
    }
    void search() {
        QFETCH(QString, address);
        QFETCH(QString, first);
        QFETCH(QString, count);
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        const std::optional<LogText> log =
            searchLog(s(address), s(first), s(count), bytesOf(reply));
        if (text == kUnchanged) {
            QVERIFY(!log);
            return;
        }
        QVERIFY(log);
        QCOMPARE(q(log->text), text);
        QVERIFY(!log->append);
        QCOMPARE(log->bold, std::optional<bool>(true));
        // The header stays bold black; from index 8 on, blue and plain.
        QCOMPARE(formats(*log), QStringList{toEnd(text, 8, "blue", false)});
    }

    void read_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<int>("whole");
        QTest::addColumn<bool>("complete");
        const QString head = QStringLiteral("01#设备,通道01下：\r\n");
        // The example's first serial number carries 5F where its CRC-8 is 8F:
        // a whole read names it after the lines the window always shows.
        const QString check =
            QStringLiteral("校验字节错误（应为前七个字节的 CRC-8）：第 1 个（应为 8F）\r\n");
        QTest::newRow("example")
            << "2" << QByteArray::fromHex("01220228A1B2C3D400005F2800001122000033E08E")
            << head +
                   "2\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n\"28 00 00 11 22 00 00 33\"  [无效]\r\n" +
                   check
            << "  \r\n\r\n01\r\n02\r\n\r\n"
            << 2 << true;
        QTest::newRow("cut inside the second")
            << "2" << QByteArray::fromHex("01220228A1B2C3D400005F280000")
            << head + "2\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n\"28 00 00"
            << "  \r\n\r\n01\r\n02\r\n"
            << 1 << false;
        QTest::newRow("cut after the first") << "2" << QByteArray::fromHex("01220228A1B2C3D400005F")
                                             << head + "2\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n"
                                             << "  \r\n\r\n01\r\n02\r\n"
                                             << 1 << false;
        QTest::newRow("no bytes") << "1" << QByteArray() << head + "1\r\n"
                                  << "  \r\n\r\n01\r\n"
                                  << 0 << false;
        QTest::newRow("fewer asked than sent")
            << "1" << QByteArray::fromHex("01220228A1B2C3D400005F2800001122000033E08E")
            << head + "1\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n" + check << "  \r\n\r\n01\r\n\r\n"
            << 1 << true;
        QTest::newRow("none asked") << "0" << QByteArray::fromHex("0122020000") << head + "0\r\n"
                                    << "  \r\n\r\n"
                                    << 0 << true;
        QTest::newRow("byte 6 set, digits 0A to 0F")
            << "1.9" << QByteArray::fromHex("0122022800000A0B0C0D0E0F")
            << head + "1.9\r\n\"28 00 00 0A 0B 0C 0D 0E\"  [无效]\r\n"
            << "  \r\n\r\n01\r\n"
            << 1 << true;
        QTest::newRow("count not a number")
            << "abc" << QByteArray::fromHex("012202") << kUnchanged << QString() << 0 << true;
    }
    void read() {
        QFETCH(QString, count);
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        QFETCH(QString, numbers);
        QFETCH(int, whole);
        QFETCH(bool, complete);
        const std::optional<ReadLog> log = readLog("1", "1", s(count), bytesOf(reply));
        if (text == kUnchanged) {
            QVERIFY(!log);
            return;
        }
        QVERIFY(log);
        QCOMPARE(q(log->serials.text), text);
        QCOMPARE(q(log->lineNumbers), numbers);
        QCOMPARE(int(log->read.serials.size()), whole);
        QCOMPARE(log->read.complete, complete);
        // The read keeps the window's bold setting and colours only the
        // check's line, red.
        QVERIFY(!log->serials.append);
        QVERIFY(!log->serials.bold);
        const qsizetype checkAt = text.indexOf(QStringLiteral("校验"));
        if (checkAt < 0 || !complete)
            QVERIFY(log->serials.formats.empty());
        else
            QCOMPARE(formats(log->serials), QStringList{toEnd(text, checkAt, "red", false)});
    }

    void wholeSerials_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("serials");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("header only") << 3 << 0;
        QTest::newRow("one byte short") << 10 << 0;
        QTest::newRow("one, no check bytes") << 11 << 1;
        QTest::newRow("16 with check bytes") << 133 << 16;
        QTest::newRow("160 with check bytes") << 1285 << 160;
    }
    void wholeSerials() {
        QFETCH(int, length);
        QFETCH(int, serials);
        QCOMPARE(int(wholeSerialsIn(std::size_t(length))), serials);
    }

    void readListHoldsAChannel() {
        // 161 asked, 161 sent: all shown, the first 160 stored; a later short
        // read leaves the entries it does not reach.
        QByteArray reply = QByteArray::fromHex("012202");
        for (int k = 0; k < 161; ++k) {
            QByteArray sn = QByteArray::fromHex("2801000000000000");
            sn[1] = char(k);
            reply += sn;
        }
        const std::optional<ReadLog> log = readLog("1", "1", "161", bytesOf(reply));
        QVERIFY(log && log->read.complete);
        QCOMPARE(int(log->read.serials.size()), 161);
        QVERIFY(q(log->serials.text).contains("\"28 A0 00 00 00 00 00 00\"\r\n校验字节错误"));
        SnReadList list;
        list.back() = "old";
        storeRead(list, log->read);
        QCOMPARE(q(list[0]), QStringLiteral("28 00 00 00 00 00 00 00"));
        QCOMPARE(q(list[159]), QStringLiteral("28 9F 00 00 00 00 00 00"));

        const std::optional<ReadLog> shorter =
            readLog("1", "1", "2", bytesOf(QByteArray::fromHex("01220228A1B2C3D400005F2800")));
        storeRead(list, shorter->read);
        QCOMPARE(q(list[0]), QStringLiteral("28 A1 B2 C3 D4 00 00 5F"));
        QCOMPARE(q(list[1]), QStringLiteral("28 01 00 00 00 00 00 00"));
    }

    void readIn_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("check");
        const auto wrong = [](int position, const char* expected) {
            return QStringLiteral("校验字节错误（应为前七个字节的 CRC-8）：第 %1 个（应为 %2）\r\n")
                .arg(position)
                .arg(QLatin1String(expected));
        };
        QTest::newRow("example") << 5 << QByteArray::fromHex("01220128A1B2C3D400005F3A57")
                                 << "01#设备下：\r\n通道 01 编号05 ->序列号：识别  [成功]\r\n"
                                    "\"28 A1 B2 C3 D4 00 00 5F\"\r\n"
                                 << true << wrong(5, "8F");
        QTest::newRow("check byte right")
            << 5 << QByteArray::fromHex("01220128A1B2C3D400008F3BCB")
            << "01#设备下：\r\n通道 01 编号05 ->序列号：识别  [成功]\r\n"
               "\"28 A1 B2 C3 D4 00 00 8F\"\r\n"
            << true << QString();
        QTest::newRow("bytes 1 and 7 zero")
            << 5 << QByteArray::fromHex("0122012800110000000000AFD7")
            << "01#设备下：\r\n通道 01 编号05 ->序列号：识别  [失败]\r\n"
               "\"28 00 11 00 00 00 00 00\"\r\n"
            << false << QString();
        QTest::newRow("only byte 1 set")
            << 40 << QByteArray::fromHex("0122012811000000000000AD97")
            << "01#设备下：\r\n通道 01 编号40 ->序列号：识别  [成功]\r\n"
               "\"28 11 00 00 00 00 00 00\"\r\n"
            << true << wrong(40, "72");
        QTest::newRow("not a sensor, digits 0A to 0F")
            << 160 << QByteArray::fromHex("0122010A0B0C0D0E0F00008A71")
            << "01#设备下：\r\n通道 01 编号160 ->序列号：识别  [失败]\r\n"
               "\"0A 0B 0C 0D 0E 0F 00 00\"\r\n"
            << false << QString();
        QTest::newRow("eleven bytes are enough")
            << 1 << QByteArray::fromHex("01220128A1B2C3D400005F")
            << "01#设备下：\r\n通道 01 编号01 ->序列号：识别  [成功]\r\n"
               "\"28 A1 B2 C3 D4 00 00 5F\"\r\n"
            << true << wrong(1, "8F");
        QTest::newRow("ten bytes")
            << 1 << QByteArray::fromHex("01220128A1B2C3D40000") << kUnchanged << false << QString();
        QTest::newRow("exception reply")
            << 1 << QByteArray::fromHex("01A2020000") << kUnchanged << false << QString();
    }
    void readIn() {
        QFETCH(int, position);
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        QFETCH(bool, success);
        QFETCH(QString, check);
        const std::optional<LogText> log = readInLog("1", "1", position, bytesOf(reply));
        if (text == kUnchanged) {
            QVERIFY(!log);
            return;
        }
        QVERIFY(log);
        QCOMPARE(q(log->text), text + check);
        QVERIFY(!log->append);
        QCOMPARE(log->bold, std::optional<bool>(true));
        QStringList expected{toEnd(text, 8, success ? "blue" : "red", true)};
        if (!check.isEmpty()) expected << toEnd(text + check, text.size(), "red", false);
        QCOMPARE(formats(*log), expected);
        QCOMPARE(decodeReadInReply(bytesOf(reply))->success, success);
    }

    // The write reply shows what the module now holds at the position: only
    // the serial number written, stored as written, is a success.
    void write_data() {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("success");
        QTest::newRow("example") << "1"
                                 << "3" << QByteArray("28A1B2C3D400005F")
                                 << QByteArray::fromHex("01220C28A1B2C3D400005F62C7")
                                 << "导入到 01通道 03#位置 [成功]\r\n"
                                 << true;
        QTest::newRow("stored another plausible number")
            << "1"
            << "3" << QByteArray("28A1B2C3D400005F")
            << QByteArray::fromHex("01220C28A1B2C3D400006022D7")
            << "导入到 01通道 03#位置 [失败] 设备中存储为\"28 A1 B2 C3 D4 00 00 60\"\r\n"
            << false;
        QTest::newRow("stored nothing") << "2"
                                        << "12" << QByteArray("28A1B2C3D400005F")
                                        << QByteArray::fromHex("01220C0000000000000000F7B8")
                                        << "导入到 02通道 12#位置 [失败] 设备中存储为\"00 00 00 00 "
                                           "00 00 00 00\"\r\n"
                                        << false;
        QTest::newRow("stored as written, implausible")
            << "1"
            << "3" << QByteArray("0000000000000000")
            << QByteArray::fromHex("01220C0000000000000000F7B8")
            << "导入到 01通道 03#位置 [失败]\r\n"
            << false;
        QTest::newRow("boxes as typed")
            << "x"
            << "101" << QByteArray("28A1B2C3D400005F")
            << QByteArray::fromHex("01220C28A1B2C3D400005F") << "导入到 x通道 101#位置 [成功]\r\n"
            << true;
        // The longer form names the position: another one is no success.
        QTest::newRow("stored at the position written")
            << "1"
            << "3" << QByteArray("28A1B2C3D400005F")
            << QByteArray::fromHex("01220C28A1B2C3D400005F0306E8")
            << "导入到 01通道 03#位置 [成功]\r\n"
            << true;
        QTest::newRow("stored at another position")
            << "1"
            << "3" << QByteArray("28A1B2C3D400005F")
            << QByteArray::fromHex("01220C28A1B2C3D400005F04472A")
            << "导入到 01通道 03#位置 [失败] 应答所示位置为 04#\r\n"
            << false;
        QTest::newRow("short reply")
            << "1"
            << "3" << QByteArray("28A1B2C3D400005F") << QByteArray::fromHex("01220C28A1B2C3D40000")
            << kUnchanged << false;
    }
    void write() {
        QFETCH(QString, channel);
        QFETCH(QString, position);
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        QFETCH(bool, success);
        const SerialNumber sn = serialFromHex(written.constData());
        // The position written, as the window passes it: the box's number.
        bool isNumber = false;
        const int at = position.toInt(&isNumber);
        const std::optional<std::uint8_t> writtenAt =
            isNumber && at <= 255 ? std::optional<std::uint8_t>(std::uint8_t(at)) : std::nullopt;
        const std::optional<LogText> log =
            writeLog(s(channel), s(position), sn, bytesOf(reply), writtenAt);
        if (text == kUnchanged) {
            QVERIFY(!log);
            return;
        }
        QVERIFY(log);
        QCOMPARE(q(log->text), text);
        QVERIFY(log->append);
        QVERIFY(!log->bold);
        QCOMPARE(formats(*log), QStringList{toEnd(text, 0, success ? "blue" : "red", false)});
        QCOMPARE(decodeWriteReply(bytesOf(reply), sn, writtenAt)->success, success);
    }

    void lengthsCountAsTheWindowDoes_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << "01#\r\n";
        QTest::newRow("chinese") << "01#设备下：\r\n";
        QTest::newRow("outside the BMP") << "a😀b";
        QTest::newRow("replacement") << "\uFFFD";
        QTest::newRow("empty") << "";
    }
    void lengthsCountAsTheWindowDoes() {
        QFETCH(QString, text);
        QCOMPARE(int(textLength(s(text))), int(text.size()));
    }

    // Indexes into a widget that folds CR LF into one line break: the
    // characters before the index, with the pairs among them folded.
    void foldedIndexes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::newRow("start") << "01#设备下：\r\n通道1\r\n" << 0;
        QTest::newRow("header colour start, on the LF") << "01#设备下：\r\n通道1\r\n" << 8;
        QTest::newRow("after the first pair") << "01#设备下：\r\n通道1\r\n" << 9;
        QTest::newRow("end") << "01#设备下：\r\n通道1\r\n" << 14;
        QTest::newRow("lone LF and CR are not pairs") << "a\nb\rc\r\nd" << 7;
        QTest::newRow("outside the BMP") << "😀\r\nx" << 5;
    }
    void foldedIndexes() {
        QFETCH(QString, text);
        QFETCH(int, index);
        const int expected =
            text.left(index).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).size();
        QCOMPARE(int(foldedIndex(s(text), std::size_t(index))), expected);
    }
};

QTEST_APPLESS_MAIN(TestSerialLog)
#include "tst_seriallog.moc"
