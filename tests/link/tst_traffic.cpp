// The traffic monitor: the rows the log keeps, its counts, the CSV file and
// the window that follows the newest row.
#include "FakeWindow.h"
#include "WindowTest.h"

#include "app/TrafficWindow.h"
#include "device/ScanWindow.h"
#include "link/BusScan.h"
#include "link/RequestEngine.h"
#include "link/TrafficLog.h"
#include "measure/ModuleReadings.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The replyNotes table has a column of this type, and QTest keeps table cells by meta type, so the
// type is declared to that system here, outside any namespace as the macro requires.
Q_DECLARE_METATYPE(ReplyNote)

namespace {

// Frames with their check bytes, from an independent CRC-16/MODBUS.
const QByteArray kRequest = QByteArray::fromHex("02030401000294C8");
// Answers kRequest: the same address 02 and function 03, a byte count of 04, the four data bytes
// 0A to 0D, then the check, low byte first.
const QByteArray kReply = QByteArray::fromHex("0203040A0B0C0D7FEC");

// Reads through the model's display role, as a view does. The texts stand in column order, so the
// result can be indexed with the TrafficLog::Col constants.
QStringList rowTexts(const TrafficLog& log, int row) {
    QStringList texts;
    for (int c = 0; c < TrafficLog::ColCount; ++c) texts << log.data(log.index(row, c)).toString();
    return texts;
}

// The counts that are not 0, as one line: "requests 2 replies 1 timeouts 1".
QString describe(const TrafficCounts& c) {
    // The order here is the order of the words in the result. Expected strings in the tests must
    // name their counts in this order, for example crc before exceptions.
    const std::pair<const char*, qint64> all[] = {{"requests", c.requests},
                                                  {"replies", c.replies},
                                                  {"crc", c.crcErrors},
                                                  {"exceptions", c.exceptions},
                                                  {"timeouts", c.timeouts},
                                                  {"other", c.otherEnds},
                                                  {"late", c.lateReplies},
                                                  {"stray", c.stray},
                                                  {"echoes", c.echoes},
                                                  {"probes", c.probes},
                                                  {"probeReplies", c.probeReplies}};
    QStringList parts;
    // Counts of 0 are left out, so comparing the whole line also proves that no count outside the
    // expected ones has moved. A log with nothing counted gives an empty string.
    for (const auto& [name, n] : all)
        if (n) parts << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(n);
    return parts.join(u' ');
}

// Every request ended once, or is the one awaited.
bool addsUp(const TrafficLog& log) {
    const TrafficCounts& c = log.counts();
    // CRC errors and exceptions are kinds of reply, so they are bounded by replies and not added
    // to the sum. For "request request timeout" it reads 2 == 0 + 1 + 1 + 0; for "request reply
    // request" it reads 2 == 1 + 0 + 0 + 1, the last 1 being the request still awaited. Probes
    // stand outside the sum.
    return c.requests == c.replies + c.timeouts + c.otherEnds + (log.awaiting() ? 1 : 0) &&
           c.crcErrors + c.exceptions <= c.replies && c.probeReplies <= c.probes;
}

// A file that can't be opened reads as empty. The caller compares with text that isn't empty, so a
// file that was not written still fails the test.
QByteArray fileContent(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Most tests here call the record functions of a fresh log directly and move its time with at(),
// then check rows, counts or a TrafficWindow bound to it. The tests on the line build a FakeWindow
// instead and read the log of its request engine; there a local variable named log hides the
// member. The wording and numbers expected are exact, so a changed text or column order in the log
// shows up here.
class TestTraffic : public QObject {
    Q_OBJECT
    std::unique_ptr<TrafficLog> log;
    qint64 nowMs = 0; // the injected clock; the wall clock runs with it
    // A row's time is this plus nowMs: after at(1000) a row shows 09:15:03.345. The odd
    // milliseconds make a lost or rounded part visible.
    const QDateTime start{QDate(2024, 5, 6), QTime(9, 15, 2, 345)};

    // Sets an absolute time and is not a step forward. It must come before the record call whose
    // row is to carry that time.
    void at(qint64 ms) { nowMs = ms; }

    // A log full of numbered requests, so each row can be told apart.
    void fill(int frames) {
        // The number goes into the last two bytes, high byte first: frame 3 ends in 00 03 and
        // frame 10002 in 27 12. Numbering starts again at 0 with each call. No reply is recorded,
        // so a frame also ends the wait of the one before it.
        for (int i = 0; i < frames; ++i)
            log->recordRequest(QByteArray::fromHex("0103") + char(i >> 8) + char(i & 0xFF));
    }

  private slots:
    // Message boxes and file dialogs would otherwise open and wait for a user. With this set,
    // tests read the messages with takeShown() and give file names beforehand.
    void initTestCase() { Dialogs::interceptForTests(); }
    void init() {
        nowMs = 0;
        log = std::make_unique<TrafficLog>();
        // The function reads nowMs when it is called, so a later at() takes effect without setting
        // the clock again. It gives two times: a running count for delays and a date and time for
        // display.
        log->setClock([this] { return TrafficInstant{nowMs, start.addMSecs(nowMs)}; });
    }
    void cleanup() {
        // Takes away messages the test left behind, so that they are not counted in the next test.
        Dialogs::takeShown();
        // By now the windows a test made as locals are gone, so none of them outlives the log it
        // was given.
        log.reset();
    }

    // --- rows -----------------------------------------------------------

    void requestAndReplyRows() {
        at(1000);
        log->recordRequest(kRequest);
        // 1087 - 1000 gives the 87 ms in the reply's row, and the start time plus 1087 ms gives
        // its 09:15:03.432.
        at(1087);
        log->recordReply(kReply, ReplyNote::ok());
        QCOMPARE(log->rowCount(), 2);
        QCOMPARE(rowTexts(*log, 0),
                 (QStringList{"09:15:03.345", "发", "02 03 04 01 00 02 94 C8", "8", "", ""}));
        QCOMPARE(rowTexts(*log, 1),
                 (QStringList{"09:15:03.432", "收", "02 03 04 0A 0B 0C 0D 7F EC", "9", "87", ""}));
        const TrafficCounts& c = log->counts();
        QCOMPARE(c.requests, 1);
        QCOMPARE(c.replies, 1);
        QCOMPARE(c.crcErrors + c.exceptions + c.timeouts + c.stray, 0);
    }

    void replyNotes_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<ReplyNote>("note");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("crcErrors");
        QTest::addColumn<int>("exceptions");
        // The bytes are kReply with the last check byte changed from EC to ED. The verdict is
        // handed to the log as the note that goes with the bytes.
        QTest::newRow("CRC error") << QByteArray::fromHex("0203040A0B0C0D7FED")
                                   << ReplyNote::crcError() << "CRC 校验错误" << 1 << 0;
        // An exception reply repeats the function with its high bit set, so 03 becomes 83, and the
        // next byte is the exception code.
        QTest::newRow("illegal function")
            << QByteArray::fromHex("02830170F0") << ReplyNote::exception(0x01)
            << "异常 01：非法功能" << 0 << 1;
        QTest::newRow("illegal data address")
            << QByteArray::fromHex("02830230F1") << ReplyNote::exception(0x02)
            << "异常 02：非法数据地址" << 0 << 1;
        QTest::newRow("gateway path")
            << QByteArray::fromHex("02830A3137") << ReplyNote::exception(0x0A)
            << "异常 0A：网关路径不可用" << 0 << 1;
        QTest::newRow("gateway target")
            << QByteArray::fromHex("02830BF0F7") << ReplyNote::exception(0x0B)
            << "异常 0B：网关目标设备无响应" << 0 << 1;
        // A code the log has no wording for still counts as an exception and shows its number with
        // a general text.
        QTest::newRow("code without a meaning")
            << QByteArray::fromHex("028307F0F2") << ReplyNote::exception(0x07)
            << "异常 07：未知异常码" << 0 << 1;
        // An incomplete reply ends its request as a reply, but adds neither to the CRC errors nor
        // to the exceptions.
        QTest::newRow("incomplete")
            << QByteArray::fromHex("020304") << ReplyNote::incomplete() << "应答不完整" << 0 << 0;
    }
    void replyNotes() {
        QFETCH(QByteArray, reply);
        QFETCH(ReplyNote, note);
        QFETCH(QString, text);
        at(500);
        log->recordRequest(kRequest);
        at(620);
        log->recordReply(reply, note);
        // Row 0 is the request, so the reply is row 1, and its time is 620 - 500 = 120 ms.
        const QStringList row = rowTexts(*log, 1);
        QCOMPARE(row[TrafficLog::ColNote], text);
        QCOMPARE(row[TrafficLog::ColSinceRequest], QStringLiteral("120"));
        QCOMPARE(row[TrafficLog::ColLength], QString::number(reply.size()));
        // A spoiled reply is still one reply; the error counts come on top and do not replace it.
        QCOMPARE(log->counts().replies, 1);
        // QTEST compares with the table column of that name and needs the same type on both sides,
        // hence the cast to int.
        QTEST(int(log->counts().crcErrors), "crcErrors");
        QTEST(int(log->counts().exceptions), "exceptions");
    }

    void timeout_data() {
        QTest::addColumn<QByteArray>("partial");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("note");
        // With no bytes the length column shows 0 and the data column stays empty. The note tells
        // this case from a reply that broke off.
        QTest::newRow("nothing came") << QByteArray() << ""
                                      << "超时：无应答";
        QTest::newRow("part of a reply") << QByteArray::fromHex("020304") << "02 03 04"
                                         << "超时：应答不完整";
    }
    void timeout() {
        QFETCH(QByteArray, partial);
        at(2000);
        log->recordRequest(kRequest);
        at(3000);
        log->recordTimeout(partial);
        QFETCH(QString, bytes);
        QFETCH(QString, note);
        // No reply time: the 1000 ms were the tool's wait.
        QCOMPARE(rowTexts(*log, 1), (QStringList{"09:15:05.345", "收", bytes,
                                                 QString::number(partial.size()), "", note}));
        // Bytes that came before the time-out do not make a reply: the request ends once, as a
        // time-out.
        QCOMPARE(log->counts().timeouts, 1);
        QCOMPARE(log->counts().replies, 0);
    }

    void strayBytesBelongToNoRequest() {
        log->recordStray(QByteArray::fromHex("FF00"));
        log->recordRequest(kRequest);
        log->recordReply(kReply, ReplyNote::ok());
        at(40);
        log->recordStray(QByteArray::fromHex("AB"));
        // Row 0 came before any request. Row 3 came after the request in row 1 had its reply in
        // row 2. In both cases nothing was awaited, so the time column stays empty.
        for (int row : {0, 3}) {
            const QStringList texts = rowTexts(*log, row);
            QCOMPARE(texts[TrafficLog::ColDirection], QStringLiteral("收"));
            QCOMPARE(texts[TrafficLog::ColSinceRequest], QString());
            QVERIFY2(texts[TrafficLog::ColNote].contains(QStringLiteral("多余字节")),
                     qPrintable(texts[TrafficLog::ColNote]));
        }
        QCOMPARE(rowTexts(*log, 0)[TrafficLog::ColBytes], QStringLiteral("FF 00"));
        // "多余字节" counts bytes: two and one.
        QCOMPARE(log->counts().stray, 3);
        QCOMPARE(log->counts().replies, 1);
        // Eight more bytes bring the count from 3 to 11, although this adds a single row, row 4.
        log->recordStray(QByteArray(8, '\x55'));
        QCOMPARE(log->counts().stray, 11);
        // A note too long for its column is read whole as its tip.
        const QModelIndex note = log->index(4, TrafficLog::ColNote);
        QCOMPARE(log->data(note, Qt::ToolTipRole), log->data(note, Qt::DisplayRole));
    }

    void aReplyCountsFromTheLastRequest() {
        at(100);
        log->recordRequest(kRequest);
        at(300);
        log->recordTimeout(QByteArray());
        at(310);
        log->recordRequest(kRequest);
        at(355);
        log->recordReply(kReply, ReplyNote::ok());
        // Rows 0 and 1 are the first request and its time-out, row 2 the second request, row 3 its
        // reply. 355 - 310 gives 45; counted from the first request it would be 255.
        QCOMPARE(rowTexts(*log, 3)[TrafficLog::ColSinceRequest], QStringLiteral("45"));
    }

    void theWallClockDoesNotMakeTheDelay() {
        // The wall clock set back an hour between request and reply.
        log->setClock([this] {
            // The running count goes from 0 to 1250 while the displayed time goes from
            // 09:15:02.345 to 08:15:02.345. A delay taken from the displayed times would come out
            // as minus an hour.
            return TrafficInstant{nowMs, start.addMSecs(nowMs < 1000 ? 0 : -3600'000)};
        });
        at(0);
        log->recordRequest(kRequest);
        at(1250);
        log->recordReply(kReply, ReplyNote::ok());
        QCOMPARE(rowTexts(*log, 1)[TrafficLog::ColSinceRequest], QStringLiteral("1250"));
        QCOMPARE(rowTexts(*log, 1)[TrafficLog::ColTime], QStringLiteral("08:15:02.345"));
    }

    void keepsTheLast10000Rows() {
        // The spy must exist before the rows are added, since it records just the signals sent
        // after it was made.
        QSignalSpy removed(log.get(), &QAbstractItemModel::rowsRemoved);
        // The frames are numbered 0 to 10002. The three oldest, 0 to 2, have to go, so frame 3 is
        // the first one left.
        fill(TrafficLog::kMaxRows + 3);
        QCOMPARE(log->rowCount(), TrafficLog::kMaxRows);
        // Three signals for three surplus rows: once the log is full, a new row pushes out one old
        // row.
        QCOMPARE(removed.size(), 3);
        QCOMPARE(rowTexts(*log, 0)[TrafficLog::ColBytes], QStringLiteral("01 03 00 03"));
        QCOMPARE(rowTexts(*log, TrafficLog::kMaxRows - 1)[TrafficLog::ColBytes],
                 QStringLiteral("01 03 27 12")); // frame 10002
        // The counts cover what was recorded, not the rows still kept, so dropped rows stay in
        // them.
        QCOMPARE(log->counts().requests, TrafficLog::kMaxRows + 3);
    }

    // --- counts ---------------------------------------------------------

    void eachRequestEndsOnce_data() {
        // The first column is a list of event words that the test plays in order; the second is
        // what describe() must give afterwards, with counts of 0 left out.
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("counts");
        QTest::newRow("answered") << "request reply"
                                  << "requests 1 replies 1";
        QTest::newRow("spoiled replies are replies") << "request crc request exception"
                                                     << "requests 2 replies 2 crc 1 exceptions 1";
        // The request was already ended by the time-out, so the reply goes into the late count.
        // Counting it among the replies would end the request twice.
        QTest::newRow("timed out, then the reply") << "request timeout reply"
                                                   << "requests 1 timeouts 1 late 1";
        QTest::newRow("a second reply") << "request reply reply"
                                        << "requests 1 replies 1 late 1";
        QTest::newRow("the port closed under it") << "request closed"
                                                  << "requests 1 other 1";
        // A request that could not be written counts as a request with another end. The one after
        // it is awaited and answered as usual.
        QTest::newRow("not written") << "unwritten request reply"
                                     << "requests 2 replies 1 other 1";
        // A new request while one is awaited ends the first as "other". The time-out then belongs
        // to the second: 2 == 0 + 1 + 1.
        QTest::newRow("replaced before its end") << "request request timeout"
                                                 << "requests 2 timeouts 1 other 1";
        // Of three probes two get an answer, and the one with a CRC error is one of them. The
        // probe's time-out and CRC error appear in no other count; just the last request and its
        // reply do.
        QTest::newRow("probes apart") << "probe reply probe timeout probe crc request reply"
                                      << "requests 1 replies 1 probes 3 probeReplies 2";
        // The second request has no end yet, so addsUp() needs its awaiting() term here: 2 == 1 +
        // 0 + 0 + 1.
        QTest::newRow("still awaited") << "request reply request"
                                       << "requests 2 replies 1";
    }
    void eachRequestEndsOnce() {
        QFETCH(QString, events);
        // Events are played from left to right, and their order decides how a reply is counted. A
        // new word in the table needs its own branch here.
        for (const QString& e : events.split(u' ')) {
            if (e == u"request") log->recordRequest(kRequest);
            if (e == u"probe") log->recordRequest(kRequest, true);
            if (e == u"unwritten") log->recordNotWritten(kRequest, QStringLiteral("Broken pipe"));
            if (e == u"reply") log->recordReply(kReply, ReplyNote::ok());
            if (e == u"crc") log->recordReply(kReply, ReplyNote::crcError());
            if (e == u"exception")
                log->recordReply(QByteArray::fromHex("02830230F1"), ReplyNote::exception(2));
            if (e == u"timeout") log->recordTimeout(QByteArray());
            // The last argument marks a wait cut short and not run out, so this end is counted as
            // "other" and not as a time-out.
            if (e == u"closed") log->recordTimeout(QByteArray(), QString(), true);
        }
        QTEST(describe(log->counts()), "counts");
        QVERIFY(addsUp(*log));
    }

    void aTimeOutShowsNoReplyTime() {
        at(0);
        log->recordRequest(kRequest);
        at(3016);
        log->recordTimeout(QByteArray::fromHex("0203"));
        at(3100);
        // The reply after the time-out has its time, as the sender measured.
        log->recordReply(kReply, ReplyNote::ok(), QString(), 3090);
        QCOMPARE(rowTexts(*log, 1)[TrafficLog::ColSinceRequest], QString());
        // The time handed in wins over the log's own clock, which would give 3100 - 0 = 3100.
        QCOMPARE(rowTexts(*log, 2)[TrafficLog::ColSinceRequest], QStringLiteral("3090"));
    }

    // --- on the line -----------------------------------------------------

    void replyTimeIsTheModulesNotTheWait_data() {
        QTest::addColumn<bool>("allChannels");
        QTest::addColumn<int>("answerMs");
        QTest::addColumn<int>("replyMs");
        // 8 request bytes and 13 reply bytes of 10 bits at 9600 baud take
        // 21.9 ms; the last byte is heard in the millisecond after.
        QTest::newRow("pass, module quick") << true << 2 << 24;
        // 450 + 21.9 = 471.9, heard as 472. The reply starts after the 300 ms have passed, so the
        // figure can't be the wait itself.
        QTest::newRow("pass, slower than the 300 ms wait") << true << 450 << 472;
        QTest::newRow("single read, module quick") << false << 2 << 24;
        // 250 + 21.9 = 271.9, heard as 272, again longer than the wait.
        QTest::newRow("single read, slower than the 200 ms wait") << false << 250 << 272;
    }
    void replyTimeIsTheModulesNotTheWait() {
        QFETCH(bool, allChannels);
        QFETCH(int, answerMs);
        QFETCH(int, replyMs);
        FakeWindow f("1,2,4,1\r\n", sim::ModuleConfig{1, 2, 4, 1});
        frmMain& w = *f.window;
        // Makes the bytes take their time on the line. The 22 ms of line time in the expected
        // figures depend on it.
        f.line.setPacing(true);
        f.module.answerDelay = std::chrono::milliseconds(answerMs);
        // Empty until the request has ended, so the test can tell "no outcome yet" from any time
        // in ms.
        std::optional<int> outcomeMs;
        const QByteArray first = QByteArray::fromHex("010301010004");
        // Sent straight to the engine, so the time in its outcome can be compared with the one in
        // the log's row. The two bytes added to the six of the request are its check.
        const RequestEngine::Sent sent =
            w.engine()->send({allChannels ? RequestKind::PassRead : RequestKind::ChannelRead,
                              first + QByteArray::fromHex("1435")},
                             [&](const RequestEngine::Outcome& o) { outcomeMs = o.replyMs; });
        QCOMPARE(sent, RequestEngine::Sent::Written);
        QVERIFY(f.runUntil([&] { return outcomeMs.has_value(); }, 5000));
        QCOMPARE(*outcomeMs, replyMs);
        const TrafficLog& log = *w.engine()->traffic();
        QCOMPARE(log.data(log.index(1, TrafficLog::ColSinceRequest)).toString(),
                 QString::number(replyMs));

        // Through the window's own reads: the monitor, and the modules'
        // overview, show the module's time whatever the read waited.
        (allChannels ? WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))
                     : WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce")))
            ->click();
        QVERIFY(f.settle());
        // A pass asks more than one channel and so adds several rows. The last row is found from
        // the row count and holds the last reply.
        const int last = log.rowCount() - 1;
        QCOMPARE(log.data(log.index(last, TrafficLog::ColSinceRequest)).toString(),
                 QString::number(replyMs));
        // The measurement keeps its own figure for module 1; it must agree with the log's.
        QCOMPARE(w.measurement()->moduleReadings().status(1).replyMs, replyMs);
    }

    void aLateReplyHasItsTimeAndEndsNoRequest() {
        FakeWindow f("1,2,4,1\r\n", sim::ModuleConfig{1, 2, 4, 1});
        frmMain& w = *f.window;
        f.line.setPacing(true);
        // Later than the read's 3000 ms and line time.
        f.module.answerDelay = std::chrono::milliseconds(3100);
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        const TrafficLog& log = *w.engine()->traffic();
        // Waits for the late reply and not for the end of the read, which comes earlier, with the
        // time-out.
        QVERIFY(f.runUntil([&] { return log.counts().lateReplies == 1; }, 10000));
        // Request, time-out and late reply: the late bytes get a row of their own and leave the
        // time-out's row as it was.
        QCOMPARE(log.rowCount(), 3);
        QCOMPARE(log.data(log.index(1, TrafficLog::ColNote)).toString(),
                 QStringLiteral("超时：无应答"));
        QCOMPARE(log.data(log.index(1, TrafficLog::ColSinceRequest)).toString(), QString());
        // 3100 ms until the module answers plus 21.9 ms on the line, heard as 3122, counted from
        // the request although that had already ended.
        QCOMPARE(log.data(log.index(2, TrafficLog::ColSinceRequest)).toString(),
                 QStringLiteral("3122"));
        QCOMPARE(describe(log.counts()), QStringLiteral("requests 1 timeouts 1 late 1"));
    }

    void countsAddUpOverAScanAndAPass() {
        // Modules at 1, 2 and 3; channel 2 of the pass goes unanswered.
        FakeWindow f("1,3,4,1\r\n", sim::ModuleConfig{1, 3, 4, 1}, 3);
        frmMain& w = *f.window;
        f.line.setPacing(true);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdScan"))->click();
        ScanWindow* d = WindowTest::find<ScanWindow>(w, QStringLiteral("frmScan"));
        d->txtScanFrom->setText(QStringLiteral("1"));
        d->txtScanTo->setText(QStringLiteral("5"));
        // One baud rate leaves one probe for each address from 1 to 5. A second ticked rate would
        // change the five probes expected below.
        for (QCheckBox* c : d->chkScan) c->setChecked(c->text() == u"9600");
        d->cmdScanStart->click();
        QVERIFY(f.runUntil([&] { return !w.busScanner()->running(); }, 10000));
        const TrafficLog& log = *w.engine()->traffic();
        // Addresses 4 and 5 have no module. Their unanswered probes are not time-outs, and the
        // scan leaves the request count at 0.
        QCOMPARE(describe(log.counts()), QStringLiteral("probes 5 probeReplies 3"));

        // Takes over the answers on the line: an empty list for channel 2 means no byte comes,
        // while other requests still go to the simulated bus.
        f.playModule([&f](const QByteArray& request, int) {
            if (request[2] == 2) return QList<FakePort::Piece>{};
            const sim::Bytes r(request.begin(), request.end());
            const sim::Bytes reply = f.module.bus.handle(r);
            return QList<FakePort::Piece>{
                {QByteArray(reinterpret_cast<const char*>(reply.data()), qsizetype(reply.size())),
                 0}};
        });
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(f.settle());
        // The pass adds to the scan's counts without touching them: 3 requests == 2 replies + 1
        // time-out, and the probes stay at 5 and 3.
        QCOMPARE(describe(log.counts()),
                 QStringLiteral("requests 3 replies 2 timeouts 1 probes 5 probeReplies 3"));
        QVERIFY(addsUp(log));

        // Opened after all the traffic, so its labels must be filled from the counts the log
        // already holds.
        TrafficWindow monitor(w.engine()->traffic());
        QCOMPARE(monitor.lblTrafficRequests->text(), QStringLiteral("请求：3"));
        QCOMPARE(monitor.lblTrafficReplies->text(), QStringLiteral("应答：2"));
        QCOMPARE(monitor.lblTrafficTimeouts->text(), QStringLiteral("超时：1"));
        QCOMPARE(monitor.lblTrafficOtherEnds->text(), QStringLiteral("其他结束：0"));
        QCOMPARE(monitor.lblTrafficProbes->text(), QStringLiteral("扫描探测：5（有应答 3）"));
    }

    // --- the window -----------------------------------------------------

    void countsAboveTheList() {
        // Made before anything is recorded, so the labels have to follow the log as it changes.
        TrafficWindow w(log.get());
        log->recordRequest(kRequest);
        log->recordReply(QByteArray::fromHex("02830230F1"), ReplyNote::exception(2));
        log->recordRequest(kRequest);
        log->recordReply(kReply, ReplyNote::crcError());
        log->recordRequest(kRequest);
        log->recordTimeout(QByteArray());
        log->recordStray(QByteArray::fromHex("00"));
        // Three requests end as an exception, a CRC error and a time-out. The first two are
        // replies as well, so the replies show 2 and 3 == 2 + 1 + 0 holds.
        QCOMPARE(w.lblTrafficRequests->text(), QStringLiteral("请求：3"));
        QCOMPARE(w.lblTrafficReplies->text(), QStringLiteral("应答：2"));
        QCOMPARE(w.lblTrafficCrcErrors->text(), QStringLiteral("CRC 错误：1"));
        QCOMPARE(w.lblTrafficExceptions->text(), QStringLiteral("异常：1"));
        QCOMPARE(w.lblTrafficTimeouts->text(), QStringLiteral("超时：1"));
        QCOMPARE(w.lblTrafficOtherEnds->text(), QStringLiteral("其他结束：0"));
        QCOMPARE(w.lblTrafficLate->text(), QStringLiteral("迟到应答：0"));
        QCOMPARE(w.lblTrafficProbes->text(), QStringLiteral("扫描探测：0（有应答 0）"));
        QCOMPARE(w.lblTrafficStray->text(), QStringLiteral("多余字节：1"));
        // Each counter says what it counts, and how they add up.
        for (QLabel* l : w.findChildren<QLabel*>(QRegularExpression(QStringLiteral("^lblTraffic"))))
            QVERIFY2(l->toolTip().contains(QStringLiteral("请求 = 应答 + 超时 + 其他结束")),
                     qPrintable(l->objectName()));
        // A window opened later shows what was counted before it.
        TrafficWindow late(log.get());
        QCOMPARE(late.lblTrafficRequests->text(), QStringLiteral("请求：3"));
    }

    void clearEmptiesListAndCounts() {
        TrafficWindow w(log.get());
        at(10);
        log->recordRequest(kRequest);
        log->recordReply(kReply, ReplyNote::crcError());
        log->recordRequest(kRequest);
        // At this point the first request has ended with a CRC error and the second is still
        // awaited.
        w.cmdTrafficClear->click();
        QCOMPARE(log->rowCount(), 0);
        QCOMPARE(w.lstTraffic->model()->rowCount(), 0);
        for (QLabel* l : {w.lblTrafficReplies, w.lblTrafficCrcErrors, w.lblTrafficTimeouts})
            QVERIFY2(l->text().endsWith(QStringLiteral("：0")), qPrintable(l->text()));
        // The request still waiting when the list was cleared stays counted
        // and keeps its time.
        QCOMPARE(w.lblTrafficRequests->text(), QStringLiteral("请求：1"));
        at(70);
        // 70 - 10 gives 60 ms, so the clear did not lose the time of the request. The reply is row
        // 0 of the emptied list, and the counts add up again: 1 == 1.
        log->recordReply(kReply, ReplyNote::ok());
        QCOMPARE(rowTexts(*log, 0)[TrafficLog::ColSinceRequest], QStringLiteral("60"));
        QCOMPARE(log->counts().replies, 1);
        QCOMPARE(log->counts().requests, 1);
    }

    void csvField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "02 03 94 C8"
                               << "02 03 94 C8";
        QTest::newRow("empty") << ""
                               << "";
        // The full-width comma is another character than the separator, so the field needs no
        // quotes.
        QTest::newRow("full-width comma") << "已确认，正在处理"
                                          << "已确认，正在处理";
        QTest::newRow("comma") << "a,b"
                               << "\"a,b\"";
        // A quote inside a field is doubled and the whole field quoted, so a reader can tell it
        // from the closing quote.
        QTest::newRow("quote") << "say \"hi\""
                               << "\"say \"\"hi\"\"\"";
        QTest::newRow("line end") << "a\r\nb"
                                  << "\"a\r\nb\"";
    }
    void csvField() {
        QFETCH(QString, field);
        // The leading :: picks the free function; inside the class the test slot of the same name
        // hides it.
        QTEST(::csvField(field), "written");
    }

    void saveWritesCsv() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("traffic.csv"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older, longer file that the save replaces whole\r\n");
        // Closed before the save, so the old text is on disk and no open handle is in the way when
        // the file is replaced.
        old.close();
        TrafficWindow w(log.get());
        at(1000);
        log->recordRequest(kRequest);
        at(1087);
        log->recordReply(QByteArray::fromHex("02830230F1"), ReplyNote::exception(2));
        at(2000);
        log->recordStray(QByteArray::fromHex("FF"));
        // The name must be waiting before the click, because the save asks for it while the click
        // is handled.
        Dialogs::setNextFileName(path);
        w.cmdTrafficSave->click();
        // The file starts with the UTF-8 byte order mark, by which spreadsheet programs recognise
        // the encoding of the Chinese text. Times carry the date here, unlike in the list. Columns
        // without a value stay as empty fields: the request's row ends in ",," for no reply time
        // and no note.
        const QByteArray expected = "\xEF\xBB\xBF"
                                    "时间,方向,数据,长度,应答用时(ms),说明\r\n"
                                    "2024-05-06 09:15:03.345,发,02 03 04 01 00 02 94 C8,8,,\r\n"
                                    "2024-05-06 09:15:03.432,收,02 83 02 30 F1,5,87,"
                                    "异常 02：非法数据地址\r\n"
                                    "2024-05-06 09:15:04.345,收,FF,1,,多余字节：没有等待应答的请求"
                                    "\r\n";
        QCOMPARE(fileContent(path), expected);
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(shown[0].text));
        // The saved file is the sole file in the folder, so the save leaves no temporary file
        // behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"traffic.csv"});
    }

    void cancelledSaveWritesNothing() {
        QTemporaryDir dir;
        TrafficWindow w(log.get());
        log->recordRequest(kRequest);
        // A null name is what Qt's file dialog returns when the user cancels.
        Dialogs::setNextFileName(QString());
        w.cmdTrafficSave->click();
        QVERIFY(QDir(dir.path()).isEmpty());
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void unwritablePathIsReported() {
        QTemporaryDir dir;
        // The folder does not exist, so opening the file fails whatever rights the test runs with.
        const QString path = dir.filePath(QStringLiteral("no such folder/traffic.csv"));
        TrafficWindow w(log.get());
        log->recordRequest(kRequest);
        Dialogs::setNextFileName(path);
        w.cmdTrafficSave->click();
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QVERIFY2(shown[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(shown[0].text));
        // The system's reason follows the name.
        QVERIFY2(!shown[0].text.section(QDir::toNativeSeparators(path), 1).remove(u'：').isEmpty(),
                 qPrintable(shown[0].text));
        // The failed save does not create the missing folder either, and the log keeps its row.
        QVERIFY(QDir(dir.path()).isEmpty());
        QCOMPARE(log->rowCount(), 1);
    }

    void isAWindowOfItsOwn() {
        // Declared before the window so that it is destroyed after it. The other way round, the
        // owner would delete a child that lives on the stack.
        QWidget owner;
        TrafficWindow w(log.get(), &owner);
        // A widget with a parent is normally drawn inside it; this one must stay a separate
        // window, and not modal, so that the main window can be used beside it.
        QVERIFY(w.isWindow());
        QCOMPARE(w.objectName(), QStringLiteral("frmTraffic"));
        QCOMPARE(w.windowModality(), Qt::NonModal);
        QCOMPARE(w.lstTraffic->objectName(), QStringLiteral("lstTraffic"));
    }

    void followsNewRowsUntilScrolledAway() {
        TrafficWindow w(log.get());
        w.show();
        // Row positions and the scroll range depend on the real size of the list, which is settled
        // once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableView* view = w.lstTraffic;
        QScrollBar* bar = view->verticalScrollBar();
        // Looks two pixels above the lower edge of the list, so a row cut off at the bottom counts
        // as shown. Below the last row rowAt() gives -1.
        const auto lastShownRow = [view] { return view->rowAt(view->viewport()->height() - 2); };
        fill(300);
        // Tried again while events run, because the list may move to the new rows after they are
        // added. 300 rows end at row 299.
        QTRY_COMPARE(lastShownRow(), 299);
        QVERIFY(w.isFollowing());

        // The operator scrolls up a page: new rows no longer move the list.
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        const int firstShown = view->rowAt(0);
        QVERIFY(!w.isFollowing());
        const int oldMax = bar->maximum();
        fill(20);
        // The maximum grows by one for each added row, so the bar counts in rows. An unchanged
        // first row then shows that the list stayed where it was.
        QTRY_COMPARE(bar->maximum(), oldMax + 20);
        QCOMPARE(view->rowAt(0), firstShown);

        // Back at the bottom it follows again.
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        QVERIFY(w.isFollowing());
        fill(5);
        // 300 + 20 + 5 = 325 rows, the last of them row 324.
        QTRY_COMPARE(lastShownRow(), 324);

        // A smaller window still shows the newest row.
        w.resize(w.width(), w.height() - 100);
        fill(1);
        QTRY_COMPARE(lastShownRow(), 325);
    }

    void scrolledAwayRowsStayWhileTheOldestGo() {
        fill(TrafficLog::kMaxRows);
        TrafficWindow w(log.get());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableView* view = w.lstTraffic;
        QTRY_COMPARE(view->rowAt(view->viewport()->height() - 2), TrafficLog::kMaxRows - 1);
        // Row 100 comes to the top. The log is full and was numbered from 0, so this is frame 100,
        // bytes 01 03 00 64.
        view->verticalScrollBar()->setValue(100);
        const QString topFrame =
            view->indexAt(QPoint(1, 1)).siblingAtColumn(TrafficLog::ColBytes).data().toString();
        fill(5);
        QCOMPARE(log->rowCount(), TrafficLog::kMaxRows);
        // Five new rows push out the five oldest, so the frame that was row 100 is now row 95. The
        // view has to move up by five for the same frame to stay at the top.
        QTRY_COMPARE(view->rowAt(1), 95);
        QCOMPARE(
            view->indexAt(QPoint(1, 1)).siblingAtColumn(TrafficLog::ColBytes).data().toString(),
            topFrame);
    }
};

// Makes a main() with the application object the widgets need. It runs the private slots as tests,
// apart from the _data, init and cleanup ones, which serve the others.
QTEST_MAIN(TestTraffic)
#include "tst_traffic.moc"
