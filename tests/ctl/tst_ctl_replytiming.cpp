// kt9100ctl against a simulator whose replies come late, behind noise, behind
// a fragment, or twice: the same cases as the window's, on a real
// pseudo-terminal. Every value printed is the module's reply to the request
// it belongs to, or the command says there was none.
#include "CtlProcess.h"

#include "core/Readings.h"
#include "sim/Frame.h"

#include <QTest>

using namespace ctltest;

namespace {

// The module's own reply among the bytes it sent for a request: the first
// frame of the reply's length whose CRC is right (noise and a fragment come
// before it, a second frame after it).
QByteArray ownReply(const QByteArray& sent, int length) {
    for (int at = 0; at + length <= sent.size(); ++at) {
        const QByteArray frame = sent.mid(at, length);
        if (sim::hasValidCrc(sim::Bytes(frame.begin(), frame.end()))) return frame;
    }
    return {};
}

// Data rows of a CSV output, the header left out.
QList<QStringList> dataRows(const QByteArray& out) {
    QList<QStringList> rows = csvRows(out);
    if (!rows.isEmpty()) rows.removeFirst();
    return rows;
}

} // namespace

class TestCtlReplyTiming : public QObject {
    Q_OBJECT
  private slots:
    void everyValueIsTheReplyOfItsOwnRequest_data();
    void everyValueIsTheReplyOfItsOwnRequest();
};

void TestCtlReplyTiming::everyValueIsTheReplyOfItsOwnRequest_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QStringList>("fault"); // the simulator's options
    QTest::addColumn<int>("exit");
    const QStringList read{"read", "2", "-n", "4"};
    const QStringList pass{"pass", "--channels", "4", "-n", "4"};
    const QStringList serials{"serials", "read", "2", "-n", "4"};
    const QStringList write{"serials", "write", "entries.txt", "2"};
    // 300 ms and the line time: a reply 400 ms after its request is late.
    const QStringList late{"--delay", "400"};
    const QStringList second{"--second-frame", "50"};
    const QStringList fragment{"--fragment-before", "6", "--fragment-gap", "100"};
    QTest::newRow("read, late") << read << late << 3;
    QTest::newRow("read, second frame") << read << second << 0;
    QTest::newRow("read, noise") << read << QStringList{"--noise-before", "0103"} << 0;
    QTest::newRow("read, fragment") << read << fragment << 0;
    QTest::newRow("pass, late") << pass << late << 3;
    QTest::newRow("pass, noise") << pass << QStringList{"--noise-before", "0103"} << 0;
    QTest::newRow("pass, fragment") << pass << fragment << 0;
    QTest::newRow("serials read, late") << serials << late << 3;
    QTest::newRow("serials read, second frame") << serials << second << 0;
    QTest::newRow("serials read, noise") << serials << QStringList{"--noise-before", "0122"} << 0;
    QTest::newRow("serials read, fragment") << serials << fragment << 0;
    QTest::newRow("serials write, late") << write << late << 3;
    QTest::newRow("serials write, noise") << write << QStringList{"--noise-before", "0122"} << 0;
    QTest::newRow("serials write, fragment") << write << fragment << 0;
}

void TestCtlReplyTiming::everyValueIsTheReplyOfItsOwnRequest() {
    QFETCH(QStringList, command);
    QFETCH(QStringList, fault);
    QFETCH(int, exit);
    Sim sim(QStringList{"--channels", "4", "--sensors", "4"} + fault);
    QVERIFY(sim.ready());
    Ctl ctl;
    QVERIFY(ctl.ok());
    ctl.setCom4(sim.link());
    ctl.put(QStringLiteral("entries.txt"), "2\r\n\"28 A1 B2 C3 D4 00 00 8F\"\r\n"
                                           "\"28 11 22 33 44 00 00 66\"\r\n");
    const Run r = ctl.run(command + QStringList{"--timeout", "300", "--format", "csv"}, 60000);
    QCOMPARE(r.exit, exit);
    const QList<QStringList> rows = dataRows(r.out);
    if (exit != 0) {
        // Late: nothing of what came is printed (a write's row says there
        // was no answer), and each request said so.
        for (const QStringList& row : rows)
            QVERIFY2(row.size() == 6 && row[4].isEmpty() && row[5] == QLatin1String("no answer"),
                     r.out.constData());
        QVERIFY2(r.err.contains("no answer in"), r.err.constData());
        // A module that gave no byte to its first channel is passed over:
        // the pass ends before a late reply could be taken for another.
        if (command[0] == QLatin1String("pass")) {
            QVERIFY2(r.err.contains("gave no byte to channel 1: passed over"), r.err.constData());
            QCOMPARE(rows.size(), 0);
        }
        return;
    }
    QVERIFY(sim.waitForRequests(command[0] == QLatin1String("pass") ? 4 : 1));
    const auto exchanges = sim.exchanges();
    QVERIFY2(!rows.isEmpty(), r.err.constData());
    if (command[0] == QLatin1String("read") || command[0] == QLatin1String("pass")) {
        // time,address,channel,sensor,value,status: each channel's values are
        // those of the reply to that channel's request.
        for (const auto& [request, sent] : exchanges) {
            const int channel = std::uint8_t(request[2]);
            const QStringList own = decodeReadings(ownReply(sent, 13), 4);
            QStringList printed;
            for (const QStringList& row : rows)
                if (row[2] == QString::number(channel))
                    printed << (row[5].isEmpty() ? row[4] : row[5]);
            QCOMPARE(printed.size(), 4);
            for (int k = 0; k < 4; ++k)
                if (printed[k] != QLatin1String("not wired") &&
                    printed[k] != QLatin1String("not identified"))
                    QCOMPARE(printed[k], own[k]);
        }
    } else if (command[1] == QLatin1String("read")) {
        // address,channel,position,serial,plausible
        QCOMPARE(exchanges.size(), 1);
        const QByteArray own = ownReply(exchanges[0].second, 8 * 4 + 5);
        QCOMPARE(rows.size(), 4);
        for (int k = 0; k < 4; ++k)
            QCOMPARE(rows[k][3], QString::fromLatin1(own.mid(3 + 8 * k, 8).toHex(' ').toUpper()));
    } else {
        // address,channel,position,written,stored,result
        QCOMPARE(rows.size(), 2);
        for (const QStringList& row : rows) QCOMPARE(row[5], QStringLiteral("verified"));
    }
}

QTEST_MAIN(TestCtlReplyTiming)
#include "tst_ctl_replytiming.moc"
