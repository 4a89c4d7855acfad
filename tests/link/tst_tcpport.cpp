// The line through a serial device server: addresses as typed, the
// connection made, refused, unanswered and lost, and the port in front of
// the serial and the TCP port.
#include "Pty.h"
#include "TcpServers.h"

#include "ManualClock.h"
#include "link/LinePort.h"
#include "link/SerialPort.h"
#include "link/TcpAddress.h"
#include "link/TcpPort.h"
#include "sim/TcpModule.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Runs the TCP side of the line against servers on the loopback address: a simulated module that
// answers, a port that refuses and a server that leaves the connection hanging. Opening reports in
// two ways, which the tests keep apart: the return value tells what is known at once, the opened
// and openFailed signals what comes later through the event loop or the clock. The address table
// needs no connection, and the last tests put LinePort in front of both kinds of line, with a
// pseudo-terminal as the serial one.
const QByteArray kAddressRead = QByteArray::fromHex("FA250200000199FE");
// Its size, seven bytes, is also how much the tests wait for after sending the request.
const QByteArray kAddressReply = QByteArray::fromHex("0125020100B29C");

QString serverAt(quint16 port) {
    return QStringLiteral("tcp://127.0.0.1:%1").arg(port);
}

// What comes back for `request`, gathered until `count` bytes are there.
QByteArray exchange(Port& port, const QByteArray& request, qsizetype count) {
    QByteArray got;
    const auto connection =
        QObject::connect(&port, &Port::readyRead, [&] { got += port.readAll(); });
    // A refused write skips the wait and gives an empty result. After 5 s whatever has come is
    // returned, so the caller's comparison shows a reply cut short, and surplus bytes are not
    // trimmed away either.
    if (port.write(request)) (void)QTest::qWaitFor([&] { return got.size() >= count; }, 5000);
    // The lambda holds got by reference and the connection has no receiver object to end it, so it
    // must be cut before got goes out of scope; a later readyRead would write to a dead variable.
    QObject::disconnect(connection);
    return got;
}

// How an open line ends.
enum End { Closed, OpenedAgain, FarEndGone };

} // namespace

class TestTcpPort : public QObject {
    Q_OBJECT
  private slots:
    // The problem column is a fragment to be found in the message, not its full text. An accepted
    // address is compared in its normal form, which can differ from what was typed.
    void addresses_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("taken"); // empty: refused
        QTest::addColumn<QString>("problem");
        QTest::newRow("IPv4") << "tcp://10.0.0.5:4001"
                              << "tcp://10.0.0.5:4001"
                              << "";
        // Scheme and host name both come back in lower case.
        QTest::newRow("name, any case") << "TCP://Server-1.Plant.local:502"
                                        << "tcp://server-1.plant.local:502"
                                        << "";
        QTest::newRow("IPv6") << "tcp://[::1]:4001"
                              << "tcp://[::1]:4001"
                              << "";
        // Two spellings of one IPv6 address end in the same short text.
        QTest::newRow("IPv6 long form") << "tcp://[0:0:0:0:0:0:0:1]:4001"
                                        << "tcp://[::1]:4001"
                                        << "";
        QTest::newRow("blanks around") << "  tcp://localhost:4001 "
                                       << "tcp://localhost:4001"
                                       << "";
        QTest::newRow("highest port") << "tcp://h:65535"
                                      << "tcp://h:65535"
                                      << "";
        QTest::newRow("no port") << "tcp://10.0.0.5"
                                 << ""
                                 << "缺少端口号";
        // A colon with nothing after it counts as a bad port number, quoted in the message, unlike
        // the row above, where the port is missing altogether.
        QTest::newRow("empty port") << "tcp://10.0.0.5:"
                                    << ""
                                    << "端口号“”";
        QTest::newRow("port 0") << "tcp://h:0"
                                << ""
                                << "端口号“0”";
        QTest::newRow("port above 65535") << "tcp://h:65536"
                                          << ""
                                          << "端口号“65536”";
        QTest::newRow("port with a letter") << "tcp://h:40o1"
                                            << ""
                                            << "端口号“40o1”";
        // What follows the colon is taken whole as the port, so the path turns up in the quoted
        // number.
        QTest::newRow("path after the port") << "tcp://h:4001/x"
                                             << ""
                                             << "端口号“4001/x”";
        QTest::newRow("no host") << "tcp://:4001"
                                 << ""
                                 << "缺少主机名";
        // Without brackets the colons of the address cannot be told from the one before the port:
        // ::1:4001 is itself a valid IPv6 address.
        QTest::newRow("IPv6 without brackets") << "tcp://::1:4001"
                                               << ""
                                               << "方括号";
        QTest::newRow("bracket not closed") << "tcp://[::1:4001"
                                            << ""
                                            << "右方括号";
        QTest::newRow("IPv4 in brackets") << "tcp://[10.0.0.5]:4001"
                                          << ""
                                          << "IPv6";
        QTest::newRow("IPv6 no port") << "tcp://[::1]4001"
                                      << ""
                                      << "缺少端口号";
        // Digits and dots alone must make a full IPv4 address; this row and the next must not slip
        // through as host names.
        QTest::newRow("octet above 255") << "tcp://10.0.0.256:4001"
                                         << ""
                                         << "IPv4";
        QTest::newRow("three octets") << "tcp://10.0.5:4001"
                                      << ""
                                      << "IPv4";
        QTest::newRow("blank in name") << "tcp://plant server:4001"
                                       << ""
                                       << "主机名";
        QTest::newRow("hyphen at a label's end") << "tcp://server-.plant:4001"
                                                 << ""
                                                 << "主机名";
        QTest::newRow("serial device") << "/dev/ttyUSB0"
                                       << ""
                                       << "tcp://";
        QTest::newRow("another scheme") << "udp://10.0.0.5:4001"
                                        << ""
                                        << "tcp://";
    }
    void addresses() {
        QFETCH(QString, typed);
        QFETCH(QString, taken);
        QFETCH(QString, problem);
        QString why;
        const std::optional<TcpAddress> address = parseTcpAddress(typed, &why);
        // A refused address becomes an empty string here, so one comparison serves both outcomes.
        QCOMPARE(address ? address->text() : QString(), taken);
        QVERIFY2(why.contains(problem), qPrintable(why));
    }

    // --- the connection ---------------------------------------------------------

    void framesCrossTheConnectionAtTheServersRate() {
        sim::TcpModule module;
        TcpPort port;
        QSignalSpy opened(&port, &Port::opened);
        // Even on the loopback address the result is Connecting: the opening is completed by the
        // event loop, which has not run yet, so the next two checks see a port that is not open.
        QCOMPARE(port.open(serverAt(module.port()), 19200), Port::Opening::Connecting);
        QVERIFY(!port.isOpen());
        QVERIFY(!port.write(kAddressRead)); // not before the connection is there
        QTRY_COMPARE(opened.size(), 1);
        QVERIFY(port.isOpen() && !port.isOpening());
        QCOMPARE(port.device(), serverAt(module.port()));
        // The server's line runs at its own rate: the port records the rate
        // for line times only.
        QVERIFY(!port.setsLineRate());
        QCOMPARE(port.baudRate(), 19200);
        // The new rate is taken although nothing is sent to the server about it: the exchange
        // below still works at 4800, and a rate of 0 is refused as on a serial port.
        QVERIFY(port.setBaudRate(4800));
        QCOMPARE(port.baudRate(), 4800);
        QVERIFY(!port.setBaudRate(0));
        QCOMPARE(exchange(port, kAddressRead, kAddressReply.size()).toHex(' '),
                 kAddressReply.toHex(' '));
        // One connection carried everything; neither the early write nor the rate change made the
        // port connect again.
        QCOMPARE(module.clientsAccepted(), std::size_t(1));
    }

    void refusedConnectionSaysWhy() {
        TcpServers::ClosedPort closed;
        QVERIFY(closed.port != 0);
        TcpPort port;
        QSignalSpy failed(&port, &Port::openFailed);
        QSignalSpy opened(&port, &Port::opened);
        const Port::Opening opening = port.open(serverAt(closed.port), 9600);
        // A refusal on the same machine may be known inside open or only later, depending on the
        // system. Both are accepted, but only the later one has to come as a signal.
        if (opening == Port::Opening::Connecting)
            QTRY_COMPARE(failed.size(), 1);
        else
            QCOMPARE(opening, Port::Opening::Failed);
        QCOMPARE(port.lastError(), QStringLiteral("Connection refused"));
        if (!failed.isEmpty()) QCOMPARE(failed.first().first().toString(), port.lastError());
        QVERIFY(!port.isOpen() && !port.isOpening());
        QVERIFY(opened.isEmpty());
    }

    void badAddressFailsAtOnce() {
        TcpPort port;
        QSignalSpy failed(&port, &Port::openFailed);
        // No connection is tried for an address that cannot be read, so the return value is the
        // whole report and openFailed stays silent.
        QCOMPARE(port.open(QStringLiteral("tcp://10.0.0.5"), 9600), Port::Opening::Failed);
        QVERIFY(port.lastError().contains(QStringLiteral("缺少端口号")));
        QVERIFY(!port.isOpening());
        QVERIFY(failed.isEmpty());
    }

    void hostThatDoesNotAnswerTimesOutOnTheClock_data() {
        QTest::addColumn<int>("set"); // 0: none
        QTest::addColumn<int>("timeoutMs");
        QTest::newRow("by default") << 0 << TcpPort::kConnectTimeoutMs;
        // kt9100ctl's --timeout.
        QTest::newRow("set") << 300 << 300;
    }

    void hostThatDoesNotAnswerTimesOutOnTheClock() {
        QFETCH(int, set);
        QFETCH(int, timeoutMs);
        TcpServers::SilentServer silent;
        QVERIFY(silent.port != 0);
        ManualClock clock;
        // The timeout runs on the test's clock, the socket on real time; that is why the long
        // default can be tested without waiting for it.
        TcpPort port(clock);
        if (set) port.setConnectTimeoutMs(set);
        QSignalSpy failed(&port, &Port::openFailed);
        QCOMPARE(port.open(serverAt(silent.port), 9600), Port::Opening::Connecting);
        // Real time passes, long enough for a refusal to come: none does.
        TcpServers::ClosedPort closed;
        TcpPort refused;
        QSignalSpy refusal(&refused, &Port::openFailed);
        if (refused.open(serverAt(closed.port), 9600) == Port::Opening::Connecting)
            QTRY_COMPARE(refusal.size(), 1);
        QVERIFY(port.isOpening());
        // The limit is exact: with 300 set, the port is still opening at 299 ms and has failed at
        // 300.
        clock.advance(timeoutMs - 1);
        QVERIFY(port.isOpening());
        QVERIFY(failed.isEmpty());
        clock.advance(1);
        // Compared without waiting: the failure has to be signalled while the clock is being
        // advanced.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(port.lastError(),
                 QStringLiteral("%1 毫秒内未建立连接（主机无应答）").arg(timeoutMs));
        QVERIFY(!port.isOpening() && !port.isOpen());
    }

    void abandonedOpeningSaysNothing() {
        TcpServers::SilentServer silent;
        sim::TcpModule module;
        ManualClock clock;
        TcpPort port(clock);
        QSignalSpy failed(&port, &Port::openFailed);
        QSignalSpy opened(&port, &Port::opened);
        QCOMPARE(port.open(serverAt(silent.port), 9600), Port::Opening::Connecting);
        port.close();
        QVERIFY(!port.isOpening());
        // Twice the timeout would set off a timer left running by the closed opening.
        clock.advance(2 * TcpPort::kConnectTimeoutMs);
        QVERIFY(failed.isEmpty());
        // Replaced by another opening: only that one's outcome comes.
        QCOMPARE(port.open(serverAt(silent.port), 9600), Port::Opening::Connecting);
        // Opened again without a close between: the second call has to drop the first attempt and
        // its timeout itself.
        QCOMPARE(port.open(serverAt(module.port()), 9600), Port::Opening::Connecting);
        QTRY_COMPARE(opened.size(), 1);
        // Neither the replaced attempt's timeout nor that of the finished one may fail a
        // connection that stands.
        clock.advance(2 * TcpPort::kConnectTimeoutMs);
        QVERIFY(failed.isEmpty());
        QVERIFY(port.isOpen());
    }

    void serverThatClosesIsLostOnceThenConnectedAgain() {
        sim::TcpModule module;
        TcpPort port;
        QSignalSpy opened(&port, &Port::opened);
        QSignalSpy lost(&port, &Port::lost);
        port.open(serverAt(module.port()), 9600);
        QTRY_COMPARE(opened.size(), 1);
        // The connection can be complete on this side before the module has accepted it; dropping
        // too early would find no client.
        QTRY_VERIFY(module.hasClient());
        module.dropClient();
        QTRY_COMPARE(lost.size(), 1);
        QCOMPARE(lost.first().first().toString(), QStringLiteral("串口服务器关闭了连接"));
        QVERIFY(!port.isOpen());
        QVERIFY(!port.write(kAddressRead));
        // The same object is used again after the loss, so nothing of the dead connection may stay
        // behind in it.
        QCOMPARE(port.open(serverAt(module.port()), 9600), Port::Opening::Connecting);
        QTRY_COMPARE(opened.size(), 2);
        QCOMPARE(exchange(port, kAddressRead, kAddressReply.size()).toHex(' '),
                 kAddressReply.toHex(' '));
        QCOMPARE(lost.size(), 1);
        QCOMPARE(module.clientsAccepted(), std::size_t(2));
    }

    // --- one port in front of both ----------------------------------------------

    void linePortUsesOneLineAtATime() {
        Pty pty;
        sim::TcpModule module;
        LinePort line;
        QSignalSpy opened(&line, &Port::opened);
        QCOMPARE(line.open(pty.device(), 9600), Port::Opening::Open);
        QVERIFY(line.setsLineRate());
        // A rate of 0 asks to keep the present one, 9600 from the opening before.
        QCOMPARE(line.open(serverAt(module.port()), 0), Port::Opening::Connecting);
        // The serial opening succeeded at once and told so by its return value only: a signal from
        // it would make this count 2.
        QTRY_COMPARE(opened.size(), 1);
        QVERIFY(line.isOpen() && !line.setsLineRate());
        QCOMPARE(line.baudRate(), 9600); // the rate goes along
        // The serial device has been let go: another program can have it.
        {
            // The inner scope ends this port before the line takes the device back below; a serial
            // port is held exclusively, so the reopening would fail otherwise.
            SerialPort other;
            QCOMPARE(other.open(pty.device(), 9600), Port::Opening::Open);
        }
        QCOMPARE(exchange(line, kAddressRead, kAddressReply.size()).toHex(' '),
                 kAddressReply.toHex(' '));
        QVERIFY(line.setBaudRate(19200));
        // The rate set while the server was in use goes back to the serial line: 0 keeps 19200,
        // not the 9600 it was first opened with.
        QCOMPARE(line.open(pty.device(), 0), Port::Opening::Open);
        QCOMPARE(line.baudRate(), 19200);
        // The module learns of the closed connection through the event loop, hence the wait.
        QTRY_VERIFY(!module.hasClient()); // the connection closed
        QCOMPARE(line.device(), pty.device());
    }

    // The engine ends the request awaited when the line closes: the line in
    // front says so once, whichever line is behind it and however it ends.
    void everyEndOfAnOpenLineIsSaidOnce_data() {
        // In each row closed is expected once; only the number of lost signals differs, 1 when the
        // far end goes and 0 when this side ends the line.
        QTest::addColumn<bool>("server");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("losses");
        QTest::newRow("serial, closed") << false << int(Closed) << 0;
        QTest::newRow("serial, opened again") << false << int(OpenedAgain) << 0;
        QTest::newRow("serial, hung up") << false << int(FarEndGone) << 1;
        QTest::newRow("server, closed") << true << int(Closed) << 0;
        QTest::newRow("server, opened again") << true << int(OpenedAgain) << 0;
        QTest::newRow("server, dropped the client") << true << int(FarEndGone) << 1;
    }
    void everyEndOfAnOpenLineIsSaidOnce() {
        QFETCH(bool, server);
        QFETCH(int, end);
        QFETCH(int, losses);
        Pty pty;
        sim::TcpModule module;
        LinePort line;
        const QString device = server ? serverAt(module.port()) : pty.device();
        QSignalSpy opened(&line, &Port::opened);
        QSignalSpy closed(&line, &Port::closed);
        QSignalSpy lost(&line, &Port::lost);
        // A serial device is open on return and sends no opened signal, so only the server rows
        // wait here.
        if (line.open(device, 9600) == Port::Opening::Connecting) QTRY_COMPARE(opened.size(), 1);
        QVERIFY(line.isOpen());
        QTRY_VERIFY(!server || module.hasClient());
        switch (End(end)) {
        case Closed:
            line.close();
            break;
        case OpenedAgain:
            // Opening over an open line ends the old one, and that end must be told like an
            // explicit close.
            line.open(device, 9600);
            break;
        case FarEndGone:
            if (server)
                module.dropClient();
            else
                pty.hangUp();
            break;
        }
        QTRY_COMPARE(closed.size(), 1);
        // Not waited for: lost must have come by the time closed is seen.
        QCOMPARE(lost.size(), losses);
        // After opening again there is a new line or a new attempt, so the checks for a closed
        // line do not apply to that case.
        if (end != OpenedAgain) {
            QVERIFY(!line.isOpen());
            line.close(); // a closed line has nothing more to say
            QCOMPARE(closed.size(), 1);
        }
    }
};

QTEST_MAIN(TestTcpPort)
#include "tst_tcpport.moc"
