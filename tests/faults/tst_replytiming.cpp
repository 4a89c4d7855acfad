// Replies that come late, twice, behind noise or behind a fragment, end to
// end on the in-process line and its clock. MODBUS-RTU carries no
// transaction id: a reply after its time-out could answer the next request
// of the same station and function, and a second frame after a reply looks
// like one. Whatever comes, every value shown, logged or kept is the
// module's answer to the request it belongs to, or there is none.
#include "FakeWindow.h"
#include "WindowTest.h"

#include "core/Readings.h"
#include "link/TrafficLog.h"
#include "serials/ObservationWindow.h"
#include "serials/SerialReading.h"
#include "sim/Frame.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

using namespace WindowTest;

namespace {

using Pieces = QList<FakePort::Piece>;

enum Kind { Pass, SingleRead, SerialRead, WriteStep };
enum Fault { Late, SecondFrame, Noise, Fragment };

QByteArray bytesOf(const sim::Bytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

// The module on the line, answering each request as the simulator's lines
// do with `faults`; the reply to request number `lateRequest` (from 1; 0:
// none) comes 100 ms after that request's time-out. Every request and the module's own reply
// to it are kept: the truth the window is held to.
struct Line {
    explicit Line(FakeWindow& f) : f(f) {}
    void play() {
        f.playModule([this](const QByteArray& written, int) {
            Pieces pieces;
            sim::RequestFramer framer;
            framer.append(sim::Bytes(written.begin(), written.end()));
            while (const std::optional<sim::Bytes> request = framer.next()) {
                const sim::Bytes reply = f.module.bus.handle(*request);
                truth.append({bytesOf(*request), bytesOf(reply)});
                auto delay = std::chrono::milliseconds(5);
                if (lateRequest > 0 && truth.size() == lateRequest) {
                    const Request r{kindOfFirst, bytesOf(*request)};
                    delay = std::chrono::milliseconds(f.window->engine()->timeoutMs(r) + 100);
                }
                for (const sim::Segment& s : sim::lineResponse(*request, reply, faults, delay))
                    pieces.append({bytesOf(s.bytes), int(s.pauseBefore.count())});
            }
            return pieces;
        });
    }
    // The module's reply to the last reading of `channel` (byte 2 of the
    // request) asked.
    QByteArray replyTo(std::uint8_t channel) const {
        for (auto it = truth.rbegin(); it != truth.rend(); ++it)
            if (it->first[1] == 0x03 && std::uint8_t(it->first[2]) == channel) return it->second;
        return {};
    }

    FakeWindow& f;
    sim::Faults faults;
    qsizetype lateRequest = 0;
    RequestKind kindOfFirst = RequestKind::ChannelRead;
    QList<std::pair<QByteArray, QByteArray>> truth;
};

// "28 A1 B2 C3 D4 00 00 5F", as the read list keeps a serial number.
QString serialText(const sim::Serial& serial) {
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(serial.data()), qsizetype(serial.size()))
            .toHex(' ')
            .toUpper());
}

QString csvOfTheLog() {
    QDir logs(ProgramFolder::path(QStringLiteral("logs")));
    QString all;
    for (const QString& name : logs.entryList({QStringLiteral("readings-*.csv")}, QDir::Files)) {
        QFile file(logs.filePath(name));
        if (file.open(QIODevice::ReadOnly)) all += QString::fromUtf8(file.readAll());
    }
    return all;
}

// The log's values of `channel`, in sensor order, as the cells show them.
QStringList loggedValues(const QString& csv, int channel) {
    QStringList values;
    for (const QString& line : csv.split(QStringLiteral("\r\n"))) {
        const QStringList f = line.split(QLatin1Char(','));
        if (f.size() < 6 || f[2] != QString::number(channel)) continue;
        values << (f[5].isEmpty() ? f[4] : f[5]);
    }
    return values;
}

QString importFile(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("import.txt"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write("3\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n\"28 11 22 33 44 00 00 E7\"\r\n"
            "\"28 FE 01 7A 90 00 00 3C\"\r\n");
    return path;
}

QStringList writeResults(const frmMain& w) {
    return w.observation()->text().split(QStringLiteral("\r\n")).filter(QStringLiteral("导入到 "));
}

} // namespace

class TestReplyTiming : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { Dialogs::interceptForTests(); }
    void cleanup() { Dialogs::takeShown(); }

    void passAgainstAModuleSlowerThanItsTimeOut() {
        // kt9100-sim --channels 4 --sensors 4 --delay 3100 and the
        // all-channel "单次": each reply comes some 80 ms after its
        // channel's time-out. Before, groups 2 to 4 showed channels 1 to 3
        // in black and the log saved them so.
        QDir(ProgramFolder::path(QStringLiteral("logs"))).removeRecursively();
        FakeWindow f("1,4,4,1\r\n", sim::ModuleConfig{1, 4, 4, 1});
        frmMain& w = *f.window;
        f.line.setPacing(true);
        f.module.answerDelay = std::chrono::milliseconds(3100);
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkLogReadings"))->setChecked(true);
        int shown = 0;
        connect(w.measurement(), &Measurement::readingsShown, this, [&] { ++shown; });
        // Two passes: a module silent on its first channel is passed over
        // for the rest of a pass, so each pass asks once; the second asks
        // the same station and function again after the late reply.
        for (int pass = 0; pass < 2; ++pass) {
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
            QVERIFY(f.settle(60000));
            f.run(4000);
        }
        QCOMPARE(shown, 0);
        for (int c = 1; c <= 4; ++c) {
            QCOMPARE(cells(w, c, 4), QStringList(4, QString()));
            for (int k = 0; k < 4; ++k)
                QCOMPARE(textColour(WindowTest::valueCell(w, c - 1, k)), QColor(Qt::red));
        }
        QCOMPARE(csvOfTheLog(), QString());
        const TrafficCounts& c = w.engine()->traffic()->counts();
        QCOMPARE(c.requests, 2);
        QCOMPARE(c.timeouts, 2);
        QCOMPARE(c.lateReplies, 2);
        QCOMPARE(c.replies, 0);
        // Each request of the same station and function waited for the
        // line to be quiet for the response time after the late reply.
        const QList<qint64>& t = f.line.writeTimes();
        QCOMPARE(t.size(), 2);
        for (int i = 1; i < t.size(); ++i)
            QVERIFY2(t[i] - t[i - 1] >= 3100 + 3000, qPrintable(QString::number(t[i] - t[i - 1])));
    }

    void everyValueIsTheReplyOfItsOwnRequest_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("fault");
        const char* kinds[] = {"pass", "single read, then another channel",
                               "serial-number read, then another channel",
                               "write step, then the next"};
        const char* faults[] = {"reply 100 ms after its time-out", "a second frame after the reply",
                                "noise before the reply", "a fragment before the reply"};
        for (int k = 0; k < 4; ++k)
            for (int t = 0; t < 4; ++t) QTest::addRow("%s, %s", kinds[k], faults[t]) << k << t;
    }
    void everyValueIsTheReplyOfItsOwnRequest() {
        QFETCH(int, kind);
        QFETCH(int, fault);
        QDir(ProgramFolder::path(QStringLiteral("logs"))).removeRecursively();
        FakeWindow f("1,4,4,1\r\n", sim::ModuleConfig{1, 4, 4, 5});
        frmMain& w = *f.window;
        // The module's memory holds each channel's own serial numbers.
        sim::Bytes search{0x01, 0x06, 0x0C, 0x01, 0x01, 0x04};
        sim::appendCrc(search);
        f.module.bus.handle(search);
        Line line(f);
        switch (Fault(fault)) {
        case Late:
            // In a pass the second channel: a module silent on its first is
            // passed over, and nothing would follow the late reply.
            line.lateRequest = kind == Pass ? 2 : 1;
            break;
        case SecondFrame:
            line.faults.secondFrame = std::chrono::milliseconds(50);
            break;
        case Noise:
            // The beginning of a reply of the station and function asked.
            line.faults.strayBefore = {
                0x01, std::uint8_t(kind == SerialRead || kind == WriteStep ? 0x22 : 0x03)};
            break;
        case Fragment:
            line.faults.fragmentBefore = 6;
            break;
        }
        const std::array kindOf{RequestKind::PassRead, RequestKind::ChannelRead,
                                RequestKind::SerialRead, RequestKind::WriteStep};
        line.kindOfFirst = kindOf[std::size_t(kind)];
        QTemporaryDir dir;
        if (kind == WriteStep) {
            Dialogs::setNextFileName(importFile(dir));
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenFile"))->click();
            QVERIFY(Dialogs::takeShown().isEmpty());
        }
        line.play();
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkLogReadings"))->setChecked(true);
        QList<ShownReadings> shown;
        connect(w.measurement(), &Measurement::readingsShown, this,
                [&](const ShownReadings& s) { shown << s; });
        const TrafficLog& log = *w.engine()->traffic();
        const bool late = fault == Late;

        switch (Kind(kind)) {
        case Pass: {
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
            QVERIFY(f.settle(60000));
            f.run(1000);
            // Each group shows its own channel's reply, or nothing.
            for (int c = 1; c <= 4; ++c) {
                const QStringList own = decodeReadings(line.replyTo(std::uint8_t(c)), 4);
                if (late && c == 2)
                    QCOMPARE(cells(w, c, 4), QStringList(4, QString()));
                else
                    QCOMPARE(cells(w, c, 4), own);
                QCOMPARE(loggedValues(csvOfTheLog(), c), late && c == 2 ? QStringList() : own);
            }
            QCOMPARE(shown.size(), late ? 3 : 4);
            break;
        }
        case SingleRead: {
            WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click(); // channel 4
            QVERIFY(f.settle());
            f.run(late ? 6000 : 1000);
            WindowTest::find<QLineEdit>(w, QStringLiteral("txtChannel"))
                ->setText(QStringLiteral("3"));
            WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
            QVERIFY(f.settle());
            f.run(1000);
            const QStringList own4 = decodeReadings(line.replyTo(4), 4);
            const QStringList own3 = decodeReadings(line.replyTo(3), 4);
            QCOMPARE(cells(w, 4, 4), late ? QStringList(4, QString()) : own4);
            QCOMPARE(cells(w, 3, 4), own3);
            QCOMPARE(loggedValues(csvOfTheLog(), 4), late ? QStringList() : own4);
            QCOMPARE(loggedValues(csvOfTheLog(), 3), own3);
            QCOMPARE(shown.size(), late ? 1 : 2);
            break;
        }
        case SerialRead: {
            WindowTest::find<QLineEdit>(w, QStringLiteral("txtChnId"))
                ->setText(QStringLiteral("1"));
            WindowTest::find<QLineEdit>(w, QStringLiteral("TXTsensorID"))
                ->setText(QStringLiteral("4"));
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadSensorID"))->click();
            QVERIFY(f.runUntil([&] { return !w.engine()->busy(); }, 20000));
            f.run(late ? 6000 : 1000);
            // A late reply shows nothing and is kept nowhere.
            if (late) {
                QCOMPARE(w.observation()->text(), QString());
                QCOMPARE(w.serialReading()->SnReadList()[0], std::string());
            }
            if (!late) {
                for (int k = 1; k <= 4; ++k)
                    QCOMPARE(QString::fromStdString(w.serialReading()->SnReadList()[k - 1]),
                             serialText(f.module.bus.module(1).storedSerial(1, k)));
            }
            WindowTest::find<QLineEdit>(w, QStringLiteral("txtChnId"))
                ->setText(QStringLiteral("2"));
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadSensorID"))->click();
            QVERIFY(f.runUntil([&] { return !w.engine()->busy(); }, 20000));
            f.run(1000);
            // The list holds channel 2's serial numbers, whatever came for 1.
            for (int k = 1; k <= 4; ++k)
                QCOMPARE(QString::fromStdString(w.serialReading()->SnReadList()[k - 1]),
                         serialText(f.module.bus.module(1).storedSerial(2, k)));
            const QString observed = w.observation()->text();
            if (late)
                QVERIFY2(!observed.contains(serialText(f.module.bus.module(1).storedSerial(1, 1))),
                         qPrintable(observed));
            break;
        }
        case WriteStep: {
            WindowTest::find<QLineEdit>(w, QStringLiteral("txtObjChannelID"))
                ->setText(QStringLiteral("1"));
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdFirst"))->click();
            QVERIFY(f.runUntil([&] { return !w.engine()->busy(); }, 20000));
            f.run(late ? 6000 : 1000);
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdWriteNext"))->click();
            QVERIFY(f.runUntil([&] { return !w.engine()->busy(); }, 20000));
            f.run(1000);
            // Position 2's result is position 2's reply: before, position 1's
            // late reply was taken for it and said "[失败]".
            const QStringList results = writeResults(w);
            QStringList expected;
            if (!late) expected << QStringLiteral("导入到 01通道 01#位置 [成功]");
            expected << QStringLiteral("导入到 01通道 02#位置 [成功]");
            QCOMPARE(results, expected);
            break;
        }
        }
        // The monitor names what came instead of a reply: late replies on
        // their own counter, the rest as bytes no request asked for.
        const TrafficCounts& c = log.counts();
        if (late) {
            QCOMPARE(c.timeouts, 1);
            QCOMPARE(c.lateReplies, 1);
        } else {
            QCOMPARE(c.timeouts, 0);
            QCOMPARE(c.lateReplies, 0);
            QVERIFY2(c.stray >= 1, qPrintable(QString::number(c.stray)));
        }
        QCOMPARE(c.crcErrors, 0);
        QCOMPARE(c.replies + c.timeouts, c.requests);
    }
};

QTEST_MAIN(TestReplyTiming)
#include "tst_replytiming.moc"
