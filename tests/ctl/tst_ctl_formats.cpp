// Every command's main path in each output format, against one simulator
// (a command that changes the module: one for each format): status 0, nothing on stderr, and the
// same rows as a table, as CSV and as JSON (watch: one object a line). Columns that change from one
// run to the next (times, drifting temperatures, reply times) are compared by their presence only.
#include "CtlProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace ctltest;

namespace {

// The rows of a JSON output as the CSV cells they stand for (a reading's
// status as its text, which is the CSV's while it is empty).
QList<QStringList> jsonRows(const QByteArray& out, const QStringList& header, bool lines,
                            QString* problem) {
    QList<QJsonObject> objects;
    if (lines) {
        for (const QByteArray& line : out.trimmed().split('\n')) {
            const QJsonDocument doc = QJsonDocument::fromJson(line);
            if (!doc.isObject()) *problem = QStringLiteral("not an object: ") + line;
            objects << doc.object();
        }
    } else {
        const QJsonDocument doc = QJsonDocument::fromJson(out);
        if (!doc.isArray()) *problem = QStringLiteral("not an array");
        for (const QJsonValue& v : doc.array()) objects << v.toObject();
    }
    QList<QStringList> rows;
    for (QJsonObject o : objects) {
        // A reading's status is a code, its text beside it.
        if (o.contains(QStringLiteral("status_text"))) {
            const QString code = o.value(QStringLiteral("status")).toString();
            if (!QStringList{"ok", "no-wire", "no-id"}.contains(code))
                *problem = QStringLiteral("status code: ") + code;
            o.insert(QStringLiteral("status"), o.take(QStringLiteral("status_text")));
        }
        if (o.keys().size() != header.size())
            *problem = QStringLiteral("keys: ") + o.keys().join(',');
        QStringList row;
        for (const QString& key : header) {
            const QJsonValue v = o.value(key);
            if (v.isDouble())
                row << QString::number(v.toDouble(), 'g', 12);
            else if (v.isBool())
                row << (v.toBool() ? "yes" : "no");
            else if (v.isNull())
                row << QString();
            else if (v.isString())
                row << v.toString();
            else
                *problem = QStringLiteral("no value for ") + key;
        }
        rows << row;
    }
    return rows;
}

// A CSV number as JSON gives it back: 4.80 is 4.8.
QString asJson(const QString& cell) {
    bool number = false;
    const double v = cell.toDouble(&number);
    return number ? QString::number(v, 'g', 12) : cell;
}

} // namespace

class TestCtlFormats : public QObject {
    Q_OBJECT

  private slots:
    void sameRowsInEveryFormat_data();
    void sameRowsInEveryFormat();
    void jsonKeepsEveryCharacterOfAText();
};

void TestCtlFormats::sameRowsInEveryFormat_data() {
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("varying");
    const QStringList readings{"time", "value"};
    QTest::newRow("ports") << QStringList{} << QStringList{"ports"} << -1 << QStringList{};
    QTest::newRow("read") << QStringList{} << QStringList{"read", "1", "-n", "4"} << 4 << readings;
    QTest::newRow("pass") << QStringList{} << QStringList{"pass", "--channels", "2", "-n", "2"} << 4
                          << readings;
    QTest::newRow("watch") << QStringList{}
                           << QStringList{"watch",      "--cycles", "2",  "--interval", "0",
                                          "--channels", "1",        "-n", "2"}
                           << 4 << readings;
    QTest::newRow("search") << QStringList{} << QStringList{"search", "1", "-n", "3"} << 3
                            << QStringList{};
    QTest::newRow("serials read") << QStringList{} << QStringList{"serials", "read", "2", "-n", "2"}
                                  << 2 << QStringList{};
    QTest::newRow("serials write")
        << QStringList{} << QStringList{"serials", "write", "batch.txt", "1"} << 2 << QStringList{};
    QTest::newRow("readin") << QStringList{} << QStringList{"readin", "1", "1"} << 1
                            << QStringList{};
    QTest::newRow("address get") << QStringList{"--address", "3"} << QStringList{"address", "get"}
                                 << 1 << QStringList{};
    QTest::newRow("address set") << QStringList{"--address", "3"}
                                 << QStringList{"address", "set", "4", "-a", "3"} << 1
                                 << QStringList{};
    QTest::newRow("baud set") << QStringList{"--any-baud"}
                              << QStringList{"baud", "set", "1", "--timeout", "300"} << 1
                              << QStringList{};
    QTest::newRow("scan") << QStringList{"--address", "2"}
                          << QStringList{"scan", "--from", "1", "--to", "3", "--rates", "9600"} << 1
                          << QStringList{"reply_ms", "answer"};
}

void TestCtlFormats::sameRowsInEveryFormat() {
    QFETCH(QStringList, simulator);
    QFETCH(QStringList, arguments);
    QFETCH(int, rows);
    QFETCH(QStringList, varying);
    // The address is the module's once changed.
    const bool changes = arguments.mid(0, 2) == QStringList{"address", "set"};
    std::unique_ptr<Sim> sim;
    QMap<QString, Run> runs;
    for (const char* format : {"csv", "table", "json"}) {
        if (!sim || changes) sim = std::make_unique<Sim>(simulator);
        QVERIFY(sim->ready());
        Ctl ctl;
        ctl.setCom4(sim->link());
        ctl.put(QStringLiteral("batch.txt"),
                "2\r\n\"28 A1 B2 C3 D4 00 00 8F\"\r\n\"28 11 22 33 44 00 00 66\"\r\n");
        const Run r = ctl.run(arguments + QStringList{"--format", format});
        QCOMPARE(r.exit, 0);
        QCOMPARE(r.err, QByteArray());
        runs.insert(QString::fromLatin1(format), r);
    }
    const QList<QStringList> csv = csvRows(runs["csv"].out);
    QVERIFY(!csv.isEmpty());
    const QStringList header = csv.first();
    QList<QStringList> expected = csv.mid(1);
    if (rows >= 0) QCOMPARE(expected.size(), rows);
    // What varies from run to run is only there or not.
    QList<int> skipped;
    for (const QString& name : varying) skipped << int(header.indexOf(name));
    for (QStringList& row : expected)
        for (int c : skipped) row[c] = row[c].isEmpty() ? QString() : QStringLiteral("*");

    // CSV keeps the log's words for a status; JSON and the table speak the
    // run's language.
    const qsizetype status = header.indexOf(QStringLiteral("status"));
    if (status >= 0 && header.contains(QStringLiteral("sensor")))
        for (QStringList& row : expected)
            row[status] = row[status] == QStringLiteral("未接线")   ? QStringLiteral("No wire")
                          : row[status] == QStringLiteral("未识别") ? QStringLiteral("No ID")
                                                                    : row[status];
    QString problem;
    QList<QStringList> json =
        jsonRows(runs["json"].out, header, arguments.first() == QLatin1String("watch"), &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    for (QStringList& row : json)
        for (int c : skipped) row[c] = row[c].isEmpty() ? QString() : QStringLiteral("*");
    QList<QStringList> expectedJson = expected;
    for (QStringList& row : expectedJson)
        for (QString& cell : row) cell = asJson(cell);
    QCOMPARE(json, expectedJson);

    // The table: the header's names in order, then each row's cells in order.
    const QStringList lines = runs["table"].outLines();
    QCOMPARE(lines.size(), expected.size() + 1);
    QCOMPARE(lines.first().split(' ', Qt::SkipEmptyParts), header);
    for (qsizetype i = 0; i < expected.size(); ++i) {
        qsizetype at = 0;
        for (qsizetype c = 0; c < header.size(); ++c) {
            if (skipped.contains(int(c)) || expected[i][c].isEmpty()) continue;
            const qsizetype found = lines[i + 1].indexOf(expected[i][c], at);
            QVERIFY2(found >= 0, qPrintable(lines[i + 1] + " lacks " + expected[i][c]));
            at = found + expected[i][c].size();
        }
    }
}

// A text that needs escaping or lies beyond the 16-bit range (U+20000 and
// an emoji) comes back from the JSON as it was given.
void TestCtlFormats::jsonKeepsEveryCharacterOfAText() {
    const QString device = QStringLiteral("/dev/tty\"q\\") +
                           QString::fromUcs4(U"\U00020000\U0001F600") + QStringLiteral("\t\x01");
    Ctl ctl;
    ctl.setEnv(QStringLiteral("KT9100_COM7"), device);
    const Run r = ctl.run({"ports", "--format", "json"});
    QCOMPARE(r.exit, 0);
    const QJsonDocument doc = QJsonDocument::fromJson(r.out);
    QVERIFY2(doc.isArray(), r.out.constData());
    QStringList devices;
    for (const QJsonValue& v : doc.array())
        if (v.toObject().value(QStringLiteral("port")).toString() == QLatin1String("COM7"))
            devices << v.toObject().value(QStringLiteral("device")).toString();
    QCOMPARE(devices, QStringList{device});
}

QTEST_GUILESS_MAIN(TestCtlFormats)
#include "tst_ctl_formats.moc"
