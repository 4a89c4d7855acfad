/*
 * Checks how a settings record goes from bytes to numbers and back. Data-driven slots feed bytes
 * to settings::readRecord through a file, or straight to parseRecord, together with a field list,
 * and compare the optional values and the problem texts that come back. On the writing side,
 * recordText is checked for its exact bytes and writeRecord for replacing a file and reporting
 * failure. The slots share one temporary folder in which file() reuses a single path, so its
 * result holds good only until the next call; the test with FIFOs, folders and devices makes a
 * folder of its own.
 */
#include "Fifo.h"

#include "core/SettingsFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using settings::Record;

// Lets a QList of settings::Field travel through a test data column and come back from QFETCH as
// the same type.
Q_DECLARE_METATYPE(settings::Field)

class TestSettingsFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Puts the content at the one path ModSet.set and returns that path. The local QFile closes as
    // the function returns, so the bytes are flushed before a caller reads them.
    QString file(const QByteArray& content) {
        const QString p = dir.filePath(QStringLiteral("ModSet.set"));
        QFile::remove(p);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return p;
    }

  private slots:
    // In these rows the problem count equals the number of "-" marks: a field that can't be used
    // costs one problem and leaves its neighbours readable.
    void read_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("values"); // "-" for an unusable field
        QTest::addColumn<int>("problems");
        QTest::newRow("example") << QByteArray("1,1,40,1\r\n") << "1,1,40,1" << 0;
        QTest::newRow("no line end") << QByteArray("5,4,16,2") << "5,4,16,2" << 0;
        QTest::newRow("LF only") << QByteArray("5,4,16,2\n") << "5,4,16,2" << 0;
        QTest::newRow("spaces around fields") << QByteArray(" 5 , 4,16 ,2 \r\n") << "5,4,16,2" << 0;
        QTest::newRow("extra fields ignored") << QByteArray("1,2,3,4,0,6\r\n") << "1,2,3,4" << 0;
        QTest::newRow("second line ignored")
            << QByteArray("1,2,3,4\r\n9,9,9,9\r\n") << "1,2,3,4" << 0;
        // A field ends at a line end as well as at a comma.
        QTest::newRow("one field a line, CR LF")
            << QByteArray("5\r\n4\r\n16\r\n2\r\n") << "5,4,16,2" << 0;
        // LF ends the 4 and a lone CR ends the 16, so mixed line ends still give four fields.
        QTest::newRow("fields across LF and CR") << QByteArray("5,4\n16\r2") << "5,4,16,2" << 0;
        // CR LF counts as one end, so only the blank line yields an empty field: 5, nothing, 16,
        // 2.
        QTest::newRow("blank line is an empty field")
            << QByteArray("5\r\n\r\n16,2\r\n") << "5,-,16,2" << 1;
        // The literal is split because a hex escape takes in all hex digits after it: the 1 would
        // otherwise become part of \xBF.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                       "1,1,40,1\r\n")
                                         << "1,1,40,1" << 0;
        QTest::newRow("negative module count") << QByteArray("1,1,40,-7\r\n") << "1,1,40,-7" << 0;
        QTest::newRow("short") << QByteArray("1,1,40\r\n") << "1,1,40,-" << 1;
        QTest::newRow("empty file") << QByteArray("") << "-,-,-,-" << 4;
        QTest::newRow("not numeric") << QByteArray("1,abc,40,1\r\n") << "1,-,40,1" << 1;
        QTest::newRow("fraction") << QByteArray("1,2.5,40,1\r\n") << "1,-,40,1" << 1;
        QTest::newRow("empty field") << QByteArray("1,,40,1\r\n") << "1,-,40,1" << 1;
        // 40000 is above 32767, the largest qint16; the next row goes below the smallest, -32768.
        QTest::newRow("above int16") << QByteArray("1,1,40,40000\r\n") << "1,1,40,-" << 1;
        QTest::newRow("below int16") << QByteArray("-40000,1,40,1\r\n") << "-,1,40,1" << 1;
        QTest::newRow("channels above 10") << QByteArray("1,11,40,1\r\n") << "1,-,40,1" << 1;
        QTest::newRow("no channels") << QByteArray("1,0,40,1\r\n") << "1,0,40,1" << 0;
        // Zero is refused as a sensor count, though the row above accepts it as a channel count.
        QTest::newRow("sensors 0") << QByteArray("1,1,0,1\r\n") << "1,1,-,1" << 1;
        QTest::newRow("sensors -1") << QByteArray("1,1,-1,1\r\n") << "1,1,-,1" << 1;
        QTest::newRow("sensors 161") << QByteArray("1,1,161,1\r\n") << "1,1,-,1" << 1;
        // The length is given because the bytes hold a NUL, where a plain char pointer would stop.
        // Seven also takes in the literal's closing NUL, so the fourth field is that NUL alone.
        QTest::newRow("binary junk") << QByteArray("\x01\xff\x00,,,", 7) << "-,-,-,-" << 4;
    }
    // A row follows one optional field. The problem count is 0 throughout: an optional field that
    // is absent or out of range is not reported.
    void fieldsOfLaterVersions_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<settings::Field>>("fields");
        QTest::addColumn<int>("field"); // from 0; -1: the last
        QTest::addColumn<int>("value"); // -1: none
        QTest::addColumn<int>("problems");
        const QList<settings::Field> mod = settings::moduleFields, comm = settings::commFields;
        // Positions in moduleFields from 0, so these are the fifth and sixth fields of the line.
        const int lineSpeed = 4, logInterval = 5;
        QTest::newRow("earlier ModSet.set")
            << QByteArray("1,1,40,1\r\n") << mod << lineSpeed << -1 << 0;
        QTest::newRow("line speed on")
            << QByteArray("1,1,40,1,1\r\n") << mod << lineSpeed << 1 << 0;
        // What an earlier version holds there it ignores: the default stays.
        QTest::newRow("line speed 7")
            << QByteArray("1,1,40,1,7\r\n") << mod << lineSpeed << -1 << 0;
        QTest::newRow("a second line")
            << QByteArray("1,1,40,1\r\n9,9\r\n") << mod << lineSpeed << -1 << 0;
        QTest::newRow("log interval, line speed off")
            << QByteArray("1,1,40,1,0,60\r\n") << mod << logInterval << 60 << 0;
        QTest::newRow("log interval, line speed on")
            << QByteArray("1,1,40,1,1,600\r\n") << mod << logInterval << 600 << 0;
        QTest::newRow("log interval not from a second line")
            << QByteArray("1,1,40,1,1\r\n60\r\n") << mod << logInterval << -1 << 0;
        // If reading ran on past the LF, 1 and 60 would land in the fifth and sixth fields and the
        // interval would be 60.
        QTest::newRow("log interval not from a second line, LF")
            << QByteArray("1,1,40,1\n1,60\n") << mod << logInterval << -1 << 0;
        QTest::newRow("log interval negative")
            << QByteArray("1,1,40,1,0,-5\r\n") << mod << logInterval << -1 << 0;
        QTest::newRow("earlier comm.set") << QByteArray("4,9600\r\n") << comm << -1 << -1 << 0;
        QTest::newRow("echo on") << QByteArray("4,9600,3000,1\r\n") << comm << -1 << 1 << 0;
        QTest::newRow("time-out 0") << QByteArray("4,9600,0,1\r\n") << comm << -1 << 1 << 0;
        // A later version's fields come from the record's own line only;
        // what follows it is ignored, as earlier versions ignore it.
        QTest::newRow("comm.set, then 5,1")
            << QByteArray("4,9600\r\n5,1\r\n") << comm << -1 << -1 << 0;
        QTest::newRow("comm.set, then a ModSet.set line")
            << QByteArray("4,9600\r\n1,1,40,1\r\n") << comm << -1 << -1 << 0;
        // The two required fields may stand on lines of their own, hence no problem is counted,
        // but 3000 and 1 must not be taken as the optional ones.
        QTest::newRow("comm.set one field a line, then more")
            << QByteArray("4\r\n9600\r\n3000\r\n1\r\n") << comm << -1 << -1 << 0;
        QTest::newRow("ModSet.set, then 1,2,3,4")
            << QByteArray("1,1,40,1\r\n1,2,3,4\r\n") << mod << lineSpeed << -1 << 0;
        QTest::newRow("ModSet.set, LF, then 1")
            << QByteArray("1,1,40,1\n1\n") << mod << lineSpeed << -1 << 0;
    }
    void fieldsOfLaterVersions() {
        QFETCH(QByteArray, content);
        QFETCH(QList<settings::Field>, fields);
        QFETCH(int, field);
        QFETCH(int, value);
        QFETCH(int, problems);
        const Record r = settings::parseRecord(content, QStringLiteral("x.set"), fields);
        // value() gives an empty optional for an index past the end, so a field left out of the
        // list and a field without a number both count as none. last() needs a list that is not
        // empty.
        const std::optional<qint16> got = field < 0 ? r.values.last() : r.values.value(field);
        QCOMPARE(got ? int(*got) : -1, value);
        QCOMPARE(r.problems.size(), problems);
    }

    // comm.set's server (or device) field, after the four numbers, comes
    // from the record's line too.
    void serverFieldFromTheRecordsLineOnly() {
        const QList<QByteArray> one =
            settings::commRecordFields("4,9600,3000,0,tcp://10.0.0.2:4001\r\n");
        // Checked before one[4] is used: a failed QCOMPARE leaves the function, so a short list is
        // not indexed past its end.
        QCOMPARE(one.size(), 5);
        QCOMPARE(one[4], QByteArray("tcp://10.0.0.2:4001"));
        QCOMPARE(settings::commRecordFields("4,9600\r\n3000,0,tcp://10.0.0.2:4001\r\n").size(), 2);
        // Two fields are expected although the first line holds one: the required pair may cross a
        // line end, the fields after it may not.
        QCOMPARE(settings::commRecordFields("4\r\n9600,3000,0,/dev/ttyUSB0\r\n").size(), 2);
        QCOMPARE(settings::commRecordFields("4,9600,3000,0,/dev/ttyUSB0").last(),
                 QByteArray("/dev/ttyUSB0"));
    }

    // Reads each row twice, from a file and from memory, so that both ways must agree on the
    // values and on the wording of the problems.
    void read() {
        QFETCH(QByteArray, content);
        QFETCH(QString, values);
        QFETCH(int, problems);
        const Record r = settings::readRecord(file(content), QStringLiteral("ModSet.set"),
                                              settings::moduleFields);
        // The four fields of every version; the optional fifth has a test of
        // its own.
        QStringList got;
        for (const auto& v : r.values.mid(0, 4))
            got << (v ? QString::number(*v) : QStringLiteral("-"));
        QCOMPARE(got.join(QLatin1Char(',')), values);
        QCOMPARE(r.problems.size(), problems);
        for (const QString& p : r.problems)
            QVERIFY2(p.contains(QStringLiteral("ModSet.set")), qPrintable(p));

        // The same bytes given directly read the same.
        const Record fromBytes =
            settings::parseRecord(content, QStringLiteral("ModSet.set"), settings::moduleFields);
        QCOMPARE(fromBytes.values, r.values);
        QCOMPARE(fromBytes.problems, r.problems);
    }

    // The message has to carry both the label of the third field and the text found there, so the
    // operator can locate the mistake.
    void problemNamesTheField() {
        const Record r = settings::readRecord(file("1,1,abc,1\r\n"), QStringLiteral("ModSet.set"),
                                              settings::moduleFields);
        QCOMPARE(r.problems.size(), 1);
        QVERIFY(r.problems[0].contains(QStringLiteral("每个通道支持传感器数")));
        QVERIFY(r.problems[0].contains(QStringLiteral("abc")));
    }

    void problemQuotesTheBeginningOfTheField() {
        // The whole 4 KiB the reader takes in one field, NULs and line-less.
        QByteArray junk(4096 - 2, '\0');
        // Puts a q at 0, 3, 6 and so on, with two NULs between, which gives the pattern looked for
        // in the message below.
        for (int i = 0; i < junk.size(); i += 3) junk[i] = 'q';
        const Record r = settings::readRecord(file("1," + junk), QStringLiteral("ModSet.set"),
                                              settings::moduleFields);
        QCOMPARE(r.problems.size(), 3); // the field, and the two missing after it
        const QString& p = r.problems[0];
        QVERIFY2(p.contains(QStringLiteral("通道数")), qPrintable(p));
        // NULs are shown as the visible sign U+2400; the ellipsis checked next marks where the
        // quotation was cut.
        QVERIFY2(p.contains(QStringLiteral("“q\u2400\u2400q")), qPrintable(p));
        QVERIFY2(p.contains(QStringLiteral("…”")), qPrintable(p));
        QVERIFY2(p.size() < 200, qPrintable(p));
        QVERIFY(!p.contains(QChar(0)));
    }

    void missingFile() {
        // The path ends in none.set while the name passed is comm.set: the message uses the name
        // given, not the path.
        const Record r = settings::readRecord(dir.filePath(QStringLiteral("none.set")),
                                              QStringLiteral("comm.set"), settings::commFields);
        // One problem stands for the whole file, unlike an empty file, which gives one for each
        // field.
        QCOMPARE(r.problems.size(), 1);
        QVERIFY(r.problems[0].contains(QStringLiteral("comm.set")));
        QVERIFY(!r.values[0] && !r.values[1]);
    }

    void onlyRegularFilesAreRead_data() {
        QTest::addColumn<QString>("kind"); // what is put in place of the file
        QTest::addColumn<QString>("problem");
        QTest::newRow("FIFO") << "fifo" << QStringLiteral("命名管道");
        QTest::newRow("link to a FIFO") << "link to fifo" << QStringLiteral("命名管道");
        QTest::newRow("folder") << "folder" << QStringLiteral("文件夹");
        QTest::newRow("device") << "device" << QStringLiteral("设备");
        QTest::newRow("link to a regular file") << "link to file" << QString();
    }
    void onlyRegularFilesAreRead() {
        QFETCH(QString, kind);
        QFETCH(QString, problem);
        // A fresh folder for each row, because a folder or link left at the path would get in the
        // way of the next row.
        QTemporaryDir here;
        const QString path = here.filePath(QStringLiteral("comm.set"));
        const QString aside = here.filePath(QStringLiteral("aside"));
        std::unique_ptr<Fifo> fifo;
        if (kind == "fifo") fifo = std::make_unique<Fifo>(path);
        if (kind == "link to fifo") fifo = std::make_unique<Fifo>(aside);
        if (fifo) QVERIFY(fifo->isValid());
        if (kind == "folder") QVERIFY(QDir().mkpath(path));
        // Reading /dev/zero has no end, so the reader must turn it away by its kind and not wait
        // for the data to finish.
        if (kind == "device") QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        if (kind == "link to file") {
            QFile f(aside);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("4,9600\r\n");
        }
        // Covers both link rows: the link's target decides, so a linked FIFO is refused and a
        // linked regular file is read.
        if (kind.startsWith("link")) QVERIFY(QFile::link(aside, path));

        const Record r =
            settings::readRecord(path, QStringLiteral("comm.set"), settings::commFields);
        // A plain open of a FIFO for reading blocks until some writer opens it.
        if (fifo) QVERIFY2(!fifo->waitedOut(), "the reader waited for a writer");
        if (problem.isEmpty()) {
            QVERIFY(r.problems.isEmpty());
            QCOMPARE(r.values[1], std::optional<qint16>(9600));
            return;
        }
        QCOMPARE(r.problems.size(), 1);
        QVERIFY2(r.problems[0].contains(QStringLiteral("comm.set")), qPrintable(r.problems[0]));
        QVERIFY2(r.problems[0].contains(problem), qPrintable(r.problems[0]));
        QVERIFY(!r.values[0] && !r.values[1]);
    }

    void writeText() {
        // Values are joined by bare commas and closed with CR LF; the last case shows that a minus
        // sign is kept.
        QCOMPARE(settings::recordText({250, 10, 160, 3}), QByteArray("250,10,160,3\r\n"));
        QCOMPARE(settings::recordText({3, 19200}), QByteArray("3,19200\r\n"));
        QCOMPARE(settings::recordText({1, 1, 40, -7}), QByteArray("1,1,40,-7\r\n"));
    }

    void writeReplacesWholeFile() {
        // The old line is longer than the eight bytes written over it, so a file not cut to the
        // new length would show a tail.
        const QString p = file("1,2,3,4,5,6,7,8,9,10,11,12,13\r\n");
        QString error;
        QVERIFY(settings::writeRecord(p, {4, 9600}, &error));
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("4,9600\r\n"));
    }

    void writeFailureKeepsNothingHalfWritten() {
        QString error;
        // The folder "missing" does not exist, so the file can't be created; the call must return
        // false and fill in the error text.
        QVERIFY(!settings::writeRecord(dir.filePath(QStringLiteral("missing/ModSet.set")),
                                       {1, 1, 40, 1}, &error));
        QVERIFY(!error.isEmpty());
    }
};

// No widget is used here, so the test runs with a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
