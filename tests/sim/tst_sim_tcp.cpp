// The simulator behind a TCP port, driven by a socket client as the tool drives a serial device
// server in raw mode. Expected CRC bytes are the protocol's worked examples or come from an
// independent CRC-16/MODBUS tool.
#include "TestBytes.h"
#include "sim/TcpModule.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using namespace sim;
using namespace std::chrono_literals;

namespace {

const QByteArray kAddressRead = QByteArray::fromHex("FA250200000199FE");
const QByteArray kAddressReply = QByteArray::fromHex("0125020100B29C");
// Channel 5 is not in use by default: its reply does not drift.
const QByteArray kUnwiredRead = QByteArray::fromHex("0103050100029507");
const QByteArray kUnwiredReply = QByteArray::fromHex("010304BAD2BAD28C2F");

// Reads until count bytes have come, in as many pieces as they come, or the time is up.
QByteArray readFrom(QTcpSocket& socket, qsizetype count, std::chrono::milliseconds within = 5s) {
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        got += socket.read(count - got.size());
        if (got.size() >= count) return got;
        const qint64 left = within.count() - timer.elapsed();
        if (left <= 0 || !socket.waitForReadyRead(static_cast<int>(left))) return got;
    }
}

bool connectTo(QTcpSocket& socket, const TcpModule& module) {
    socket.connectToHost("127.0.0.1", module.port());
    return socket.waitForConnected(5000);
}

} // namespace

class TestSimTcp : public QObject {
    Q_OBJECT

  private slots:
    void readsRegisters();
    void lineTimingHoldsOnTheConnectionToo();
    void servesTheBusAndItsFaults();
    void byteGapIsAPauseOnTheConnection();
    void dropClientIsADisconnect();
    void secondClientWaitsForTheFirst();
    void busyPortIsRefused();
};

void TestSimTcp::readsRegisters() {
    TcpModule module;
    QVERIFY(module.port() != 0);
    QTcpSocket socket;
    QVERIFY(connectTo(socket, module));
    socket.write(kUnwiredRead);
    QCOMPARE(spaced(readFrom(socket, kUnwiredReply.size())), spaced(kUnwiredReply));

    // A request in two writes is one request, as on the pseudo-terminal.
    socket.write(kAddressRead.left(3));
    QVERIFY(socket.waitForBytesWritten(5000));
    QTRY_COMPARE(module.receivedBytes().size(), std::size_t(kUnwiredRead.size() + 3));
    socket.write(kAddressRead.mid(3));
    QCOMPARE(spaced(readFrom(socket, kAddressReply.size())), spaced(kAddressReply));

    // All 160 of channel 1, drifting: its length and CRC.
    socket.write(QByteArray::fromHex("0103010100A0158E"));
    const QByteArray reply = readFrom(socket, 325);
    QCOMPARE(reply.size(), 325);
    QCOMPARE(spaced(reply.left(3)), QByteArray("01 03 40"));
    QVERIFY(hasValidCrc(toBytes(reply)));
    QCOMPARE(module.requestCount(), std::size_t{3});
}

void TestSimTcp::lineTimingHoldsOnTheConnectionToo() {
    // As on the pseudo-terminal: at 1200 baud the request's 8 bytes cross in 66.7 ms, the silence
    // is 29.2 ms, the reply's 9 bytes cross in 75 ms.
    TcpModule module;
    module.setLineTiming(true);
    module.setBaudRate(1200);
    QTcpSocket socket;
    QVERIFY(connectTo(socket, module));
    QElapsedTimer timer;
    timer.start();
    socket.write(kUnwiredRead);
    const QByteArray first = readFrom(socket, 1);
    const qint64 firstMs = timer.elapsed();
    const QByteArray reply = first + readFrom(socket, kUnwiredReply.size() - 1);
    const qint64 lastMs = timer.elapsed();
    QCOMPARE(spaced(reply), spaced(kUnwiredReply));
    QVERIFY2(firstMs >= 104, qPrintable(QString::number(firstMs)));
    QVERIFY2(lastMs >= 170, qPrintable(QString::number(lastMs)));
}

void TestSimTcp::servesTheBusAndItsFaults() {
    ModuleConfig first;
    first.address = 3;
    TcpModule module(first, 2);
    module.withBus([](ModuleBus& bus) { bus.setSilent(3, true); });
    QTcpSocket socket;
    QVERIFY(connectTo(socket, module));
    // Module 3 silent: the wildcard reaches 4. The echo comes first.
    module.setFaults(Faults{.echo = true});
    socket.write(kAddressRead);
    const QByteArray expected = kAddressRead + QByteArray::fromHex("04250204007DCC");
    QCOMPARE(spaced(readFrom(socket, expected.size())), spaced(expected));
    module.setFaults(Faults{.foreignStation = 7});
    socket.write(QByteArray::fromHex("0425020000018C20"));
    QCOMPARE(spaced(readFrom(socket, 7)), spaced(QByteArray::fromHex("072502040039CC")));
}

void TestSimTcp::byteGapIsAPauseOnTheConnection() {
    constexpr int kGapMs = 400;
    TcpModule module;
    module.setAnswerDelay(100ms);
    module.setFaults(Faults{.byteGap = std::chrono::milliseconds(kGapMs), .byteGapAt = 2});
    QTcpSocket socket;
    QVERIFY(connectTo(socket, module));
    QElapsedTimer timer;
    timer.start();
    socket.write(kAddressRead);
    QCOMPARE(spaced(readFrom(socket, 2)), spaced(kAddressReply.left(2)));
    const qint64 firstPiece = timer.elapsed();
    QVERIFY2(firstPiece >= 100, qPrintable(QString::number(firstPiece)));
    QCOMPARE(spaced(readFrom(socket, 1, std::chrono::milliseconds(kGapMs * 3 / 4))), QByteArray());
    QCOMPARE(spaced(readFrom(socket, 5)), spaced(kAddressReply.mid(2)));
    const qint64 gap = timer.elapsed() - firstPiece;
    QVERIFY2(gap >= kGapMs - 50 && gap <= kGapMs + 600, qPrintable(QString::number(gap)));
}

void TestSimTcp::dropClientIsADisconnect() {
    TcpModule module;
    module.setAnswerDelay(300ms);
    QTcpSocket socket;
    QSignalSpy disconnected(&socket, &QTcpSocket::disconnected);
    QVERIFY(connectTo(socket, module));
    QTRY_VERIFY(module.hasClient());
    socket.write(kAddressRead); // its reply is on its way when the line drops
    QTRY_COMPARE(module.requestCount(), std::size_t{1});
    module.dropClient();
    QVERIFY(!module.hasClient());
    QTRY_COMPARE(disconnected.count(), 1);
    QCOMPARE(socket.readAll(), QByteArray());

    // The next connection is served at once, without what was on its way for the last.
    QTcpSocket again;
    QVERIFY(connectTo(again, module));
    again.write(kUnwiredRead);
    QCOMPARE(spaced(readFrom(again, kUnwiredReply.size())), spaced(kUnwiredReply));
    QCOMPARE(module.clientsAccepted(), std::size_t{2});
}

void TestSimTcp::secondClientWaitsForTheFirst() {
    TcpModule module;
    QTcpSocket first;
    QVERIFY(connectTo(first, module));
    QTRY_VERIFY(module.hasClient());
    // The second is queued by the system, so its connection stands, but nothing answers it.
    QTcpSocket second;
    QVERIFY(connectTo(second, module));
    second.write(kAddressRead);
    QVERIFY(second.waitForBytesWritten(5000));
    first.write(kUnwiredRead);
    QCOMPARE(spaced(readFrom(first, kUnwiredReply.size())), spaced(kUnwiredReply));
    QVERIFY(!second.waitForReadyRead(0));
    QCOMPARE(module.requestCount(), std::size_t{1});

    first.disconnectFromHost();
    QCOMPARE(spaced(readFrom(second, kAddressReply.size())), spaced(kAddressReply));
    QCOMPARE(module.clientsAccepted(), std::size_t{2});
}

void TestSimTcp::busyPortIsRefused() {
    TcpModule module;
    QVERIFY_THROWS_EXCEPTION(std::system_error, TcpModule({}, 1, module.port()));
}

QTEST_GUILESS_MAIN(TestSimTcp)
#include "tst_sim_tcp.moc"
