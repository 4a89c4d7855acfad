/*
 * Checks how the raw 16-bit words of a reply become the texts shown, and how a read request is
 * laid out in bytes. The tables settle first what one word reads as, then how many words a reply
 * of a given length yields; the decoding test joins the two on whole frames. The tests share no
 * state, so their order does not matter.
 */
#include "core/Readings.h"

#include <QTest>

class TestReadings : public QObject {
    Q_OBJECT
  private slots:
    // Words are hundredths: up to 0x9C40 (40000) they are unsigned, above it 65536 is subtracted,
    // so 0x9C41 gives 40001 - 65536 = -25535, shown as -255.35. In this table 0xB492, 0xBAD2 and
    // 0xFFFF depart from that rule.
    void rawValues_data() {
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("text");
        QTest::newRow("0x0000") << 0x0000 << "0.00";
        QTest::newRow("0x0001") << 0x0001 << "0.01";
        QTest::newRow("0x0064") << 0x0064 << "1.00";
        QTest::newRow("0x09E2") << 0x09E2 << "25.30";
        QTest::newRow("0x7FFF") << 0x7FFF << "327.67";
        QTest::newRow("0x8000") << 0x8000 << "327.68";
        QTest::newRow("0x9C40") << 0x9C40 << "400.00";
        QTest::newRow("0x9C41") << 0x9C41 << "-255.35";
        QTest::newRow("0xB492") << 0xB492 << "未识别";
        QTest::newRow("0xBAD2") << 0xBAD2 << "未接线";
        QTest::newRow("0xBAD1") << 0xBAD1 << "-177.11";
        QTest::newRow("0xFF9C") << 0xFF9C << "-1.00";
        QTest::newRow("0xFFE7") << 0xFFE7 << "-0.25";
        QTest::newRow("0xFFFE") << 0xFFFE << "-0.02";
        QTest::newRow("0xFFFF") << 0xFFFF << "0.00";
    }
    void rawValues() {
        QFETCH(int, raw);
        QFETCH(QString, text);
        QCOMPARE(readingText(std::uint16_t(raw)), text);
    }

    // Five bytes of a frame are not values, three before them and two of CRC after, so the
    // expected number is (length - 5) / 2 rounded down, not below 0 and not above count: 300 bytes
    // give 295 / 2 = 147.
    void lengthsLetValuesThrough_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("values");
        QTest::newRow("nothing") << 0 << 40 << 0;
        QTest::newRow("exception reply") << 5 << 40 << 0;
        QTest::newRow("six bytes") << 6 << 40 << 0;
        QTest::newRow("seven bytes") << 7 << 40 << 1;
        QTest::newRow("two values without CRC") << 7 << 2 << 1;
        QTest::newRow("eight bytes") << 8 << 40 << 1;
        QTest::newRow("two values") << 9 << 2 << 2;
        QTest::newRow("five values, count 3") << 15 << 3 << 3;
        QTest::newRow("count 0") << 9 << 0 << 0;
        QTest::newRow("160 values") << 325 << 160 << 160;
        QTest::newRow("160 values cut at 300 bytes") << 300 << 160 << 147;
    }
    void lengthsLetValuesThrough() {
        QFETCH(int, length);
        QFETCH(int, count);
        QFETCH(int, values);
        QCOMPARE(valuesLetThrough(length, count), values);
        QCOMPARE(int(decodeReadings(QByteArray(length, '\0'), count).size()), values);
    }

    void decodesInReplyOrder() {
        QCOMPARE(decodeReadings(QByteArray::fromHex("02030409E2BAD299A4"), 2),
                 (QStringList{"25.30", "未接线"}));
        // A count of 40 is a ceiling, not a demand: seven bytes hold one value.
        QCOMPARE(decodeReadings(QByteArray::fromHex("02030200640000"), 40), QStringList{"1.00"});
        // Address, function and byte count are not examined.
        QCOMPARE(decodeReadings(QByteArray::fromHex("FF83FFFFFE0000"), 40), QStringList{"-0.02"});
    }

    void requestFrames() {
        // fromHex skips the space, which sets the CRC apart for the reader.
        QCOMPARE(readRequestFrame(2, 3, 4, 1, 2), QByteArray::fromHex("020304010002 94C8"));
        QCOMPARE(readRequestFrame(2, 3, 1, 1, 2), QByteArray::fromHex("020301010002 9404"));
        QCOMPARE(readRequestFrame(2, 3, 2, 1, 2), QByteArray::fromHex("020302010002 9440"));
    }
};

QTEST_APPLESS_MAIN(TestReadings)
#include "tst_readings.moc"
