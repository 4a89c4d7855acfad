// The file the save writes, and its name.
#include "SerialTestSupport.h"

#include "core/SaveFile.h"

#include <QTest>

using namespace serials;

class TestSaveFile : public QObject {
    Q_OBJECT

    // A read of `n` serial numbers: entry k holds "28 kk 00 00 00 00 00 00".
    static SnReadList readOf(int n) {
        SnReadList list;
        for (int k = 0; k < n; ++k)
            list[std::size_t(k)] = QStringLiteral("28 %1 00 00 00 00 00 00")
                                       .arg(k, 2, 16, QChar('0'))
                                       .toUpper()
                                       .toStdString();
        return list;
    }

  private slots:
    void text_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("read");
        QTest::addColumn<QString>("text"); // empty: refused
        QTest::newRow("two")
            << "2" << 2 << "2\r\n\"28 00 00 00 00 00 00 00\"\r\n\"28 01 00 00 00 00 00 00\"\r\n";
        QTest::newRow("never filled entries")
            << "3" << 1 << "3\r\n\"28 00 00 00 00 00 00 00\"\r\n\"\"\r\n\"\"\r\n";
        QTest::newRow("whole part") << "1.9" << 2 << "1\r\n\"28 00 00 00 00 00 00 00\"\r\n";
        QTest::newRow("zero") << "0" << 2 << "0\r\n";
        QTest::newRow("negative: count line only") << "-3" << 2 << "-3\r\n";
        QTest::newRow("above a channel") << "161" << 160 << "";
        QTest::newRow("not a number") << "abc" << 2 << "";
        QTest::newRow("empty") << "" << 2 << "";
    }
    void text() {
        QFETCH(QString, count);
        QFETCH(int, read);
        QFETCH(QString, text);
        const SaveText saved = saveFileText(s(count), readOf(read));
        if (text.isEmpty()) {
            QVERIFY(!saved);
            QVERIFY(q(saved.error).contains(QStringLiteral("读取总数")));
            QVERIFY(q(saved.error).contains(QStringLiteral("“%1”").arg(count)));
            QVERIFY(saved.text.empty());
            return;
        }
        QVERIFY2(saved, saved.error.c_str());
        QCOMPARE(q(saved.text), text);
    }

    void wholeChannel() {
        // Read 16, count changed to 20 before saving, then all 160 positions.
        QString twenty = q(saveFileText("20", readOf(16)).text);
        QStringList lines = twenty.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 22); // count, 20 entries, the empty rest after the last CR LF
        QCOMPARE(lines[16], QStringLiteral("\"28 0F 00 00 00 00 00 00\""));
        for (int line = 17; line <= 20; ++line) QCOMPARE(lines[line], QStringLiteral("\"\""));

        lines = q(saveFileText("160", readOf(160)).text).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 162);
        QCOMPARE(lines[0], QStringLiteral("160"));
        QCOMPARE(lines[160], QStringLiteral("\"28 9F 00 00 00 00 00 00\""));
        QCOMPARE(lines[161], QString());
    }

    // The save of one whole read: the first entries of it, as many as the
    // box asks, never more than it returned.
    void readText_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("read");
        QTest::addColumn<bool>("saved");
        QTest::newRow("as read") << "2" << 2 << true;
        QTest::newRow("fewer asked: the first of the read") << "1" << 2 << true;
        QTest::newRow("two of three") << "2" << 3 << true;
        QTest::newRow("a fraction: its whole part") << "2.9" << 3 << true;
        QTest::newRow("negative: the count line only") << "-3" << 2 << true;
        QTest::newRow("a read of none") << "0" << 0 << true;
        QTest::newRow("a whole channel") << "160" << 160 << true;
        QTest::newRow("more than read") << "3" << 2 << false;
        QTest::newRow("more than a channel") << "161" << 160 << false;
        QTest::newRow("not a number") << "abc" << 2 << false;
    }
    void readText() {
        QFETCH(QString, count);
        QFETCH(int, read);
        QFETCH(bool, saved);
        const SnReadList list = readOf(read);
        const WholeRead whole{1, 3, {list.begin(), list.begin() + read}};
        const SaveText text = readSaveText(s(count), whole);
        if (!saved) {
            QVERIFY(!text);
            QVERIFY(text.text.empty());
            QVERIFY(q(text.error).contains(QStringLiteral("读取总数“%1”").arg(count)));
            if (count == "3")
                QVERIFY2(q(text.error).contains(QStringLiteral("01#设备,通道03）返回的 2 个")),
                         text.error.c_str());
            return;
        }
        QVERIFY2(text, text.error.c_str());
        // The format of every save, with the box's count.
        QCOMPARE(q(text.text), q(saveFileText(s(count), list).text));
        const QStringList lines = q(text.text).split(QStringLiteral("\r\n"));
        const int written = qBound(0, int(count.toDouble()), read);
        QCOMPARE(lines.size(), written + 2);
    }

    void fileName_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("name");
        QTest::newRow("no extension") << "abc"
                                      << "abc.txt";
        QTest::newRow("already .txt") << "abc.txt"
                                      << "abc.txt";
        QTest::newRow("upper case is not .txt") << "abc.TXT"
                                                << "abc.TXT.txt";
        QTest::newRow("another extension") << "a.txt.bak"
                                           << "a.txt.bak.txt";
        QTest::newRow("folder with a dot") << "/home/x.txt/sn"
                                           << "/home/x.txt/sn.txt";
    }
    void fileName() {
        QFETCH(QString, chosen);
        QFETCH(QString, name);
        QCOMPARE(q(saveFileName(s(chosen))), name);
    }
};

QTEST_APPLESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
