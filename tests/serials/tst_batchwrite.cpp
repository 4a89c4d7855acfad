// Where First/Next and the batch timer go: positions, limits and messages.
#include "SerialTestSupport.h"

#include "core/BatchWrite.h"

#include <QTest>

using namespace serials;

namespace {

const QString kKept = QStringLiteral("(kept)");

QString boxOf(const std::optional<std::string>& box) {
    return box ? q(*box) : kKept;
}

} // namespace

class TestBatchWrite : public QObject {
    Q_OBJECT
  private slots:
    void next_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("sensors");
        QTest::addColumn<int>("imported");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("newBox");
        QTest::addColumn<int>("position");
        const int last = int(NextAction::AlreadyLast), bad = int(NextAction::BadPosition),
                  past = int(NextAction::PastChannel), none = int(NextAction::NothingImported),
                  write = int(NextAction::Write);
        QTest::newRow("after the batch start") << "0" << 40 << 3 << write << "1" << 1;
        QTest::newRow("second") << "1" << 40 << 3 << write << "2" << 2;
        QTest::newRow("past the import: back to 1") << "3" << 40 << 3 << write << "1" << 1;
        QTest::newRow("100 writes 101") << "100" << 160 << 128 << write << "101" << 101;
        QTest::newRow("whole part of 100.7") << "100.7" << 160 << 128 << write << "101" << 101;
        QTest::newRow("101 is the last") << "101" << 160 << 128 << last << kKept << 0;
        QTest::newRow("far above") << "99999999999999999999" << 160 << 128 << last << kKept << 0;
        QTest::newRow("past the channel") << "40" << 40 << 50 << past << "1" << 0;
        QTest::newRow("no sensors") << "0" << 0 << 5 << past << "1" << 0;
        QTest::newRow("nothing imported") << "5" << 40 << 0 << none << "6" << 0;
        QTest::newRow("negative count") << "5" << 40 << -2 << none << "6" << 0;
        QTest::newRow("not a number") << "abc" << 40 << 3 << bad << kKept << 0;
        QTest::newRow("negative") << "-1" << 40 << 3 << bad << kKept << 0;
        QTest::newRow("exponent") << "1e2" << 40 << 3 << bad << kKept << 0;
    }
    void next() {
        QFETCH(QString, box);
        QFETCH(int, sensors);
        QFETCH(int, imported);
        QFETCH(int, action);
        QFETCH(QString, newBox);
        QFETCH(int, position);
        const NextStep step = nextStep(s(box), sensors, imported);
        QCOMPARE(int(step.action), action);
        QCOMPARE(boxOf(step.positionBox), newBox);
        if (step.action == NextAction::Write) QCOMPARE(step.position, position);
    }

    void tick_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("sensors");
        QTest::addColumn<int>("imported");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("newBox");
        const int stop = int(TickAction::Stop), skip = int(TickAction::Skip),
                  write = int(TickAction::Write);
        QTest::newRow("first tick") << "0" << 40 << 3 << write << "1";
        QTest::newRow("past the import") << "3" << 40 << 3 << stop << "4";
        QTest::newRow("last of the channel") << "39" << 40 << 50 << write << "40";
        QTest::newRow("past the channel: nothing this tick") << "40" << 40 << 50 << skip << "41";
        QTest::newRow("then the end") << "41" << 40 << 50 << stop << kKept;
        QTest::newRow("past the list") << "128" << 160 << 130 << stop << "129";
        QTest::newRow("import emptied meanwhile") << "0" << 40 << 0 << stop << "1";
        QTest::newRow("not a number") << "x" << 40 << 3 << stop << kKept;
        QTest::newRow("negative") << "-1" << 40 << 3 << stop << kKept;
    }
    void tick() {
        QFETCH(QString, box);
        QFETCH(int, sensors);
        QFETCH(int, imported);
        QFETCH(int, action);
        QFETCH(QString, newBox);
        const TickStep step = batchTick(s(box), sensors, imported);
        QCOMPARE(int(step.action), action);
        QCOMPARE(boxOf(step.positionBox), newBox);
        if (step.positionBox) QCOMPARE(QString::number(step.position), newBox);
    }

    // A whole batch from "0": which positions the ticks write, and at which
    // tick it stops.
    void runs_data() {
        QTest::addColumn<int>("sensors");
        QTest::addColumn<int>("imported");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("stopTick");
        QTest::newRow("import of 3") << 40 << 3 << 3 << 4;
        QTest::newRow("import longer than the channel") << 40 << 50 << 40 << 42;
        QTest::newRow("count beyond the list") << 160 << 130 << 128 << 129;
        QTest::newRow("negative count") << 40 << -1 << 0 << 1;
    }
    void runs() {
        QFETCH(int, sensors);
        QFETCH(int, imported);
        QFETCH(int, written);
        QFETCH(int, stopTick);
        std::string box = "0";
        QList<int> positions;
        int tick = 0;
        for (;;) {
            ++tick;
            QVERIFY(tick < 1000);
            const TickStep step = batchTick(box, sensors, imported);
            if (step.positionBox) box = *step.positionBox;
            if (step.action == TickAction::Stop) break;
            if (step.action == TickAction::Write) positions << step.position;
        }
        QCOMPARE(tick, stopTick);
        QCOMPARE(positions.size(), written);
        for (int i = 0; i < positions.size(); ++i) QCOMPARE(positions[i], i + 1);
    }

    void start_data() {
        QTest::addColumn<int>("imported");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("ms");
        const int none = int(StartAction::NothingImported), bad = int(StartAction::BadInterval),
                  start = int(StartAction::Start);
        QTest::newRow("default") << 3 << "600" << start << 600;
        QTest::newRow("nothing imported") << 0 << "600" << none << 0;
        QTest::newRow("nothing imported, bad interval too") << 0 << "x" << none << 0;
        QTest::newRow("negative count starts") << -2 << "600" << start << 600;
        QTest::newRow("half to even, down") << 3 << "600.5" << start << 600;
        QTest::newRow("half to even, up") << 3 << "601.5" << start << 602;
        QTest::newRow("largest") << 3 << "2147483647" << start << 2147483647;
        QTest::newRow("too large") << 3 << "2147483648" << bad << 0;
        QTest::newRow("zero would never tick") << 3 << "0" << bad << 0;
        QTest::newRow("rounds to zero") << 3 << "0.4" << bad << 0;
        QTest::newRow("negative") << 3 << "-5" << bad << 0;
        QTest::newRow("not a number") << 3 << "fast" << bad << 0;
    }
    void start() {
        QFETCH(int, imported);
        QFETCH(QString, interval);
        QFETCH(int, action);
        QFETCH(int, ms);
        const BatchStart r = batchStart(imported, s(interval));
        QCOMPARE(int(r.action), action);
        if (r.action == StartAction::Start) QCOMPARE(r.intervalMs, ms);
    }
};

QTEST_APPLESS_MAIN(TestBatchWrite)
#include "tst_batchwrite.moc"
