/*
 * Checks the small pieces that the link code rests on: the CRC, the hex texts of frames, and the
 * clock that timers run on. The frame tests compare fixed bytes with fixed results and share no
 * state. The clock tests each hang ClockTimer objects on a clock of their own; with ManualClock,
 * timeouts fire inside advance or advanceUntil, without real waiting. Only the last test runs on
 * the system clock and spends real time.
 */
#include "ManualClock.h"
#include "core/Crc16.h"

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
        // The second argument is the index of the last byte covered, not a length: 5 takes in all
        // six bytes of a row.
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
        // Bytes 13 and 14 lie behind the last covered index 12, so new values there must leave 8F
        // 68 as it was.
        frame[13] = char(0x55);
        frame[14] = char(0xAA);
        const CrcBytes again = Crc16(frame, 12);
        QCOMPARE(int(again.low), 0x8F);
        QCOMPARE(int(again.high), 0x68);
    }

    void appendCrcWritesLowByteFirst() {
        QByteArray frame = QByteArray::fromHex("FA2502000001");
        // Index 5 is again the last byte covered; the two CRC bytes follow at 6 and 7, 99 before
        // FE.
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
        // A request's text ends in a space and a reply's begins with one, so the two differ even
        // for equal bytes; an empty reply gives no space at all.
        QCOMPARE(requestText(QByteArray::fromHex("FA250200000199FE")),
                 QStringLiteral("FA 25 02 00 00 01 99 FE "));
        QCOMPARE(requestText(QByteArray::fromHex("000A0F")), QStringLiteral("00 0A 0F "));
        QCOMPARE(replyText(QByteArray::fromHex("0103040AFF")), QStringLiteral(" 01 03 04 0A FF"));
        QCOMPARE(replyText(QByteArray::fromHex("000F10AB")), QStringLiteral(" 00 0F 10 AB"));
        QCOMPARE(replyText(QByteArray()), QString());
    }

    void crcOfAllTheBytesGiven() {
        const std::uint8_t bytes[] = {0x01, 0x06, 0x0B, 0x00, 0x00, 0x05};
        // The same six bytes as the address change row: low 4B and high ED there, the one number
        // 0xED4B here. With no bytes the start value 0xFFFF comes back unchanged.
        QCOMPARE(crc16(bytes), std::uint16_t(0xED4B));
        QCOMPARE(crc16({}), std::uint16_t(0xFFFF));
    }

    // --- the clock the line's waits run on ----------------------------------

    void manualTimersFireInOrderEachAtItsTime() {
        ManualClock clock;
        QList<QPair<QString, qint64>> fired;
        ClockTimer a(clock), b(clock), c(clock);
        for (const auto& entry : {std::pair{&a, "a"}, std::pair{&b, "b"}, std::pair{&c, "c"}}) {
            ClockTimer* timer = entry.first;
            const char* name = entry.second;
            timer->setSingleShot(true);
            // The name is captured by value because the variable ends with this turn of the loop,
            // while the handler runs later, inside advance.
            connect(timer, &ClockTimer::timeout, this, [&, name] {
                fired.append({QString::fromLatin1(name), clock.nowMs()});
            });
        }
        a.start(300);
        b.start(200);
        c.start(200); // due with b: after it, as armed
        // Time passes 200 on its way to 250: b and c see nowMs() as 200, not 250, and a, due at
        // 300, is left with 50 ms.
        clock.advance(250);
        QCOMPARE(fired, (QList<QPair<QString, qint64>>{{"b", 200}, {"c", 200}}));
        QCOMPARE(clock.nowMs(), 250);
        QVERIFY(a.isActive());
        QCOMPARE(a.remainingMs(), 50);
        clock.advance(50);
        QCOMPARE(fired.last(), (QPair<QString, qint64>{"a", 300}));
        QVERIFY(!a.isActive());
    }

    void aTimerStartedByAnotherFiresInTheSameAdvance() {
        ManualClock clock;
        ClockTimer first(clock), second(clock);
        first.setSingleShot(true);
        second.setSingleShot(true);
        qint64 secondAt = -1;
        // Armed with 0 at time 100, the second timer is due at 100 as well, so advance has to look
        // for due timers again after a handler has run.
        connect(&first, &ClockTimer::timeout, this, [&] { second.start(0); });
        connect(&second, &ClockTimer::timeout, this, [&] { secondAt = clock.nowMs(); });
        first.start(100);
        clock.advance(100);
        QCOMPARE(secondAt, 100);
    }

    void aRepeatingTimerKeepsItsPhase() {
        ManualClock clock;
        ClockTimer t(clock);
        QList<qint64> ticks;
        connect(&t, &ClockTimer::timeout, this, [&] { ticks << clock.nowMs(); });
        t.start(1000);
        // 1000, 2000 and 3000 fall within 3500; the stop comes before the tick due at 4000.
        clock.advance(3500);
        QCOMPARE(ticks, (QList<qint64>{1000, 2000, 3000}));
        t.stop();
        clock.advance(5000);
        QCOMPARE(ticks.size(), 3);
    }

    void advanceUntilStopsAtTheConditionOrTheLimit() {
        ManualClock clock;
        ClockTimer t(clock);
        int ticks = 0;
        connect(&t, &ClockTimer::timeout, this, [&] { ++ticks; });
        t.start(40);
        // Three ticks of 40 ms make the condition true at 120, and the clock stops there. The
        // second call never meets its condition, so it returns false after its whole limit: 120 +
        // 1000 = 1120.
        QVERIFY(clock.advanceUntil([&] { return ticks == 3; }));
        QCOMPARE(clock.nowMs(), 120);
        QVERIFY(!clock.advanceUntil([] { return false; }, 1000));
        QCOMPARE(clock.nowMs(), 1120);
    }

    void postedEventsRunBetweenTimers() {
        ManualClock clock;
        ClockTimer t(clock);
        t.setSingleShot(true);
        bool ran = false;
        connect(&t, &ClockTimer::timeout, this, [&] {
            // A queued call needs posted events to be delivered, and the test enters no event loop
            // itself: advance has to do it before it returns.
            QMetaObject::invokeMethod(
                this, [&] { ran = true; }, Qt::QueuedConnection);
        });
        t.start(10);
        clock.advance(10);
        QVERIFY(ran);
    }

    void theSystemClockFiresAfterItsTime() {
        ClockTimer t(Clock::system());
        t.setSingleShot(true);
        QElapsedTimer elapsed;
        bool fired = false;
        connect(&t, &ClockTimer::timeout, this, [&] { fired = true; });
        // Started before the timer, so the measured time cannot come out shorter than the timer's
        // own wait.
        elapsed.start();
        t.start(60);
        QTRY_VERIFY(fired);
        QVERIFY2(elapsed.elapsed() >= 60, qPrintable(QString::number(elapsed.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestLinkHelpers)
#include "tst_linkhelpers.moc"
