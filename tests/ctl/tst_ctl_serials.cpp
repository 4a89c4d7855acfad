// search, serials read and write, readin against the simulator: the
// serial numbers it draws from its seed, the window's serial-number file
// written and read back by both programs, every write verified against
// what the module then holds, a batch whose writes the module spoils, and
// a batch ended by a signal after the write under way.
#include "CtlProcess.h"

#include "core/ImportFile.h"
#include "core/SerialNumber.h"
#include "sim/ModuleModel.h"

using namespace ctltest;

namespace {

QString text(const sim::Serial& s) {
    QStringList parts;
    for (std::uint8_t b : s)
        parts << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(' ');
}

// The window's serial-number file of these serial numbers.
QByteArray serialFile(const QStringList& serials) {
    QByteArray file = QByteArray::number(serials.size()) + "\r\n";
    for (const QString& s : serials) file += '"' + s.toLatin1() + "\"\r\n";
    return file;
}

// Each with its check byte right, as sensors carry them.
const QStringList kBatch{"28 A1 B2 C3 D4 00 00 8F", "28 11 22 33 44 00 00 66",
                         "28 FE 01 7A 90 00 00 29"};

} // namespace

class TestCtlSerials : public QObject {
    Q_OBJECT

  private slots:
    void searchCountsEachChannel();
    void readSavesTheWindowsFile();
    void aVerifiedBatch();
    void aBatchWhoseWritesTheModuleSpoils();
    void aBatchEndsOnASignal();
    void aBatchEndsWhenTheModuleFallsSilent();
    void wrongCheckBytes_data();
    void wrongCheckBytes();
    void readIn_data();
    void readIn();
};

void TestCtlSerials::searchCountsEachChannel() {
    Sim sim({"--channels", "2", "--sensors", "5"});
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    const Run r = ctl.run({"search", "1", "-n", "4", "--format", "csv"});
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.err, QByteArray()); // not a terminal: no progress
    QCOMPARE(csvRows(r.out), (QList<QStringList>{{"address", "channel", "sensors"},
                                                 {"1", "1", "5"},
                                                 {"1", "2", "5"},
                                                 {"1", "3", "0"},
                                                 {"1", "4", "0"}}));
    QVERIFY(sim.waitForRequests(1));
    QCOMPARE(sim.requests(), QStringList{"01 06 0C 01 01 04 DB 09"});
}

void TestCtlSerials::readSavesTheWindowsFile() {
    Sim sim({"--channels", "2", "--sensors", "6", "--seed", "3"});
    QVERIFY(sim.ready());
    sim::ModuleConfig config;
    config.channelsInUse = 2;
    config.sensorsPerChannel = 6;
    config.seed = 3;
    const sim::ModuleModel model(config);
    QStringList attached;
    for (int p = 1; p <= 6; ++p) attached << text(model.attachedSerial(1, p));

    Ctl ctl;
    ctl.setCom4(sim.link());
    QCOMPARE(ctl.run({"search", "1"}).exit, 0); // the module stores what it finds
    const Run read =
        ctl.run({"serials", "read", "1", "-n", "6", "--save", "sn.txt", "--format", "csv"});
    QCOMPARE(read.exit, 0);
    QCOMPARE(read.err, QByteArray());
    const QList<QStringList> rows = csvRows(read.out);
    QCOMPARE(rows.first(),
             (QStringList{"address", "channel", "position", "serial", "plausible", "check"}));
    QCOMPARE(rows.size(), 7);
    for (int p = 1; p <= 6; ++p)
        QCOMPARE(rows[p],
                 (QStringList{"1", "1", QString::number(p), attached[p - 1], "yes", "yes"}));
    const QByteArray saved = ctl.get(QStringLiteral("sn.txt"));
    QCOMPARE(saved, serialFile(attached));
    // The window's import takes it as it is.
    const serials::ImportResult import = serials::readImportFile(saved.toStdString(), {});
    QVERIFY(import);
    QCOMPARE(int(*import.count), 6);
    QCOMPARE(QString::fromStdString(import.entries[5].text), attached[5]);

    // And so does the batch write: channel 2 then holds channel 1's list.
    const Run write = ctl.run({"serials", "write", "sn.txt", "2", "--format", "csv"});
    QCOMPARE(write.exit, 0);
    QCOMPARE(write.err, QByteArray());
    const Run back = ctl.run({"serials", "read", "2", "-n", "6", "--format", "csv"});
    QCOMPARE(back.exit, 0);
    for (int p = 1; p <= 6; ++p) QCOMPARE(csvRows(back.out)[p][3], attached[p - 1]);
}

void TestCtlSerials::aVerifiedBatch() {
    Sim sim;
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    ctl.put(QStringLiteral("batch.txt"), serialFile(kBatch));
    const Run r = ctl.run({"serials", "write", "batch.txt", "3", "--format", "csv"});
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.err, QByteArray());
    QList<QStringList> expected{{"address", "channel", "position", "written", "stored", "result"}};
    for (int p = 1; p <= 3; ++p)
        expected << QStringList{"1",           "3",           QString::number(p),
                                kBatch[p - 1], kBatch[p - 1], "verified"};
    QCOMPARE(csvRows(r.out), expected);
    QVERIFY(sim.waitForRequests(3));
    // address 22 0C channel position, the eight bytes, CRC
    QCOMPARE(sim.requests().first().left(38),
             QStringLiteral("01 22 0C 03 01 28 A1 B2 C3 D4 00 00 8F"));
}

void TestCtlSerials::aBatchWhoseWritesTheModuleSpoils() {
    Sim sim({"--corrupt-write"});
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    ctl.put(QStringLiteral("batch.txt"), serialFile(kBatch));
    const Run r = ctl.run({"serials", "write", "batch.txt", "1", "--format", "csv"});
    QCOMPARE(r.exit, 1);
    const QList<QStringList> rows = csvRows(r.out);
    QCOMPARE(rows.size(), 4);
    const QStringList err = r.errLines();
    QCOMPARE(err.size(), 4);
    for (int p = 1; p <= 3; ++p) {
        // The module flips the lowest bit of byte 4.
        QStringList spoiled = kBatch[p - 1].split(' ');
        spoiled[4] = QStringLiteral("%1")
                         .arg(spoiled[4].toUInt(nullptr, 16) ^ 1, 2, 16, QLatin1Char('0'))
                         .toUpper();
        QCOMPARE(rows[p], (QStringList{"1", "1", QString::number(p), kBatch[p - 1],
                                       spoiled.join(' '), "stored differs"}));
        QCOMPARE(err[p - 1], QStringLiteral("kt9100ctl: serials write: entry %1 (position %1 of "
                                            "channel 1 of module 1): the module holds \"%2\", "
                                            "not \"%3\"")
                                 .arg(p)
                                 .arg(spoiled.join(' '), kBatch[p - 1]));
    }
    QCOMPARE(err[3], QStringLiteral("kt9100ctl: serials write: 3 of 3 entries sent, 0 verified"));
}

void TestCtlSerials::aBatchEndsOnASignal() {
    Sim sim({"--delay", "100"});
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    QStringList twelve;
    // Each check byte right; and no reply's first 13 bytes pass as the
    // short form of the write step's reply (the position as its CRC's low
    // byte), which would leave the position's byte as a stray one.
    for (int k = 1; k <= 12; ++k) {
        const std::uint8_t bytes[] = {0x28, std::uint8_t(k), 2, 3, 1, 0, 0};
        twelve << QStringLiteral("28 %1 02 03 01 00 00 %2")
                      .arg(k, 2, 16, QLatin1Char('0'))
                      .arg(serials::oneWireCrc8(bytes, sizeof bytes), 2, 16, QLatin1Char('0'))
                      .toUpper();
    }
    ctl.put(QStringLiteral("batch.txt"), serialFile(twelve));
    std::unique_ptr<QProcess> batch =
        ctl.start({"serials", "write", "batch.txt", "1", "-v", "--format", "csv"});
    QByteArray frames;
    // Two replies in, the third write under way.
    QVERIFY(QTest::qWaitFor(
        [&] {
            frames += batch->readAllStandardError();
            return frames.count(" Rx ") >= 2;
        },
        10000));
    ::kill(pid_t(batch->processId()), SIGINT);
    const Run r = Ctl::finish(*batch);
    frames += r.err;
    QCOMPARE(r.exit, 130);
    const int written = int(csvRows(r.out).size()) - 1;
    QVERIFY2(written >= 2 && written < 12, qPrintable(QString::number(written)));
    QVERIFY2(frames.contains(QStringLiteral("kt9100ctl: serials write: interrupted: %1 of 12 "
                                            "entries sent, %1 verified\n")
                                 .arg(written)
                                 .toUtf8()),
             frames.constData());
    // Each write that went out was answered before the end.
    QCOMPARE(int(frames.count(" Tx ")), written);
    QVERIFY2(int(frames.count(" Rx ")) == written, frames.constData());
}

void TestCtlSerials::aBatchEndsWhenTheModuleFallsSilent() {
    Sim sim({"--silent", "1"});
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    ctl.put(QStringLiteral("batch.txt"), serialFile(kBatch));
    const Run r =
        ctl.run({"serials", "write", "batch.txt", "1", "--timeout", "100", "--format", "csv"});
    QCOMPARE(r.exit, 3);
    QCOMPARE(csvRows(r.out).mid(1),
             (QList<QStringList>{{"1", "1", "1", kBatch[0], "", "no answer"}}));
    const QStringList err = r.errLines();
    QCOMPARE(err.size(), 2);
    QVERIFY2(err[0].startsWith(QStringLiteral("kt9100ctl: serials write: entry 1 (position 1 of "
                                              "channel 1 of module 1) on COM4 (%1): no answer in ")
                                   .arg(sim.link())),
             qPrintable(err[0]));
    QCOMPARE(err[1], QStringLiteral("kt9100ctl: serials write: 1 of 3 entries sent, 0 verified"));
}

// An entry whose check byte is wrong (the write example with one bit of
// byte 4 changed) is refused unless --force; the read marks it in its column.
void TestCtlSerials::wrongCheckBytes_data() {
    QTest::addColumn<bool>("force");
    QTest::newRow("refused") << false;
    QTest::newRow("--force") << true;
}

void TestCtlSerials::wrongCheckBytes() {
    QFETCH(bool, force);
    Sim sim;
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    ctl.put(QStringLiteral("slip.txt"),
            serialFile(
                {"28 25 EB 8C 48 00 00 36", "28 25 EB 8C 49 00 00 36", "28 25 EB 8C 48 00 00 36"}));
    QStringList args{"serials", "write", "slip.txt", "1", "--format", "csv"};
    if (force) args << "--force";
    const Run write = ctl.run(args);
    const QString named = QStringLiteral(
        "slip.txt: wrong check byte (not the CRC-8 of the first seven bytes): entry 2 (should be "
        "9D); the same serial number: entries 1, 3");
    const QStringList err = write.errLines();
    QVERIFY(!err.isEmpty());
    QVERIFY2(err[0].contains(named), qPrintable(err[0]));
    if (!force) {
        QCOMPARE(write.exit, 2);
        QVERIFY2(err[0].contains(QStringLiteral("nothing written")), qPrintable(err[0]));
        QCOMPARE(write.out, QByteArray());
        QCOMPARE(sim.requests(), QStringList());
        return;
    }
    QCOMPARE(write.exit, 0);
    QCOMPARE(csvRows(write.out).size(), 4);
    const Run read = ctl.run({"serials", "read", "1", "-n", "2", "--format", "csv"});
    QCOMPARE(read.exit, 0);
    QCOMPARE(csvRows(read.out)[1].last(), QStringLiteral("yes"));
    QCOMPARE(csvRows(read.out)[2].last(), QStringLiteral("no"));
    QVERIFY2(read.err.contains("entry 2 (should be 9D)"), read.err.constData());
}

void TestCtlSerials::readIn_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("exit");
    QTest::newRow("a sensor attached") << 5 << 0;
    QTest::newRow("none attached") << 20 << 1;
}

void TestCtlSerials::readIn() {
    QFETCH(int, position);
    QFETCH(int, exit);
    Sim sim({"--sensors", "16", "--seed", "9"});
    QVERIFY(sim.ready());
    sim::ModuleConfig config;
    config.seed = 9;
    const sim::ModuleModel model(config);
    Ctl ctl;
    ctl.setCom4(sim.link());
    const Run r = ctl.run({"readin", "1", QString::number(position), "--format", "csv"});
    QCOMPARE(r.exit, exit);
    const QString attached = position <= 16 ? text(model.attachedSerial(1, position))
                                            : QStringLiteral("00 00 00 00 00 00 00 00");
    QCOMPARE(csvRows(r.out).mid(1), (QList<QStringList>{{"1", "1", QString::number(position),
                                                         attached, exit == 0 ? "yes" : "no"}}));
    if (exit == 0) {
        QCOMPARE(r.err, QByteArray());
    } else {
        QCOMPARE(
            r.errLines(),
            QStringList{QStringLiteral("kt9100ctl: readin: no sensor identified at position 20 of "
                                       "channel 1 of module 1: the module sent \"%1\"")
                            .arg(attached)});
    }
}

QTEST_GUILESS_MAIN(TestCtlSerials)
#include "tst_ctl_serials.moc"
