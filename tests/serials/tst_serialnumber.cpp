// The serial number's text and the plausibility rules on bytes and texts.
#include "SerialTestSupport.h"

#include <QTest>

using namespace serials;

// Checks the functions that turn a serial number's eight bytes into text and back, and the rules
// that judge it, with no window and no module involved. QTest runs a slot once for each row of the
// slot whose name adds _data, and the slot fetches the row's columns by name and type. The rows
// keep no state between them, so they can be added or reordered freely. Rules on bytes and rules
// on texts are separate functions and have separate tables.
class TestSerialNumber : public QObject {
    Q_OBJECT
  private slots:
    void text_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("example") << QByteArray::fromHex("28A1B2C3D400005F")
                                 << "28 A1 B2 C3 D4 00 00 5F";
        // The mixed-case FFab must come out as FF AB, and 00, 0A, 01 and 09 must keep their
        // leading zero.
        QTest::newRow("leading zeros, upper case")
            << QByteArray::fromHex("000A0F10FFab0109") << "00 0A 0F 10 FF AB 01 09";
    }
    void text() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // The bytes go in as 16 hex digits, which toHex() writes in lower case, so the upper case
        // of the result comes from the code under test.
        QCOMPARE(q(serialText(serialFromHex(bytes.toHex().constData()))), text);
    }

    // The check byte is the 1-wire CRC-8 of bytes 0..6: right in the
    // write example, wrong after any one bit of the eight bytes changes.
    void checkByte_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("right");
        QTest::newRow("write example") << QByteArray::fromHex("2825EB8C48000036") << true;
        // From 48 to 49 the lowest bit of byte 4 flips while the check byte stays 36, so the two
        // no longer agree.
        QTest::newRow("example, byte 4 one bit off")
            << QByteArray::fromHex("2825EB8C49000036") << false;
        // Seven zero bytes have the CRC-8 00, which equals byte 7. The check byte alone therefore
        // accepts this number; the plausibility rules turn it down.
        QTest::newRow("all zero") << QByteArray::fromHex("0000000000000000") << true;
        // Byte 7 is 5F where the first seven bytes give 8F. The same number is plausible further
        // down, so the two judgements are independent.
        QTest::newRow("read example") << QByteArray::fromHex("28A1B2C3D400005F") << false;
        QTest::newRow("read example, its CRC-8") << QByteArray::fromHex("28A1B2C3D400008F") << true;
    }
    void checkByte() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, right);
        QCOMPARE(checkByteRight(serialFromHex(bytes.toHex().constData())), right);
    }
    void everyOneBitChangeIsFound() {
        const SerialNumber example = serialFromHex("2825EB8C48000036");
        QCOMPARE(oneWireCrc8(example.data(), 7), std::uint8_t(0x36));
        for (int bit = 0; bit < 64; ++bit) {
            // A fresh copy in each pass, so that exactly one bit differs from the example.
            SerialNumber changed = example;
            // bit / 8 picks the byte and bit % 8 the bit in it, lowest first: bit 35 is byte 4
            // with mask 08, so 48 becomes 40. Bits 56 to 63 change the check byte itself.
            changed[bit / 8] ^= std::uint8_t(1u << (bit % 8));
            QVERIFY2(!checkByteRight(changed), qPrintable(QString::number(bit)));
        }
    }
    void serialFromText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bytes"); // empty: none
        QTest::newRow("example") << "28 25 EB 8C 48 00 00 36"
                                 << "2825eb8c48000036";
        QTest::newRow("lower case") << "28 25 eb 8c 48 00 00 36"
                                    << "2825eb8c48000036";
        QTest::newRow("seven parts") << "28 25 EB 8C 48 00 00"
                                     << "";
        // A ninth part makes the whole text invalid here, whereas byteBoxTexts takes the first
        // eight and drops the rest.
        QTest::newRow("nine parts") << "28 25 EB 8C 48 00 00 36 01"
                                    << "";
        QTest::newRow("not hex") << "28 25 EB 8C 48 00 00 3G"
                                 << "";
    }
    void serialFromText() {
        QFETCH(QString, text);
        QFETCH(QString, bytes);
        // The qualifier is needed: inside the class the plain name finds this slot, which hides
        // the function of the namespace.
        const std::optional<SerialNumber> serial = serials::serialFromText(s(text));
        // No serial number becomes a null QString, which compares equal to the empty text in the
        // rows. toHex() writes lower case, hence the lower-case column.
        QCOMPARE(serial ? QString::fromLatin1(
                              QByteArray(reinterpret_cast<const char*>(serial->data()), 8).toHex())
                        : QString(),
                 bytes);
    }

    // Both columns: the rule of the read, and the stricter one of the
    // read-in and write replies.
    void plausibility_data() {
        QTest::addColumn<QByteArray>("serial");
        QTest::addColumn<bool>("plausible");
        QTest::addColumn<bool>("replyPlausible");
        QTest::newRow("example") << QByteArray("28A1B2C3D400005F") << true << true;
        // Bytes 1 and 2 must not both be 00; the next rows show that either one is enough for the
        // read.
        QTest::newRow("bytes 1 and 2 zero") << QByteArray("2800001122000033") << false << false;
        QTest::newRow("only byte 1 set") << QByteArray("2811000000000000") << true << true;
        // Byte 2 satisfies the read, but a reply also needs byte 1 or byte 7 to be set. In the
        // next row 01 in byte 7 is enough.
        QTest::newRow("bytes 1 and 7 zero") << QByteArray("2800110000000000") << true << false;
        QTest::newRow("byte 1 zero, byte 7 set") << QByteArray("2800110000000001") << true << true;
        QTest::newRow("other family") << QByteArray("29A1B2C3D400005F") << false << false;
        QTest::newRow("byte 5 set") << QByteArray("28A1B2C3D401005F") << false << false;
        QTest::newRow("byte 6 set") << QByteArray("28A1B2C3D400015F") << false << false;
        QTest::newRow("all zero") << QByteArray("0000000000000000") << false << false;
    }
    void plausibility() {
        QFETCH(QByteArray, serial);
        QFETCH(bool, plausible);
        QFETCH(bool, replyPlausible);
        const SerialNumber sn = serialFromHex(serial.constData());
        QCOMPARE(isPlausible(sn), plausible);
        QCOMPARE(isPlausibleReply(sn), replyPlausible);
    }

    void textRule_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("parts");
        QTest::addColumn<bool>("plausible");
        QTest::newRow("example") << "28 A1 B2 C3 D4 00 00 5F" << 8 << true;
        QTest::newRow("lower case letters") << "28 a1 b2 c3 d4 00 00 5f" << 8 << true;
        QTest::newRow("parts 1 and 2 00") << "28 00 00 11 22 00 00 33" << 8 << false;
        QTest::newRow("only part 1 00") << "28 00 01 11 22 00 00 33" << 8 << true;
        // The empty part between the two spaces counts, which makes eight parts. It moves D4 to
        // index 5, where 00 is required.
        QTest::newRow("double space shifts") << "28  A1 B2 C3 D4 00 00" << 8 << false;
        // A missing last part does not matter to the rule, but with six parts the 00 required at
        // index 6 is missing.
        QTest::newRow("seven parts") << "28 A1 B2 C3 D4 00 00" << 7 << true;
        QTest::newRow("six parts") << "28 A1 B2 C3 D4 00" << 6 << false;
        QTest::newRow("one digit is not 00") << "28 A1 B2 C3 D4 0 00 5F" << 8 << false;
        // The empty ninth part at the end is harmless. A leading space instead puts an empty part
        // at index 0, where 28 has to be.
        QTest::newRow("trailing space") << "28 A1 B2 C3 D4 00 00 5F " << 9 << true;
        QTest::newRow("leading space") << " 28 A1 B2 C3 D4 00 00 5F" << 9 << false;
        QTest::newRow("other family") << "2A A1 B2 C3 D4 00 00 5F" << 8 << false;
        QTest::newRow("empty") << "" << 1 << false;
    }
    void textRule() {
        QFETCH(QString, text);
        QFETCH(int, parts);
        QFETCH(bool, plausible);
        QCOMPARE(int(partCount(s(text))), parts);
        QCOMPARE(isPlausibleText(s(text)), plausible);
    }

    void boxTexts_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("example") << "28 A1 B2 C3 D4 00 00 5F"
                                 << QStringList{"28", "A1", "B2", "C3", "D4", "00", "00", "5F"};
        QTest::newRow("longer: eight taken")
            << "28 A1 B2 C3 D4 00 00 5F 77"
            << QStringList{"28", "A1", "B2", "C3", "D4", "00", "00", "5F"};
        // The empty part gets a box of its own, so the later bytes each stand one box further on.
        QTest::newRow("double space")
            << "28  A1 B2 C3 D4 00 00" << QStringList{"28", "", "A1", "B2", "C3", "D4", "00", "00"};
        QTest::newRow("short") << "28 A1" << QStringList{"28", "A1"};
        QTest::newRow("empty") << "" << QStringList{""};
    }
    void boxTexts() {
        QFETCH(QString, entry);
        QFETCH(QStringList, boxes);
        QStringList got;
        for (const std::string& b : byteBoxTexts(s(entry))) got << q(b);
        QCOMPARE(got, boxes);
    }

    void bytesFromBoxes_data() {
        QTest::addColumn<QStringList>("boxes");
        // Index, from 0, of the box that cannot be read as a byte, or -1 when all eight can.
        QTest::addColumn<int>("badBox");
        QTest::addColumn<QByteArray>("serial");
        QTest::newRow("example") << QStringList{"28", "A1", "B2", "C3", "D4", "00", "00", "5F"}
                                 << -1 << QByteArray("28A1B2C3D400005F");
        // One digit is enough in a box, so F gives 0F; in the text rule a single 0 does not pass
        // for 00.
        QTest::newRow("either case, one digit")
            << QStringList{"28", "a1", "b2", "C3", "d4", "0", "0", "F"} << -1
            << QByteArray("28A1B2C3D400000F");
        QTest::newRow("empty box")
            << QStringList{"28", "A1", "", "C3", "D4", "00", "00", "5F"} << 2 << QByteArray();
        // Hex 100 is 256, one more than a byte can hold.
        QTest::newRow("above FF") << QStringList{"28", "A1", "B2", "C3", "D4", "00", "00", "100"}
                                  << 7 << QByteArray();
        QTest::newRow("not hex") << QStringList{"G8", "A1", "B2", "C3", "D4", "00", "00", "5F"} << 0
                                 << QByteArray();
    }
    void bytesFromBoxes() {
        QFETCH(QStringList, boxes);
        QFETCH(int, badBox);
        QFETCH(QByteArray, serial);
        std::array<std::string, 8> texts;
        // Reads eight boxes whatever the row holds, so a row must list all eight.
        for (int i = 0; i < 8; ++i) texts[std::size_t(i)] = s(boxes[i]);
        const BoxBytes r = serials::bytesFromBoxes(texts);
        QCOMPARE(r.badBox, badBox);
        // The bytes are compared only if every box was good; with a bad box the index is all that
        // counts.
        if (badBox < 0) QVERIFY(r.serial == serialFromHex(serial.constData()));
    }
};

// No application object is created, which is enough because nothing here needs widgets or an event
// loop.
QTEST_APPLESS_MAIN(TestSerialNumber)
#include "tst_serialnumber.moc"
