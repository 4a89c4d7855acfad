#include "link/Crc16.h"
#include "link/WaitMs.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

class TestLinkHelpers : public QObject {
    Q_OBJECT
  private slots:
    void crc_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::newRow("address read") << QByteArray::fromHex("FA2502000001") << 0x99 << 0xFE;
        QTest::newRow("read one register") << QByteArray::fromHex("010300000001") << 0x84 << 0x0A;
        QTest::newRow("address change") << QByteArray::fromHex("01060B000005") << 0x4B << 0xED;
        QTest::newRow("baud change") << QByteArray::fromHex("FA060A020003") << 0x7E << 0x58;
        QTest::newRow("channel read") << QByteArray::fromHex("020304010002") << 0x94 << 0xC8;
    }
    void crc() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, low);
        QFETCH(int, high);
        const CrcBytes c = Crc16(bytes, 5);
        QCOMPARE(int(c.low), low);
        QCOMPARE(int(c.high), high);
    }

    void crcCoversExactlyTheGivenBytes() {
        // The batch-write frame: the CRC covers bytes 0..12 only.
        QByteArray frame = QByteArray::fromHex("01220C010128A1B2C3D400005F0000");
        const CrcBytes c = Crc16(frame, 12);
        QCOMPARE(int(c.low), 0x8F);
        QCOMPARE(int(c.high), 0x68);
        frame[13] = char(0x55);
        frame[14] = char(0xAA);
        const CrcBytes again = Crc16(frame, 12);
        QCOMPARE(int(again.low), 0x8F);
        QCOMPARE(int(again.high), 0x68);
    }

    void appendCrcWritesLowByteFirst() {
        QByteArray frame = QByteArray::fromHex("FA2502000001");
        appendCrc(frame, 5);
        QCOMPARE(frame, QByteArray::fromHex("FA2502000001 99FE"));
    }

    void formatHex_data() {
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "00";
        QTest::newRow("9") << 9 << "09";
        QTest::newRow("10") << 10 << "0A";
        QTest::newRow("15") << 15 << "0F";
        QTest::newRow("16") << 16 << "10";
        QTest::newRow("250") << 250 << "FA";
        QTest::newRow("255") << 255 << "FF";
    }
    void formatHex() {
        QFETCH(int, byte);
        QFETCH(QString, text);
        QCOMPARE(FormatHex(std::uint8_t(byte)), text);
    }

    void frameTexts() {
        QCOMPARE(requestText(QByteArray::fromHex("FA250200000199FE")),
                 QStringLiteral("FA 25 02 00 00 01 99 FE "));
        QCOMPARE(requestText(QByteArray::fromHex("000A0F")), QStringLiteral("00 0A 0F "));
        QCOMPARE(replyText(QByteArray::fromHex("0103040AFF")), QStringLiteral(" 01 03 04 0A FF"));
        QCOMPARE(replyText(QByteArray::fromHex("000F10AB")), QStringLiteral(" 00 0F 10 AB"));
        QCOMPARE(replyText(QByteArray()), QString());
    }

    void waitHandlesEventsDuringItsWait() {
        int fired = 0;
        QTimer::singleShot(20, this, [&] { ++fired; });
        QTimer::singleShot(60, this, [&] { ++fired; });
        QElapsedTimer t;
        t.start();
        WaitMs(150);
        QVERIFY(t.nsecsElapsed() >= 150'000'000);
        QCOMPARE(fired, 2);
    }

    void waitEndsAtItsDuration() {
        // Events keep coming, yet the wait ends once its time is up.
        QTimer ticker;
        ticker.start(5);
        QElapsedTimer t;
        t.start();
        WaitMs(100);
        QVERIFY2(t.nsecsElapsed() >= 100'000'000, qPrintable(QString::number(t.nsecsElapsed())));
        QVERIFY2(t.elapsed() < 1000, "the wait outlasted its duration by far");
    }

    void waitOfZeroHandlesWaitingEventsOnce() {
        bool ran = false;
        QMetaObject::invokeMethod(
            this, [&] { ran = true; }, Qt::QueuedConnection);
        WaitMs(0);
        QVERIFY(ran);
    }

    void nestedWaitsBothEnd() {
        bool innerDone = false;
        QTimer::singleShot(10, this, [&] {
            WaitMs(100);
            innerDone = true;
        });
        QElapsedTimer t;
        t.start();
        WaitMs(50);
        QTRY_VERIFY(innerDone);
        QVERIFY(t.elapsed() >= 50);
    }
};

QTEST_GUILESS_MAIN(TestLinkHelpers)
#include "tst_linkhelpers.moc"
