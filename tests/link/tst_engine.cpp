// The request engine alone on the fake line and the manual clock, no
// window: how long it awaits each kind's reply, which replies it takes as
// whole, what comes of another station's reply, the silence it keeps
// between frames, and what holding the line does to requests waiting to go
// out.
#include "FakePort.h"
#include "ManualClock.h"

#include "core/Requests.h"
#include "link/RequestEngine.h"
#include "link/TrafficLog.h"

#include <QTest>

Q_DECLARE_METATYPE(RequestKind)
Q_DECLARE_METATYPE(QList<FakePort::Piece>)

namespace {

using Outcome = RequestEngine::Outcome;

struct Line {
    explicit Line(int baud = 9600) {
        port.open(QStringLiteral("fake"), baud);
        // What the engine tells, in order, with the station or the cause.
        const auto station = [](const Request& r) { return QString::number(quint8(r.frame[0])); };
        QObject::connect(&engine, &RequestEngine::written, [this, station](const Request& r) {
            events << QStringLiteral("written ") + station(r);
        });
        QObject::connect(&engine, &RequestEngine::notWritten, [this](const Request&, bool open) {
            events << (open ? QStringLiteral("not written, open") : QStringLiteral("not written"));
        });
        QObject::connect(&engine, &RequestEngine::echoHeard,
                         [this](const Request&) { events << QStringLiteral("echo"); });
        QObject::connect(&engine, &RequestEngine::answered,
                         [this](const Request&, const Outcome& o) {
                             events << QStringLiteral("answered %1").arg(int(o.reply.verdict));
                         });
        QObject::connect(
            &engine, &RequestEngine::handedOver,
            [this](const Request&, const Outcome&) { events << QStringLiteral("handed over"); });
        QObject::connect(&engine, &RequestEngine::timedOut,
                         [this](const Request&, const Outcome& o) {
                             events << QStringLiteral("timed out %1").arg(int(o.strayCause));
                         });
        QObject::connect(&engine, &RequestEngine::lateReply,
                         [this, station](const Request& r, const QByteArray&) {
                             events << QStringLiteral("late ") + station(r);
                         });
        QObject::connect(
            &engine, &RequestEngine::strayBytes,
            [this](const QByteArray& b, StrayCause cause, const std::optional<Request>&) {
                events << QStringLiteral("stray %1 %2").arg(int(cause)).arg(b.size());
            });
    }

    // Sends `request`, keeping its outcome in `outcomes`.
    RequestEngine::Sent send(RequestKind kind, const QByteArray& frame) {
        return engine.send({kind, frame}, [this](const Outcome& o) {
            events << QStringLiteral("sender");
            outcomes.append(o);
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
    QStringList events;
};

const QByteArray kChannelRead = QByteArray::fromHex("02030401000294C8");
const QByteArray kChannelReply = QByteArray::fromHex("02030409E2BAD299A4");

} // namespace

class TestEngine : public QObject {
    Q_OBJECT
  private slots:
    // The engine tells what happens on the line as it happens, a request's
    // own events before its sender hears of it; bytes no request takes are
    // told with what they were taken for.
    void tellsWhatHappensInOrder_data() {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("echo");
        QTest::addColumn<QList<FakePort::Piece>>("pieces");
        QTest::addColumn<QStringList>("events");
        const auto pieces = [](QList<FakePort::Piece> p) { return p; };
        const QString crcError = QStringLiteral("answered %1").arg(int(ReplyVerdict::CrcError));
        const QString whole = QStringLiteral("answered %1").arg(int(ReplyVerdict::Whole));
        const auto stray = [](StrayCause c, int n) {
            return QStringLiteral("stray %1 %2").arg(int(c)).arg(n);
        };
        const auto timedOut = [](StrayCause c) {
            return QStringLiteral("timed out %1").arg(int(c));
        };
        QTest::newRow("a whole reply") << true << false << pieces({{kChannelReply, 20}})
                                       << QStringList{"written 2", whole, "sender", "handed over"};
        QTest::newRow("the echo, then the reply")
            << true << true << pieces({{kChannelRead, 0}, {kChannelReply, 20}})
            << QStringList{"written 2", "echo", whole, "sender", "handed over"};
        QTest::newRow("a CRC error")
            << true << false << pieces({{QByteArray::fromHex("02030409E2BAD299A5"), 20}})
            << QStringList{"written 2", crcError, "sender", "handed over"};
        QTest::newRow("silence") << true << false << pieces({})
                                 << QStringList{"written 2", timedOut(StrayCause::NotTheReply),
                                                "sender"};
        QTest::newRow("another station's whole frame")
            << true << false << pieces({{QByteArray::fromHex("09030409E2BAD22364"), 20}})
            << QStringList{"written 2", timedOut(StrayCause::AnotherStation), "sender"};
        QTest::newRow("the reply after its time-out")
            << true << false << pieces({{kChannelReply, 3100}})
            << QStringList{"written 2", timedOut(StrayCause::NotTheReply), "sender", "late 2"};
        QTest::newRow("a second frame after the reply, later")
            << true << false
            << pieces({{kChannelReply, 20}, {QByteArray::fromHex("02030409E3BAD2C864"), 50}})
            << QStringList{"written 2", whole, "sender", "handed over",
                           stray(StrayCause::AfterReply, 9)};
        QTest::newRow("the port closed")
            << false << false << pieces({}) << QStringList{"not written", "sender"};
    }
    void tellsWhatHappensInOrder() {
        QFETCH(bool, open);
        QFETCH(bool, echo);
        QFETCH(QList<FakePort::Piece>, pieces);
        QFETCH(QStringList, events);
        Line line;
        if (!open) line.port.close();
        line.engine.setEcho(echo);
        line.port.setResponder([pieces](const QByteArray&, int) { return pieces; });
        line.send(RequestKind::ChannelRead, kChannelRead);
        line.clock.advance(10'000);
        QCOMPARE(line.events, events);
    }

    // A port that closes under the request ends it at once, saying how
    // long after the write: no reply can come, and the sender says when
    // the line went.
    void portClosedUnderTheRequestEndsItThen() {
        Line line;
        line.send(RequestKind::ChannelRead, kChannelRead);
        line.clock.advance(700);
        line.port.hangUp(QStringLiteral("unplugged"));
        QCOMPARE(line.outcomes.size(), 1);
        QCOMPARE(line.outcomes[0].end, Outcome::End::TimedOut);
        QVERIFY(line.outcomes[0].portClosed);
        QCOMPARE(line.outcomes[0].waitedMs, 700);
        QVERIFY(!line.engine.awaiting());
    }

    // Bytes that come with no request written are told as such.
    void bytesWithNoRequestAreTold() {
        Line line;
        line.engine.setReceiveThreshold(1);
        line.port.inject(QByteArray::fromHex("0102"));
        line.clock.advance(1);
        QCOMPARE(line.events,
                 QStringList{QStringLiteral("stray %1 2").arg(int(StrayCause::NoRequest))});
    }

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

    // A whole reply of another station is no reply to this request; its
    // bytes come with the time-out, for the sender to say whose they were.
    void anotherStationsReplyComesWithTheTimeOut() {
        Line line;
        const QByteArray foreign = QByteArray::fromHex("09030409E2BAD22364");
        line.answer(foreign, 10);
        line.send(RequestKind::ChannelRead, kChannelRead);
        line.clock.advance(3018);
        QCOMPARE(line.outcomes.size(), 1);
        QCOMPARE(line.outcomes[0].end, Outcome::End::TimedOut);
        QCOMPARE(line.outcomes[0].stray, foreign);
        QCOMPARE(line.outcomes[0].reply.bytes, QByteArray());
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
            << QByteArray::fromHex("01060B0500055BEC") << true;
        // The exact request is the line's echo, never the reply.
        QTest::newRow("address change, the request's own bytes")
            << RequestKind::AddressChange << QByteArray::fromHex("01060B0000054BED")
            << QByteArray::fromHex("01060B0000054BED") << false;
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

    // After a time-out, a request that the late reply could be taken for
    // (the same station and function, or the wildcard address) waits until
    // the line has been quiet for the response time; any other needs only
    // the usual silence, and a probe's quiet is its own allowance.
    void quietAfterATimeOut_data() {
        QTest::addColumn<RequestKind>("firstKind");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<RequestKind>("nextKind");
        QTest::addColumn<QByteArray>("next");
        QTest::addColumn<int>("afterTimeOutMs"); // when the next one goes out
        const QByteArray otherChannel = QByteArray::fromHex("02030301000295BC");
        QTest::newRow("same station and function") << RequestKind::ChannelRead << kChannelRead
                                                   << RequestKind::PassRead << otherChannel << 3000;
        QTest::newRow("another station")
            << RequestKind::ChannelRead << kChannelRead << RequestKind::ChannelRead
            << QByteArray::fromHex("0303040100029519") << 0;
        QTest::newRow("another function")
            << RequestKind::ChannelRead << kChannelRead << RequestKind::SerialRead
            << QByteArray::fromHex("022202040004B844") << 0;
        QTest::newRow("the wildcard address, another function")
            << RequestKind::ChannelRead << kChannelRead << RequestKind::AddressRead
            << QByteArray::fromHex("FA250200000199FE") << 0;
        QTest::newRow("after the wildcard address, the same function")
            << RequestKind::AddressRead << QByteArray::fromHex("FA250200000199FE")
            << RequestKind::AddressRead << QByteArray::fromHex("FA250200000199FE") << 3000;
        QTest::newRow("the next probe")
            << RequestKind::ScanProbe << QByteArray::fromHex("050301010001D5B2")
            << RequestKind::ScanProbe << QByteArray::fromHex("060301010001D581") << 0;
        QTest::newRow("a probe to the same address")
            << RequestKind::ScanProbe << QByteArray::fromHex("050301010001D5B2")
            << RequestKind::ScanProbe << QByteArray::fromHex("050301010001D5B2") << 50;
    }
    void quietAfterATimeOut() {
        QFETCH(RequestKind, firstKind);
        QFETCH(QByteArray, first);
        QFETCH(RequestKind, nextKind);
        QFETCH(QByteArray, next);
        QFETCH(int, afterTimeOutMs);
        Line line;
        const int timeout = line.engine.timeoutMs({firstKind, first});
        line.send(firstKind, first);
        QCOMPARE(line.send(nextKind, next), RequestEngine::Sent::Queued);
        QVERIFY(line.clock.advanceUntil([&] { return line.port.written().size() == 2; }, 20'000));
        QCOMPARE(line.port.writeTimes()[1], timeout + afterTimeOutMs);
        QCOMPARE(line.outcomes[0].end, Outcome::End::TimedOut);
    }

    // A reply after its time-out is recorded as late, handed to nobody, and
    // the quiet counts from its last byte.
    void lateReplyIsRecordedAndNeverHandedOn() {
        Line line;
        line.send(RequestKind::ChannelRead, kChannelRead);
        line.clock.advance(3018);
        QCOMPARE(line.outcomes.size(), 1);
        QCOMPARE(line.outcomes[0].end, Outcome::End::TimedOut);
        line.send(RequestKind::ChannelRead, kChannelRead);
        line.clock.advance(100);
        line.port.inject(kChannelReply);
        line.clock.advance(2999);
        QCOMPARE(line.outcomes.size(), 1);
        QCOMPARE(line.port.written().size(), 1);
        QCOMPARE(line.engine.traffic()->counts().lateReplies, 1);
        QCOMPARE(line.engine.traffic()->counts().replies, 0);
        line.clock.advance(1);
        QCOMPARE(line.port.writeTimes(), (QList<qint64>{0, 3018 + 100 + 3000}));
    }

    // A second whole frame after the reply answers nothing.
    void secondFrameAfterTheReplyIsStray() {
        Line line;
        const QByteArray second = QByteArray::fromHex("02030409E3BAD2C864");
        line.port.setResponder([&](const QByteArray&, int) {
            return QList<FakePort::Piece>{{kChannelReply, 20}, {second, 50}};
        });
        line.send(RequestKind::ChannelRead, kChannelRead);
        line.clock.advance(1000);
        QCOMPARE(line.outcomes.size(), 1);
        QCOMPARE(line.outcomes[0].reply.bytes, kChannelReply);
        QCOMPARE(line.engine.traffic()->counts().stray, second.size());
        QCOMPARE(line.engine.traffic()->counts().lateReplies, 0);
    }

    // Noise, a fragment or another station's frame before the whole reply:
    // the reply is found and taken; a spoiled frame with nothing behind it
    // that may still become whole is a CRC error at once.
    void wholeReplyIsFoundBehindWhatComesFirst_data() {
        QTest::addColumn<QList<FakePort::Piece>>("pieces");
        QTest::addColumn<int>("verdict");
        const auto pieces = [](QList<FakePort::Piece> p) { return p; };
        const QByteArray spoiled = QByteArray::fromHex("02030409E2BAD299A5");
        QTest::newRow("noise 02 03 before it")
            << pieces({{QByteArray::fromHex("0203") + kChannelReply, 20}})
            << int(ReplyVerdict::Whole);
        QTest::newRow("a fragment, the whole reply 300 ms later")
            << pieces({{kChannelReply.left(6), 20}, {kChannelReply, 300}})
            << int(ReplyVerdict::Whole);
        QTest::newRow("another station's frame before it")
            << pieces({{QByteArray::fromHex("01030409E2BAD2AAA4") + kChannelReply, 20}})
            << int(ReplyVerdict::Whole);
        QTest::newRow("a spoiled frame and the whole reply together")
            << pieces({{spoiled + kChannelReply, 20}}) << int(ReplyVerdict::Whole);
        QTest::newRow("a spoiled frame alone")
            << pieces({{spoiled, 20}}) << int(ReplyVerdict::CrcError);
    }
    void wholeReplyIsFoundBehindWhatComesFirst() {
        QFETCH(QList<FakePort::Piece>, pieces);
        QFETCH(int, verdict);
        Line line;
        line.port.setResponder([pieces](const QByteArray&, int) { return pieces; });
        line.send(RequestKind::ChannelRead, kChannelRead);
        line.clock.advance(1000);
        QCOMPARE(line.outcomes.size(), 1);
        QCOMPARE(line.outcomes[0].end, Outcome::End::Answered);
        QCOMPARE(int(line.outcomes[0].reply.verdict), verdict);
        if (verdict == int(ReplyVerdict::Whole)) {
            QCOMPARE(line.outcomes[0].reply.bytes, kChannelReply);
            QVERIFY(line.engine.traffic()->counts().stray >= 1);
        }
    }

    // The exact bytes just written are the line's echo, whichever the
    // setting: never the reply. Off, it is named; on, a line that does not
    // echo is named.
    void echoIsJudged_data() {
        QTest::addColumn<bool>("setting");
        QTest::addColumn<RequestKind>("kind");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QList<FakePort::Piece>>("pieces");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("echoed");
        QTest::addColumn<bool>("notEchoed");
        const auto pieces = [](QList<FakePort::Piece> p) { return p; };
        const RequestKind read = RequestKind::ChannelRead;
        // The search request's first eight bytes are a CRC-right frame as
        // long as the reply of a search of three channels.
        const QByteArray search = QByteArray::fromHex("01060C0301033B0B00");
        QTest::newRow("off, echo and reply")
            << false << read << kChannelRead << pieces({{kChannelRead, 0}, {kChannelReply, 20}})
            << true << true << false;
        QTest::newRow("off, the echo in two pieces, then the reply")
            << false << read << kChannelRead
            << pieces({{kChannelRead.left(3), 0}, {kChannelRead.mid(3) + kChannelReply, 5}}) << true
            << true << false;
        QTest::newRow("off, only the echo")
            << false << read << kChannelRead << pieces({{kChannelRead, 0}}) << false << true
            << false;
        QTest::newRow("off, only the echo of a search")
            << false << RequestKind::Search << search << pieces({{search, 0}}) << false << true
            << false;
        QTest::newRow("off, a stray byte before the echo of a search")
            << false << RequestKind::Search << search << pieces({{QByteArray(1, '\0') + search, 0}})
            << false << true << false;
        QTest::newRow("on, a stray byte before the echo of a search")
            << true << RequestKind::Search << search << pieces({{QByteArray(1, '\0') + search, 0}})
            << false << false << false;
        QTest::newRow("off, a plain line")
            << false << read << kChannelRead << pieces({{kChannelReply, 20}}) << true << false
            << false;
        QTest::newRow("on, echo and reply")
            << true << read << kChannelRead << pieces({{kChannelRead, 0}, {kChannelReply, 20}})
            << true << false << false;
        QTest::newRow("on, a plain line") << true << read << kChannelRead
                                          << pieces({{kChannelReply, 20}}) << true << false << true;
    }
    void echoIsJudged() {
        QFETCH(bool, setting);
        QFETCH(RequestKind, kind);
        QFETCH(QByteArray, frame);
        QFETCH(QList<FakePort::Piece>, pieces);
        QFETCH(bool, whole);
        QFETCH(bool, echoed);
        QFETCH(bool, notEchoed);
        Line line;
        line.engine.setEcho(setting);
        line.port.setResponder([pieces](const QByteArray&, int) { return pieces; });
        line.send(kind, frame);
        QVERIFY(line.clock.advanceUntil([&] { return !line.outcomes.isEmpty(); }, 30'000));
        QCOMPARE(line.outcomes[0].whole(), whole);
        if (!whole) QCOMPARE(line.outcomes[0].end, Outcome::End::TimedOut);
        QCOMPARE(line.outcomes[0].echoed, echoed);
        QCOMPARE(line.outcomes[0].notEchoed, notEchoed);
        QCOMPARE(line.engine.traffic()->counts().echoes, qint64(echoed || (setting && !notEchoed)));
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
