/*
 * Checks the conversions between text and numbers: reading decimals, whole numbers, bytes and hex
 * bytes, rounding in two ways, testing ranges and padding to two digits. Most tests are pairs in
 * which a _data function fills a table and the function of the same name runs once for each row.
 * Some rules build on each other: text has to become the nearest double, or rounding at a half
 * would go the wrong way, and rounding has to stop at the ends of long long, or a later range
 * check could be fooled. No state is shared, so the tests can run in any order.
 */
#include "core/NumberText.h"

#include <QTest>
#include <limits>

using namespace numtext;

class TestNumberText : public QObject {
    Q_OBJECT
  private slots:
    // Where ok is false, the value column is only a filler and is not compared.
    void parseDecimal_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "42" << true << 42.0;
        QTest::newRow("spaces around") << "  7 " << true << 7.0;
        QTest::newRow("fraction") << "2.9" << true << 2.9;
        QTest::newRow("negative fraction") << "-0.5" << true << -0.5;
        QTest::newRow("plus sign") << "+3" << true << 3.0;
        // Digits may be missing on one side of the point, but not on both sides at once, as the
        // sign alone below shows.
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("trailing point") << "5." << true << 5.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("blank") << "   " << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("trailing junk") << "12abc" << false << 0.0;
        QTest::newRow("inner space") << "1 2" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("sign only") << "-" << false << 0.0;
        // This row, the exponent and "inf" are forms that the C library's strtod() would take.
        // Here only a sign, digits and one point are allowed.
        QTest::newRow("hex") << "0x10" << false << 0.0;
        QTest::newRow("exponent") << "1e3" << false << 0.0;
        // The decimal mark is the point, so a comma is refused and not read as 2.5 or cut to 2.
        QTest::newRow("comma decimal") << "2,5" << false << 0.0;
        QTest::newRow("infinity word") << "inf" << false << 0.0;
        // Read to the nearest double, however many digits: no digit of a
        // long fraction is dropped and no rounding error is added.
        QTest::newRow("leading zero") << "02.28" << true << 2.28;
        // Zeros at the end of a fraction change nothing, however many there are: the result must
        // be the very double of 1.001.
        QTest::newRow("fraction of 309 digits")
            << QStringLiteral("1.001") + QString(306, QLatin1Char('0')) << true << 1.001;
        QTest::newRow("309 ones") << QStringLiteral("0.") + QString(309, QLatin1Char('1')) << true
                                  << 1.0 / 9.0;
        QTest::newRow("400 ones") << QStringLiteral("0.") + QString(400, QLatin1Char('1')) << true
                                  << 1.0 / 9.0;
        // A 1 with 308 zeros still fits, since the largest double is about 1.8e308. The 2 with 308
        // zeros below does not, and it is refused instead of becoming infinity.
        QTest::newRow("whole of 309 digits")
            << QStringLiteral("1") + QString(308, QLatin1Char('0')) << true << 1e308;
        QTest::newRow("beyond any double")
            << QStringLiteral("2") + QString(308, QLatin1Char('0')) << false << 0.0;
        // A true zero of any length is accepted as 0. tinyFractionKeepsItsSign covers the text
        // that looks much the same but is not zero.
        QTest::newRow("zero of 400 digits")
            << QStringLiteral("0.") + QString(400, QLatin1Char('0')) << true << 0.0;
    }
    void parseDecimal() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const std::optional<double> v = numtext::parseDecimal(text.toStdString());
        QCOMPARE(v.has_value(), ok);
        // Exactly, not QCOMPARE's fuzzy compare: the reader gives the double
        // nearest the text, as the compiler does for the literal.
        if (ok) QVERIFY2(*v == value, qPrintable(QString::number(*v, 'g', 17)));
    }

    void rounding_data() {
        QTest::addColumn<double>("value");
        // Qt Test wants the type of each value to match its column, hence the LL on every whole
        // number in the rows.
        QTest::addColumn<long long>("down");
        QTest::addColumn<long long>("even");
        QTest::newRow("2.7") << 2.7 << 2LL << 3LL;
        // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Rounding halves up would
        // give 3 and 4.
        QTest::newRow("2.5") << 2.5 << 2LL << 2LL;
        QTest::newRow("3.5") << 3.5 << 3LL << 4LL;
        QTest::newRow("4.7") << 4.7 << 4LL << 5LL;
        // The two ways part here: down gives -1, while the even neighbour of -0.5 is 0. readByte
        // depends on this difference.
        QTest::newRow("-0.5") << -0.5 << -1LL << 0LL;
        QTest::newRow("-1.5") << -1.5 << -2LL << -2LL;
        QTest::newRow("-2.5") << -2.5 << -3LL << -2LL;
        QTest::newRow("0.49") << 0.49 << 0LL << 0LL;
        QTest::newRow("whole") << 10.0 << 10LL << 10LL;
    }
    void rounding() {
        QFETCH(double, value);
        QFETCH(long long, down);
        QFETCH(long long, even);
        QCOMPARE(floorWhole(value), down);
        QCOMPARE(roundHalfEven(value), even);
    }

    // The text stands for 1e-401, far below the smallest double above zero. Read as a plain 0 it
    // would round down to 0 for both signs, and the minus would be lost.
    void tinyFractionKeepsItsSign() {
        // Closer to 0 than any double, but not 0: rounding down a negative
        // one must still give -1, as for -0.5.
        const QString tiny =
            QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QLatin1Char('1');
        const std::optional<double> plus = numtext::parseDecimal(tiny.toStdString());
        const std::optional<double> minus = numtext::parseDecimal(("-" + tiny).toStdString());
        QVERIFY(plus && minus);
        QCOMPARE(floorWhole(*plus), 0LL);
        QCOMPARE(floorWhole(*minus), -1LL);
        // Rounding to the nearest is not affected by the sign, and the result is 0.
        QCOMPARE(roundHalfEven(*minus), 0LL);
    }

    // Values that a long long cannot hold, with the end of the range at which each must stop.
    void beyondLongLong_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<long long>("whole");
        constexpr long long lowest = std::numeric_limits<long long>::min();
        constexpr long long highest = std::numeric_limits<long long>::max();
        QTest::newRow("1e19") << 1e19 << highest;
        QTest::newRow("-1e19") << -1e19 << lowest;
        // One more than the highest long long, which is 2^63 - 1, so it is the first whole double
        // that has to be held back.
        QTest::newRow("2^63") << 0x1p63 << highest;
        QTest::newRow("-2^63") << -0x1p63 << lowest; // exactly the lowest
        QTest::newRow("largest double") << std::numeric_limits<double>::max() << highest;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << highest;
        QTest::newRow("-infinity") << -std::numeric_limits<double>::infinity() << lowest;
        // Not a number has no nearer end. It gives the lowest value, which lies outside the range
        // of a byte and of 16 bits alike.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << lowest;
        // Large but within range, so it has to come through unchanged and not be moved to an end.
        QTest::newRow("2^62") << 0x1p62 << (1LL << 62);
    }
    void beyondLongLong() {
        // Stops at the ends instead of an undefined conversion, so that a
        // range check on the result refuses the value.
        QFETCH(double, value);
        QFETCH(long long, whole);
        QCOMPARE(floorWhole(value), whole);
        QCOMPARE(roundHalfEven(value), whole);
    }

    // If the text were read a hair above 2.5, the result would be 3 instead of 2. 255.5 gives 256,
    // one more than a byte holds, while 254.5 stays at 254.
    void halfwayFromText() {
        // "2.5" read from a box must be exactly halfway, or the even rule
        // would not apply.
        QCOMPARE(roundHalfEven(*numtext::parseDecimal("2.5")), 2LL);
        QCOMPARE(roundHalfEven(*numtext::parseDecimal("0.5")), 0LL);
        QCOMPARE(roundHalfEven(*numtext::parseDecimal("254.5")), 254LL);
        QCOMPARE(roundHalfEven(*numtext::parseDecimal("255.5")), 256LL);
    }

    void readByte_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rounding");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("value");
        // The enum values travel through the table as int, a type Qt Test already knows, and are
        // turned back in the test.
        const int down = int(Rounding::Down), even = int(Rounding::HalfEven);
        const int none = int(ByteError::None), nan = int(ByteError::NotANumber),
                  range = int(ByteError::OutOfRange);
        QTest::newRow("0") << "0" << down << none << 0;
        QTest::newRow("255") << "255" << down << none << 255;
        QTest::newRow("256") << "256" << down << range << 0;
        QTest::newRow("-1") << "-1" << down << range << 0;
        // Rounding comes before the range check: down, -0.5 becomes -1 and is out of range, while
        // the even way below gives 0 and is accepted. 255.9 shows the same at the upper end, with
        // 255 against 256.
        QTest::newRow("-0.5 down") << "-0.5" << down << range << 0;
        QTest::newRow("-0.5 even") << "-0.5" << even << none << 0;
        QTest::newRow("255.9 down") << "255.9" << down << none << 255;
        QTest::newRow("255.9 even") << "255.9" << even << range << 0;
        QTest::newRow("3.5 down") << "3.5" << down << none << 3;
        QTest::newRow("3.5 even") << "3.5" << even << none << 4;
        QTest::newRow("2.5 even") << "2.5" << even << none << 2;
        QTest::newRow("empty") << "" << down << nan << 0;
        QTest::newRow("text") << "abc" << even << nan << 0;
        // Too large even for a long long, but still a number, so the error is the range and not
        // the text.
        QTest::newRow("huge") << "99999999999999999999" << down << range << 0;
    }
    void readByte() {
        QFETCH(QString, text);
        QFETCH(int, rounding);
        QFETCH(int, error);
        QFETCH(int, value);
        const ByteResult r = numtext::readByte(text.toStdString(), Rounding(rounding));
        QCOMPARE(int(r.error), error);
        // The value counts only when there is no error. The zeros in the failing rows are not
        // compared.
        if (error == int(ByteError::None)) QCOMPARE(int(r.value), value);
    }

    // Fractions are refused here, not rounded as in readByte. A number of 22 digits is refused
    // too, and not held at the highest long long.
    void parseWhole_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<long long>("value");
        QTest::newRow("plain") << "9600" << true << 9600LL;
        QTest::newRow("negative") << "-7" << true << -7LL;
        QTest::newRow("spaces") << " 4 " << true << 4LL;
        QTest::newRow("fraction") << "2.5" << false << 0LL;
        QTest::newRow("empty") << "" << false << 0LL;
        QTest::newRow("letters") << "x1" << false << 0LL;
        QTest::newRow("too long") << "1234567890123456789012" << false << 0LL;
    }
    void parseWhole() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(long long, value);
        const auto v = numtext::parseWhole(text.toStdString());
        QCOMPARE(v.has_value(), ok);
        if (ok) QCOMPARE(*v, value);
    }

    // Tests both ends of each range, and the first number beyond each end.
    void ranges() {
        QVERIFY(fitsByte(0) && fitsByte(255) && !fitsByte(256) && !fitsByte(-1));
        QVERIFY(fitsInt16(-32768) && fitsInt16(32767) && !fitsInt16(32768) && !fitsInt16(-32769));
    }

    void hexByte_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value"); // -1: refused
        // The digits are read as hex, so "28" is 0x28, which is 40.
        QTest::newRow("28") << "28" << 0x28;
        QTest::newRow("lower") << "a1" << 0xA1;
        QTest::newRow("one digit") << "5" << 5;
        QTest::newRow("spaces") << " FF " << 255;
        // The limit is on the value and not on the number of digits: "00F" is 15 and accepted,
        // while "100" is 256 and refused.
        QTest::newRow("leading zeros") << "00F" << 15;
        QTest::newRow("too big") << "100" << -1;
        QTest::newRow("not hex") << "G1" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void hexByte() {
        QFETCH(QString, text);
        QFETCH(int, value);
        const auto v = parseHexByte(text.toStdString());
        // No byte can be -1, so a refusal cannot be mistaken for a byte that was read as 0.
        QCOMPARE(v.has_value() ? int(*v) : -1, value);
    }

    // Two is the least width, not a fixed one: 160 keeps its three digits. The minus sign counts
    // towards the width, so -3 gets no zero.
    void twoDigits() {
        QCOMPARE(atLeastTwoDigits(1), std::string("01"));
        QCOMPARE(atLeastTwoDigits(0), std::string("00"));
        QCOMPARE(atLeastTwoDigits(12), std::string("12"));
        QCOMPARE(atLeastTwoDigits(160), std::string("160"));
        QCOMPARE(atLeastTwoDigits(-3), std::string("-3"));
    }
};

// Runs without an application object, since the functions tested need no event loop and no
// windows.
QTEST_APPLESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
