// The request engine alone on the fake line and the manual clock, no
// window: how long it awaits each kind's reply, which replies it takes as
// whole, the silence it keeps between frames, and what holding the line
// does to requests waiting to go out.
#include "FakePort.h"
#include "ManualClock.h"

#include "core/Requests.h"
#include "link/RequestEngine.h"

#include <QTest>

Q_DECLARE_METATYPE(RequestKind)

namespace {

using Outcome = RequestEngine::Outcome;

struct Line {
    explicit Line(int baud = 9600) { port.open(QStringLiteral("fake"), baud); }

    // Sends `request`, keeping its outcome in `outcomes`.
    RequestEngine::Sent send(RequestKind kind, const QByteArray& frame) {
        return engine.send({kind, frame}, [this](const Outcome& o) {
            outcomes.append(o);
            return false;
        });
    }
    // The other end answers every request with `reply` after `pauseMs`.
    void answer(const QByteArray& reply, int pauseMs) {
        port.setResponder([reply, pauseMs](const QByteArray&, int) {
            return QList<FakePort::Piece>{{reply, pauseMs}};
        });
    }

    ManualClock clock;
    FakePort port{clock};
    RequestEngine engine{port, clock};
    QList<Outcome> outcomes;
};

const QByteArray kChannelRead = QByteArray::fromHex("02030401000294C8");
const QByteArray kChannelReply = QByteArray::fromHex("02030409E2BAD299A4");

} // namespace

class TestEngine : public QObject {
    Q_OBJECT
  private slots:
    // The wait is the line time of the request and its longest reply, what
    // the module takes (5 s a channel searched, 50 ms for a probe), and but
    // for a probe the three seconds a module has to answer.
    void timeOutPerKindAndRate_data() {
        QTest::addColumn<RequestKind>("kind");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("timeoutMs");
        QTest::newRow("channel read, 9600")
            << RequestKind::ChannelRead << kChannelRead << 9600 << 3018;
        QTest::newRow("channel read, 4800")
            << RequestKind::ChannelRead << kChannelRead << 4800 << 3036;
        QTest::newRow("channel read, 19200")
            << RequestKind::ChannelRead << kChannelRead << 19200 << 3009;
        QTest::newRow("pass read, 9600") << RequestKind::PassRead << kChannelRead << 9600 << 3018;
        QTest::newRow("search, one channel")
            << RequestKind::Search << QByteArray::fromHex("01060C0101011B0A00") << 9600 << 8016;
        QTest::newRow("search, three channels")
            << RequestKind::Search << QByteArray::fromHex("01060C0301033B0B00") << 9600 << 18018;
        QTest::newRow("address read")
            << RequestKind::AddressRead << QByteArray::fromHex("FA250200000199FE") << 9600 << 3016;
        QTest::newRow("address change") << RequestKind::AddressChange
                                        << QByteArray::fromHex("01060B0000054BED") << 9600 << 3017;
        QTest::newRow("scan probe, 9600")
            << RequestKind::ScanProbe << QByteArray::fromHex("050301010001D5B2") << 9600 << 66;
        QTest::newRow("scan probe, 19200")
            << RequestKind::ScanProbe << QByteArray::fromHex("050301010001D5B2") << 19200 << 58;
    }
    void timeOutPerKindAndRate() {
        QFETCH(RequestKind, kind);
        QFETCH(QByteArray, frame);
        QFETCH(int, baud);
        QFETCH(int, timeoutMs);
        Line line(baud);
        QCOMPARE(line.send(kind, frame), RequestEngine::Sent::Written);
        line.clock.advance(timeoutMs - 1);
        QVERIFY(line.outcomes.isEmpty());
        QVERIFY(line.engine.awaiting());
        line.clock.advance(1);
        QCOMPARE(line.outcomes.size(), 1);
        QCOMPARE(line.outcomes[0].end, Outcome::End::TimedOut);
        QCOMPARE(line.port.written(), QList<QByteArray>{frame});
    }

    // A module's answer a whole second before the search's time-out is
    // still the search's reply, for every channel searched.
    void searchWaitsFiveSecondsAChannel() {
        Line line;
        line.answer(QByteArray::fromHex("010603010203992F"), 17'000);
        line.send(RequestKind::Search, QByteArray::fromHex("01060C0301033B0B00"));
        line.clock.advance(17'100);
        QCOMPARE(line.outcomes.size(), 1);
        QVERIFY(line.outcomes[0].whole());
        QVERIFY(!line.outcomes[0].late);
    }

    // Each kind's reply is taken once its shortest whole form is in, and
    // any longer form the kind allows; one byte short, it is awaited until
    // the time-out.
    void replyLengthPerKind_data() {
        QTest::addColumn<RequestKind>("kind");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("whole");
        QTest::newRow("channel read")
            << RequestKind::ChannelRead << kChannelRead << kChannelReply << true;
        QTest::newRow("channel read, a byte short")
            << RequestKind::ChannelRead << kChannelRead << kChannelReply.chopped(1) << false;
        QTest::newRow("search, one channel")
            << RequestKind::Search << QByteArray::fromHex("01060C0101011B0A00")
            << QByteArray::fromHex("01060105204A") << true;
        QTest::newRow("search, a byte short")
            << RequestKind::Search << QByteArray::fromHex("01060C0101011B0A00")
            << QByteArray::fromHex("0106010520") << false;
        QTest::newRow("serial read, one")
            << RequestKind::SerialRead << QByteArray::fromHex("0122020100016875")
            << QByteArray::fromHex("01220828A1B2C3D400005F5007") << true;
        QTest::newRow("serial read, a byte short")
            << RequestKind::SerialRead << QByteArray::fromHex("0122020100016875")
            << QByteArray::fromHex("01220828A1B2C3D400005F50") << false;
        QTest::newRow("read-in") << RequestKind::ReadIn << QByteArray::fromHex("012201010104A9A2")
                                 << QByteArray::fromHex("01220828A1B2C3D400005F5007") << true;
        QTest::newRow("write step, 13 bytes")
            << RequestKind::WriteStep << QByteArray::fromHex("01220C010128A1B2C3D400005F8F68")
            << QByteArray::fromHex("01220828A1B2C3D400005F5007") << true;
        QTest::newRow("write step, 14 bytes")
            << RequestKind::WriteStep << QByteArray::fromHex("01220C010128A1B2C3D400005F8F68")
            << QByteArray::fromHex("0122082802B2C3D400005F018C91") << true;
        QTest::newRow("address read")
            << RequestKind::AddressRead << QByteArray::fromHex("FA250200000199FE")
            << QByteArray::fromHex("FA2502000596DB") << true;
        QTest::newRow("address read, a byte short")
            << RequestKind::AddressRead << QByteArray::fromHex("FA250200000199FE")
            << QByteArray::fromHex("FA25020005 96") << false;
        QTest::newRow("address change, 6 bytes")
            << RequestKind::AddressChange << QByteArray::fromHex("01060B0000054BED")
            << QByteArray::fromHex("01060B0526EA") << true;
        QTest::newRow("address change, 8 bytes")
            << RequestKind::AddressChange << QByteArray::fromHex("01060B0000054BED")
            << QByteArray::fromHex("01060B0000054BED") << true;
        QTest::newRow("address change, a byte short")
            << RequestKind::AddressChange << QByteArray::fromHex("01060B0000054BED")
            << QByteArray::fromHex("01060B0526") << false;
    }
    void replyLengthPerKind() {
        QFETCH(RequestKind, kind);
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, reply);
        QFETCH(bool, whole);
        Line line;
        line.answer(reply, 20);
        line.send(kind, frame);
        line.clock.advance(100);
        if (whole) {
            QCOMPARE(line.outcomes.size(), 1);
            QVERIFY(line.outcomes[0].whole());
            QCOMPARE(line.outcomes[0].reply.bytes, reply);
        } else {
            QVERIFY(line.outcomes.isEmpty());
            QVERIFY(line.engine.awaiting());
            QVERIFY(line.clock.advanceUntil([&] { return !line.outcomes.isEmpty(); }, 60'000));
            QCOMPARE(line.outcomes[0].end, Outcome::End::TimedOut);
        }
    }

    // The next frame waits 3.5 characters of the port's 10 bits after the
    // last byte on the line, a fixed 1.75 ms above 19200 baud, to the
    // microsecond (rounded up).
    void silenceBetweenFramesPerRate_data() {
        QTest::addColumn<int>("baud");
        QTest::addColumn<qint64>("silenceUs");
        QTest::newRow("4800") << 4800 << qint64(7292);
        QTest::newRow("9600") << 9600 << qint64(3646);
        QTest::newRow("19200") << 19200 << qint64(1823);
        QTest::newRow("115200") << 115200 << qint64(1750);
    }
    void silenceBetweenFramesPerRate() {
        QFETCH(int, baud);
        QFETCH(qint64, silenceUs);
        Line line(baud);
        line.answer(kChannelReply, 100);
        line.send(RequestKind::ChannelRead, kChannelRead);
        QCOMPARE(line.send(RequestKind::ChannelRead, kChannelRead), RequestEngine::Sent::Queued);
        line.clock.advanceUs(100'000 + silenceUs - 1);
        QCOMPARE(line.outcomes.size(), 1);
        QCOMPARE(line.port.written().size(), 1);
        line.clock.advanceUs(1);
        QCOMPARE(line.port.written().size(), 2);
        QCOMPARE(line.port.writeTimesUs()[1] - line.port.writeTimesUs()[0], 100'000 + silenceUs);
    }

    // Holding the line for the bus scan drops what waits to go out, its
    // senders told, and refuses anything but probes until it is let go.
    void holdLineDropsQueuedRequests() {
        Line line;
        line.send(RequestKind::ChannelRead, kChannelRead);
        QCOMPARE(line.send(RequestKind::AddressRead, QByteArray::fromHex("FA250200000199FE")),
                 RequestEngine::Sent::Queued);
        line.engine.holdLine(true);
        QCOMPARE(line.outcomes.size(), 1);
        QCOMPARE(line.outcomes[0].end, Outcome::End::NotWritten);
        QCOMPARE(line.send(RequestKind::ChannelRead, kChannelRead), RequestEngine::Sent::LineHeld);
        line.clock.advance(10'000);
        QCOMPARE(line.port.written(), QList<QByteArray>{kChannelRead});

        // Probes go out meanwhile; other requests once the line is let go.
        const QByteArray probe = QByteArray::fromHex("050301010001D5B2");
        QCOMPARE(line.send(RequestKind::ScanProbe, probe), RequestEngine::Sent::Written);
        line.clock.advance(1'000);
        line.engine.holdLine(false);
        QCOMPARE(line.send(RequestKind::ChannelRead, kChannelRead), RequestEngine::Sent::Written);
        QCOMPARE(line.port.written(), (QList<QByteArray>{kChannelRead, probe, kChannelRead}));
    }
};

QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
