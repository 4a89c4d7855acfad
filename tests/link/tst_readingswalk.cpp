// The walk over channels and modules on its own: the engine on the
// in-process line, the simulator's modules at the other end, a clock the
// test moves on. No window: what both front ends build on.
#include "FakeModule.h"
#include "FakePort.h"
#include "ManualClock.h"

#include "core/Readings.h"
#include "link/ReadingsWalk.h"
#include "link/RequestEngine.h"

#include <QTest>

namespace {

// One test's whole set-up. The members build on one another in the order of declaration: the port
// on the clock, the engine on both, the walk on the engine. The handlers hold this object's
// address, so it has to stay where it was built.
struct Line {
    explicit Line(int modules = 2) : module(sim::ModuleConfig{1, 3, 2, 7}, modules) {
        module.attach(port);
        port.open(QStringLiteral("fake"), 9600);
        QObject::connect(&walk, &ReadingsWalk::channelEnded, &walk,
                         [this](int, int station, int channel, const RequestEngine::Outcome& o) {
                             // A channel is recorded as ended whether or not its reply came; only
                             // a whole outcome raises the second count.
                             ended << QPair<int, int>{station, channel};
                             if (o.whole()) ++whole;
                         });
        QObject::connect(&walk, &ReadingsWalk::passedOver, &walk,
                         [this](int module, int, int, int) { passedOver << module; });
        QObject::connect(&walk, &ReadingsWalk::finished, &walk,
                         [this](ReadingsWalk::End e) { end = e; });
    }
    bool start(const QList<int>& modules) {
        return walk.start(modules, 1, 3, [](int module, int channel) {
            return Request{RequestKind::PassRead,
                           readRequestFrame(std::uint8_t(module), 3, std::uint8_t(channel), 1, 2)};
        });
    }
    // Moves the clock until the walk is over; false if it still runs at the limit of advanceUntil,
    // so a walk that hangs fails the test.
    bool run() {
        return clock.advanceUntil([this] { return !walk.running(); });
    }

    ManualClock clock;
    FakePort port{clock};
    FakeModule module;
    RequestEngine engine{port, clock};
    ReadingsWalk walk{engine};
    QList<QPair<int, int>> ended;
    QList<int> passedOver;
    int whole = 0;
    // Empty until finished is signalled. An empty value equals no End, so a walk that never
    // finished fails the comparison.
    std::optional<ReadingsWalk::End> end;
};

} // namespace

class TestReadingsWalk : public QObject {
    Q_OBJECT
  private slots:
    void walksEveryChannelOfEveryModule() {
        Line l;
        QVERIFY(l.start({1, 2}));
        QVERIFY(l.run());
        QCOMPARE(l.ended, (QList<QPair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}}));
        QCOMPARE(l.whole, 6);
        QCOMPARE(l.end, ReadingsWalk::End::Completed);
        QVERIFY(l.passedOver.isEmpty());
    }

    void leastWaitHoldsEachNextRequest() {
        Line l(1);
        l.walk.setLeastWaitMs(300);
        QVERIFY(l.start({1}));
        QVERIFY(l.run());
        // The wait counts from request to request: three channels give 0, 300 and 600.
        QCOMPARE(l.port.writeTimes(), (QList<qint64>{0, 300, 600}));
    }

    void silentModuleCostsOneRequest() {
        Line l;
        l.module.bus.setSilent(1, true);
        QVERIFY(l.start({1, 2}));
        QVERIFY(l.run());
        // Channel 1 of module 1 ends without a whole reply, and its channels 2 and 3 are never
        // asked: one ended entry there, three whole ones on module 2.
        QCOMPARE(l.passedOver, QList<int>{1});
        QCOMPARE(l.ended, (QList<QPair<int, int>>{{1, 1}, {2, 1}, {2, 2}, {2, 3}}));
        QCOMPARE(l.whole, 3);
    }

    void stopEndsAfterTheRequestUnderWay() {
        Line l;
        QVERIFY(l.start({1, 2}));
        // The first request is under way; stop lets it end, so one channel is recorded and no
        // second request is written.
        l.walk.stop();
        QVERIFY(l.walk.running());
        QVERIFY(l.run());
        QCOMPARE(l.ended.size(), 1);
        QCOMPARE(l.end, ReadingsWalk::End::Stopped);
        QCOMPARE(l.port.written().size(), 1);
    }

    // The port says nothing of the module: no module is passed over, and
    // nothing more is asked.
    void portClosedUnderTheWalkEndsIt() {
        Line l;
        // A silent module keeps the first request open, so the port is lost in the middle of it.
        // The walk has to end within hangUp, as the clock is not moved again.
        l.module.faults.silent = true;
        QVERIFY(l.start({1, 2}));
        l.clock.advance(100);
        l.port.hangUp(QStringLiteral("gone"));
        QVERIFY(!l.walk.running());
        QCOMPARE(l.end, ReadingsWalk::End::NotWritten);
        QVERIFY(l.passedOver.isEmpty());
        QVERIFY(l.ended.isEmpty());
        QCOMPARE(l.port.written().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestReadingsWalk)
#include "tst_readingswalk.moc"
