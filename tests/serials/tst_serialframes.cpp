// The serial-number requests as written to the port, and what the table of
// request kinds awaits their replies with. Check bytes come from the worked examples or
// from an independent CRC-16/MODBUS computation.
#include "SerialTestSupport.h"

#include "core/Requests.h"
#include "core/SerialFrames.h"
#include "serials/WindowSide.h"
#include "sim/ModuleModel.h"

#include <QTest>

using namespace serials;

Q_DECLARE_METATYPE(serials::SerialRequest)

class TestSerialFrames : public QObject {
    Q_OBJECT
  private slots:
    void requests_data() {
        QTest::addColumn<SerialRequest>("request");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("shown");
        QTest::addColumn<uint>("expectedLen");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<uint>("replyLen");

        QTest::newRow("search, one channel")
            << searchRequest(1, 1, 1) << QByteArray::fromHex("01060C0101011B0A00") << 8 << 6u << 6
            << 6u;
        QTest::newRow("search, no channel")
            << searchRequest(1, 1, 0) << QByteArray::fromHex("01060C010100DACA00") << 8 << 5u << 5
            << 5u;
        QTest::newRow("search, channels 3 to 5")
            << searchRequest(1, 3, 3) << QByteArray::fromHex("01060C0301033B0B00") << 8 << 8u << 8
            << 8u;
        QTest::newRow("read 16") << readRequest(1, 1, 16) << QByteArray::fromHex("012202010010A879")
                                 << 8 << 133u << 133 << 133u;
        QTest::newRow("read 160") << readRequest(1, 1, 160)
                                  << QByteArray::fromHex("0122020100A0A9CD") << 8 << 1285u << 1285
                                  << 1285u;
        QTest::newRow("read-in at 1")
            << readInRequest(1, 1, 1) << QByteArray::fromHex("012201010104A9A2") << 8 << 268u << 13
            << 13u;
        QTest::newRow("read-in at 160")
            << readInRequest(1, 1, 160) << QByteArray::fromHex("01220101A004D032") << 8 << 40813u
            << 13 << 13u;
        QTest::newRow("write step")
            << writeStepRequest(1, 1, 1, serialFromHex("28A1B2C3D400005F"))
            << QByteArray::fromHex("01220C010128A1B2C3D400005F8F68") << 15 << 14u << 13 << 14u;
        QTest::newRow("write step, every field")
            << writeStepRequest(0xFA, 0x0A, 0x9F, serialFromHex("0011223344556677"))
            << QByteArray::fromHex("FA220C0A9F0011223344556677BD0F") << 15 << 14u << 13 << 14u;
    }
    void requests() {
        QFETCH(SerialRequest, request);
        QFETCH(QByteArray, frame);
        QFETCH(int, shown);
        QFETCH(uint, expectedLen);
        QFETCH(int, threshold);
        QFETCH(uint, replyLen);
        QCOMPARE(frameOf(request.frame), frame);
        const RequestRule rule = requestRule(toRequest(request));
        QCOMPARE(rule.shownBytes, shown);
        QCOMPARE(rule.expectedLen, expectedLen);
        QCOMPARE(rule.threshold, threshold);
        QCOMPARE(uint(rule.longestReply), replyLen);
    }

    // The reply length the tool waits for is what a module really sends:
    // the simulator answers each request with exactly that many bytes.
    void replyLengthIsTheModulesReply_data() {
        QTest::addColumn<SerialRequest>("request");
        QTest::newRow("search 1") << searchRequest(1, 1, 1);
        QTest::newRow("search 4") << searchRequest(1, 1, 4);
        QTest::newRow("search 0") << searchRequest(1, 1, 0);
        QTest::newRow("read 16") << readRequest(1, 1, 16);
        QTest::newRow("read 160") << readRequest(1, 2, 160);
        QTest::newRow("read 0") << readRequest(1, 1, 0);
        QTest::newRow("read-in") << readInRequest(1, 1, 3);
        QTest::newRow("write step") << writeStepRequest(1, 1, 3, serialFromHex("28A1B2C3D400005F"));
    }
    void replyLengthIsTheModulesReply() {
        QFETCH(SerialRequest, request);
        const RequestRule rule = requestRule(toRequest(request));
        sim::ModuleModel module;
        const std::span<const std::uint8_t> written(request.frame.data(),
                                                    std::size_t(rule.shownBytes));
        const sim::Bytes reply = module.handle(written);
        QVERIFY(!reply.empty());
        QCOMPARE(reply[1], request.frame[1]); // no exception reply
        QVERIFY(int(reply.size()) >= rule.shortestReply);
        QVERIFY(int(reply.size()) <= rule.longestReply);
        QVERIFY(std::uint32_t(rule.longestReply) <= rule.expectedLen);
        QVERIFY(rule.threshold <= rule.longestReply);
    }
};

QTEST_APPLESS_MAIN(TestSerialFrames)
#include "tst_serialframes.moc"
