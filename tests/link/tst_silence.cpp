// The silence before a request: 3.5 characters of the port's 8N1 frames
// (1.75 ms above 19200 baud), counted from the last byte heard, to the
// microsecond, on a clock the test moves on.
#include "FakePort.h"
#include "ManualClock.h"
#include "core/Requests.h"
#include "link/RequestEngine.h"

#include <QTest>

namespace {

// Two registers of channel 5, both unwired.
const QByteArray kRead = QByteArray::fromHex("0103050100029507");
const QByteArray kReply = QByteArray::fromHex("010304BAD2BAD28C2F");

} // namespace

class TestSilence : public QObject {
    Q_OBJECT
  private slots:
    void nextRequestWaitsTheSilenceFromTheLastByteHeard_data() {
        QTest::addColumn<int>("baud");
        QTest::addColumn<qint64>("silenceUs");
        // 35 bits at the rate, in whole microseconds rounded up.
        QTest::newRow("1200") << 1200 << qint64(29'167);
        QTest::newRow("9600") << 9600 << qint64(3'646);
        QTest::newRow("19200") << 19200 << qint64(1'823);
        QTest::newRow("38400: the fixed 1.75 ms") << 38400 << qint64(1'750);
        QTest::newRow("115200: the fixed 1.75 ms") << 115200 << qint64(1'750);
    }
    void nextRequestWaitsTheSilenceFromTheLastByteHeard() {
        QFETCH(int, baud);
        QFETCH(qint64, silenceUs);
        ManualClock clock;
        FakePort port(clock);
        QCOMPARE(port.open(QStringLiteral("COM1"), baud), Port::Opening::Open);
        RequestEngine engine(port, clock);
        // The module answers in two pieces, the second 7 ms after the first:
        // the silence counts from the last byte, not from the first.
        port.setResponder([](const QByteArray&, int) {
            return QList<FakePort::Piece>{{kReply.left(3), 2}, {kReply.mid(3), 7}};
        });
        qint64 heardUs = -1;
        connect(&port, &Port::readyRead, this, [&] { heardUs = clock.nowUs(); });
        int answered = 0;
        const auto count = [&](const RequestEngine::Outcome& o) { answered += o.whole(); };
        clock.advanceUs(333); // off the millisecond grid
        engine.send({RequestKind::ChannelRead, kRead}, count);
        engine.send({RequestKind::ChannelRead, kRead}, count);
        QVERIFY(clock.advanceUntil([&] { return answered == 1; }, 1000));
        QCOMPARE(port.written().size(), 1);
        const qint64 replyEndUs = heardUs;
        QVERIFY(clock.advanceUntil([&] { return port.written().size() == 2; }, 1000));
        QCOMPARE(port.writeTimesUs()[1] - replyEndUs, silenceUs);
    }
};

QTEST_GUILESS_MAIN(TestSilence)
#include "tst_silence.moc"
