// Reading serial-number files for import: the item rules, every failure
// with what it leaves, and the lines the observation window gets.
#include "SerialTestSupport.h"

#include "core/ImportFile.h"
#include "core/SaveFile.h"
#include "core/SerialLog.h"

#include <QTest>

using namespace serials;

namespace {

const char* const kSn1 = "28 A1 B2 C3 D4 00 00 5F";
const char* const kSn2 = "28 00 00 11 22 00 00 33";

QByteArray quotedLines(int count) {
    QByteArray file = QByteArray::number(count) + "\r\n";
    for (int p = 1; p <= count; ++p)
        file += QStringLiteral("\"28 %1 B2 C3 D4 00 00 5F\"\r\n")
                    .arg(p % 256, 2, 16, QChar('0'))
                    .toUpper()
                    .toLatin1();
    return file;
}

QString numbered(int to) {
    QString s = QStringLiteral(" \r\n");
    for (int p = 1; p <= to; ++p) s += QString::number(p).rightJustified(2, '0') + "\r\n";
    return s;
}

QStringList entryTexts(const ImportResult& r) {
    QStringList out;
    for (const ImportEntry& e : r.entries) out << q(e.text);
    return out;
}

QStringList boxTexts(const ImportResult& r) {
    QStringList out;
    for (const auto& b : r.boxes) out << (b ? q(*b) : QStringLiteral("(kept)"));
    return out;
}

} // namespace

class TestImportFile : public QObject {
    Q_OBJECT
  private slots:
    // Every failure of the import, and what each leaves: the count (unset:
    // the old one stays), the entries stored, the window's two texts and
    // the byte boxes.
    void failures_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("earlierFirst");
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("failedPosition");
        QTest::addColumn<int>("count"); // -99999: unset
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("sn");
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<QStringList>("boxes");

        const int none = int(ImportFailure::None), badCount = int(ImportFailure::BadCount),
                  aboveList = int(ImportFailure::CountAboveList),
                  missing = int(ImportFailure::MissingEntry),
                  fewParts = int(ImportFailure::EntryTooFewParts),
                  firstShort = int(ImportFailure::FirstEntryTooFewParts);
        const QStringList kept(8, QStringLiteral("(kept)"));
        const QStringList sn1Boxes{"28", "A1", "B2", "C3", "D4", "00", "00", "5F"};
        const QString earlier = QStringLiteral("28 11 22 33 44 00 00 55");
        const QStringList earlierBoxes{"28", "11", "22", "33", "44", "00", "00", "55"};
        const QString listed1 = QStringLiteral("\"28 A1 B2 C3 D4 00 00 5F\"\r\n");

        QTest::newRow("example")
            << QByteArray("2\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n\"28 00 00 11 22 00 00 33\"\r\n")
            << "" << none << 0 << 2 << 2
            << "本次共导入2个序列号\r\n" + listed1 + "\"28 00 00 11 22 00 00 33\" [无效]\r\n"
            << numbered(2) << sn1Boxes;
        QTest::newRow("empty file")
            << QByteArray() << earlier << badCount << 0 << -99999 << 0 << "" << numbered(0) << kept;
        QTest::newRow("blank lines only") << QByteArray(" \r\n\r\n  \n") << earlier << badCount << 0
                                          << -99999 << 0 << "" << numbered(0) << kept;
        QTest::newRow("count not a number") << QByteArray("abc\r\n\"28\"") << earlier << badCount
                                            << 0 << -99999 << 0 << "" << numbered(0) << kept;
        QTest::newRow("count empty before a comma")
            << QByteArray(",2\r\n") << earlier << badCount << 0 << -99999 << 0 << "" << numbered(0)
            << kept;
        QTest::newRow("count quoted") << QByteArray("\"1\"\r\n") << earlier << badCount << 0
                                      << -99999 << 0 << "" << numbered(0) << kept;
        QTest::newRow("count with a fraction") << QByteArray("2.0\r\n") << earlier << badCount << 0
                                               << -99999 << 0 << "" << numbered(0) << kept;
        QTest::newRow("count with an exponent") << QByteArray("1e1\r\n") << earlier << badCount << 0
                                                << -99999 << 0 << "" << numbered(0) << kept;
        QTest::newRow("count above 32767") << QByteArray("32768\r\n") << earlier << badCount << 0
                                           << -99999 << 0 << "" << numbered(0) << kept;
        QTest::newRow("count below -32768") << QByteArray("-32769\r\n") << earlier << badCount << 0
                                            << -99999 << 0 << "" << numbered(0) << kept;
        QTest::newRow("count 0: boxes from the earlier entry 1")
            << QByteArray("0\r\n") << earlier << none << 0 << 0 << 0 << "本次共导入0个序列号\r\n"
            << numbered(0) << earlierBoxes;
        QTest::newRow("count -5") << QByteArray("-5\r\n\"28\"\r\n") << earlier << none << 0 << -5
                                  << 0 << "本次共导入-5个序列号\r\n"
                                  << numbered(0) << earlierBoxes;
        QTest::newRow("count 0, nothing imported before")
            << QByteArray("0\r\n") << "" << firstShort << 1 << 0 << 0 << "本次共导入0个序列号\r\n"
            << numbered(0) << QStringList{"",       "(kept)", "(kept)", "(kept)",
                                          "(kept)", "(kept)", "(kept)", "(kept)"};
        QString listed128 = QStringLiteral("本次共导入130个序列号\r\n");
        for (int p = 1; p <= 128; ++p)
            listed128 += QStringLiteral("\"28 %1 B2 C3 D4 00 00 5F\"\r\n")
                             .arg(p % 256, 2, 16, QChar('0'))
                             .toUpper();
        QTest::newRow("count 130 with 130 entries")
            << quotedLines(130) << "" << aboveList << 129 << 130 << 128 << listed128
            << numbered(128) << kept;
        QTest::newRow("three declared, two present")
            << QByteArray("3\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n\"28 00 00 11 22 00 00 33\"\r\n")
            << earlier << missing << 3 << 3 << 2
            << "本次共导入3个序列号\r\n" + listed1 + "\"28 00 00 11 22 00 00 33\" [无效]\r\n"
            << numbered(2) << kept;
        QTest::newRow("entry 2 of six parts")
            << QByteArray("3\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n\"28 A1 B2 C3 D4 00\"\r\n"
                          "\"28 A1 B2 C3 D4 00 00 5F\"\r\n")
            << earlier << fewParts << 2 << 3 << 2 << "本次共导入3个序列号\r\n" + listed1
            << numbered(2) << kept;
        QTest::newRow("empty entry between commas")
            << QByteArray("2,,\"28 A1 B2 C3 D4 00 00 5F\"") << earlier << fewParts << 1 << 2 << 1
            << "本次共导入2个序列号\r\n"
            << numbered(1) << kept;
        QTest::newRow("entry 1 of seven parts")
            << QByteArray("1\r\n\"28 A1 B2 C3 D4 00 00\"\r\n") << earlier << firstShort << 1 << 1
            << 1 << "本次共导入1个序列号\r\n\"28 A1 B2 C3 D4 00 00\"\r\n"
            << numbered(1) << QStringList{"28", "A1", "B2", "C3", "D4", "00", "00", "(kept)"};
    }
    void failures() {
        QFETCH(QByteArray, file);
        QFETCH(QString, earlierFirst);
        QFETCH(int, failure);
        QFETCH(int, failedPosition);
        QFETCH(int, count);
        QFETCH(int, stored);
        QFETCH(QString, sn);
        QFETCH(QString, numbers);
        QFETCH(QStringList, boxes);

        const ImportResult r = readImportFile(file.toStdString(), s(earlierFirst));
        QCOMPARE(int(r.failure), failure);
        QCOMPARE(r.failedPosition, failedPosition);
        QCOMPARE(r.count ? int(*r.count) : -99999, count);
        QCOMPARE(int(r.entries.size()), stored);
        QCOMPARE(boxTexts(r), boxes);
        if (failure != int(ImportFailure::None)) QVERIFY(!importFailureDetail(r).empty());

        const ImportLog log = importLog(r);
        // The check's line has a test of its own.
        const QString text = q(log.serials.text);
        QCOMPARE(withoutCheckLine(text), sn);
        QCOMPARE(q(log.lineNumbers), text == sn ? numbers : numbers + QStringLiteral("\r\n"));
        QVERIFY(!log.serials.append);
        if (count == -99999) {
            QVERIFY(!log.serials.bold);
        } else {
            QCOMPARE(log.serials.bold, std::optional<bool>(false));
        }
        // The entries black; only the check's line red.
        for (const LogFormat& f : log.serials.formats) {
            QCOMPARE(f.colour, f.from < std::size_t(sn.size()) ? LogColour::Black : LogColour::Red);
            QVERIFY(!f.bold);
        }
    }

    void failureStateIsKept() {
        // What a failed import leaves in the state: the declared count and the
        // entries read; earlier entries beyond them stay.
        ImportState state;
        applyImport(state, readImportFile(quotedLines(5).toStdString(), ""));
        QCOMPARE(int(state.count), 5);
        const ImportResult bad =
            readImportFile("4\r\n\"28 11 00 00 00 00 00 00\"\r\n\"28\"\r\n", state.list[1]);
        QCOMPARE(bad.failure, ImportFailure::EntryTooFewParts);
        applyImport(state, bad);
        QCOMPARE(int(state.count), 4);
        QCOMPARE(q(state.list[1]), QStringLiteral("28 11 00 00 00 00 00 00"));
        QCOMPARE(q(state.list[2]), QStringLiteral("28"));
        QCOMPARE(q(state.list[3]), QStringLiteral("28 03 B2 C3 D4 00 00 5F"));
        QCOMPARE(q(state.list[0]), QString());

        applyImport(state, readImportFile("x\r\n", state.list[1]));
        QCOMPARE(int(state.count), 4);
        QCOMPARE(q(state.list[2]), QStringLiteral("28"));
    }

    // How items are cut out of the file. Each row's file is well formed
    // after its own fashion; the entries are what the list gets.
    void itemRules_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("marks"); // + plausible, - not
        const QStringList both{kSn1, kSn2};
        QTest::newRow("quoted, CR LF") << QByteArray("2\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n"
                                                     "\"28 00 00 11 22 00 00 33\"\r\n")
                                       << both << "+-";
        QTest::newRow("unquoted") << QByteArray("2\r\n28 A1 B2 C3 D4 00 00 5F\r\n"
                                                "28 00 00 11 22 00 00 33\r\n")
                                  << both << "+-";
        QTest::newRow("LF only") << QByteArray("2\n\"28 A1 B2 C3 D4 00 00 5F\"\n"
                                               "28 00 00 11 22 00 00 33")
                                 << both << "+-";
        QTest::newRow("CR only") << QByteArray("2\r28 A1 B2 C3 D4 00 00 5F\r"
                                               "\"28 00 00 11 22 00 00 33\"\r")
                                 << both << "+-";
        QTest::newRow("commas on one line")
            << QByteArray("2,\"28 A1 B2 C3 D4 00 00 5F\",28 00 00 11 22 00 00 33") << both << "+-";
        QTest::newRow("count ends at a space")
            << QByteArray("2 \"28 A1 B2 C3 D4 00 00 5F\" , \"28 00 00 11 22 00 00 33\"") << both
            << "+-";
        QTest::newRow("count, blanks, then line end")
            << QByteArray("2  \r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n\"28 00 00 11 22 00 00 33\"")
            << both << "+-";
        QTest::newRow("leading spaces skipped")
            << QByteArray("  2\r\n   \"28 A1 B2 C3 D4 00 00 5F\"\r\n   28 00 00 11 22 00 00 33")
            << both << "+-";
        QTest::newRow("after the closing quote, up to the comma dropped")
            << QByteArray("2\r\n\"28 A1 B2 C3 D4 00 00 5F\" junk, \"28 00 00 11 22 00 00 33\"x")
            << both << "+-";
        QTest::newRow("comma inside quotes kept")
            << QByteArray("2\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n\"28 A1,B2 C3 D4 00 00 5F\"\r\n")
            << QStringList{kSn1, "28 A1,B2 C3 D4 00 00 5F"} << "+-";
        QTest::newRow("blank lines between")
            << QByteArray("\r\n2\r\n\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n  \t \r\n\n"
                          "\"28 00 00 11 22 00 00 33\"\r\n")
            << both << "+-";
        QTest::newRow("tabs around unquoted")
            << QByteArray("2\r\n\t28 A1 B2 C3 D4 00 00 5F\t\r\n \t28 00 00 11 22 00 00 33 \t ")
            << both << "+-";
        QTest::newRow("trailing spaces of unquoted kept")
            << QByteArray("1\r\n28 A1 B2 C3 D4 00 00 5F  \r\n")
            << QStringList{"28 A1 B2 C3 D4 00 00 5F  "} << "+";
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                       "2\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n"
                                                       "\"28 00 00 11 22 00 00 33\"\r\n")
                                         << both << "+-";
        QTest::newRow("lower case is plausible") << QByteArray("1\r\n\"28 a1 b2 c3 d4 00 00 5f\"")
                                                 << QStringList{"28 a1 b2 c3 d4 00 00 5f"} << "+";
        QTest::newRow("double space shifts the parts")
            << QByteArray("1\r\n\"28  A1 B2 C3 D4 00 00\"\r\n")
            << QStringList{"28  A1 B2 C3 D4 00 00"} << "-";
        QTest::newRow("quoted item runs past a line end to the next quote")
            << QByteArray("1\r\n\"28 A1 B2 C3 D4 00 00 5F\r\n\"x")
            << QStringList{"28 A1 B2 C3 D4 00 00 5F\r\n"} << "+";
        QTest::newRow("unclosed quote runs to the end")
            << QByteArray("1\r\n\"28 A1 B2 C3 D4 00 00 5F") << QStringList{kSn1} << "+";
        QTest::newRow("nothing after the last entry read")
            << QByteArray("1\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n\xFF\xFE\"unterminated")
            << QStringList{kSn1} << "+";
        QTest::newRow("invalid UTF-8 replaced")
            << QByteArray("1\r\n\"28 A1 B2 C3 D4 00 00 5\xC0\"")
            << QStringList{"28 A1 B2 C3 D4 00 00 5\uFFFD"} << "+";
    }
    void itemRules() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, entries);
        QFETCH(QString, marks);
        const ImportResult r = readImportFile(file.toStdString(), "");
        QCOMPARE(entryTexts(r), entries);
        QString got;
        for (const ImportEntry& e : r.entries) got += e.plausible ? '+' : '-';
        QCOMPARE(got, marks);
        QCOMPARE(int(*r.count), int(entries.size()));
        QVERIFY(r.failure == ImportFailure::None);
    }

    void entryParts() {
        const ImportResult r =
            readImportFile("2\r\n\"28  A1 B2 C3 D4 00 00 5F 66\"\r\n\"28 A1 B2 C3 D4 00 00\"", "");
        QCOMPARE(int(r.entries.size()), 2);
        QCOMPARE(int(r.entries[0].partCount), 10);
        QCOMPARE(int(r.entries[0].parts.size()), 8);
        QCOMPARE(q(r.entries[0].parts[1]), QString());
        QCOMPARE(q(r.entries[0].parts[7]), QStringLiteral("00"));
        QCOMPARE(int(r.entries[1].partCount), 7);
        QVERIFY(r.entries[1].listed);
    }

    // The file a save writes reads back to the same texts; only the mark of
    // an implausible entry has one space instead of the read's two.
    void saveReadsBack() {
        SnReadList list;
        for (int k = 0; k < 16; ++k)
            list[std::size_t(k)] = k == 3 ? kSn2
                                          : QStringLiteral("28 %1 B2 C3 D4 00 00 5F")
                                                .arg(k + 1, 2, 10, QChar('0'))
                                                .toStdString();
        const SaveText saved = saveFileText("16", list);
        QVERIFY(saved);
        const ImportResult r = readImportFile(saved.text, "");
        QVERIFY(r);
        QCOMPARE(int(*r.count), 16);
        for (int k = 0; k < 16; ++k)
            QCOMPARE(q(r.entries[std::size_t(k)].text), q(list[std::size_t(k)]));
        const QString window = q(importLog(r).serials.text);
        QVERIFY(window.contains(QStringLiteral("\"28 00 00 11 22 00 00 33\" [无效]\r\n")));
        QCOMPARE(window.count(QStringLiteral("[无效]")), 1);
    }

    void windowRangeCoversTheWholeText() {
        const ImportResult r = readImportFile(
            "2\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n\"28 00 00 11 22 00 00 33\"\r\n", "");
        const ImportLog log = importLog(r);
        // The listed entries black, the check's line (5F where 8F belongs) red.
        const QString text = q(log.serials.text);
        QCOMPARE(int(log.serials.formats.size()), 2);
        QCOMPARE(int(log.serials.formats[0].from), 1);
        QCOMPARE(int(log.serials.formats[0].to), int(withoutCheckLine(text).size()));
        QCOMPARE(int(log.serials.formats[1].from), int(withoutCheckLine(text).size()));
        QCOMPARE(int(log.serials.formats[1].to), int(text.size()));
        QVERIFY(log.serials.formats[1].colour == LogColour::Red);
    }

    // After the import's lines, one line names the plausible entries whose
    // check byte is wrong and the entries that appear more than once.
    void checkLine_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("line"); // empty: none
        QTest::newRow("all right") << QByteArray("2\r\n\"28 25 EB 8C 48 00 00 36\"\r\n"
                                                 "\"28 A1 B2 C3 D4 00 00 8F\"\r\n")
                                   << "";
        QTest::newRow("a typing slip in entry 2")
            << QByteArray("3\r\n\"28 25 EB 8C 48 00 00 36\"\r\n\"28 25 EB 8C 49 00 00 36\"\r\n"
                          "\"28 A1 B2 C3 D4 00 00 8F\"\r\n")
            << "校验字节错误（应为前七个字节的 CRC-8）：第 2 个（应为 9D）";
        QTest::newRow("repeats, lower case the same")
            << QByteArray("4\r\n\"28 25 EB 8C 48 00 00 36\"\r\n\"28 A1 B2 C3 D4 00 00 8F\"\r\n"
                          "\"28 25 eb 8c 48 00 00 36\"\r\n\"28 A1 B2 C3 D4 00 00 8F\"\r\n")
            << "重复：第 1、3 个；重复：第 2、4 个";
        QTest::newRow("both; an implausible entry only marked")
            << QByteArray("3\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n\"28 00 00 11 22 00 00 33\"\r\n"
                          "\"28 A1 B2 C3 D4 00 00 5F\"\r\n")
            << "校验字节错误（应为前七个字节的 CRC-8）：第 1 个（应为 8F）、第 3 个（应为 8F）；"
               "重复：第 1、3 个";
    }
    void checkLine() {
        QFETCH(QByteArray, file);
        QFETCH(QString, line);
        const ImportResult r = readImportFile(file.toStdString(), "");
        QVERIFY(r);
        const QString text = q(importLog(r).serials.text);
        if (line.isEmpty()) {
            QCOMPARE(withoutCheckLine(text), text);
            return;
        }
        QVERIFY2(text.endsWith(QStringLiteral("\"\r\n") + line + QStringLiteral("\r\n")),
                 qPrintable(text));
    }

    // Whatever the bytes, the reader ends and what it keeps stays within a
    // small multiple of the file.
    void anyBytes_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("quotes only") << QByteArray(100000, '"');
        QTest::newRow("spaces in one entry") << "1\r\n\"" + QByteArray(1 << 20, ' ') + "\"";
        QTest::newRow("commas") << "128" + QByteArray(100000, ',');
        QTest::newRow("line ends") << "5" + QByteArray(100000, '\r');
        QTest::newRow("NUL bytes") << QByteArray("2\r\n\0\0\0,\0", 9);
        QTest::newRow("lone continuation bytes") << "1\r\n" + QByteArray(1000, '\x80');
        QTest::newRow("truncated sequence at the end") << QByteArray("1\r\n28 \xE4\xB8");
        QTest::newRow("count of 18 digits") << QByteArray("999999999999999999\r\n");
        QTest::newRow("count of 40 digits") << QByteArray(40, '9');
        QTest::newRow("minus only") << QByteArray("-\r\n");
    }
    void anyBytes() {
        QFETCH(QByteArray, file);
        const ImportResult r = readImportFile(file.toStdString(), "");
        std::size_t kept = 0;
        for (const ImportEntry& e : r.entries) kept += e.text.size();
        QVERIFY(kept <= 3 * std::size_t(file.size()));
        QVERIFY(r.entries.size() <= std::size_t(kImportListSize));
        const ImportLog log = importLog(r);
        // The window's texts are valid UTF-8: nothing is lost converting them.
        QCOMPARE(QString::fromUtf8(log.serials.text.data(), qsizetype(log.serials.text.size()))
                     .toStdString(),
                 log.serials.text);
        (void)importFailureDetail(r);
    }
};

QTEST_APPLESS_MAIN(TestImportFile)
#include "tst_importfile.moc"
