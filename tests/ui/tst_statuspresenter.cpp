// The status presenter alone on the fake line and the manual clock, with
// no window: what the panel's model shows of each kind of request as the
// request table's presentation column gives it, and what a sender may add.
#include "FakePort.h"
#include "ManualClock.h"

#include "core/Crc16.h"
#include "core/Requests.h"
#include "link/RequestEngine.h"
#include "link/TrafficLog.h"
#include "ui/StatusPresenter.h"

#include <QTest>

// Sends requests through a real engine on a fake port, then compares what the presenter left in
// its status: the command text, the state text and the lamps shown, in order. Each test builds its
// own Line, scripts the port's replies with a responder and moves the manual clock until the
// engine is idle or a late reply is counted. The table covers the kinds of request against
// answers, silence, damaged or foreign frames and a closed port; the other two tests cover late
// replies and what a sender may change. The metatype declarations let these types be test columns.
Q_DECLARE_METATYPE(RequestKind)
Q_DECLARE_METATYPE(QList<FakePort::Piece>)
Q_DECLARE_METATYPE(Lamp)

namespace {

using Pieces = QList<FakePort::Piece>;

// The members are declared in the order they need each other: the port takes the clock, the engine
// takes both, and the presenter takes the engine. Changing the order would hand a constructor an
// object not yet built.
struct Line {
    Line() {
        port.open(QStringLiteral("fake"), 9600);
        presenter.setNotOpenText(QStringLiteral("端口未打开"));
        // Records each signal, repeats included, so a lamp shown twice appears twice in the list.
        QObject::connect(&presenter.status(), &LineStatus::lampShown,
                         [this](Lamp lamp) { lamps << lamp; });
    }
    ManualClock clock;
    FakePort port{clock};
    RequestEngine engine{port, clock};
    StatusPresenter presenter{engine};
    QList<Lamp> lamps; // every lamp brought to the front, in order
};

const QByteArray kAddressRead = QByteArray::fromHex("FA250200000199FE");
const QByteArray kAddressReply = QByteArray::fromHex("FA2502000596DB");
// Asks station 2 for two registers. The reply's third byte announces 4 data bytes, so a whole
// reply is 3 + 4 + 2 = 9 bytes, the length the cut-short row expects.
const QByteArray kChannelRead = QByteArray::fromHex("02030401000294C8");
const QByteArray kChannelReply = QByteArray::fromHex("02030409E2BAD299A4");
const QByteArray kProbe = QByteArray::fromHex("050301010001D5B2");

QString lines(std::initializer_list<QString> parts) {
    return QStringList(parts).join(QLatin1Char('\n'));
}

} // namespace

class TestStatusPresenter : public QObject {
    Q_OBJECT
  private slots:
    void eachKindIsShownAsTheTableSays_data() {
        QTest::addColumn<RequestKind>("kind");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("open");
        QTest::addColumn<Pieces>("pieces");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QList<Lamp>>("lamps");
        // The exact milliseconds can be compared because time here is the manual clock's, not the
        // machine's.
        const QString noAnswer = QStringLiteral("3016 毫秒内未收到完整应答，请检查命令或硬件。");
        const QByteArray cut = kChannelReply.left(5);
        // The channel reply as station 9 would send it, with a checksum to match, so it is refused
        // for its station and not as damaged.
        const QByteArray foreign = QByteArray::fromHex("09030409E2BAD22364");

        // Connected is expected twice: once for the request going out, as the silence row also
        // shows, and once for the answer.
        QTest::newRow("standard, answered")
            << RequestKind::AddressRead << kAddressRead << true << Pieces{{kAddressReply, 20}}
            << requestText(kAddressRead) << replyText(kAddressReply)
            << QList<Lamp>{Lamp::Connected, Lamp::Connected};
        QTest::newRow("standard, silence")
            << RequestKind::AddressRead << kAddressRead << true << Pieces{}
            << requestText(kAddressRead) << lines({waitingText(), noAnswer})
            << QList<Lamp>{Lamp::Connected, Lamp::NotConnected};
        // The function byte 0xA5 is the request's 0x25 with the high bit set, which marks an
        // exception, and 02 is its code. The outcome adds no lamp: only the one from sending is in
        // the list.
        QTest::newRow("standard, an exception")
            << RequestKind::AddressRead << kAddressRead << true
            << Pieces{{QByteArray::fromHex("01A502DA91"), 20}} << requestText(kAddressRead)
            << lines({replyText(QByteArray::fromHex("01A502DA91")),
                      QStringLiteral("异常应答 02：非法数据地址，未采用")})
            << QList<Lamp>{Lamp::Connected};
        // The request is still shown as the command, but no waiting text appears and the only lamp
        // is NotConnected.
        QTest::newRow("standard, the port not open")
            << RequestKind::AddressRead << kAddressRead << false << Pieces{}
            << requestText(kAddressRead) << QStringLiteral("端口未打开")
            << QList<Lamp>{Lamp::NotConnected};
        // The lamp stays yellow while the reply is awaited.
        QTest::newRow("reading, answered")
            << RequestKind::ChannelRead << kChannelRead << true << Pieces{{kChannelReply, 20}}
            << requestText(kChannelRead) << replyText(kChannelReply)
            << QList<Lamp>{Lamp::Connected};
        // A foreign frame does not end the wait. It is shown and named, the engine goes on until
        // the time-out, and that line comes last, with the NotConnected lamp.
        QTest::newRow("reading, another station's frame")
            << RequestKind::ChannelRead << kChannelRead << true << Pieces{{foreign, 20}}
            << requestText(kChannelRead)
            << lines({replyText(foreign),
                      QStringLiteral("站号 9 的完整帧，不是所问站号 2 的应答，未采用：线路上另有"
                                     "模块，或地址不对？"),
                      QStringLiteral("3018 毫秒内未收到完整应答，请检查命令或硬件。")})
            << QList<Lamp>{Lamp::NotConnected};
        // The pass goes on: a silent channel leaves the waiting text, one
        // cut short is named, and the lamp stays as the pass set it.
        QTest::newRow("pass, silence")
            << RequestKind::PassRead << kChannelRead << true << Pieces{}
            << requestText(kChannelRead) << waitingText() << QList<Lamp>{};
        QTest::newRow("pass, cut short")
            << RequestKind::PassRead << kChannelRead << true << Pieces{{cut, 20}}
            << requestText(kChannelRead)
            << lines(
                   {replyText(cut), QStringLiteral("应答不完整：收到 5 字节，应为 9 字节，未采用")})
            << QList<Lamp>{};
        // The same request and reply as in the answered reading above, yet no lamp is expected:
        // the kind alone makes the difference.
        QTest::newRow("pass, answered")
            << RequestKind::PassRead << kChannelRead << true << Pieces{{kChannelReply, 20}}
            << requestText(kChannelRead) << replyText(kChannelReply) << QList<Lamp>{};
        // The bus scan's probes leave the panel alone.
        QTest::newRow("probe, answered") << RequestKind::ScanProbe << kProbe << true
                                         << Pieces{{QByteArray::fromHex("05030209E2CF9D"), 20}}
                                         << QString() << QString() << QList<Lamp>{};
        // Even the text for a closed port is held back for a probe, unlike in the standard row.
        QTest::newRow("probe, the port not open")
            << RequestKind::ScanProbe << kProbe << false << Pieces{} << QString() << QString()
            << QList<Lamp>{};
    }
    void eachKindIsShownAsTheTableSays() {
        QFETCH(RequestKind, kind);
        QFETCH(QByteArray, frame);
        QFETCH(bool, open);
        QFETCH(Pieces, pieces);
        QFETCH(QString, command);
        QFETCH(QString, state);
        QFETCH(QList<Lamp>, lamps);
        Line line;
        if (!open) line.port.close();
        // Every request gets the row's pieces, each a run of bytes with its delay in milliseconds;
        // an empty list is a silent line.
        line.port.setResponder([pieces](const QByteArray&, int) { return pieces; });
        line.engine.send({kind, frame});
        // The limit is in manual-clock milliseconds, well above the time-outs of about 3 seconds,
        // and fails the test if the engine never becomes idle.
        QVERIFY(line.clock.advanceUntil([&] { return !line.engine.busy(); }, 10'000));
        QCOMPARE(line.presenter.status().commandText(), command);
        QCOMPARE(line.presenter.status().stateText(), state);
        QCOMPARE(line.lamps, lamps);
    }

    // A reply after its time-out is named where the operator looks, and
    // what the sender adds goes below what the reply left.
    void lateReplyIsNamedAndSendersAddBelow() {
        Line line;
        // A delay of 3100 ms falls just after the time-out, which the table's rows report at 3016
        // and 3018 ms.
        line.port.setResponder([](const QByteArray&, int) {
            return Pieces{{kChannelReply, 3100}};
        });
        line.engine.send({RequestKind::PassRead, kChannelRead});
        // Waiting for the engine to be idle would stop at the time-out, before the reply is there,
        // so the wait is for the late-reply count.
        QVERIFY(line.clock.advanceUntil(
            [&] { return line.engine.traffic()->counts().lateReplies == 1; }, 10'000));
        // The waiting text that a silent pass leaves is gone: the late reply and its note replace
        // it. A pass adds no time-out line either, so these are the only two parts.
        QCOMPARE(line.presenter.status().stateText(),
                 lines({replyText(kChannelReply),
                        QStringLiteral("超时之后才到的应答（属于此前已超时的请求），未采用。"
                                       "模块答得慢时可把“应答超时”设得更长。")}));
        line.presenter.addLine(QStringLiteral("2#模块对通道 4 的请求没有任何应答。"));
        QVERIFY(line.presenter.status().stateText().endsWith(QStringLiteral(
            "未采用。模块答得慢时可把“应答超时”设得更长。\n2#模块对通道 4 的请求没有任何应答。")));
    }

    // A sender handed a whole reply that held less than it asked for keeps
    // the green lamp back for that reply, and for that reply only.
    void senderMayKeepTheGreenLampBack() {
        Line line;
        line.port.setResponder([](const QByteArray&, int) { return Pieces{{kChannelReply, 20}}; });
        // The sender speaks up from inside its outcome callback, so the presenter must settle the
        // green lamp after that callback has run.
        line.engine.send({RequestKind::ChannelRead, kChannelRead},
                         [&](const RequestEngine::Outcome&) { line.presenter.replyFellShort(); });
        QVERIFY(line.clock.advanceUntil([&] { return !line.engine.busy(); }, 10'000));
        QCOMPARE(line.lamps, QList<Lamp>{});
        line.clock.advance(100);
        // Sent without a callback. One Connected in the whole list shows both that the first reply
        // lit nothing and that holding back did not last.
        line.engine.send({RequestKind::ChannelRead, kChannelRead});
        QVERIFY(line.clock.advanceUntil([&] { return !line.engine.busy(); }, 10'000));
        QCOMPARE(line.lamps, QList<Lamp>{Lamp::Connected});
    }
};

// Only a core application is created, so nothing in this test may need a widget or a screen.
QTEST_GUILESS_MAIN(TestStatusPresenter)
#include "tst_statuspresenter.moc"
