// The module model, the bus, the faults and the framing, without any I/O. Expected CRC bytes are
// the worked examples of the protocol or were computed by an independent CRC-16/MODBUS tool.
#include "TestBytes.h"
#include "sim/Faults.h"
#include "sim/ModuleBus.h"
#include "sim/ModuleModel.h"

#include <QTest>

#include <set>

using namespace sim;
using namespace std::chrono_literals;

// Byte frames go into the simulated module, a bus of modules, the fault shaping and the request
// framer, and the replies, line segments or cut frames that come out are compared with expected
// bytes. Tables built in the data slots feed one row at a time to the test of the same name. A
// fresh object is built for each row, so rows don't depend on each other, but the requests inside
// one test run in order on one object and later checks rely on what earlier requests changed. Time
// is passed in by hand through advanceTime, so no test waits for a clock.
Q_DECLARE_METATYPE(sim::Faults)

namespace {

// Takes the module by non-const reference because a request may change its address or its stored
// serials, and later calls in the same test see that. A silent module gives an empty result, which
// is why silence is checked against an empty QByteArray.
QByteArray ask(ModuleModel& module, const QByteArray& request) {
    return spaced(module.handle(toBytes(request)));
}

// Decodes a register value as the tool does: above 40000 is below zero.
int hundredths(std::uint16_t raw) {
    // Above the limit, subtracting 65536 reads the value as a 16-bit two's complement number:
    // 65436 becomes -100. 40000 itself stays positive, and 40001 becomes -25535.
    return raw > 40000 ? raw - 65536 : raw;
}

// Requests built in loops carry a CRC from appendCrc, itself checked against the worked
// examples in crc16().
Bytes readRequest(int channel, int start, int count) {
    // Addressed to station 1, the address a module has when its config leaves it alone. The
    // channel takes the high byte of the register address and the position the low byte, so
    // channel 1, position 160 is sent as 01 A0. Count has only its low byte here, and each cast
    // drops anything above 255, so arguments must stay within one byte.
    Bytes request{1,
                  0x03,
                  static_cast<std::uint8_t>(channel),
                  static_cast<std::uint8_t>(start),
                  0,
                  static_cast<std::uint8_t>(count)};
    // Must come last: the CRC covers the six bytes above and brings the request to eight.
    appendCrc(request);
    return request;
}

// Fields not named here keep their defaults, so the module still answers at address 1 and replies
// at full length unless a test changes that afterwards.
ModuleConfig config(int channels, int sensors, std::uint32_t seed = 1) {
    ModuleConfig c;
    c.channelsInUse = channels;
    c.sensorsPerChannel = sensors;
    c.seed = seed;
    return c;
}

// The same eight bytes are embedded in the serial write frames of these tests, so the module's
// memory can be compared with what was sent. A change here needs those frames, and their CRCs,
// changed too.
const QByteArray kSerial = QByteArray::fromHex("28A1B2C3D400005F");

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// isn't run as a test of its own but fills the rows for the slot without that ending. A new test
// has to be declared here as a private slot, or it won't run.
class TestSimModel : public QObject {
    Q_OBJECT

  private slots:
    void crc16_data();
    void crc16();
    void crc8OfTheOneWireExample();
    void attachedSensorsCarryRightCheckBytes();

    void reply_data();
    void reply();
    void addressChangeMovesTheModule();
    void searchFillsTheMemoryThatTheReadReturns();
    void writeThenReadBack();
    void readInStoresTheAttachedSensor();
    void readInWithNoSensorFailsAndKeepsTheMemory();
    void corruptWriteStoresAnotherPlausibleSerial();
    void replyLengthIsWhatTheToolWaitsFor_data();
    void replyLengthIsWhatTheToolWaitsFor();

    void serialNumbersAreWellFormedUniqueAndRepeatable_data();
    void serialNumbersAreWellFormedUniqueAndRepeatable();
    void readingsFollowTheWiring_data();
    void readingsFollowTheWiring();
    void readingsIncludeNegativeAndUnidentified();
    void readingsDriftSlowly();
    void configOutOfRangeIsRefused_data();
    void configOutOfRangeIsRefused();
    void shortReplies_data();
    void shortReplies();
    void replyLengthsOutOfRangeAreRefused_data();
    void replyLengthsOutOfRangeAreRefused();

    void busAnswersByAddress_data();
    void busAnswersByAddress();
    void busModulesDifferAndFollowTheirAddresses();
    void busTimeReachesEveryModule();
    void busRangeIsRefused_data();
    void busRangeIsRefused();

    void lineResponse_data();
    void lineResponse();

    void framer_data();
    void framer();
    void partialRequestGivenUp();
};

// The crc column holds the two bytes in the order they go on the line, so data and crc joined make
// a whole frame. The rows cover frames of different lengths, from six bytes before the CRC up to
// the thirteen of a serial write.
void TestSimModel::crc16_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("crc");
    QTest::newRow("address read") << QByteArray::fromHex("FA2502000001")
                                  << QByteArray::fromHex("99FE");
    QTest::newRow("read one") << QByteArray::fromHex("010300000001") << QByteArray::fromHex("840A");
    QTest::newRow("address change")
        << QByteArray::fromHex("01060B000005") << QByteArray::fromHex("4BED");
    QTest::newRow("baud 2 to 3") << QByteArray::fromHex("FA060A020003")
                                 << QByteArray::fromHex("7E58");
    QTest::newRow("baud 2 to 0") << QByteArray::fromHex("FA060A020000")
                                 << QByteArray::fromHex("3E59");
    QTest::newRow("read at 2") << QByteArray::fromHex("020304010002")
                               << QByteArray::fromHex("94C8");
    QTest::newRow("search") << QByteArray::fromHex("01060C010101") << QByteArray::fromHex("1B0A");
    QTest::newRow("serial read") << QByteArray::fromHex("012202010010")
                                 << QByteArray::fromHex("A879");
    QTest::newRow("read-in") << QByteArray::fromHex("012201010104") << QByteArray::fromHex("A9A2");
    QTest::newRow("serial write") << QByteArray::fromHex("01220C010128A1B2C3D400005F")
                                  << QByteArray::fromHex("8F68");
    QTest::newRow("reading reply")
        << QByteArray::fromHex("02030409E2BAD2") << QByteArray::fromHex("99A4");
}

void TestSimModel::crc16() {
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, crc);
    Bytes frame = toBytes(data);
    appendCrc(frame);
    // Comparing the whole frame also shows that appendCrc leaves the bytes in front of the CRC as
    // they were.
    QCOMPARE(spaced(frame), spaced(data + crc));
    QVERIFY(hasValidCrc(frame));
    // Flipping one bit of the last byte must be enough for a refusal. For the address read, the
    // ending 99 FE becomes 99 FF.
    frame.back() ^= 0x01;
    QVERIFY(!hasValidCrc(frame));
}

void TestSimModel::crc8OfTheOneWireExample() {
    // The 1-wire application note's example ROM code: 02 1C B8 01 00 00 00, check byte A2.
    const Bytes rom{0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00};
    QCOMPARE(crc8(rom), std::uint8_t{0xA2});
}

// Every sensor's serial number is a 1-wire ROM code whose byte 7 is the
// CRC-8 of bytes 0..6, as the tool checks before writing one.
void TestSimModel::attachedSensorsCarryRightCheckBytes() {
    // A fixed example comes first because the loop below works out its expected check bytes with
    // the same crc8 and would not notice an error shared by both sides.
    QCOMPARE(crc8(Bytes{0x28, 0x25, 0xEB, 0x8C, 0x48, 0x00, 0x00}), std::uint8_t{0x36});
    ModuleConfig config;
    config.channelsInUse = 10;
    config.sensorsPerChannel = 160;
    const ModuleModel module(config);
    // Channels and positions count from 1, and this is the fullest wiring the model takes: 10 x
    // 160 = 1600 sensors.
    for (int c = 1; c <= 10; ++c)
        for (int p = 1; p <= 160; ++p) {
            const Serial s = module.attachedSerial(c, p);
            QCOMPARE(s[0], std::uint8_t{0x28});
            // The span covers bytes 0 to 6; byte 7 is the check byte and must stay out of the sum
            // it is compared with.
            QCOMPARE(crc8(std::span(s).first(7)), s[7]);
        }
}

// Requests and replies are whole frames with their CRC, so editing any byte of a row means working
// out its CRC again. An exception reply has the function with its high bit set, then a code:
// function 03 refused with code 02 is 01 83 02 and the CRC. Rows differing in a single field show
// which check refuses the request.
void TestSimModel::reply_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply"); // empty: the module stays silent
    auto row = [](const char* name, const char* request, const char* reply) {
        QTest::newRow(name) << QByteArray::fromHex(request) << QByteArray::fromHex(reply);
    };
    // Module at address 1; channels 1..4 carry 16 sensors each.
    row("read, channel not in use", "0103050100029507", "010304BAD2BAD28C2F");
    // 01 11 is channel 1, position 17, one past its 16 sensors. Such a position is still a valid
    // register and reads BA D2; it is not refused.
    row("read, past the attached sensors", "010301110001D5F3", "010302BAD24B79");
    // Address 250 reaches the module whatever its own address is, but the reply starts with 01. 07
    // A0 is channel 7, position 160, the last position that can be read.
    row("read at 250, answered from own address", "FA0307A0000190D7", "010302BAD24B79");
    row("read, channel 0", "010300010001D5CA", "018302C0F1");
    row("read, start 0", "01030100000185F6", "018302C0F1");
    row("read, quantity 0", "01030101000015F6", "018302C0F1");
    // A start that is valid alone is refused when the run goes too far: from position 160, a
    // quantity of 2 would end at 161.
    row("read, past position 160", "010301A00002C5D5", "018302C0F1");
    row("read, quantity 161", "0103010100A1D44E", "018302C0F1");
    row("address read at 250", "FA250200000199FE", "0125020100B29C");
    row("address read at own address", "0125020000018C75", "0125020100B29C");
    row("address read, other sub-function", "FA250100000199BA", "01A5019A90");
    // These three rows expect silence rather than an exception: a request for someone else, a
    // broadcast, and a frame that can't be relied on because its CRC is wrong.
    row("another module's address", "0225020000018C46", "");
    row("broadcast address 0", "000301010001D5E7", "");
    row("bad CRC", "FA250200000199FF", "");
    row("baud code change", "FA060A0200037E58", "01A0FDD72116A376");
    row("baud code 0 refused", "FA060A0200003E59", "0186030261");
    // The reply still comes from the old address, 01, and carries the new one, 05, in bytes 3 and
    // 5. The request has 00 in byte 3, so the reply is not a plain echo.
    row("address change", "01060B0000054BED", "01060B0500055BEC");
    // 250 is the address that every module answers to and 0 is the broadcast address, so neither
    // can become a module's own.
    row("address change to 250 refused", "01060B0000FA0BAD", "0186030261");
    row("address change to 0 refused", "01060B0000008BEE", "0186030261");
    row("write to a register it lacks", "01060001000119CA", "018602C3A1");
    row("search, one channel", "01060C0101011B0A", "01060C10E515");
    // One count byte comes back for each channel searched: 10 hex, or 16 sensors, for channels 3
    // and 4, and 00 for channel 5, which has none.
    row("search, channels 3 to 5", "01060C0301033B0B", "01060C101000869F");
    // A count of zero channels is not an error. The reply is just the three header bytes and the
    // CRC.
    row("search, no channel", "01060C010100DACA", "01060C23A5");
    // Starting at channel 9, three channels would run to 11, so the whole search is refused, not
    // shortened to the two that exist.
    row("search past channel 10", "01060C0901031B09", "018602C3A1");
    row("search, byte 4 not 01", "01060C0100011A9A", "0186030261");
    // The memory starts empty, although sensors are attached to channel 1. Two serials therefore
    // read as 16 zero bytes until a search, a read-in or a write fills them.
    row("serial read before any search", "0122020100022874",
        "0122020000000000000000000000000000000012CA");
    row("serial read, 161 serials", "0122020100A1680D", "01A202D8A1");
    // A failed read-in has the form of a successful one, with eight zero bytes where the serial
    // would be. A caller has to look at the serial, since no exception is sent.
    row("read-in, nothing attached", "012201050104E863", "0122010000000000000000AF28");
    row("read-in, position 0", "012201010004A832", "01A202D8A1");
    row("read-in, byte 5 not 04", "0122010101056862", "01A2031961");
    // The write's reply: the serial now stored, then the position.
    row("serial write", "01220C010128A1B2C3D400005F8F68", "015C19104BFC669C354AAC61846F");
    row("serial write at position 160", "01220C01A028A1B2C3D400005F7AFF",
        "015AAE79939B55A1A9DDC7FACAEE");
    row("serial write, position 161", "01220C01A128A1B2C3D400005F776F", "01A202D8A1");
    // The write needs its eight serial bytes. A frame of only eight bytes in all gets silence even
    // though its CRC holds.
    row("serial write sent as 8 bytes", "01220C010104AB0E", "");
    row("unknown serial sub-function", "012205010104A892", "01A20198A0");
    row("unknown function", "01040000000131CA", "01840182C0");
    row("write multiple registers", "011000000001020000A650", "0190018DC0");
    row("write multiple registers with FF FF 00.. as data", "01100000000408FFFF000000000000F671",
        "0190018DC0");
    row("write multiple registers sent as 8 bytes", "011000000004C1CA", "0190018DC0");
    row("write coils", "010F0000000A02FF03E4C9", "018F0185F0");
    row("write coils sent as 8 bytes", "010F0000000AD5CC", "018F0185F0");
    // The count byte says 02, but the CRC follows it at once with no data between them. A length
    // that disagrees with the frame is met with silence, while the well-formed frames above get
    // exception 01.
    row("write multiple, byte count disagrees", "01100000000A028E31", "");
    // A channel the module lacks is an address it lacks, whatever the request.
    row("channel 11: read", "01030B010001D7EE", "018302C0F1");
    row("channel 255: read", "0103FF010001E5DE", "018302C0F1");
    row("channel 11: search", "01060C0B01013B08", "018602C3A1");
    row("channel 11: serial read", "0122020B00014877", "01A202D8A1");
    row("channel 0: serial read", "01220200000139B5", "01A202D8A1");
    row("channel 11: read-in", "0122010B010489A0", "01A202D8A1");
    row("channel 11: serial write", "01220C0B0128A1B2C3D400005FAF48", "01A202D8A1");
}

void TestSimModel::reply() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    // The default module is built anew for each row, so an address change accepted in one row
    // can't alter the next.
    ModuleModel module;
    QCOMPARE(ask(module, request), spaced(reply));
}

// The steps must stay in this order: the first request moves the module from 1 to 5, and
// everything after it checks the new address.
void TestSimModel::addressChangeMovesTheModule() {
    ModuleModel module;
    QCOMPARE(ask(module, QByteArray::fromHex("01060B0000054BED")),
             spaced(QByteArray::fromHex("01060B0500055BEC")));
    QCOMPARE(module.address(), std::uint8_t{5});
    // The move takes effect as soon as the reply is made; the old address gets no answer at all.
    QCOMPARE(ask(module, QByteArray::fromHex("0125020000018C75")), QByteArray());
    QCOMPARE(ask(module, QByteArray::fromHex("0525020000018DF1")),
             spaced(QByteArray::fromHex("0525020500419C")));
    // Address 250 still reaches the module after the move, and the answer now comes from 05.
    QCOMPARE(ask(module, QByteArray::fromHex("FA250200000199FE")),
             spaced(QByteArray::fromHex("0525020500419C")));
}

// Position 20 is filled first because the default channel has 16 sensors. A search that only
// overwrote positions 1 to 16 would leave that entry behind.
void TestSimModel::searchFillsTheMemoryThatTheReadReturns() {
    ModuleModel module;
    // Something stored past the sensors: the search replaces the channel's whole list.
    QCOMPARE(ask(module, QByteArray::fromHex("01220C011428A1B2C3D400005F7DF8")),
             spaced(QByteArray::fromHex("01220C28A1B2C3D400005F1446E6")));

    // Searches two channels from channel 1 on, so the reply has two counts of 16. Channel 3 is
    // left out on purpose for the last check.
    QCOMPARE(ask(module, QByteArray::fromHex("01060C0101025B0B")),
             spaced(QByteArray::fromHex("01060C1010D547")));

    // Asks for 17 serials, one more than the channel has sensors, so the end of the list is
    // checked too. The reply takes 8 x 17 + 5 = 141 bytes.
    const Bytes reply = module.handle(toBytes(QByteArray::fromHex("01220201001169B9")));
    QCOMPARE(reply.size(), std::size_t{8 * 17 + 5});
    QCOMPARE(spaced(Bytes(reply.begin(), reply.begin() + 3)), QByteArray("01 22 02"));
    QVERIFY(hasValidCrc(reply));
    for (int k = 1; k <= 17; ++k) {
        const Serial expected = k <= 16 ? module.attachedSerial(1, k) : Serial{};
        // Serial k starts at byte 3 + 8 * (k - 1): the first at 3, the seventeenth at 131, ending
        // at 138 just before the two CRC bytes.
        const auto at = reply.begin() + 3 + 8 * (k - 1);
        QCOMPARE(spaced(Bytes(at, at + 8)), spaced(expected));
        QCOMPARE(module.storedSerial(1, k), expected);
    }
    // The serial written to position 20 at the start is gone.
    QCOMPARE(module.storedSerial(1, 20), Serial{});
    QCOMPARE(module.storedSerial(2, 1), module.attachedSerial(2, 1));
    QCOMPARE(module.storedSerial(3, 1), Serial{}); // not searched
}

// Writes to channel 2, position 3, then reads the first three serials of that channel. Two empty
// entries followed by the written one show that the position is neither shifted nor spread over
// its neighbours.
void TestSimModel::writeThenReadBack() {
    ModuleModel module;
    QCOMPARE(ask(module, QByteArray::fromHex("01220C020328A1B2C3D400005F6607")),
             spaced(QByteArray::fromHex("01220C28A1B2C3D400005F0306E8")));
    QCOMPARE(spaced(module.storedSerial(2, 3)), spaced(kSerial));
    QCOMPARE(ask(module, QByteArray::fromHex("01220202000319B4")),
             spaced(QByteArray::fromHex("012202"
                                        "00000000000000000000000000000000"
                                        "28A1B2C3D400005F7FA6")));
}

// A read-in copies the serial of the one sensor attached at channel 2, position 5 into the memory
// at that same position, and returns it. The reply is 3 header bytes, 8 serial bytes and 2 CRC
// bytes, 13 in all.
void TestSimModel::readInStoresTheAttachedSensor() {
    ModuleModel module;
    const Serial attached = module.attachedSerial(2, 5);
    QCOMPARE(attached[0], std::uint8_t{0x28});
    const Bytes reply = module.handle(toBytes(QByteArray::fromHex("0122010205045B62")));
    QCOMPARE(reply.size(), std::size_t{13});
    QCOMPARE(spaced(Bytes(reply.begin(), reply.begin() + 3)), QByteArray("01 22 01"));
    QCOMPARE(spaced(Bytes(reply.begin() + 3, reply.begin() + 11)), spaced(attached));
    QVERIFY(hasValidCrc(reply));
    QCOMPARE(module.storedSerial(2, 5), attached);
    // The neighbour stays empty: unlike a search, a read-in touches one position.
    QCOMPARE(module.storedSerial(2, 4), Serial{});
}

// Position 20 is given a serial first, so that a failed read-in which cleared the entry, or stored
// its zeros there, would be noticed.
void TestSimModel::readInWithNoSensorFailsAndKeepsTheMemory() {
    ModuleModel module; // 16 sensors a channel: none at position 20
    QCOMPARE(ask(module, QByteArray::fromHex("01220C011428A1B2C3D400005F7DF8")),
             spaced(QByteArray::fromHex("01220C28A1B2C3D400005F1446E6")));
    QCOMPARE(ask(module, QByteArray::fromHex("012201011404A732")),
             spaced(QByteArray::fromHex("0122010000000000000000AF28")));
    QCOMPARE(spaced(module.storedSerial(1, 20)), spaced(kSerial));
}

// With corrupt writes on, D4 is stored as D5 in byte 4 while the other seven bytes stay as sent.
// The reply carries the stored serial, not the one requested, so comparing the two is how a caller
// finds the error.
void TestSimModel::corruptWriteStoresAnotherPlausibleSerial() {
    ModuleModel module;
    const QByteArray write = QByteArray::fromHex("01220C010128A1B2C3D400005F8F68");
    module.setCorruptWrites(true);
    QCOMPARE(ask(module, write), spaced(QByteArray::fromHex("01220C28A1B2C3D500005F01BAE9")));
    QCOMPARE(spaced(module.storedSerial(1, 1)), QByteArray("28 A1 B2 C3 D5 00 00 5F"));
    // The same request sent again with the fault off overwrites the altered serial, so the fault
    // lasts no longer than the switch.
    module.setCorruptWrites(false);
    QCOMPARE(ask(module, write), spaced(QByteArray::fromHex("015C19104BFC669C354AAC61846F")));
    QCOMPARE(spaced(module.storedSerial(1, 1)), spaced(kSerial));
}

// Each length is a formula in the number of items, taken at its smallest and largest where that
// matters. For serial reads 8N + 5 gives 5 bytes for none and 8 x 160 + 5 = 1285 for a full
// channel.
void TestSimModel::replyLengthIsWhatTheToolWaitsFor_data() {
    QTest::addColumn<QByteArray>("head"); // the request without its CRC
    QTest::addColumn<int>("length");
    auto row = [](const char* name, const char* head, int length) {
        QTest::newRow(name) << QByteArray::fromHex(head) << length;
    };
    row("read of 1: 2N + 5", "010301010001", 7);
    row("read of 160: 2N + 5", "0103010100A0", 325);
    row("search of none: N + 5", "01060C010100", 5);
    row("search of 10: N + 5", "01060C01010A", 15);
    row("serial read of none: 8N + 5", "012202010000", 5);
    row("serial read of 160: 8N + 5", "0122020100A0", 1285);
    row("read-in at 160", "01220101A004", 13);
    row("write step", "01220C0A0128A1B2C3D400005F", 14);
    row("address read", "FA2502000001", 7);
    // F9 is 249, the highest address a module may be given.
    row("address change", "01060B0000F9", 8);
    row("baud code change", "FA060A020004", 8);
}

void TestSimModel::replyLengthIsWhatTheToolWaitsFor() {
    QFETCH(QByteArray, head);
    QFETCH(int, length);
    // All 10 channels and 160 positions are in use, so the rows at the upper limits are also
    // answered from attached sensors.
    ModuleModel module(config(10, 160));
    Bytes request = toBytes(head);
    appendCrc(request);
    const Bytes reply = module.handle(request);
    QCOMPARE(int(reply.size()), length);
    QVERIFY(hasValidCrc(reply));
    // Length alone would not tell, because an exception is five bytes too, the same as a search or
    // a serial read of none. An exception would have the high bit set in this byte.
    QCOMPARE(reply[1], request[1]); // no exception
}

void TestSimModel::serialNumbersAreWellFormedUniqueAndRepeatable_data() {
    QTest::addColumn<std::uint32_t>("seed");
    QTest::newRow("seed 1") << std::uint32_t{1};
    // Its first draw for channel 5, position 62 has bytes 1 and 7 both zero.
    QTest::newRow("seed 8") << std::uint32_t{8};
}

// Serials depend on the seed, channel and position alone: a second module with the same seed must
// match at each position, while the next seed must give mostly different serials.
void TestSimModel::serialNumbersAreWellFormedUniqueAndRepeatable() {
    QFETCH(std::uint32_t, seed);
    const ModuleModel module(config(10, 160, seed));
    const ModuleModel again(config(10, 160, seed));
    const ModuleModel other(config(10, 160, seed + 1));
    std::set<Serial> seen;
    int differ = 0;
    for (int c = 1; c <= 10; ++c) {
        QCOMPARE(module.attachedCount(c), 160);
        for (int p = 1; p <= 160; ++p) {
            const Serial s = module.attachedSerial(c, p);
            QCOMPARE(s[0], std::uint8_t{0x28});
            QVERIFY(s[1] != 0 || s[2] != 0);
            QVERIFY(s[1] != 0 || s[7] != 0); // else the tool calls its read-in a failure
            QCOMPARE(s[5], std::uint8_t{0});
            QCOMPARE(s[6], std::uint8_t{0});
            QCOMPARE(s[7], crc8(std::span(s).first(7)));
            seen.insert(s);
            QCOMPARE(again.attachedSerial(c, p), s);
            // The comparison adds 1 for each position whose serial changes with the seed.
            differ += other.attachedSerial(c, p) != s;
        }
    }
    // The set drops duplicates, so its size equals 10 x 160 only if no two sensors share a serial.
    QCOMPARE(seen.size(), std::size_t{1600});
    // A few equal serials between two seeds are tolerated; the limit asks for more than 1500 of
    // 1600 to differ.
    QVERIFY(differ > 1500);
}

// The rows take a partly wired module and both extremes. No sensors at all is a valid wiring,
// whereas at least one channel must be in use.
void TestSimModel::readingsFollowTheWiring_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("sensors");
    QTest::newRow("3 channels of 5") << 3 << 5;
    QTest::newRow("no sensors") << 1 << 0;
    QTest::newRow("everything") << 10 << 160;
}

void TestSimModel::readingsFollowTheWiring() {
    QFETCH(int, channels);
    QFETCH(int, sensors);
    ModuleModel module(config(channels, sensors));
    // Goes through all ten channels whatever the row wires, because unwired ones must still answer
    // with a full reply of not-wired values.
    for (int c = 1; c <= 10; ++c) {
        const Bytes reply = module.handle(readRequest(c, 1, 160));
        QCOMPARE(reply.size(), std::size_t{325});
        // 320 does not fit the count byte; its low byte is sent.
        QCOMPARE(spaced(Bytes(reply.begin(), reply.begin() + 3)), QByteArray("01 03 40"));
        QVERIFY(hasValidCrc(reply));
        for (int p = 1; p <= 160; ++p) {
            // The value for position p is at bytes 1 + 2p and 2 + 2p, high byte first: bytes 3 and
            // 4 for position 1, 321 and 322 for position 160, with the CRC right behind.
            const std::uint16_t raw = reply[1 + 2 * p] << 8 | reply[2 + 2 * p];
            QCOMPARE(raw, module.registerValue(c, p));
            const bool wired = c <= channels && p <= sensors;
            // Checks both directions: an unwired position must read as not wired, and a wired one
            // must not.
            QCOMPARE(raw == ModuleModel::kNotWired, !wired);
            // A sensor that isn't identified reads a code in place of a value, so it is left out
            // of the range check. Real readings lie from -16.00 to 36.00, in hundredths; -1600 is
            // 63936 as a raw register.
            if (wired && raw != ModuleModel::kNotIdentified)
                QVERIFY2(hundredths(raw) >= -1600 && hundredths(raw) <= 3600,
                         qPrintable(QString::number(hundredths(raw))));
        }
    }
    // Reads position 160 by itself, so an answer that started from the first position whatever the
    // request said would be caught.
    const Bytes tail = module.handle(readRequest(1, 160, 1));
    QCOMPARE(tail.size(), std::size_t{7});
    QCOMPARE(tail[3] << 8 | tail[4], module.registerValue(1, 160));
}

void TestSimModel::readingsIncludeNegativeAndUnidentified() {
    const ModuleModel module(config(10, 160));
    int negative = 0;
    int unidentified = 0;
    for (int c = 1; c <= 10; ++c)
        for (int p = 1; p <= 160; ++p) {
            const std::uint16_t raw = module.registerValue(c, p);
            // The not-identified code is taken out before decoding, so that it can't be counted as
            // a reading below zero.
            if (raw == ModuleModel::kNotIdentified)
                ++unidentified;
            else
                negative += hundredths(raw) < 0;
        }
    // Both limits are loose on purpose, out of 1600 sensors: more than 100 below zero, and at
    // least one but under a tenth not identified. They hold for seed 1, the default of config().
    QVERIFY2(negative > 100, qPrintable(QString::number(negative)));
    QVERIFY2(unidentified > 0 && unidentified < 160, qPrintable(QString::number(unidentified)));
}

void TestSimModel::readingsDriftSlowly() {
    ModuleModel module(config(10, 160));
    // Copies all 1600 registers in a fixed order, channel by channel, so the same index means the
    // same sensor in each copy.
    auto snapshot = [&module] {
        std::vector<std::uint16_t> values;
        for (int c = 1; c <= 10; ++c)
            for (int p = 1; p <= 160; ++p) values.push_back(module.registerValue(c, p));
        return values;
    };
    const auto start = snapshot();
    QCOMPARE(snapshot(), start); // no drift without time
    module.advanceTime(1.0);
    const auto second = snapshot();
    int changed = 0;
    for (std::size_t i = 0; i < start.size(); ++i) {
        // A sensor that isn't identified must stay so as time passes. Its code isn't a
        // temperature, so it skips the drift limit.
        if (start[i] == ModuleModel::kNotIdentified) {
            QCOMPARE(second[i], start[i]);
            continue;
        }
        // Readings are decoded first because a step across zero would look huge in raw values:
        // from 1 to -1 is 1 to 65535. One second may move a reading by at most 4 hundredths.
        QVERIFY2(
            std::abs(hundredths(second[i]) - hundredths(start[i])) <= 4,
            qPrintable(QString("%1 -> %2").arg(hundredths(start[i])).arg(hundredths(second[i]))));
    }
    // Time adds up, so this copy is 101 seconds after the start. More than half of the 1600
    // registers must have moved, which a model that stood still or barely drifted would fail.
    module.advanceTime(100.0);
    const auto later = snapshot();
    for (std::size_t i = 0; i < start.size(); ++i) changed += later[i] != start[i];
    QVERIFY2(changed > 800, qPrintable(QString::number(changed)));
}

// Each row puts one field just outside its range and keeps the other two valid, so the refusal can
// only come from that field.
void TestSimModel::configOutOfRangeIsRefused_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("sensors");
    QTest::newRow("address 0") << 0 << 4 << 16;
    QTest::newRow("address 250") << 250 << 4 << 16;
    QTest::newRow("no channel") << 1 << 0 << 16;
    QTest::newRow("11 channels") << 1 << 11 << 16;
    QTest::newRow("negative sensors") << 1 << 4 << -1;
    QTest::newRow("161 sensors") << 1 << 4 << 161;
}

void TestSimModel::configOutOfRangeIsRefused() {
    QFETCH(int, address);
    QFETCH(int, channels);
    QFETCH(int, sensors);
    ModuleConfig c = config(channels, sensors);
    // The column is an int for easy reading. Both addresses used, 0 and 250, fit the byte, so the
    // cast changes nothing.
    c.address = static_cast<std::uint8_t>(address);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ModuleModel{c});
}

// The two lengths shorten different replies: writeLength the serial write's, settingLength those
// of the address and baud changes. The last rows check that neither touches the other's replies,
// nor searches, nor exceptions.
void TestSimModel::shortReplies_data() {
    QTest::addColumn<int>("writeLength");
    QTest::addColumn<int>("settingLength");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    auto row = [](const char* name, int write, int setting, const char* request,
                  const char* reply) {
        QTest::newRow(name) << write << setting << QByteArray::fromHex(request)
                            << QByteArray::fromHex(reply);
    };
    // At 13 bytes the position after the serial is left out, and the CRC is worked out over what
    // remains.
    row("write step in 13", 13, 8, "01220C010128A1B2C3D400005F8F68", "01220C28A1B2C3D400005F62C7");
    row("write step in 13, position 161 refused", 13, 8, "01220C01A128A1B2C3D400005F776F",
        "01A202D8A1");
    // At 6 bytes just the new address, 05, is left between the register byte and the CRC; at 7
    // bytes a 00 follows it. Neither is a plain cut of the 8-byte reply, as the CRC is made for
    // the shorter frame.
    row("new address in 6", 14, 6, "01060B0000054BED", "01060B0526EA");
    row("new address in 7", 14, 7, "01060B0000054BED", "01060B05006BDA");
    // The short form carries the new baud code, 03, not the old code 02 that comes first in the
    // full reply.
    row("baud code in 6", 14, 6, "FA060A0200037E58", "01060A03A778");
    row("baud code in 7", 14, 7, "FA060A0200037E58", "01060A030039BA");
    row("search keeps its form", 14, 6, "01060C0101011B0A", "01060C10E515");
    row("refused setting keeps its form", 14, 6, "01060B0000008BEE", "0186030261");
    row("short settings leave the write step", 14, 6, "01220C010128A1B2C3D400005F8F68",
        "015C19104BFC669C354AAC61846F");
    row("short write step leaves the settings", 13, 8, "01060B0000054BED", "01060B0500055BEC");
}

void TestSimModel::shortReplies() {
    QFETCH(int, writeLength);
    QFETCH(int, settingLength);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    ModuleConfig c;
    c.writeReplyLength = writeLength;
    c.settingReplyLength = settingLength;
    ModuleModel module(c);
    QCOMPARE(ask(module, request), spaced(reply));
}

// Accepted lengths are 13 and 14 for the write step and 6 to 8 for a setting, so these rows stand
// just outside each end. 0 must not pass as a request for the default.
void TestSimModel::replyLengthsOutOfRangeAreRefused_data() {
    QTest::addColumn<int>("writeLength");
    QTest::addColumn<int>("settingLength");
    QTest::newRow("write step in 12") << 12 << 8;
    QTest::newRow("write step in 15") << 15 << 8;
    QTest::newRow("write step in 0") << 0 << 8;
    QTest::newRow("setting in 5") << 14 << 5;
    QTest::newRow("setting in 9") << 14 << 9;
}

void TestSimModel::replyLengthsOutOfRangeAreRefused() {
    QFETCH(int, writeLength);
    QFETCH(int, settingLength);
    ModuleConfig c;
    c.writeReplyLength = writeLength;
    c.settingReplyLength = settingLength;
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ModuleModel{c});
    // The bus has to refuse the same config. Two modules from address 1 are a valid range, so the
    // lengths are the only reason left to throw.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ModuleBus(c, 2));
}

// Address 250 reaches the first module in line that isn't silent, and that one alone answers, so
// the replies of several modules don't collide.
void TestSimModel::busAnswersByAddress_data() {
    QTest::addColumn<QList<int>>("silent");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply"); // empty: no module answers
    auto row = [](const char* name, QList<int> silent, const char* request, const char* reply) {
        QTest::newRow(name) << silent << QByteArray::fromHex(request) << QByteArray::fromHex(reply);
    };
    // Modules at 3, 4 and 5: their address reads.
    row("first", {}, "0325020000018D97", "0325020300CA3C");
    row("middle", {}, "0425020000018C20", "04250204007DCC");
    row("last", {}, "0525020000018DF1", "0525020500419C");
    row("below the range", {}, "0225020000018C46", "");
    row("above the range", {}, "0625020000018DC2", "");
    row("wildcard: the first in line", {}, "FA250200000199FE", "0325020300CA3C");
    row("wildcard, first silent: the next", {3}, "FA250200000199FE", "04250204007DCC");
    row("wildcard, all silent", {3, 4, 5}, "FA250200000199FE", "");
    row("silent at its own address", {4}, "0425020000018C20", "");
    row("the others answer beside a silent one", {4}, "0525020000018DF1", "0525020500419C");
}

void TestSimModel::busAnswersByAddress() {
    QFETCH(QList<int>, silent);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    ModuleConfig first;
    first.address = 3;
    ModuleBus bus(first, 3);
    for (int address : silent) bus.setSilent(static_cast<std::uint8_t>(address), true);
    QCOMPARE(spaced(bus.handle(toBytes(request))), spaced(reply));
    // Silence is lifted from all the modules before the request is sent again. The repeat runs
    // just for rows where silence was the cause of the empty reply; a request outside the range 3
    // to 5 would stay unanswered anyway.
    for (int address : silent) {
        QVERIFY(bus.isSilent(static_cast<std::uint8_t>(address)));
        bus.setSilent(static_cast<std::uint8_t>(address), false);
    }
    // Heard again once no longer silent.
    if (!silent.isEmpty() && reply.isEmpty()) QVERIFY(!bus.handle(toBytes(request)).empty());
}

// Each further module takes the next address and the next seed: from address 3 and seed 5, module
// 4 has seed 6. That is why it must match a lone module built with those values and differ from
// its neighbour.
void TestSimModel::busModulesDifferAndFollowTheirAddresses() {
    ModuleConfig first = config(2, 16, 5);
    first.address = 3;
    ModuleBus bus(first, 3);
    QCOMPARE(bus.size(), std::size_t{3});
    ModuleConfig second = first;
    second.address = 4;
    second.seed = 6;
    const ModuleModel alone(second);
    for (int p = 1; p <= 16; ++p) {
        QCOMPARE(bus.module(4).attachedSerial(1, p), alone.attachedSerial(1, p));
        QVERIFY(bus.module(3).attachedSerial(1, p) != bus.module(4).attachedSerial(1, p));
    }
    // The rest of the config is shared: two channels of 16 in use, nothing on the third.
    QCOMPARE(bus.module(5).attachedCount(2), 16);
    QCOMPARE(bus.module(5).attachedCount(3), 0);

    // Module 4 moves to 9, from its old address; it keeps its place in line.
    QCOMPARE(spaced(bus.handle(toBytes(QByteArray::fromHex("04060B0000094BBD")))),
             spaced(QByteArray::fromHex("04060B0900099BBF")));
    // module() looks up by the current address and at() by place in line from 0. Both must give
    // the same object, so the move changed the module in place and kept its order for address 250.
    QCOMPARE(&bus.module(9), &bus.at(1));
    // Lookups throw when no module has the address now, including one that was in use before the
    // move. Place 3 is past the end of a bus of three.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, bus.module(4));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, bus.setSilent(4, true));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, bus.at(3));
    QCOMPARE(spaced(bus.handle(toBytes(QByteArray::fromHex("0925020000018D3D")))),
             spaced(QByteArray::fromHex("0925020900549D")));
    // Silence is set through the new address and must stop the answer just received from it.
    bus.setSilent(9, true);
    QCOMPARE(bus.handle(toBytes(QByteArray::fromHex("0925020000018D3D"))), Bytes{});
}

void TestSimModel::busTimeReachesEveryModule() {
    ModuleBus bus(config(1, 16), 3);
    // Reads a module by its place in line, so the check doesn't depend on addresses.
    auto snapshot = [&bus](std::size_t index) {
        std::vector<std::uint16_t> values;
        for (int p = 1; p <= 16; ++p) values.push_back(bus.at(index).registerValue(1, p));
        return values;
    };
    std::vector<std::vector<std::uint16_t>> before;
    for (std::size_t i = 0; i < bus.size(); ++i) before.push_back(snapshot(i));
    // The copies from before are compared module by module. One changed register among its 16 is
    // enough, but each module must show it, so time that reached the first one alone would fail.
    bus.advanceTime(100.0);
    for (std::size_t i = 0; i < bus.size(); ++i)
        QVERIFY2(snapshot(i) != before[i], qPrintable(QString::number(i)));
}

// The last address is first + count - 1. From 246, three modules would end at 248 and are refused;
// from 245 they end at 247 and are allowed. A single module may go above that, up to 249.
void TestSimModel::busRangeIsRefused_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("refused");
    QTest::newRow("no module") << 1 << 0 << true;
    QTest::newRow("from 0") << 0 << 2 << true;
    QTest::newRow("up to 248") << 246 << 3 << true;
    QTest::newRow("up to 247") << 245 << 3 << false;
    QTest::newRow("1 to 247") << 1 << 247 << false;
    QTest::newRow("1 to 248") << 1 << 248 << true;
    QTest::newRow("one module at 249, as the model allows") << 249 << 1 << false;
    QTest::newRow("one module at 250") << 250 << 1 << true;
}

void TestSimModel::busRangeIsRefused() {
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(bool, refused);
    ModuleConfig c = config(1, 1);
    c.address = static_cast<std::uint8_t>(first);
    if (refused) {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ModuleBus(c, count));
    } else {
        const ModuleBus bus(c, count);
        QCOMPARE(bus.size(), std::size_t(count));
        // The last place in line must have the last address: 245 + 3 - 1 = 247.
        QCOMPARE(int(bus.at(bus.size() - 1).address()), first + count - 1);
    }
}

// Each row lists the segments the line should carry, each with the pause before it. Without other
// faults, the reply is one segment after the delay. The Faults initialisers must name their
// members in the order the struct declares them, or the row won't compile.
void TestSimModel::lineResponse_data() {
    QTest::addColumn<QByteArray>("reply"); // the model's answer to the address read
    QTest::addColumn<Faults>("faults");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<QStringList>("line"); // segments as "pause before: bytes"
    const QByteArray reply = QByteArray::fromHex("0125020100B29C");
    const QString echo = "0 ms: FA 25 02 00 00 01 99 FE";
    const QString whole = "30 ms: 01 25 02 01 00 B2 9C";
    const Bytes stray = toBytes(QByteArray::fromHex("AA55"));
    QTest::newRow("plain reply after the delay") << reply << Faults{} << 30 << QStringList{whole};
    QTest::newRow("no delay") << reply << Faults{} << 0
                              << QStringList{"0 ms: 01 25 02 01 00 B2 9C"};
    QTest::newRow("nothing heard: nothing sent") << QByteArray() << Faults{} << 30 << QStringList{};
    // The echo is a segment of its own with no pause, and the reply still waits its full 30 ms
    // behind it.
    QTest::newRow("echo, then the reply")
        << reply << Faults{.echo = true} << 30 << QStringList{echo, whole};
    // Silence removes the module's reply but not the echo, which comes even when no module heard
    // the request.
    QTest::newRow("echo to a silent module")
        << reply << Faults{.silent = true, .echo = true} << 30 << QStringList{echo};
    QTest::newRow("echo of a request none heard")
        << QByteArray() << Faults{.echo = true} << 30 << QStringList{echo};
    QTest::newRow("foreign station, CRC made anew")
        << reply << Faults{.foreignStation = 7} << 30 << QStringList{"30 ms: 07 25 02 01 00 3A 9C"};
    QTest::newRow("foreign function, CRC made anew") << reply << Faults{.foreignFunction = 3} << 30
                                                     << QStringList{"30 ms: 01 03 02 01 00 B9 D4"};
    // The reply is replaced by an exception: 25 gets its high bit and becomes A5, then code 04.
    // The foreign station is put in as well, and the CRC fits the final bytes.
    QTest::newRow("exception from a foreign station")
        << reply << Faults{.exception = 4, .foreignStation = 7} << 30
        << QStringList{"30 ms: 07 A5 04 BA 92"};
    // The CRC is spoiled after it has been made anew for station 07: 3A 9C goes out as 3A 63, so
    // the station and the CRC are wrong at once.
    QTest::newRow("foreign station, CRC spoiled")
        << reply << Faults{.corruptCrc = true, .foreignStation = 7} << 30
        << QStringList{"30 ms: 07 25 02 01 00 3A 63"};
    // Four bytes are kept of the reply itself. The stray bytes in front don't count towards them,
    // so six go out.
    QTest::newRow("stray bytes before a reply cut short")
        << reply << Faults{.keepBytes = 4, .strayBefore = stray} << 30
        << QStringList{"30 ms: AA 55 01 25 02 01"};
    // With no position given, the gap falls at half the length, rounded down: 7 bytes split into 3
    // and 4.
    QTest::newRow("byte gap in the middle") << reply << Faults{.byteGap = 50ms} << 30
                                            << QStringList{"30 ms: 01 25 02", "50 ms: 01 00 B2 9C"};
    QTest::newRow("byte gap after the first byte")
        << reply << Faults{.byteGap = 50ms, .byteGapAt = 1} << 30
        << QStringList{"30 ms: 01", "50 ms: 25 02 01 00 B2 9C"};
    QTest::newRow("byte gap before the last byte")
        << reply << Faults{.byteGap = 50ms, .byteGapAt = 6} << 30
        << QStringList{"30 ms: 01 25 02 01 00 B2", "50 ms: 9C"};
    // A position equal to the length would leave nothing after the gap, so no empty segment is
    // sent.
    QTest::newRow("byte gap at the end is no gap")
        << reply << Faults{.byteGap = 50ms, .byteGapAt = 7} << 30 << QStringList{whole};
    QTest::newRow("gap position without a pause is no gap")
        << reply << Faults{.byteGapAt = 3} << 30 << QStringList{whole};
    QTest::newRow("byte gap counts the stray bytes")
        << reply << Faults{.strayBefore = stray, .byteGap = 50ms, .byteGapAt = 2} << 30
        << QStringList{"30 ms: AA 55", "50 ms: 01 25 02 01 00 B2 9C"};
    // The middle is taken after the cut: the 4 kept bytes split into 2 and 2.
    QTest::newRow("byte gap in the middle of a reply cut short")
        << reply << Faults{.keepBytes = 4, .byteGap = 50ms} << 30
        << QStringList{"30 ms: 01 25", "50 ms: 02 01"};
    QTest::newRow("byte gap of a silent module")
        << reply << Faults{.silent = true, .byteGap = 50ms} << 30 << QStringList{};
    // The stray byte makes 8 bytes, so the middle is after the fourth. The echo is not part of
    // that count.
    QTest::newRow("echo, stray byte and byte gap")
        << reply << Faults{.strayBefore = {0xAA}, .echo = true, .byteGap = 40ms} << 30
        << QStringList{echo, "30 ms: AA 01 25 02", "40 ms: 01 00 B2 9C"};
    // A second whole frame after the reply: same station, function and
    // length, other values, its CRC right (computed independently).
    QTest::newRow("second frame after the reply")
        << reply << Faults{.secondFrame = 50ms} << 30
        << QStringList{whole, "50 ms: 01 25 02 FE FF B3 2C"};
    QTest::newRow("second frame of a silent module")
        << reply << Faults{.silent = true, .secondFrame = 50ms} << 30 << QStringList{};
    // The fragment is the start of the same reply and comes after the usual delay. The whole reply
    // follows after 300 ms, the gap used when none is set.
    QTest::newRow("fragment, then the whole reply")
        << reply << Faults{.fragmentBefore = 3} << 30
        << QStringList{"30 ms: 01 25 02", "300 ms: 01 25 02 01 00 B2 9C"};
    // Fixes the order when everything is on: echo, fragment, stray bytes joined to the full reply,
    // second frame. The noise is 01 25 on purpose, so it looks like the start of the reply it
    // stands before.
    QTest::newRow("echo, noise, fragment, reply and second frame")
        << reply
        << Faults{.strayBefore = toBytes(QByteArray::fromHex("0125")),
                  .echo = true,
                  .secondFrame = 20ms,
                  .fragmentBefore = 6,
                  .fragmentGap = 100ms}
        << 30
        << QStringList{echo, "30 ms: 01 25 02 01 00 B2", "100 ms: 01 25 01 25 02 01 00 B2 9C",
                       "20 ms: 01 25 02 FE FF B3 2C"};
}

void TestSimModel::lineResponse() {
    QFETCH(QByteArray, reply);
    QFETCH(Faults, faults);
    QFETCH(int, delayMs);
    QFETCH(QStringList, line);
    const Bytes request = toBytes(QByteArray::fromHex("FA250200000199FE"));
    QStringList got;
    // The name needs its sim:: here, because inside this class a plain lineResponse would find the
    // test slot first. Pause and bytes go into one string, so a failure shows the timing and the
    // data together.
    for (const Segment& segment :
         sim::lineResponse(request, toBytes(reply), faults, std::chrono::milliseconds(delayMs)))
        got << QString("%1 ms: %2")
                   .arg(segment.pauseBefore.count())
                   .arg(QString::fromLatin1(spaced(segment.bytes)));
    QCOMPARE(got, line);
}

// Each row is a raw stream, the frames to be cut from it and the number of bytes left waiting.
// Most streams end with a good request, to show that the framer finds its place again after a pad,
// noise or a damaged frame.
void TestSimModel::framer_data() {
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<int>("left"); // bytes still waiting for the rest of a frame
    const QByteArray read = QByteArray::fromHex("010300000001840A");
    const QByteArray address = QByteArray::fromHex("FA250200000199FE");
    const QByteArray search = QByteArray::fromHex("01060C0101011B0A");
    const QByteArray write = QByteArray::fromHex("01220C010128A1B2C3D400005F8F68");
    QTest::newRow("read") << read << QList{read} << 0;
    QTest::newRow("two back to back") << address + read << QList{address, read} << 0;
    // The zero byte after the search belongs to no frame. It must be dropped, or the next request
    // would be read one byte out of step.
    QTest::newRow("search with its pad, then more")
        << search + QByteArray(1, '\0') + address << QList{search, address} << 0;
    QTest::newRow("fifteen-byte write") << write + read << QList{write, read} << 0;
    QTest::newRow("garbage first") << QByteArray::fromHex("FF13") + read << QList{read} << 0;
    QTest::newRow("bad CRC, then a good request")
        << QByteArray::fromHex("010300000001840B") + address << QList{address} << 0;
    // Just the last CRC byte is wrong. The framer must give up the bad frame yet not lose the
    // request right behind it.
    QTest::newRow("write with bad CRC, then a request")
        << QByteArray::fromHex("01220C010128A1B2C3D400005F8F69") + read << QList{read} << 0;
    // The count byte FF claims 255 data bytes, a frame of 7 + 255 + 2 = 264 bytes. Waiting for
    // that many would hold back the good request that follows.
    QTest::newRow("stray header claiming a long frame")
        << QByteArray::fromHex("011000000010FF") + read << QList{read} << 0;
    // Bytes 7 to 14 are FF FF 00 00 00 00 00 00, whose CRC holds: not a request of their own.
    const QByteArray writeMultiple = QByteArray::fromHex("01100000000408FFFF000000000000F671");
    QTest::newRow("write multiple holding a frame-like stretch")
        << writeMultiple + read << QList{writeMultiple, read} << 0;
    // One byte short of its 17: nothing may be given out yet, and all 16 bytes must be kept.
    QTest::newRow("write multiple waits for its length")
        << writeMultiple.left(16) << QList<QByteArray>{} << 16;
    const QByteArray shortWriteMultiple = QByteArray::fromHex("011000000004C1CA");
    QTest::newRow("write multiple in eight bytes")
        << shortWriteMultiple + read << QList{shortWriteMultiple, read} << 0;
    QTest::newRow("pad, then write multiple")
        << search + QByteArray(1, '\0') + writeMultiple << QList{search, writeMultiple} << 0;
    QTest::newRow("incomplete request waits") << read.left(5) << QList<QByteArray>{} << 5;
    // A pad alone leaves nothing pending, so it isn't taken for the start of a request.
    QTest::newRow("lone pad") << QByteArray(1, '\0') << QList<QByteArray>{} << 0;
}

void TestSimModel::framer() {
    QFETCH(QByteArray, stream);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(int, left);
    // All at once, then one byte at a time as a slow adapter hands them over.
    for (qsizetype chunk : {stream.size(), qsizetype{1}}) {
        // A new framer for each chunk size, so bytes left from the first pass can't reach the
        // second.
        RequestFramer framer;
        QList<QByteArray> got;
        // Frames are taken out after each piece, as they would be on a live line. The result must
        // be the same for both sizes, so a decision may not depend on how many bytes happen to
        // have come.
        for (qsizetype i = 0; i < stream.size(); i += chunk) {
            framer.append(toBytes(stream.mid(i, chunk)));
            while (const auto frame = framer.next()) got.append(spaced(*frame));
        }
        QList<QByteArray> expected;
        for (const QByteArray& frame : frames) expected.append(spaced(frame));
        QCOMPARE(got, expected);
        QCOMPARE(framer.pending(), std::size_t(left));
    }
}

// After 01 22 0C the framer expects 15 bytes, but 3 stray bytes and an 8-byte request make 11. The
// good request is thus held inside a frame that will not be completed, until the caller gives the
// partial one up.
void TestSimModel::partialRequestGivenUp() {
    // A stray start of a serial write (15 bytes) in front of an address read.
    const QByteArray address = QByteArray::fromHex("FA250200000199FE");
    RequestFramer framer;
    framer.append(toBytes(QByteArray::fromHex("01220C") + address));
    QVERIFY(!framer.next());
    QCOMPARE(framer.pending(), std::size_t{11});
    // Gives up the frame that was started but not the bytes behind it: the next call finds the
    // address read and nothing is left pending.
    framer.dropPartial();
    const auto frame = framer.next();
    QVERIFY(frame);
    QCOMPARE(spaced(*frame), spaced(address));
    QCOMPARE(framer.pending(), std::size_t{0});
}

// Runs the tests without creating an application object, as nothing here needs an event loop. The
// include below brings in the generated code for Q_OBJECT, which a class defined in a .cpp file
// needs there.
QTEST_APPLESS_MAIN(TestSimModel)
#include "tst_sim_model.moc"
