// The simulator on its pseudo-terminal, driven in-process through the slave device as the tool
// drives a serial port. Expected CRC bytes are the protocol's worked examples or come from an
// independent CRC-16/MODBUS tool.
#include "PtyClient.h"
#include "TestBytes.h"
#include "sim/PtyModule.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

using namespace sim;
using namespace std::chrono_literals;

// Lets a whole Faults value travel as one test data column, as lineFaults_data uses it. The macro
// specialises a Qt template and so has to stand outside any namespace.
Q_DECLARE_METATYPE(sim::Faults)

namespace {

// Sent to FA, which a module answers whatever its own address is. The reply names the real address
// twice, as its first and fourth bytes: 01 25 02 01 00 here, and 05 25 02 05 00 once a module has
// moved to 5. The vanish and bus tests rely on that to tell which module spoke.
const QByteArray kAddressRead = QByteArray::fromHex("FA250200000199FE");
const QByteArray kAddressReply = QByteArray::fromHex("0125020100B29C");
// Channel 5 is not in use by default: its reply does not drift.
const QByteArray kUnwiredRead = QByteArray::fromHex("0103050100029507");
// Two registers of BAD2 behind a byte count of 4, nine bytes in all. As the values are fixed, many
// tests use this reply as an end mark: if it follows directly on what was expected, nothing extra
// was sent before it.
const QByteArray kUnwiredReply = QByteArray::fromHex("010304BAD2BAD28C2F");
// Function 0x10 with bytes 7 to 14 FF FF 00 00 00 00 00 00, a stretch whose CRC holds.
const QByteArray kWriteMultiple = QByteArray::fromHex("01100000000408FFFF000000000000F671");
// Function 0x10 with the high bit set gives 0x90, and the code 01 follows.
const QByteArray kIllegalFunction = QByteArray::fromHex("0190018DC0");
// Five bytes of head, eight of serial (28 to 5F) and two of CRC. The reply carries the serial
// back, so a changed byte in storage shows up there.
const QByteArray kSerialWrite = QByteArray::fromHex("01220C010128A1B2C3D400005F8F68");

// Waits, a few milliseconds at a time, until the module has read count bytes.
bool receivedReaches(const PtyModule& module, std::size_t count) {
    // The count runs from the module's start and takes in pad bytes and unanswered requests, so a
    // second wait has to add up what went before. False after five seconds without reaching it.
    return QTest::qWaitFor([&] { return module.receivedBytes().size() >= count; }, 5000);
}

// Spaced hex makes a failed comparison readable. The list holds only what the module took as whole
// requests, while receivedBytes holds the raw line.
QList<QByteArray> spacedRequests(const PtyModule& module) {
    QList<QByteArray> list;
    for (const Bytes& request : module.requests()) list.append(spaced(request));
    return list;
}

} // namespace

// Every test builds its own PtyModule, so no faults, rates or addresses carry over from one to the
// next. The module is declared before its client, which is therefore destroyed first. The slots
// ending in _data supply the rows for the slot of the same name.
class TestSimPty : public QObject {
    Q_OBJECT

  private slots:
    void answersOnTheDevice();
    void searchPadIsAcceptedAndLogged();
    void requestSplitAcrossWrites();
    void longRequestSplitAcrossReads_data();
    void longRequestSplitAcrossReads();
    void partialRequestIsGivenUpWhenTheLineGoesQuiet();
    void searchThenSerialRead();
    void corruptWriteFault();
    void answersOnlyAtItsOwnRate_data();
    void answersOnlyAtItsOwnRate();
    void seesTheRateASerialPortSets();
    void takesANewRateAfterItsReply();
    void clientCanCloseAndReopen();
    void lineStaysRawForClientsThatSetNothing();
    void faults_data();
    void faults();
    void injectSendsWithoutARequest();
    void answerDelay();
    void pacing_data();
    void pacing();
    void lineTimingPacesBothWaysAndKeepsTheSilence_data();
    void lineTimingPacesBothWaysAndKeepsTheSilence();
    void modelStateFollowsRequests();
    void standardMasterReadsRegisters();

    void lineFaults_data();
    void lineFaults();
    void byteGapIsAPauseOnTheLine_data();
    void byteGapIsAPauseOnTheLine();
    void busWithASilentModule();
    void vanishHangsUpAndReappearServesTheSameModule();
    void vanishLosesTheReplyOnItsWay();
    void reappearStaysAwayWhileTheLinkIsTaken();
    void serialPortSeesTheDeviceVanish();
};

void TestSimPty::answersOnTheDevice() {
    PtyModule module;
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    QVERIFY(module.devicePath().rfind("/dev/", 0) == 0);
    PtyClient client(module.devicePath());
    QVERIFY(client.isOpen());
    QVERIFY(client.write(kAddressRead));
    QCOMPARE(spaced(client.read(kAddressReply.size())), spaced(kAddressReply));
    QCOMPARE(module.requestCount(), std::size_t{1});
    QCOMPARE(spacedRequests(module), QList{spaced(kAddressRead)});
}

void TestSimPty::searchPadIsAcceptedAndLogged() {
    PtyModule module;
    PtyClient client(module.devicePath());
    const QByteArray search = QByteArray::fromHex("01060C0101011B0A");
    QVERIFY(client.write(search + QByteArray(1, '\0')));
    QCOMPARE(spaced(client.read(6)), spaced(QByteArray::fromHex("01060C10E515")));
    // The pad is on the line but is no request, and does not upset the next one.
    QTRY_COMPARE(spaced(module.receivedBytes()), spaced(search + QByteArray(1, '\0')));
    QVERIFY(client.write(kAddressRead));
    QCOMPARE(spaced(client.read(kAddressReply.size())), spaced(kAddressReply));
    // The outer parentheses are needed: the preprocessor does not see braces as grouping, so the
    // comma in the list would split the macro's arguments.
    QCOMPARE(spacedRequests(module), (QList{spaced(search), spaced(kAddressRead)}));
}

void TestSimPty::requestSplitAcrossWrites() {
    PtyModule module;
    PtyClient client(module.devicePath());
    const QByteArray write = QByteArray::fromHex("01220C010128A1B2C3D400005F8F68");
    // The cut falls after 01 22 0C 01 01, just before the eight bytes of serial.
    QVERIFY(client.write(write.left(5)));
    // Both writes could otherwise reach the module in a single read, and the split would go
    // untested. Five bytes received with no request counted shows the module holding the start
    // back until the rest comes.
    QTRY_COMPARE(module.receivedBytes().size(), std::size_t{5});
    QCOMPARE(module.requestCount(), std::size_t{0});
    QVERIFY(client.write(write.mid(5)));
    QCOMPARE(spaced(client.read(14)), spaced(QByteArray::fromHex("01220C28A1B2C3D400005F018729")));
    // The model is reached only through withModel, and the serial is returned by value so that
    // nothing refers to the model after the call. Bytes 5 to 12 of the request are the serial it
    // should now hold.
    const Serial stored = module.withModel([](ModuleModel& m) { return m.storedSerial(1, 1); });
    QCOMPARE(spaced(stored), spaced(write.mid(5, 8)));
}

void TestSimPty::longRequestSplitAcrossReads_data() {
    QTest::addColumn<int>("first"); // bytes of the first write
    QTest::newRow("one write") << int(kWriteMultiple.size());
    // Only the last CRC byte is missing from the first piece of the seventeen.
    QTest::newRow("16 then 1") << 16;
    QTest::newRow("8 then 9") << 8;
    // The hardest cut: the second piece starts with FF FF and the zeros. CRC-16/MODBUS starts at
    // FFFF, the two FF bytes bring it to 0000 and zeros leave it there, so that stretch looks like
    // a sound frame by itself. A module that forgot the first seven bytes could take it for a
    // request.
    QTest::newRow("7 then 10") << 7;
}

void TestSimPty::longRequestSplitAcrossReads() {
    QFETCH(int, first);
    PtyModule module;
    PtyClient client(module.devicePath());
    QVERIFY(client.write(kWriteMultiple.left(first)));
    if (first < kWriteMultiple.size()) {
        QVERIFY(receivedReaches(module, std::size_t(first))); // taken in by a read of its own
        QVERIFY(client.write(kWriteMultiple.mid(first)));
    }
    // The next request's reply right behind: nothing else came for the first.
    QVERIFY(client.write(kAddressRead));
    // One exception for the whole request and then the address reply, 5 + 7 = 12 bytes. A second
    // answer to some part of the long request would push the address reply out of place.
    const QByteArray expected = kIllegalFunction + kAddressReply;
    QCOMPARE(spaced(client.read(expected.size())), spaced(expected));
    QCOMPARE(spacedRequests(module), (QList{spaced(kWriteMultiple), spaced(kAddressRead)}));
}

void TestSimPty::partialRequestIsGivenUpWhenTheLineGoesQuiet() {
    PtyModule module;
    PtyClient client(module.devicePath());
    // The start of a fifteen-byte serial write that never comes whole.
    QVERIFY(client.write(QByteArray::fromHex("01220C")));
    // This keeps the two writes apart. If they were read together, the address read would look
    // like the continuation of the three bytes, with no pause for the module to act on.
    QVERIFY(receivedReaches(module, 3));
    QVERIFY(client.write(kAddressRead));
    QCOMPARE(spaced(client.read(kAddressReply.size())), spaced(kAddressReply));
    // The abandoned three bytes are not logged as a request, nor are they stuck to the front of
    // the next one.
    QCOMPARE(spacedRequests(module), QList{spaced(kAddressRead)});
}

void TestSimPty::searchThenSerialRead() {
    PtyModule module;
    PtyClient client(module.devicePath());
    // Channels 1 and 2, with the pad byte the tool writes.
    QVERIFY(client.write(QByteArray::fromHex("01060C0101025B0B00")));
    // One count byte for each channel searched: 0x10 is 16 sensors, twice. The serial read below
    // asks for the same 16.
    QCOMPARE(spaced(client.read(7)), spaced(QByteArray::fromHex("01060C1010D547")));
    QVERIFY(client.write(QByteArray::fromHex("0122020200105879"))); // 16 of channel 2
    // Three bytes of head, 16 serials of eight bytes and two of CRC: 133 bytes.
    const QByteArray reply = client.read(8 * 16 + 5);
    QCOMPARE(reply.size(), 8 * 16 + 5);
    QCOMPARE(spaced(reply.left(3)), QByteArray("01 22 02"));
    QVERIFY(hasValidCrc(toBytes(reply)));
    // Sensors count from 1, so the first serial is at offset 3, the second at 11 and the sixteenth
    // at 123, ending at 130 just before the CRC.
    for (int k = 1; k <= 16; ++k) {
        const Serial attached =
            module.withModel([k](ModuleModel& m) { return m.attachedSerial(2, k); });
        QCOMPARE(spaced(reply.mid(3 + 8 * (k - 1), 8)), spaced(attached));
    }
}

void TestSimPty::corruptWriteFault() {
    PtyModule module;
    PtyClient client(module.devicePath());
    Faults faults;
    faults.corruptWrite = true;
    module.setFaults(faults);
    QVERIFY(client.write(kSerialWrite));
    // The reply brings back D5 where D4 was written, which is how a client can notice a write that
    // went wrong.
    QCOMPARE(spaced(client.read(14)), spaced(QByteArray::fromHex("01220C28A1B2C3D500005F01BAE9")));
    // setFaults replaces the whole set, so an empty Faults switches everything off. The same write
    // then reads back as sent.
    module.setFaults({});
    QVERIFY(client.write(kSerialWrite));
    QCOMPARE(spaced(client.read(14)), spaced(QByteArray::fromHex("01220C28A1B2C3D400005F018729")));
}

void TestSimPty::answersOnlyAtItsOwnRate_data() {
    QTest::addColumn<int>("moduleBaud");
    QTest::addColumn<bool>("check");
    // Kept apart from clientBaud because a termios constant need not equal the rate it names: on
    // Linux B9600 is a small code, not 9600.
    QTest::addColumn<uint>("clientSpeed"); // the termios constant the client sets
    QTest::addColumn<int>("clientBaud");
    QTest::addColumn<bool>("answered");
    QTest::newRow("9600 to 9600") << 9600 << true << uint(B9600) << 9600 << true;
    QTest::newRow("19200 to 9600") << 9600 << true << uint(B19200) << 19200 << false;
    QTest::newRow("4800 to 9600") << 9600 << true << uint(B4800) << 4800 << false;
    QTest::newRow("19200 to 19200") << 19200 << true << uint(B19200) << 19200 << true;
    QTest::newRow("9600 to 19200") << 19200 << true << uint(B9600) << 9600 << false;
    // With the check off the rates may differ and the module still answers.
    QTest::newRow("19200 to 9600, check off") << 9600 << false << uint(B19200) << 19200 << true;
}

void TestSimPty::answersOnlyAtItsOwnRate() {
    QFETCH(int, moduleBaud);
    QFETCH(bool, check);
    QFETCH(uint, clientSpeed);
    QFETCH(int, clientBaud);
    QFETCH(bool, answered);
    PtyModule module;
    module.setBaudRate(moduleBaud);
    module.setBaudCheck(check);
    // Guards the list, as the trace may be called on another thread than the one running the test.
    std::mutex mutex;
    QList<QPair<QByteArray, int>> ignored;
    module.setRateTrace([&](const Bytes& bytes, int baud) {
        std::lock_guard lock(mutex);
        ignored.append({spaced(bytes), baud});
    });
    PtyClient client(module.devicePath(), PtyClient::Mode::Raw, speed_t(clientSpeed));
    QCOMPARE(module.clientBaudRate(), std::optional<int>(clientBaud));
    QVERIFY(client.write(kAddressRead));
    // The first request must be taken in before the client changes its rate. Otherwise its bytes
    // could be judged by the new rate and answered after all.
    QVERIFY(receivedReaches(module, std::size_t(kAddressRead.size())));

    // At the module's rate the next request is answered, right behind whatever the first got.
    QVERIFY(client.setBaud(moduleBaud == 9600 ? B9600 : B19200));
    QVERIFY(client.write(kUnwiredRead));
    // For 19200 to 9600 the first request brings nothing, so the nine bytes of the second reply
    // come alone. For 9600 to 9600 the address reply stands before them, 16 bytes in all.
    const QByteArray expected = (answered ? kAddressReply : QByteArray()) + kUnwiredReply;
    QCOMPARE(spaced(client.read(expected.size())), spaced(expected));
    QCOMPARE(module.requestCount(), std::size_t(answered ? 2 : 1));
    // Bytes at the wrong rate are missing from the requests but still belong to the raw record of
    // the line.
    QCOMPARE(spaced(module.receivedBytes()), spaced(kAddressRead + kUnwiredRead));
    std::lock_guard lock(mutex);
    const QList<QPair<QByteArray, int>> none;
    // The trace reports an unheard request once, whole and with the client's rate, and it is not
    // called for answered ones.
    QCOMPARE(ignored, answered ? none : QList{qMakePair(spaced(kAddressRead), clientBaud)});
}

void TestSimPty::seesTheRateASerialPortSets() {
    // The tool's serial port library, not the test's own termios calls.
    PtyModule module;
    module.setBaudCheck(true);
    QSerialPort port(QString::fromStdString(module.devicePath()));
    // Set before opening, so it takes effect with open. The later call changes the rate of an open
    // port, and the module has to see both.
    port.setBaudRate(19200);
    QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
    QCOMPARE(module.clientBaudRate(), std::optional<int>(19200));
    QVERIFY(port.setBaudRate(9600));
    QCOMPARE(module.clientBaudRate(), std::optional<int>(9600));
    port.write(kAddressRead);
    QByteArray reply;
    // A reply may arrive in pieces, so reading goes on until all seven bytes are in. If the line
    // stays quiet for five seconds the loop ends and the comparison fails on what there is.
    while (reply.size() < kAddressReply.size() && port.waitForReadyRead(5000))
        reply += port.readAll();
    QCOMPARE(spaced(reply), spaced(kAddressReply));
}

// A baud-code change is answered at the old rate; from then on the module
// hears only the new one, as a module does.
void TestSimPty::takesANewRateAfterItsReply() {
    PtyModule module;
    module.setBaudRate(9600);
    module.setBaudCheck(true);
    PtyClient client(module.devicePath(), PtyClient::Mode::Raw, speed_t(B9600));
    QVERIFY(client.write(QByteArray::fromHex("FA060A0200037E58"))); // code 3: 19200
    QCOMPARE(spaced(client.read(8)), spaced(QByteArray::fromHex("01060A0200036BD3")));
    QVERIFY(client.write(kAddressRead)); // still at 9600: not heard
    // Eight bytes of the baud change and eight of the address read. Only when all 16 are in does
    // an unchanged request count prove that the second was ignored and not merely late.
    QVERIFY(receivedReaches(module, std::size_t(8 + kAddressRead.size())));
    QCOMPARE(module.requestCount(), std::size_t(1));
    QVERIFY(client.setBaud(B19200));
    QVERIFY(client.write(kUnwiredRead));
    QCOMPARE(spaced(client.read(kUnwiredReply.size())), spaced(kUnwiredReply));
    QCOMPARE(module.requestCount(), std::size_t(2));
}

void TestSimPty::clientCanCloseAndReopen() {
    PtyModule module;
    // Each round's client goes out of scope at the closing brace. On Linux the master side of a
    // pseudo-terminal gets an error once the last slave descriptor is closed, so serving a second
    // round is not a matter of course.
    for (int round = 0; round < 3; ++round) {
        PtyClient client(module.devicePath());
        QVERIFY(client.isOpen());
        QVERIFY(client.write(kAddressRead));
        QCOMPARE(spaced(client.read(kAddressReply.size())), spaced(kAddressReply));
    }
}

void TestSimPty::lineStaysRawForClientsThatSetNothing() {
    PtyModule module;
    // 0x0A in the request: a cooked line would send it on as 0D 0A.
    const QByteArray baudChange = QByteArray::fromHex("FA060A0200037E58");
    // Repeated because line settings could change when a client closes. The later rounds show that
    // the line is still raw for a client that leaves it as found.
    for (int round = 0; round < 3; ++round) {
        PtyClient client(module.devicePath(), PtyClient::Mode::AsFound);
        QVERIFY(client.write(baudChange));
        QCOMPARE(spaced(client.read(8)), spaced(QByteArray::fromHex("01060A0200036BD3")));
    }
}

void TestSimPty::faults_data() {
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("exception"); // -1: none
    QTest::addColumn<bool>("corrupt");
    QTest::addColumn<int>("keep"); // -1: whole reply
    QTest::addColumn<QByteArray>("stray");
    QTest::addColumn<QByteArray>("sent"); // what the address read brings
    const QByteArray none;
    QTest::newRow("none") << false << -1 << false << -1 << none << kAddressReply;
    QTest::newRow("no answer") << true << -1 << false << -1 << none << QByteArray();
    // The request's function 0x25 with the high bit set is A5, followed by the exception code.
    QTest::newRow("exception 04") << false << 4 << false << -1 << none
                                  << QByteArray::fromHex("01A5045A93");
    // Only the last byte differs from the good reply: 9C becomes its complement 63.
    QTest::newRow("corrupted CRC")
        << false << -1 << true << -1 << none << QByteArray::fromHex("0125020100B263");
    QTest::newRow("cut short") << false << -1 << false << 4 << none
                               << QByteArray::fromHex("01250201");
    QTest::newRow("stray bytes first") << false << -1 << false << -1 << QByteArray::fromHex("AA55")
                                       << QByteArray::fromHex("AA55") + kAddressReply;
    // The cut counts bytes of the reply alone: with 3 to keep, both stray bytes still go out and
    // 01 25 02 follows them.
    QTest::newRow("stray bytes, reply cut")
        << false << -1 << false << 3 << QByteArray::fromHex("00FF")
        << QByteArray::fromHex("00FF012502");
}

void TestSimPty::faults() {
    QFETCH(bool, silent);
    QFETCH(int, exception);
    QFETCH(bool, corrupt);
    QFETCH(int, keep);
    QFETCH(QByteArray, stray);
    QFETCH(QByteArray, sent);
    PtyModule module;
    PtyClient client(module.devicePath());
    Faults faults;
    faults.silent = silent;
    // A value of -1 leaves the field as Faults sets it up, which stands for no exception. The cut
    // length works the same way.
    if (exception >= 0) faults.exception = static_cast<std::uint8_t>(exception);
    faults.corruptCrc = corrupt;
    if (keep >= 0) faults.keepBytes = static_cast<std::size_t>(keep);
    faults.strayBefore = toBytes(stray);
    module.setFaults(faults);

    QVERIFY(client.write(kAddressRead));
    // The faults may be cleared only after the first request has been counted. Cleared earlier,
    // they could be gone before it was answered.
    QTRY_COMPARE(module.requestCount(), std::size_t{1});
    // A correct reply to a different request, after the faulty one, shows that nothing more
    // than the expected bytes came for the first.
    module.setFaults({});
    QVERIFY(client.write(kUnwiredRead));
    const QByteArray expected = sent + kUnwiredReply;
    QCOMPARE(spaced(client.read(expected.size())), spaced(expected));
}

void TestSimPty::injectSendsWithoutARequest() {
    PtyModule module;
    PtyClient client(module.devicePath());
    // The bytes go out just as given, with no address or CRC added, and do not count as a request.
    module.inject({0xDE, 0xAD, 0xBE, 0xEF});
    QCOMPARE(spaced(client.read(4)), QByteArray("DE AD BE EF"));
    QCOMPARE(module.requestCount(), std::size_t{0});
}

void TestSimPty::answerDelay() {
    PtyModule module;
    module.setAnswerDelay(250ms);
    PtyClient client(module.devicePath());
    QElapsedTimer timer;
    timer.start();
    QVERIFY(client.write(kAddressRead));
    // Reading a single byte catches the moment the reply starts. The other six are fetched after
    // the time has been checked.
    const QByteArray first = client.read(1);
    QVERIFY2(timer.elapsed() >= 250, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(spaced(first + client.read(kAddressReply.size() - 1)), spaced(kAddressReply));
}

void TestSimPty::pacing_data() {
    QTest::addColumn<bool>("pace");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("atLeastMs");
    QTest::addColumn<int>("atMostMs");
    // 325 bytes of ten bits: the last leaves 324 byte times after the first.
    QTest::newRow("9600 baud") << true << 9600 << 330 << 650;
    // 324 bytes of ten bits take 337.5 ms at 9600 baud and 168.75 ms at 19200. The lower bounds
    // lie just under these, while the upper ones leave room for a busy machine.
    QTest::newRow("19200 baud") << true << 19200 << 165 << 400;
    QTest::newRow("unpaced") << false << 9600 << 0 << 250;
}

void TestSimPty::pacing() {
    QFETCH(bool, pace);
    QFETCH(int, baud);
    QFETCH(int, atLeastMs);
    QFETCH(int, atMostMs);
    PtyModule module;
    module.setPacing(pace);
    module.setBaudRate(baud);
    PtyClient client(module.devicePath());
    QElapsedTimer timer;
    timer.start();
    // Register 0x0101 and a count of 0xA0, which is 160. Two bytes each make 320, and with three
    // of head and two of CRC the reply is 325 bytes.
    QVERIFY(client.write(QByteArray::fromHex("0103010100A0158E"))); // all 160 of channel 1
    const QByteArray reply = client.read(325);
    const qint64 took = timer.elapsed();
    QCOMPARE(reply.size(), 325);
    // 320 is 0x140, too much for the one-byte count, which carries the low eight bits: 0x40.
    QCOMPARE(spaced(reply.left(3)), QByteArray("01 03 40"));
    QVERIFY(hasValidCrc(toBytes(reply)));
    QVERIFY2(took >= atLeastMs && took <= atMostMs, qPrintable(QString::number(took)));
}

void TestSimPty::lineTimingPacesBothWaysAndKeepsTheSilence_data() {
    QTest::addColumn<bool>("echo");
    QTest::addColumn<int>("firstAtLeastMs");
    QTest::addColumn<int>("replyAtLeastMs");
    // At 1200 baud a byte is 8.33 ms, the silence 29.17 ms: the request's 8 bytes are heard after
    // 66.7 ms, the reply's first byte has crossed 29.2 + 8.3 ms later, its 9th 66.7 ms after that.
    // An echo crosses with the request, its first byte after 8.3 ms.
    QTest::newRow("reply") << false << 104 << 170;
    // The bound for the last byte is the same as without the echo, because the echo crosses while
    // the request is being sent and does not put the reply off.
    QTest::newRow("echo, then the reply") << true << 8 << 170;
}

void TestSimPty::lineTimingPacesBothWaysAndKeepsTheSilence() {
    QFETCH(bool, echo);
    QFETCH(int, firstAtLeastMs);
    QFETCH(int, replyAtLeastMs);
    PtyModule module;
    module.setLineTiming(true);
    module.setBaudRate(1200);
    Faults faults;
    faults.echo = echo;
    module.setFaults(faults);
    PtyClient client(module.devicePath(), PtyClient::Mode::Raw, B1200);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(client.write(kUnwiredRead));
    const QByteArray first = client.read(1);
    const qint64 firstMs = timer.elapsed();
    // What is left after the first byte: 8 + 9 - 1 = 16 bytes with the echo, 8 without.
    const qsizetype rest = (echo ? kUnwiredRead.size() : 0) + kUnwiredReply.size() - 1;
    const QByteArray all = first + client.read(rest);
    const qint64 lastMs = timer.elapsed();
    QCOMPARE(spaced(all), spaced((echo ? kUnwiredRead : QByteArray()) + kUnwiredReply));
    // Only lower bounds are checked, since a loaded machine can make the bytes later but never
    // earlier.
    QVERIFY2(firstMs >= firstAtLeastMs, qPrintable(QString::number(firstMs)));
    QVERIFY2(lastMs >= replyAtLeastMs, qPrintable(QString::number(lastMs)));
}

void TestSimPty::modelStateFollowsRequests() {
    PtyModule module;
    PtyClient client(module.devicePath());
    QVERIFY(client.write(QByteArray::fromHex("FA060A0200037E58")));
    QCOMPARE(spaced(client.read(8)), spaced(QByteArray::fromHex("01060A0200036BD3")));
    // Sent at the client's old rate although the module has just moved to baud code 3. It is
    // answered because this test does not switch the baud check on. The reply still comes from
    // address 1, and the new address holds from the next request.
    QVERIFY(client.write(QByteArray::fromHex("01060B0000054BED")));
    QCOMPARE(spaced(client.read(8)), spaced(QByteArray::fromHex("01060B0500055BEC")));
    QCOMPARE(module.withModel([](ModuleModel& m) { return m.baudCode(); }), std::uint8_t{3});
    QCOMPARE(module.withModel([](ModuleModel& m) { return m.address(); }), std::uint8_t{5});
}

void TestSimPty::standardMasterReadsRegisters() {
    const QString mbpoll = QStandardPaths::findExecutable("mbpoll");
    if (mbpoll.isEmpty()) QSKIP("mbpoll is not installed");
    ModuleConfig config;
    config.channelsInUse = 3; // channel 4 unwired: values that do not drift
    PtyModule module(config);
    QProcess master;
    // With -0 the start 1025 is used as it stands: 0x0401, the first register of channel 4. -c 4
    // asks for four registers and -1 polls once. The request checked at the end, 01 03 04 01 00
    // 04, shows the same numbers.
    master.start(mbpoll,
                 {"-m", "rtu", "-a", "1", "-b", "9600", "-P", "none", "-t", "4:hex", "-r", "1025",
                  "-c", "4", "-0", "-1", QString::fromStdString(module.devicePath())});
    QVERIFY(master.waitForFinished(20000));
    const QByteArray output = master.readAllStandardOutput();
    QCOMPARE(master.exitCode(), 0);
    for (const char* line :
         {"[1025]: \t0xBAD2", "[1026]: \t0xBAD2", "[1027]: \t0xBAD2", "[1028]: \t0xBAD2"})
        QVERIFY2(output.contains(line), output.constData());
    // value(0) gives an empty string if no request arrived, so the comparison fails where an index
    // would run past the end.
    QCOMPARE(spacedRequests(module).value(0), spaced(QByteArray::fromHex("01030401000414F9")));
}

void TestSimPty::lineFaults_data() {
    QTest::addColumn<Faults>("faults");
    QTest::addColumn<QByteArray>("sent"); // what the address read brings
    QTest::newRow("echo, then the reply") << Faults{.echo = true} << kAddressRead + kAddressReply;
    QTest::newRow("echo of a silent module")
        << Faults{.silent = true, .echo = true} << kAddressRead;
    // Only the station byte, and with it the CRC, differs from the good reply: the data still says
    // 01.
    QTest::newRow("foreign station")
        << Faults{.foreignStation = 7} << QByteArray::fromHex("07250201003A9C");
    // The pause leaves the bytes themselves unchanged. Its length is measured in
    // byteGapIsAPauseOnTheLine.
    QTest::newRow("byte gap") << Faults{.byteGap = 20ms} << kAddressReply;
}

void TestSimPty::lineFaults() {
    QFETCH(Faults, faults);
    QFETCH(QByteArray, sent);
    PtyModule module;
    PtyClient client(module.devicePath());
    module.setFaults(faults);
    QVERIFY(client.write(kAddressRead));
    // As in faults(), the request must be counted before the faults are cleared, or it could be
    // answered without them.
    QTRY_COMPARE(module.requestCount(), std::size_t{1});
    // A correct reply to a different request right behind shows that nothing more came.
    module.setFaults({});
    QVERIFY(client.write(kUnwiredRead));
    const QByteArray expected = sent + kUnwiredReply;
    QCOMPARE(spaced(client.read(expected.size())), spaced(expected));
}

void TestSimPty::byteGapIsAPauseOnTheLine_data() {
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("gapAt"); // 0: the middle
    QTest::addColumn<bool>("pace");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // Position 0 stands for the middle: half of seven bytes, rounded down, puts three before the
    // pause and four after it.
    QTest::newRow("in the middle")
        << 0 << 0 << false << kAddressReply.left(3) << kAddressReply.mid(3);
    QTest::newRow("after the first byte, with a delay")
        << 150 << 1 << false << kAddressReply.left(1) << kAddressReply.mid(1);
    QTest::newRow("paced") << 0 << 5 << true << kAddressReply.left(5) << kAddressReply.mid(5);
}

void TestSimPty::byteGapIsAPauseOnTheLine() {
    QFETCH(int, delayMs);
    QFETCH(int, gapAt);
    QFETCH(bool, pace);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    constexpr int kGapMs = 400;
    PtyModule module;
    module.setAnswerDelay(std::chrono::milliseconds(delayMs));
    module.setPacing(pace);
    module.setFaults(Faults{.byteGap = std::chrono::milliseconds(kGapMs),
                            .byteGapAt = static_cast<std::size_t>(gapAt)});
    PtyClient client(module.devicePath());
    QElapsedTimer timer;
    timer.start();
    QVERIFY(client.write(kAddressRead));
    QCOMPARE(spaced(client.read(before.size())), spaced(before));
    const qint64 firstPiece = timer.elapsed();
    QVERIFY2(firstPiece >= delayMs, qPrintable(QString::number(firstPiece)));
    // Nothing for most of the gap, then the rest.
    QCOMPARE(spaced(client.read(1, std::chrono::milliseconds(kGapMs * 3 / 4))), QByteArray());
    QCOMPARE(spaced(client.read(after.size())), spaced(after));
    const qint64 gap = timer.elapsed() - firstPiece;
    // Timing starts when the client has read the first piece, which can be a little after the
    // pause began. The measured gap may therefore fall short, hence the 50 ms allowed below.
    QVERIFY2(gap >= kGapMs - 50 && gap <= kGapMs + 600, qPrintable(QString::number(gap)));
}

void TestSimPty::busWithASilentModule() {
    ModuleConfig first;
    first.address = 3;
    // Three modules with addresses counting up from the first: 3, 4 and 5. withModel reaches the
    // first of them.
    PtyModule module(first, 3);
    module.withBus([](ModuleBus& bus) { bus.setSilent(4, true); });
    QCOMPARE(module.withModel([](ModuleModel& m) { return m.address(); }), std::uint8_t{3});
    PtyClient client(module.devicePath());
    const QByteArray readAt4 = QByteArray::fromHex("0425020000018C20");
    const QByteArray readAt5 = QByteArray::fromHex("0525020000018DF1");
    const QByteArray replyOf4 = QByteArray::fromHex("04250204007DCC");
    const QByteArray replyOf5 = QByteArray::fromHex("0525020500419C");
    // Module 4 stays silent: the reply of 5 is the first thing on the line.
    QVERIFY(client.write(readAt4 + readAt5));
    QCOMPARE(spaced(client.read(replyOf5.size())), spaced(replyOf5));
    // The request to the silent module is logged like the other. Both came in one write and were
    // told apart.
    QCOMPARE(spacedRequests(module), (QList{spaced(readAt4), spaced(readAt5)}));
    module.withBus([](ModuleBus& bus) { bus.setSilent(4, false); });
    QVERIFY(client.write(readAt4 + kAddressRead));
    // Module 4 answers again now that it is no longer silent. The read sent to FA is answered by
    // module 3, the first on the bus.
    const QByteArray expected = replyOf4 + QByteArray::fromHex("0325020300CA3C");
    QCOMPARE(spaced(client.read(expected.size())), spaced(expected));
}

void TestSimPty::vanishHangsUpAndReappearServesTheSameModule() {
    QTemporaryDir dir;
    const QString link = dir.filePath("kt9100");
    PtyModule module;
    module.setLink(link.toStdString());
    QCOMPARE(QFileInfo(link).symLinkTarget().toStdString(), module.devicePath());
    PtyClient client(link.toStdString());
    QVERIFY(client.isOpen());
    QVERIFY(client.write(QByteArray::fromHex("01060B0000054BED"))); // the module moves to 5
    QCOMPARE(spaced(client.read(8)), spaced(QByteArray::fromHex("01060B0500055BEC")));

    module.vanish();
    QVERIFY(!module.present());
    QVERIFY(client.hangsUp());
    QCOMPARE(client.readOnce() > 0, false); // end of the line or EIO, never bytes
    // isSymLink looks at the link itself. An existence check would follow it and call a link left
    // dangling absent.
    QVERIFY(!QFileInfo(link).isSymLink());
    QVERIFY(!PtyClient(link.toStdString()).isOpen());
    module.vanish(); // twice is once

    module.reappear();
    QVERIFY(module.present());
    // The path is asked for again, because the device that comes back need not have the old name.
    // Clients that open the link do not have to know.
    QCOMPARE(QFileInfo(link).symLinkTarget().toStdString(), module.devicePath());
    PtyClient again(link.toStdString());
    QVERIFY(again.isOpen());
    QVERIFY(again.write(kAddressRead));
    // The reply comes from address 5, so the model kept its state while the device was away. The
    // request count of 2 below shows that the log was kept too.
    QCOMPARE(spaced(again.read(7)), spaced(QByteArray::fromHex("0525020500419C")));
    QCOMPARE(module.requestCount(), std::size_t{2});
    // The client that is already open goes on working, so the device was not replaced under it.
    module.reappear(); // while there: nothing changes
    QVERIFY(again.write(kAddressRead));
    QCOMPARE(spaced(again.read(7)), spaced(QByteArray::fromHex("0525020500419C")));
}

void TestSimPty::vanishLosesTheReplyOnItsWay() {
    PtyModule module;
    module.setAnswerDelay(300ms);
    {
        PtyClient client(module.devicePath());
        QVERIFY(client.write(kAddressRead));
        // Once the request is counted, its reply is held back by the 300 ms delay. Vanishing at
        // this point catches it between the two.
        QTRY_COMPARE(module.requestCount(), std::size_t{1});
        module.vanish();
        QVERIFY(client.hangsUp());
    }
    module.reappear();
    // Were the first reply still on its way, it would come before this one's.
    PtyClient client(module.devicePath());
    QVERIFY(client.write(kUnwiredRead));
    QCOMPARE(spaced(client.read(kUnwiredReply.size())), spaced(kUnwiredReply));
}

void TestSimPty::reappearStaysAwayWhileTheLinkIsTaken() {
    QTemporaryDir dir;
    const QString link = dir.filePath("kt9100");
    PtyModule module;
    module.setLink(link.toStdString());
    module.vanish();
    // A plain file now takes the place where the link should go.
    QFile file(link);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The failure must leave the module wholly away and the file untouched. Once the file is
    // removed, the same call succeeds, so a failed attempt can be repeated.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, module.reappear());
    QVERIFY(!module.present());
    QVERIFY(!QFileInfo(link).isSymLink());
    QVERIFY(QFile::remove(link));
    module.reappear();
    QVERIFY(module.present());
    PtyClient client(link.toStdString());
    QVERIFY(client.write(kAddressRead));
    QCOMPARE(spaced(client.read(kAddressReply.size())), spaced(kAddressReply));
}

void TestSimPty::serialPortSeesTheDeviceVanish() {
    // The tool's serial port library, as the tool meets a pulled adapter.
    PtyModule module;
    QSerialPort port(QString::fromStdString(module.devicePath()));
    QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
    // Attached after opening, so that signals given during open are not taken for the loss of the
    // device.
    QSignalSpy errors(&port, &QSerialPort::errorOccurred);
    module.vanish();
    // The waiting macro runs the event loop, which the port needs to notice the hang-up and emit
    // its signal.
    QTRY_VERIFY(!errors.isEmpty());
    // A hung-up line reads as its end: the library calls that a read error.
    const auto error = errors.first().first().value<QSerialPort::SerialPortError>();
    QVERIFY2(error == QSerialPort::ReadError || error == QSerialPort::ResourceError,
             qPrintable(QString::number(error)));
    port.close();
}

// Provides a QCoreApplication without a GUI: enough for the event loop that QSerialPort and the
// waiting macros use, and it runs without a display.
QTEST_GUILESS_MAIN(TestSimPty)
#include "tst_sim_pty.moc"
