// Faults on the line, end to end on an in-process line whose clock the test
// moves on: no answer, replies cut short, spoiled or replaced by garbage,
// floods of stray bytes, and the line hanging up mid-reply or mid-cycle.
// The tool says what happened, takes nothing from a spoiled reply, ends
// what it was doing and works again once the line does.
#include "FakeWindow.h"
#include "WindowTest.h"

#include "core/Requests.h"
#include "core/SerialNumber.h"
#include "device/ScanWindow.h"
#include "link/BusScan.h"
#include "link/Port.h"
#include "link/TrafficLog.h"
#include "serials/ObservationWindow.h"
#include "serials/SerialReading.h"
#include "serials/SerialWriting.h"
#include "sim/Frame.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <memory>
#include <optional>

using namespace WindowTest;

namespace {

const QColor red(255, 0, 0);
constexpr int kFlood = 1 << 20;

enum Kind { SingleRead, Pass, AddressRead, AddressChange, Search, SerialRead, ReadIn, WriteStep };
enum Fault { Silent, CutShort, CorruptCrc, Exception, RandomWhole, RandomLong };

// The settings of every window here: four channels of four sensors.
const QByteArray kModSet = "1,4,4,1\r\n";

// What a pulled adapter reports.
const QString kGone = QStringLiteral("设备已从系统中移除");

struct KindInfo {
    Kind kind;
    const char* name;
    int wholeLen; // of the module's reply, for random bytes of the same length
};
const KindInfo kKinds[] = {
    {SingleRead, "single read", 13},     {Pass, "all-channel pass", 13},
    {AddressRead, "address read", 7},    {AddressChange, "address change", 8},
    {Search, "serial-number search", 6}, {SerialRead, "serial-number read", 16 * 8 + 5},
    {ReadIn, "manual read-in", 13},      {WriteStep, "write step", 14},
};

const QString kWriteResult = QStringLiteral("导入到 ");

using Pieces = QList<FakePort::Piece>;

bool groupFilled(const frmMain& w, int group) {
    for (int k = 0; k < 4; ++k)
        if (WindowTest::valueCell(w, group - 1, k)->text().isEmpty()) return false;
    return true;
}

bool groupEmptyAndRed(const frmMain& w, int group) {
    for (int k = 0; k < 4; ++k) {
        const QLineEdit* cell = WindowTest::valueCell(w, group - 1, k);
        if (!cell->text().isEmpty() || textColour(cell) != red) return false;
    }
    return true;
}

// `moduleAddress`: where the address change finds the module.
void send(frmMain& w, Kind kind, int moduleAddress = 1) {
    switch (kind) {
    case SingleRead:
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click(); // channel 4
        break;
    case Pass:
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        break;
    case AddressRead:
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        break;
    case AddressChange:
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSetID(%1)").arg(0))
            ->setText(QString::number(moduleAddress));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSetID(%1)").arg(1))
            ->setText(QStringLiteral("5"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdChangeID"))->click();
        break;
    case Search:
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdAutoSearch"))->click();
        break;
    case SerialRead:
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadSensorID"))->click();
        break;
    case ReadIn:
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSensorReadID"))
            ->setText(QStringLiteral("1"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdAutoInput"))->click();
        break;
    case WriteStep:
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdFirst"))
            ->click(); // entry 1 of the import
        break;
    }
}

// Imports serial numbers for the write step, as the operator does.
void importForTheWriteStep(frmMain& w, const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("import.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QByteArray content = "20\r\n";
    // As sensors carry them, each check byte right.
    for (int p = 1; p <= 20; ++p) {
        const std::uint8_t bytes[] = {0x28, std::uint8_t(p), 0x5A, 0, 0, 0, 0};
        content += QStringLiteral("\"28 %1 5A 00 00 00 00 %2\"\r\n")
                       .arg(p, 2, 16, QLatin1Char('0'))
                       .arg(serials::oneWireCrc8(bytes, sizeof bytes), 2, 16, QLatin1Char('0'))
                       .toUpper()
                       .toLatin1();
    }
    f.write(content);
    f.close();
    Dialogs::setNextFileName(path);
    WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenFile"))->click();
    QVERIFY(Dialogs::takeShown().isEmpty());
    QCOMPARE(int(w.serialReading()->importState().count), 20);
}

// Whether the window shows what a good reply of this kind gives.
bool taken(const frmMain& w, Kind kind) {
    switch (kind) {
    case SingleRead:
        return groupFilled(w, 4);
    case Pass:
        return groupFilled(w, 1) && groupFilled(w, 2) && groupFilled(w, 3) && groupFilled(w, 4);
    case AddressRead:
        return WindowTest::find<QLineEdit>(w, QStringLiteral("txtCurrentAdd"))->text() ==
               QStringLiteral("1");
    case AddressChange:
        return WindowTest::find<QLineEdit>(w, QStringLiteral("txtCurrentAdd"))->text() ==
               QStringLiteral("5");
    case Search:
    case SerialRead:
    case ReadIn:
        return !w.observation()->text().isEmpty();
    case WriteStep:
        return w.observation()->text().contains(kWriteResult);
    }
    return false;
}

// Whether the window shows nothing of a reply of this kind.
bool nothingTaken(const frmMain& w, Kind kind) {
    switch (kind) {
    case SingleRead:
        return groupEmptyAndRed(w, 4);
    case Pass:
        for (int g = 1; g <= 4; ++g)
            if (!groupEmptyAndRed(w, g)) return false;
        return true;
    case AddressRead:
    case AddressChange:
        return WindowTest::find<QLineEdit>(w, QStringLiteral("txtCurrentAdd"))->text() ==
                   QStringLiteral("0") &&
               WindowTest::find<QLineEdit>(w, QStringLiteral("txtStationID"))->text() ==
                   QStringLiteral("1");
    case Search:
        return w.observation()->text().isEmpty();
    case SerialRead:
        return w.observation()->text().isEmpty() && w.serialReading()->SnReadList()[0].empty();
    case ReadIn:
        return w.observation()->text().isEmpty();
    case WriteStep:
        return !w.observation()->text().contains(kWriteResult);
    }
    return false;
}

// Nothing left under way: no measurement, no click kept for later, no
// reply awaited, no scan.
bool allEnded(const frmMain& w) {
    return !w.measurement()->busy() && !w.engine()->awaiting() && !w.busScanner()->running();
}

// Bytes as the state box and the monitor write them: "01 A3 FF".
QString spaced(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

qint64 length(const TrafficLog& log, int row) {
    return log.data(log.index(row, TrafficLog::ColLength)).toLongLong();
}

QString bytesText(const TrafficLog& log, int row) {
    return log.data(log.index(row, TrafficLog::ColBytes)).toString();
}

QByteArray randomBytes(int count, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(count, Qt::Uninitialized);
    for (char& b : bytes) b = char(random.bounded(256));
    return bytes;
}

// Sends until a request of `kind` is answered and taken: a module that has
// just sent kilobytes of garbage may still have some on their way.
bool takenOnceTheLineIsQuiet(FakeWindow& f, Kind kind, int moduleAddress = 1) {
    // A pass's four replies of 4 KiB take 17 s at 9600 baud.
    const qint64 end = f.clock.nowMs() + 30000;
    while (f.clock.nowMs() < end) {
        send(*f.window, kind, moduleAddress);
        if (f.runUntil([&] { return taken(*f.window, kind); }, 1000)) return true;
    }
    return false;
}

// The requests in what the tool wrote, as the simulator's line cuts them:
// the pad byte after a search request is dropped. FakeModule hands the
// module each write whole, and the module answers no padded search.
QList<sim::Bytes> framed(sim::RequestFramer& framer, const QByteArray& written) {
    framer.append(sim::Bytes(written.begin(), written.end()));
    QList<sim::Bytes> requests;
    while (const std::optional<sim::Bytes> r = framer.next()) requests.append(*r);
    return requests;
}

// The module on the line, answering each request as FakeModule does, but
// on the requests framed as above.
void answerFramed(FakeWindow& f) {
    auto framer = std::make_shared<sim::RequestFramer>();
    f.playModule([&f, framer](const QByteArray& written, int baud) {
        Pieces pieces;
        for (const sim::Bytes& request : framed(*framer, written)) {
            f.module.requests.append(QByteArray(reinterpret_cast<const char*>(request.data()),
                                                qsizetype(request.size())));
            const bool heard = !f.module.baud || *f.module.baud == baud;
            const sim::Bytes reply = heard ? f.module.bus.handle(request) : sim::Bytes();
            for (const sim::Segment& s :
                 sim::lineResponse(request, reply, f.module.faults, f.module.answerDelay))
                pieces.append({QByteArray(reinterpret_cast<const char*>(s.bytes.data()),
                                          qsizetype(s.bytes.size())),
                               int(s.pauseBefore.count())});
        }
        return pieces;
    });
}

// The module takes every request as usual but sends these bytes instead
// of its reply.
void replyWith(FakeWindow& f, const QByteArray& bytes) {
    auto framer = std::make_shared<sim::RequestFramer>();
    f.playModule([&f, framer, bytes](const QByteArray& written, int) {
        for (const sim::Bytes& request : framed(*framer, written)) f.module.bus.handle(request);
        return Pieces{{bytes, 5}};
    });
}

// One message, saying that COM4 went away and why.
void expectOneLostMessage() {
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.contains(QStringLiteral("COM4")) &&
                 shown[0].text.contains(QStringLiteral("已断开")) && shown[0].text.contains(kGone),
             qPrintable(shown[0].text));
}

// "打开端口" opens the port again, without a word.
// The adapter is plugged in again and the operator opens the port.
void reopen(FakeWindow& f) {
    frmMain& w = *f.window;
    f.line.plugIn();
    WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->click();
    QVERIFY(w.serialPanel()->PortIsOpen);
    QVERIFY(w.line()->isOpen());
    QVERIFY(Dialogs::takeShown().isEmpty());
}

} // namespace

class TestLineFaults : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { Dialogs::interceptForTests(); }
    void cleanup() {
        Dialogs::takeShown();
        Dialogs::setWhileOpenForTests({});
    }

    void spoiledRepliesAcrossRequestKinds_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("wholeLen");
        const struct {
            Fault fault;
            const char* name;
        } faults[] = {{Silent, "no answer"},
                      {CutShort, "cut short"},
                      {CorruptCrc, "CRC spoiled"},
                      {Exception, "exception 02"},
                      {RandomWhole, "random bytes as long as the reply"},
                      {RandomLong, "4 KiB of random bytes"}};
        for (const KindInfo& k : kKinds)
            for (const auto& f : faults)
                QTest::addRow("%s, %s", k.name, f.name)
                    << int(k.kind) << int(f.fault) << k.wholeLen;
    }
    void spoiledRepliesAcrossRequestKinds() {
        QFETCH(int, kind);
        QFETCH(int, fault);
        QFETCH(int, wholeLen);
        FakeWindow f(kModSet);
        frmMain& w = *f.window;
        answerFramed(f);
        QTemporaryDir dir;
        if (kind == WriteStep) importForTheWriteStep(w, dir);
        switch (Fault(fault)) {
        case Silent:
            f.module.faults.silent = true;
            break;
        case CutShort:
            f.module.faults.keepBytes = 3;
            break;
        case CorruptCrc:
            f.module.faults.corruptCrc = true;
            break;
        case Exception:
            f.module.faults.exception = 2;
            break;
        case RandomWhole:
            replyWith(f, randomBytes(wholeLen, quint32(kind * 10 + fault)));
            break;
        case RandomLong:
            // At the line's speed: the garbage is still coming when the
            // request goes out again.
            f.line.setPacing(true);
            replyWith(f, randomBytes(4096, quint32(kind * 10 + fault)));
            break;
        }

        // What the state box says once the tool has given up on the reply.
        // Random bytes are no reply of the station and function asked, but
        // for where they happen to begin like one: then a spoiled one.
        QStringList notes{QStringLiteral("CRC 校验错误")};
        if (fault == Silent) notes = {QStringLiteral("未收到完整应答")};
        if (fault == CutShort) notes = {QStringLiteral("应答不完整")};
        if (fault == Exception) notes = {QStringLiteral("异常应答 02：非法数据地址")};
        if (fault == RandomWhole || fault == RandomLong)
            notes << QStringLiteral("不是本请求的应答（站号或功能码不符）");
        const auto noted = [&] {
            for (const QString& note : notes)
                if (state(w).contains(note)) return true;
            return false;
        };
        send(w, Kind(kind));
        if (kind == Pass && fault == Silent) {
            // The pass gives channel 1 its wait, leaves the waiting text and
            // says why the other channels were not asked, over groups left
            // empty and red.
            QVERIFY(f.settle());
            QCOMPARE(state(w),
                     waitingText() + QStringLiteral("\n1#模块对通道 1 的请求没有任何应答，"
                                                    "本轮不再询问它的其余 3 个通道。"));
        } else {
            // A search may wait 5 s for the module, on top of the usual 3 s; a
            // pass waits each channel's time-out and shows the last one's.
            QVERIFY(f.settle());
            QVERIFY2(f.runUntil(noted, 60000), qPrintable(state(w)));
        }
        QVERIFY2(nothingTaken(w, Kind(kind)), qPrintable(state(w)));
        if (fault == Silent || fault == CutShort) {
            if (kind != Pass) QCOMPARE(frontLamp(w), QStringLiteral("imgNotConnected"));
        }
        // The traffic monitor names the fault too.
        const TrafficCounts counts = w.engine()->traffic()->counts();
        QVERIFY(counts.requests >= 1);
        if (fault == Silent || fault == CutShort) QVERIFY(counts.timeouts >= 1);
        if (fault == Exception) QVERIFY(counts.exceptions >= 1);
        if (fault == CorruptCrc) QVERIFY(counts.crcErrors >= 1);
        // Random bytes: judged spoiled where they begin like a reply, else no
        // reply at all, and the request timed out.
        if (fault == RandomWhole || fault == RandomLong)
            QVERIFY(counts.crcErrors + counts.timeouts >= 1 &&
                    counts.stray + counts.crcErrors >= 1);
        // Nothing blocks on this clock, so the old responsiveness check is
        // gone: what matters is that the request has ended.
        QVERIFY(f.runUntil([&] { return allEnded(w); }, 12000));

        // The same request, answered well, is taken. The module has taken
        // an address change whatever became of its reply.
        f.module.faults = {};
        answerFramed(f);
        const int address = f.module.bus.at(0).address();
        if (fault == RandomLong) {
            QVERIFY(takenOnceTheLineIsQuiet(f, Kind(kind), address));
        } else {
            send(w, Kind(kind), address);
            QVERIFY(f.runUntil([&] { return taken(w, Kind(kind)); }, 5000));
        }
        // No fault is a message box; an address change asks before it goes.
        for (const Dialogs::Shown& shown : Dialogs::takeShown())
            QVERIFY2(kind == AddressChange && shown.text.startsWith(QStringLiteral("将模块地址")),
                     qPrintable(shown.text));
    }

    void floodsOfStrayBytes_data() {
        QTest::addColumn<int>("kind"); // -1: no request waiting
        QTest::addColumn<bool>("answeredFirst");
        QTest::newRow("1 MiB, no request since start") << -1 << false;
        QTest::newRow("1 MiB after an answered reply") << -1 << true;
        QTest::newRow("1 MiB before a single read's reply") << int(SingleRead) << false;
        QTest::newRow("1 MiB before each reply of a pass") << int(Pass) << false;
        QTest::newRow("1 MiB before a serial-number read's reply") << int(SerialRead) << false;
    }
    void floodsOfStrayBytes() {
        QFETCH(int, kind);
        QFETCH(bool, answeredFirst);
        FakeWindow f(kModSet);
        frmMain& w = *f.window;
        const TrafficLog& log = *w.engine()->traffic();
        if (answeredFirst) {
            WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
            QVERIFY(f.runUntil([&] { return groupFilled(w, 4); }, 5000));
            QVERIFY(f.settle());
        }
        qsizetype longestState = 0;
        connect(WindowTest::find<QPlainTextEdit>(w, QStringLiteral("txtState")),
                &QPlainTextEdit::textChanged, this,
                [&] { longestState = qMax(longestState, state(w).size()); });
        const QByteArray flood = randomBytes(kFlood, 7);
        const int rowsBefore = log.rowCount();
        if (kind < 0) {
            f.line.inject(flood);
            QVERIFY(f.runUntil([&] { return log.counts().stray >= 1; }, 1000));
            if (!answeredFirst)
                QCOMPARE(state(w), QLatin1Char(' ') + spaced(flood.left(1300)) +
                                       QStringLiteral(" …（共 %1 字节）").arg(kFlood));
        } else {
            f.module.faults.strayBefore = sim::Bytes(flood.begin(), flood.end());
            const qsizetype requests = kind == Pass ? 4 : 1;
            send(w, Kind(kind));
            QVERIFY(f.runUntil(
                [&] { return f.requests().size() == requests + (answeredFirst ? 1 : 0); }, 5000));
            f.module.faults = {};
            // The whole reply behind the noise is found and taken; the
            // noise before it is stray.
            QVERIFY(f.settle());
            QVERIFY(f.runUntil([&] { return taken(w, Kind(kind)); }, 5000));
            QVERIFY(log.counts().stray >= 1);
            QCOMPARE(log.counts().timeouts, 0);
        }
        // What comes while nothing waits for it is discarded; once the line
        // is quiet again, a read is answered and taken.
        const bool quietAgain = takenOnceTheLineIsQuiet(f, SingleRead);
        // Discarding what came is no hang-up: the port stayed open, unreported.
        QVERIFY(Dialogs::takeShown().isEmpty());
        QVERIFY(w.serialPanel()->PortIsOpen);
        QVERIFY(quietAgain);
        // Nothing blocks on this clock, so the old responsiveness check is
        // gone: what matters is that the read has ended.
        QVERIFY(f.settle());
        QVERIFY(allEnded(w));
        // The monitor keeps every byte of the flood, in rows shown by their
        // first 1,300 bytes and their lengths: where noise happens to begin
        // like a reply of the station asked, that piece is judged as one.
        int floodRow = -1;
        qint64 received = 0;
        for (int row = rowsBefore; row < log.rowCount(); ++row) {
            if (log.data(log.index(row, TrafficLog::ColDirection)).toString() !=
                QStringLiteral("收"))
                continue;
            received += length(log, row);
            if (floodRow < 0 || length(log, row) > length(log, floodRow)) floodRow = row;
        }
        QVERIFY2(received >= kFlood, qPrintable(QString::number(received)));
        QVERIFY2(length(log, floodRow) >= kFlood / 2, qPrintable(QString::number(floodRow)));
        const QString floodText = bytesText(log, floodRow);
        QVERIFY(floodText.endsWith(QStringLiteral(" …")));
        QCOMPARE(floodText.chopped(2).size(), 1300 * 3 - 1);
        QVERIFY(spaced(flood).contains(floodText.chopped(2)));
        // Rows in the order the bytes came: the first since begins with the
        // flood's first bytes.
        int firstIn = rowsBefore;
        while (firstIn < log.rowCount() &&
               log.data(log.index(firstIn, TrafficLog::ColDirection)).toString() !=
                   QStringLiteral("收"))
            ++firstIn;
        QVERIFY(firstIn < log.rowCount());
        QVERIFY2(bytesText(log, firstIn).startsWith(spaced(flood.left(8))),
                 qPrintable(bytesText(log, firstIn).left(40)));
        // Shown and recorded by their beginnings: the window never lays out
        // megabytes of hex text.
        QVERIFY2(longestState < 8000, qPrintable(QString::number(longestState)));
        for (int row = 0; row < log.rowCount(); ++row)
            QVERIFY(log.data(log.index(row, TrafficLog::ColBytes)).toString().size() < 4000);
        QVERIFY(log.counts().stray >= 1);
    }

    void everyRequestOfACycleEndsAsAReplyOrATimeOut_data() {
        QTest::addColumn<bool>("allChannels");
        QTest::addColumn<bool>("cutShort"); // else no answer
        QTest::newRow("single-channel cycle, no answer") << false << false;
        QTest::newRow("single-channel cycle, cut short") << false << true;
        QTest::newRow("all-channel cycle, no answer") << true << false;
        QTest::newRow("all-channel cycle, cut short") << true << true;
    }
    void everyRequestOfACycleEndsAsAReplyOrATimeOut() {
        QFETCH(bool, allChannels);
        QFETCH(bool, cutShort);
        FakeWindow f(kModSet);
        frmMain& w = *f.window;
        f.module.faults.silent = !cutShort;
        if (cutShort) f.module.faults.keepBytes = 3;
        // Faster than the time-out: each request waits for its time-out
        // before the next goes out.
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimerSet(%1)").arg(allChannels ? 1 : 0))
            ->setText(QStringLiteral("10"));
        (allChannels ? WindowTest::find<QPushButton>(w, QStringLiteral("CmdReadDataCircle"))
                     : WindowTest::find<QPushButton>(w, QStringLiteral("cmdOneM")))
            ->click();
        QVERIFY(f.runUntil([&] { return f.requests().size() >= 8; }, 60000));
        (allChannels ? WindowTest::find<QPushButton>(w, QStringLiteral("cmdStopCircle"))
                     : WindowTest::find<QPushButton>(w, QStringLiteral("cmdStopOnce")))
            ->click();
        const TrafficLog& log = *w.engine()->traffic();
        // The last one has its time-out still to come.
        QVERIFY(f.runUntil([&] { return log.counts().timeouts == log.counts().requests; }, 5000));
        QCOMPARE(log.counts().replies, qint64(0));
        // What came for a request is its own, not bytes no request asked for.
        QCOMPARE(log.counts().stray, qint64(0));
        for (int row = 0; row < log.rowCount(); ++row) {
            const QString note = log.data(log.index(row, TrafficLog::ColNote)).toString();
            if (log.data(log.index(row, TrafficLog::ColDirection)).toString() ==
                QStringLiteral("收"))
                QCOMPARE(note, cutShort ? QStringLiteral("超时：应答不完整")
                                        : QStringLiteral("超时：无应答"));
        }
    }

    void hangUpInTheMiddleOfAReply_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("requestLen");
        QTest::addColumn<QByteArray>("firstBytes"); // of the reply, before the line goes
        QTest::newRow("single read") << int(SingleRead) << 8 << QByteArray::fromHex("010308");
        QTest::newRow("all-channel pass") << int(Pass) << 8 << QByteArray::fromHex("010308");
        QTest::newRow("address read") << int(AddressRead) << 8 << QByteArray::fromHex("012502");
        QTest::newRow("serial-number read")
            << int(SerialRead) << 8 << QByteArray::fromHex("012202");
    }
    void hangUpInTheMiddleOfAReply() {
        QFETCH(int, kind);
        QFETCH(int, requestLen);
        QFETCH(QByteArray, firstBytes);
        FakeWindow f(kModSet);
        frmMain& w = *f.window;
        QVERIFY(w.serialPanel()->PortIsOpen);
        f.playModule([&](const QByteArray&, int) { return Pieces{{firstBytes, 5}}; });
        send(w, Kind(kind));
        QCOMPARE(f.line.written().size(), 1);
        QCOMPARE(f.line.written()[0].size(), requestLen);
        QVERIFY(f.runUntil([&] { return w.engine()->inputWaiting() > 0; }, 1000));
        f.line.hangUp(kGone);
        QVERIFY(!w.serialPanel()->PortIsOpen);
        QVERIFY(!w.line()->isOpen());
        // The pass ends at the channel whose request found the port closed.
        QVERIFY(f.settle());
        QVERIFY(kind == Pass ? groupEmptyAndRed(w, 1) : nothingTaken(w, Kind(kind)));
        if (kind != Pass) {
            // The request ends with the port, saying that no whole reply came:
            // none can come on a closed port.
            QCOMPARE(state(w).section(QLatin1Char('\n'), -2, -2),
                     QStringLiteral("端口已关闭，未等到完整应答。"));
            // Then the loss, as the port label has it.
            QVERIFY2(state(w).section(QLatin1Char('\n'), -1).contains(QStringLiteral("已断开")),
                     qPrintable(state(w)));
            QVERIFY(!w.engine()->busy());
            QCOMPARE(frontLamp(w), QStringLiteral("imgNotConnected"));
        }
        // Nothing blocks on this clock, so the old responsiveness check is
        // gone: what matters is that the request has ended.
        QVERIFY(f.runUntil([&] { return allEnded(w); }, 8000));
        expectOneLostMessage();
        // A request while the port is closed writes nothing: the red lamp.
        const qint64 sent = w.engine()->traffic()->counts().requests;
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        // Once the line has been quiet between frames: the pass may have
        // ended with the port, the moment the last bytes came.
        QVERIFY(f.runUntil([&] { return !w.engine()->busy(); }, 100));
        QCOMPARE(frontLamp(w), QStringLiteral("imgNotConnected"));
        QCOMPARE(w.engine()->traffic()->counts().requests, sent);

        f.module.attach(f.line);
        reopen(f);
        send(w, Kind(kind));
        QVERIFY(f.runUntil([&] { return taken(w, Kind(kind)); }, 5000));
    }

    void hangUpWhileACycleRuns_data() {
        QTest::addColumn<bool>("allChannels");
        QTest::newRow("single-channel cycle") << false;
        QTest::newRow("all-channel cycle") << true;
    }
    void hangUpWhileACycleRuns() {
        QFETCH(bool, allChannels);
        FakeWindow f(kModSet);
        frmMain& w = *f.window;
        CycleTimer* cycle = allChannels ? WindowTest::find<CycleTimer>(w, QStringLiteral("Timer7"))
                                        : WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimerSet(%1)").arg(allChannels ? 1 : 0))
            ->setText(QStringLiteral("50"));
        (allChannels ? WindowTest::find<QPushButton>(w, QStringLiteral("CmdReadDataCircle"))
                     : WindowTest::find<QPushButton>(w, QStringLiteral("cmdOneM")))
            ->click();
        QVERIFY(f.runUntil([&] { return f.requests().size() >= 6; }, 10000));
        f.line.hangUp(kGone);
        QVERIFY(!w.serialPanel()->PortIsOpen);
        // The cycle stops with the line, so that nothing starts sending again
        // by itself once the adapter is back; the operator is told once.
        const qint64 sent = w.engine()->traffic()->counts().requests;
        f.run(5000);
        QVERIFY(!cycle->isOn());
        QCOMPARE(w.engine()->traffic()->counts().requests, sent);
        expectOneLostMessage();

        reopen(f);
        f.run(1000);
        QCOMPARE(w.engine()->traffic()->counts().requests, sent);
        // Started again, the cycle reads from the line again.
        (allChannels ? WindowTest::find<QPushButton>(w, QStringLiteral("CmdReadDataCircle"))
                     : WindowTest::find<QPushButton>(w, QStringLiteral("cmdOneM")))
            ->click();
        const qsizetype before = f.requests().size();
        int shown = 0;
        connect(w.measurement(), &Measurement::readingsShown, this, [&] { ++shown; });
        QVERIFY(f.runUntil([&] { return shown >= 8; }, 10000));
        QVERIFY(f.requests().size() - before >= 8);
        QVERIFY(Dialogs::takeShown().isEmpty());
        (allChannels ? WindowTest::find<QPushButton>(w, QStringLiteral("cmdStopCircle"))
                     : WindowTest::find<QPushButton>(w, QStringLiteral("cmdStopOnce")))
            ->click();
    }

    void hangUpInTheMiddleOfAPacedReply() {
        // 40 values at 1200 baud: 85 bytes, about 710 ms on the line.
        FakeWindow f("1,4,40,1\r\n");
        frmMain& w = *f.window;
        WindowTest::find<QComboBox>(w, QStringLiteral("Combo2"))
            ->setEditText(QStringLiteral("1200"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->click();
        QCOMPARE(w.line()->baudRate(), 1200);
        f.line.setPacing(true);
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        f.run(200); // the single read's wait
        const int waiting = w.engine()->inputWaiting();
        QVERIFY2(waiting > 0 && waiting < 85, qPrintable(QString::number(waiting)));
        f.line.hangUp(kGone);
        QVERIFY(!w.serialPanel()->PortIsOpen);
        QVERIFY2(state(w).section(QLatin1Char('\n'), -2, -2) ==
                     QStringLiteral("端口已关闭，未等到完整应答。"),
                 qPrintable(state(w)));
        for (int k = 0; k < 40; ++k) QVERIFY(WindowTest::valueCell(w, 3, k)->text().isEmpty());
        expectOneLostMessage();

        reopen(f);
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        QVERIFY(
            f.runUntil([&] { return !WindowTest::valueCell(w, 3, 39)->text().isEmpty(); }, 5000));
    }

    void hangUpWhileAScanRuns() {
        FakeWindow f("1,1,4,1\r\n");
        frmMain& w = *f.window;
        f.module.baud = 9600; // hears 9600 only
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdScan"))->click();
        ScanWindow& d = *WindowTest::find<ScanWindow>(w, QStringLiteral("frmScan"));
        d.txtScanFrom->setText(QStringLiteral("1"));
        d.txtScanTo->setText(QStringLiteral("247"));
        // 19200 first: the line goes while the port is at the scan's rate.
        for (QCheckBox* c : d.chkScan) c->setChecked(false);
        d.chkScan[3]->setChecked(true);
        d.chkScan[1]->setChecked(true);
        d.cmdScanStart->click();
        QVERIFY(w.busScanner()->running());
        QVERIFY(f.runUntil([&] { return d.prgScan->value() >= 5; }, 10000));
        QCOMPARE(w.line()->baudRate(), 19200);
        f.line.hangUp(kGone);
        QVERIFY(f.runUntil([&] { return !w.busScanner()->running(); }, 5000));
        QVERIFY(!w.serialPanel()->PortIsOpen);
        QVERIFY2(d.prgScan->format().startsWith(QStringLiteral("串口已关闭，搜索中止")),
                 qPrintable(d.prgScan->format()));
        // The senders are back, the line is free, the rate is the one
        // before the scan.
        QVERIFY(WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->isEnabled() &&
                WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->isEnabled());
        QVERIFY(!w.engine()->lineHeld());
        QCOMPARE(w.line()->baudRate(), 9600);
        // Nothing blocks on this clock, so the old responsiveness check is
        // gone: what matters is that nothing is left under way.
        QVERIFY(allEnded(w));
        expectOneLostMessage();

        // Reopened, the port is at 9600 and a scan finds the module.
        reopen(f);
        QCOMPARE(w.line()->baudRate(), 9600);
        d.txtScanTo->setText(QStringLiteral("3"));
        d.cmdScanStart->click();
        QVERIFY(f.runUntil([&] { return !w.busScanner()->running(); }, 10000));
        QVERIFY2(d.prgScan->format().startsWith(QStringLiteral("搜索完成")),
                 qPrintable(d.prgScan->format()));
        QCOMPARE(d.scanResults->rowCount(), 1);
        QCOMPARE(d.scanResults->item(0, ScanWindow::ColBaud)->text(), QStringLiteral("9600"));
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void hangUpWhileABatchWriteRuns() {
        FakeWindow f("1,1,40,1\r\n");
        frmMain& w = *f.window;
        QTemporaryDir dir;
        importForTheWriteStep(w, dir);
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimer5"))->setText(QStringLiteral("50"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdWriteAllSn"))->click();
        QVERIFY(f.runUntil([&] { return f.requests().size() >= 3; }, 10000));
        // Timers tick on while the lost-port message is open.
        Dialogs::setWhileOpenForTests([&] { f.run(300); });
        f.line.hangUp(kGone);
        Dialogs::setWhileOpenForTests({});
        QVERIFY(!w.serialPanel()->PortIsOpen);
        // The batch stops where the line went: it does not run through
        // the rest writing nothing, then report the operation ended.
        QVERIFY(!WindowTest::find<CycleTimer>(w, QStringLiteral("Timer5"))->isActive());
        // Nothing blocks on this clock, so the old responsiveness check is
        // gone: what matters is that the batch has ended.
        QVERIFY(!w.serialWriting()->batchRunning());
        // The position box shows the last position written.
        const int stoppedAt =
            WindowTest::find<QLineEdit>(w, QStringLiteral("txtObjSensorid"))->text().toInt();
        QCOMPARE(stoppedAt, int(w.engine()->traffic()->counts().requests));
        QVERIFY2(
            stoppedAt >= 3 && stoppedAt < 20,
            qPrintable(WindowTest::find<QLineEdit>(w, QStringLiteral("txtObjSensorid"))->text()));
        QCOMPARE(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer5"))->intervalMs(), 0);
        expectOneLostMessage();

        // Reopened, "下一个" writes the next entry.
        reopen(f);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdWriteNext"))->click();
        const QString next = QString::number(stoppedAt + 1).rightJustified(2, QLatin1Char('0'));
        QVERIFY(f.runUntil(
            [&] {
                return w.observation()->text().contains(
                    QStringLiteral("导入到 01通道 %1#位置 [成功]").arg(next));
            },
            5000));
        const sim::Serial stored = f.module.bus.module(1).storedSerial(1, stoppedAt + 1);
        QCOMPARE(int(stored[1]), stoppedAt + 1);
        QVERIFY(Dialogs::takeShown().isEmpty());
    }
};

QTEST_MAIN(TestLineFaults)
#include "tst_linefaults.moc"
