/*
 * Checks the CSV log that replies are appended to: the text of its rows, the day's file they go
 * to, how often they are kept and when an append is refused. The tests share one temporary folder,
 * and the logs folder inside it is removed before a test runs, so a log starts without a folder of
 * its own. A test hands append a reply with its time, address, channel and readings, then reads
 * the day's file back whole and compares bytes. The expected rows are written in UTC, so the
 * process must be in that zone when they are compared.
 */
#include "Fifo.h"
#include "ReadingValues.h"
#include "core/ReadingsLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>

namespace {

// A file the log begins: the UTF-8 byte-order mark, so that a spreadsheet
// reads 未接线 right, then the header.
const QByteArray kHeader = "\xEF\xBB\xBFtime,address,channel,sensor,value,status\r\n";

// The date and time are taken as local, so the instant they stand for depends on the zone that
// setZone set last.
QDateTime at(int y, int mo, int d, int h, int mi, int s, int ms) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

// A file that cannot be opened gives a marker text, so that a comparison tells a missing file from
// an empty one.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Replaces what the file held; its folder must exist. A failed QVERIFY here marks the test as
// failed but returns from this helper alone, so the calling test runs on.
void put(const QString& path, const QByteArray& content) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

// Changes the zone of the whole process: tzset makes the C library read TZ again. A test that sets
// another zone has to put UTC back for the tests after it.
void setZone(const char* zone) {
    qputenv("TZ", zone);
    ::tzset();
}

class TestReadingsLog : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Lies inside dir but is not made by init, so a test that needs it beforehand calls mkpath
    // itself.
    QString folder;

  private slots:
    // The rows' times are local, with their offset: UTC here, unless a
    // test says otherwise.
    void initTestCase() { setZone("UTC"); }
    void timesCarryTheirOffset_data();
    void timesCarryTheirOffset();
    // Runs before each row of a table as well as before each plain test. The "no values" row
    // relies on this: it expects no file, and the rows ahead of it have written one of the same
    // name.
    void init() {
        folder = dir.filePath(QStringLiteral("logs"));
        QDir(folder).removeRecursively();
    }

    // Sensors are numbered from 1 by their place in the list. A status word leaves the value
    // column empty and goes into the last one, while 400.00, the highest unsigned reading, is
    // still a value.
    void rowsOfOneReply_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QByteArray>("rows");
        QTest::newRow("single-channel read")
            << QStringList{"25.30", "-1.05", "0.00"}
            << QByteArray("2024-05-01T09:07:03.045+00:00,2,4,1,25.30,\r\n"
                          "2024-05-01T09:07:03.045+00:00,2,4,2,-1.05,\r\n"
                          "2024-05-01T09:07:03.045+00:00,2,4,3,0.00,\r\n");
        QTest::newRow("status words")
            << QStringList{"未接线", "400.00", "未识别"}
            << QByteArray("2024-05-01T09:07:03.045+00:00,2,4,1,,未接线\r\n"
                          "2024-05-01T09:07:03.045+00:00,2,4,2,400.00,\r\n"
                          "2024-05-01T09:07:03.045+00:00,2,4,3,,未识别\r\n");
        QTest::newRow("no values") << QStringList{} << QByteArray();
    }
    void rowsOfOneReply() {
        QFETCH(QStringList, texts);
        QFETCH(QByteArray, rows);
        // The log is still alive when the file is read back, so the rows must have reached the
        // file by the time append returns, not when the log is destroyed.
        ReadingsLog log(folder);
        QString error;
        QVERIFY(log.append({at(2024, 5, 1, 9, 7, 3, 45), 2, 4, readingsOf(texts)}, &error));
        QVERIFY(error.isEmpty());
        // An append without values succeeds but makes no file, not even one with a bare header.
        QCOMPARE(contents(folder + "/readings-2024-05-01.csv"),
                 rows.isEmpty() ? QByteArray("<missing>") : kHeader + rows);
    }

    // One log takes three replies in a row: the header is written with the first, and the later
    // ones add just their rows. The milliseconds 100, 200 and 300 tell the replies apart.
    void passAppendsEachChannelUnderOneHeader() {
        ReadingsLog log(folder);
        for (int c = 1; c <= 3; ++c)
            QVERIFY(log.append({at(2024, 5, 1, 23, 59, 58, 100 * c), 1, c,
                                readingsOf({"20.0" + QString::number(c)})}));
        QCOMPARE(contents(folder + "/readings-2024-05-01.csv"),
                 kHeader + "2024-05-01T23:59:58.100+00:00,1,1,1,20.01,\r\n"
                           "2024-05-01T23:59:58.200+00:00,1,2,1,20.02,\r\n"
                           "2024-05-01T23:59:58.300+00:00,1,3,1,20.03,\r\n");
    }

    void eachDayHasAFileWithItsHeader() {
        QCOMPARE(ReadingsLog::fileName(QDate(2024, 1, 9)),
                 QStringLiteral("readings-2024-01-09.csv"));
        // The same log is kept across midnight. The reply's own date picks the file, so two
        // replies 1 ms apart land in two files, both with a header.
        ReadingsLog log(folder);
        QVERIFY(log.append({at(2024, 12, 31, 23, 59, 59, 999), 1, 1, readingsOf({"1.00"})}));
        QVERIFY(log.append({at(2025, 1, 1, 0, 0, 0, 0), 1, 1, readingsOf({"2.00"})}));
        QCOMPARE(log.filePath(QDate(2025, 1, 1)), folder + "/readings-2025-01-01.csv");
        QCOMPARE(contents(folder + "/readings-2024-12-31.csv"),
                 kHeader + "2024-12-31T23:59:59.999+00:00,1,1,1,1.00,\r\n");
        QCOMPARE(contents(folder + "/readings-2025-01-01.csv"),
                 kHeader + "2025-01-01T00:00:00.000+00:00,1,1,1,2.00,\r\n");
    }

    void existingFileIsAppendedTo_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        const QByteArray row = "2024-05-01T08:00:00.000+00:00,1,1,1,3.00,\r\n";
        // This earlier row has no offset in its time, and it must come through byte for byte: what
        // is already in a file is not rewritten.
        const QByteArray old = kHeader + "2024-05-01T07:00:00.000,1,1,1,9.99,\r\n";
        QTest::newRow("earlier rows kept, no second header") << old << old + row;
        QTest::newRow("empty file gets the header") << QByteArray("") << kHeader + row;
        // The last line lacks its line end, so one is added before the new row. Without it the two
        // would run together as "9.2024-05-01T08:00...", spoiling both.
        QTest::newRow("row cut off by a crash stays on its own line")
            << kHeader + "2024-05-01T07:00:00.000,1,1,1,9."
            << kHeader + "2024-05-01T07:00:00.000,1,1,1,9.\r\n" + row;
    }
    void existingFileIsAppendedTo() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QVERIFY(QDir().mkpath(folder));
        put(folder + "/readings-2024-05-01.csv", before);
        QVERIFY(
            ReadingsLog(folder).append({at(2024, 5, 1, 8, 0, 0, 0), 1, 1, readingsOf({"3.00"})}));
        QCOMPARE(contents(folder + "/readings-2024-05-01.csv"), after);
    }

    void missingFoldersAreMade() {
        // init has removed folder too, so three levels are missing and have to be made in one go.
        const QString nested = folder + "/a/b";
        QVERIFY(
            ReadingsLog(nested).append({at(2024, 5, 1, 8, 0, 0, 0), 1, 1, readingsOf({"3.00"})}));
        QVERIFY(QFile::exists(nested + "/readings-2024-05-01.csv"));
    }

    // Rows into a FIFO vanish, and a full one would hold the tool for good;
    // /dev/null swallows them. Each is refused before it is opened, naming
    // the file and what it is, and nothing waits.
    void onlyARegularFileIsWritten_data() {
        // "fifo" and "folder" name what the test puts in place of the day's file; another text is
        // the path of a device that the day's file is made a link to.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("FIFO") << "fifo"
                              << "是命名管道（FIFO），不是普通文件";
        QTest::newRow("/dev/null behind a link") << "/dev/null"
                                                 << "是设备，不是普通文件";
        QTest::newRow("/dev/full behind a link") << "/dev/full"
                                                 << "是设备，不是普通文件";
        QTest::newRow("folder") << "folder"
                                << "是文件夹，不是普通文件";
    }
    void onlyARegularFileIsWritten() {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        QVERIFY(QDir().mkpath(folder));
        const QString dayFile = folder + "/readings-2024-05-01.csv";
        std::unique_ptr<Fifo> fifo;
        if (kind == "fifo") {
            if (!Fifo::supported()) QSKIP("Windows has no named pipes among files");
            fifo = std::make_unique<Fifo>(dayFile);
            QVERIFY(fifo->isValid());
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(dayFile));
        } else {
            // The day's file is a link here, so the refusal has to come from what the link leads
            // to and not from the link itself.
            if (!QFile::exists(kind)) QSKIP("no such device here");
            QVERIFY(QFile::link(kind, dayFile));
        }
        QString error;
        QVERIFY(!ReadingsLog(folder).append(
            {at(2024, 5, 1, 8, 0, 0, 0), 1, 1, readingsOf({"3.00"})}, &error));
        // The whole message is compared, so the path must be in the platform's own notation, as
        // append reports it.
        QCOMPARE(
            error,
            QStringLiteral("无法写入读数记录 %1：%2").arg(QDir::toNativeSeparators(dayFile), said));
        if (fifo) QVERIFY(!fifo->waitedOut());
        // The FIFO is given up before its folder is removed, as it was made inside that folder.
        fifo.reset();
        QDir(folder).removeRecursively();
        QFile::remove(dayFile);
    }

    // Root writes into read-only folders, so the failures are made with
    // paths that cannot be written by anyone.
    void intervalKeepsAPassEverySoManySeconds_data() {
        // The interval counts from the last reply kept, not from whole seconds of the clock. With
        // 1 s, 59.9 is kept, so 60.0 is dropped, being 0.1 s later, and 61.0 is kept, being 1.1 s
        // later. With 60 s, 59.9 just misses and 60 is kept.
        QTest::addColumn<int>("interval");
        QTest::addColumn<QList<int>>("kept"); // seconds after 09:00 of channel 1's replies
        // Channel 1 replies at 0, 10, 59.9, 60, 61 and 125 s; channel 2 at 1 s.
        QTest::newRow("0: every pass") << 0 << QList<int>{0, 10, 59, 60, 61, 125};
        QTest::newRow("60 s") << 60 << QList<int>{0, 60, 125};
        QTest::newRow("1 s") << 1 << QList<int>{0, 10, 59, 61, 125};
    }
    void intervalKeepsAPassEverySoManySeconds() {
        QFETCH(int, interval);
        QFETCH(QList<int>, kept);
        ReadingsLog log(folder);
        log.setIntervalSeconds(interval);
        const QDateTime start = at(2024, 5, 1, 9, 0, 0, 0);
        for (int ms : {0, 10'000, 59'900, 60'000, 61'000, 125'000}) {
            // append returns true for a reply that the interval drops as well: leaving it out is
            // not a failure.
            QVERIFY(log.append({start.addMSecs(ms), 1, 1, readingsOf({"1.00"})}));
            // Channel 2 replies 1 s after channel 1 and is expected at every setting, so channel
            // 1's kept reply must not hold it back for 60 s.
            if (ms == 0) QVERIFY(log.append({start.addMSecs(1000), 1, 2, readingsOf({"2.00"})}));
        }
        QByteArray expected = kHeader;
        // The list holds whole seconds, so 59 stands for the reply at 59.9 s and is turned back
        // into 59,900 ms.
        for (int s : kept) {
            const QByteArray time = start.addMSecs(s == 59 ? 59'900 : s * 1000)
                                        .toString("yyyy-MM-ddTHH:mm:ss.zzz")
                                        .toLatin1();
            expected += time + "+00:00,1,1,1,1.00,\r\n";
            if (s == 0) expected += "2024-05-01T09:00:01.000+00:00,1,2,1,2.00,\r\n";
        }
        QCOMPARE(contents(folder + "/readings-2024-05-01.csv"), expected);
    }

    void logStopsBelow200MBFree() {
        ReadingsLog log(folder);
        // The lambda below holds free and looks by reference: setting free changes what the log
        // finds at its next look, and looks counts how often it asked. A folder other than the
        // log's own would get -1.
        qint64 free = 5'000'000'000;
        int looks = 0;
        log.setFreeSpace([&](const QString& f) {
            ++looks;
            return f == folder ? free : -1;
        });
        const QDateTime start = at(2024, 5, 1, 9, 0, 0, 0);
        const auto reply = [&](qint64 ms, const char* value) {
            QString error;
            const bool ok = log.append(
                {start.addMSecs(ms), 1, 1, readingsOf({QString::fromLatin1(value)})}, &error);
            return std::make_pair(ok, error);
        };
        QVERIFY(reply(0, "1.00").first);
        QCOMPARE(looks, 1); // before the day's file
        free = 150'000'000;
        // Within 10 minutes of the last look the disk is not looked at.
        QVERIFY(reply(9 * 60'000, "2.00").first);
        QCOMPARE(looks, 1);
        const QByteArray before = contents(folder + "/readings-2024-05-01.csv");
        // Ten minutes after the look at 0 the next one is due. It finds 150,000,000 bytes, given
        // as "150.0 MB", so a megabyte is a million bytes here.
        const auto [ok, error] = reply(10 * 60'000, "3.00");
        QVERIFY(!ok);
        QCOMPARE(looks, 2);
        QVERIFY2(error.contains(QDir::toNativeSeparators(folder)), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("150.0 MB")), qPrintable(error));
        // Nothing of the reply, no half row.
        QCOMPARE(contents(folder + "/readings-2024-05-01.csv"), before);
        // Started again, it looks again at once; a new day's file is looked
        // at before it is made.
        QVERIFY(!reply(10 * 60'000 + 1000, "4.00").first);
        free = 300'000'000;
        // A refusal does not last: one second after the last one, with 300 MB free, the same log
        // writes again.
        QVERIFY(reply(10 * 60'000 + 2000, "5.00").first);
        free = 100'000'000;
        // 15 hours after 09:00 is midnight, so this reply belongs to the file of 2 May, which must
        // not be made.
        QVERIFY(!reply(15 * 3'600'000, "6.00").first);
        QVERIFY(!QFile::exists(folder + "/readings-2024-05-02.csv"));
    }

    void failedWriteIsReported_data() {
        QTest::addColumn<QString>("setup");
        QTest::newRow("folder below a regular file") << "file as parent";
        QTest::newRow("day's file is a folder") << "folder as file";
        QTest::newRow("disk full") << "disk full";
    }
    void failedWriteIsReported() {
        QFETCH(QString, setup);
        // named is the path the error has to contain: the folder when that cannot be made,
        // otherwise the day's file.
        QString logFolder = folder, named;
        const QString dayFile = folder + "/readings-2024-05-01.csv";
        if (setup == "file as parent") {
            put(dir.filePath("blocker"), "x");
            logFolder = dir.filePath("blocker") + "/logs";
            named = logFolder;
        } else if (setup == "folder as file") {
            QVERIFY(QDir().mkpath(dayFile));
            named = dayFile;
        } else {
            if (!QFile::exists("/dev/full")) QSKIP("no /dev/full here");
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::link("/dev/full", dayFile));
            named = dayFile;
        }
        QString error;
        QVERIFY(!ReadingsLog(logFolder).append(
            {at(2024, 5, 1, 8, 0, 0, 0), 1, 1, readingsOf({"3.00"})}, &error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(named)), qPrintable(error));
        // The system's reason follows the file.
        const QString reason = error.section(QStringLiteral("："), 1);
        // The reason is what follows the first full-width colon. The ASCII colon of a drive letter
        // in the path does not split there.
        QVERIFY2(reason.size() > 3, qPrintable(error));
        QDir(folder).removeRecursively();
        // The blocker lies beside the logs folder, where init does not clear it away.
        QFile::remove(dir.filePath("blocker"));
    }
};

// All rows show one instant, 10:49:36.964 UTC. Eight hours on is 18:49, three and a half back is
// 07:19; the minus sign of -03:30 covers the half hour too.
void TestReadingsLog::timesCarryTheirOffset_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("text");
    QTest::newRow("east") << QByteArray("Asia/Shanghai") << "2027-01-03T18:49:36.964+08:00";
    QTest::newRow("west, half hours")
        << QByteArray("America/St_Johns") << "2027-01-03T07:19:36.964-03:30";
    QTest::newRow("UTC") << QByteArray("UTC") << "2027-01-03T10:49:36.964+00:00";
}

void TestReadingsLog::timesCarryTheirOffset() {
    QFETCH(QByteArray, zone);
    QFETCH(QString, text);
#ifdef Q_OS_WIN
    if (zone != "UTC") QSKIP("Windows takes the local zone from the system, not from TZ");
#endif
    setZone(zone.constData());
    // The time goes in as UTC, so the text is right only if it is first turned into the local
    // zone.
    const QDateTime utc(QDate(2027, 1, 3), QTime(10, 49, 36, 964), Qt::UTC);
    QCOMPARE(readingsTimeText(utc), text);
    setZone("UTC");
}

QTEST_GUILESS_MAIN(TestReadingsLog)
#include "tst_readingslog.moc"
