// Only replies the tool can trust are decoded: whole, with their CRC
// right. Spoiled, cut short, exception and late replies, end to end on an
// in-process line whose clock the test moves on.
#include "FakeWindow.h"
#include "WindowTest.h"

#include "app/TrafficWindow.h"
#include "core/Requests.h"
#include "link/TrafficLog.h"
#include "ui/Dialogs.h"

#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace WindowTest;

namespace {

// Drives the main window through a fake serial line and a hand-moved clock, and checks what it
// shows when replies are spoiled, foreign, late or unasked for. A test builds a FakeWindow, sets a
// fault on its module or replaces the module's answers, clicks a button and moves the clock on. It
// then reads back the value cells, the state text, the lamp and, in some tests, the traffic log.
// The fault or responder has to be in place before the click, because the request can be written
// during the click itself. Since time moves only when a test moves it, waits can be checked to the
// millisecond.
const QColor red(255, 0, 0);

enum Kind { SingleRead, Pass, AddressRead, AddressChange };
enum Fault { CorruptCrc, Exception, CutShort };

// Here `group` counts from 1, as in the calls to `cells`, while `valueCell` counts from 0: group 4
// with n = 4 looks at valueCell(w, 3, 0) to valueCell(w, 3, 3). With n = 0 the result is true.
bool allRed(const frmMain& w, int group, int n) {
    for (int k = 0; k < n; ++k)
        if (textColour(WindowTest::valueCell(w, group - 1, k)) != red) return false;
    return true;
}

using Pieces = QList<FakePort::Piece>;

// The test plays a module that answers the first request with `reply`.
FakePort::Responder answerOnce(const QByteArray& reply) {
    // The flag lives on the heap so that copies of the returned lambda share it. A bool captured
    // by value could not be set in this non-mutable lambda, and a copy would answer a second time.
    auto done = std::make_shared<bool>(false);
    return [reply, done](const QByteArray&, int) {
        if (*done) return Pieces{};
        *done = true;
        return Pieces{{reply, 5}};
    };
}

} // namespace

// Qt Test runs the private slots as tests: `initTestCase` once before them, `cleanup` after each
// test function or data row, and a `_data` slot to fill the table of the test it is named after.
class TestCheckedReplies : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { Dialogs::interceptForTests(); }
    void cleanup() { Dialogs::takeShown(); }

    void spoiledReplyDecodesNothing_data() {
        // Kind and fault travel as int, so the enums need no metatype declaration; QFETCH must
        // name the same type as the column.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("note");
        const struct {
            Kind kind;
            const char* name;
        } kinds[] = {{SingleRead, "single read"},
                     {Pass, "all-channel pass"},
                     {AddressRead, "address read"},
                     {AddressChange, "address change"}};
        const struct {
            Fault fault;
            const char* name;
            const char* note;
        } faults[] = {{CorruptCrc, "CRC", "CRC 校验错误"},
                      {Exception, "exception 02", "异常应答 02：非法数据地址"},
                      {CutShort, "cut short", "应答不完整"}};
        // Crosses the 4 kinds with the 3 faults, giving 12 rows, each with a name such as "single
        // read, CRC" that can be run alone.
        for (const auto& k : kinds)
            for (const auto& f : faults)
                QTest::addRow("%s, %s", k.name, f.name)
                    << int(k.kind) << int(f.fault) << QString::fromUtf8(f.note);
    }
    void spoiledReplyDecodesNothing() {
        QFETCH(int, kind);
        QFETCH(int, fault);
        QFETCH(QString, note);
        FakeWindow f("1,4,4,1\r\n");
        frmMain& w = *f.window;
        if (fault == CorruptCrc) f.module.faults.corruptCrc = true;
        if (fault == Exception) f.module.faults.exception = 2;
        if (fault == CutShort) f.module.faults.keepBytes = 3;

        switch (kind) {
        case SingleRead:
            WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
            break;
        case Pass:
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
            break;
        case AddressRead:
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
            break;
        case AddressChange:
            // Asks for a change from address 1 to 5, so that the checks below can tell a 5 wrongly
            // adopted from the values that must stay.
            WindowTest::find<QLineEdit>(w, QStringLiteral("txtSetID(%1)").arg(0))
                ->setText(QStringLiteral("1"));
            WindowTest::find<QLineEdit>(w, QStringLiteral("txtSetID(%1)").arg(1))
                ->setText(QStringLiteral("5"));
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdChangeID"))->click();
            break;
        }
        // A reply cut short waits out its time-out, the pass's as every
        // other; the pass shows its last channel's at its end.
        f.settle();
        QVERIFY(f.runUntil([&] { return state(w).contains(note); }, 15000));
        // The byte dump puts a space before each byte, as in " 01 83 02", so a leading space shows
        // that the dump comes ahead of the note.
        QVERIFY2(state(w).startsWith(QLatin1Char(' ')), qPrintable(state(w))); // the bytes, shown
        if (kind == SingleRead) {
            QCOMPARE(cells(w, 4, 4), QStringList(4, QString()));
            QVERIFY(allRed(w, 4, 4));
            // Only "not connected" as a whole is excluded here, since the lamp depends on the
            // fault: a time-out gives imgNotConnected, checked below, while an exception reply
            // gives ImgYellow.
            QVERIFY(frontLamp(w) != QStringLiteral("imgConnected"));
        }
        if (kind == Pass) {
            for (int g = 1; g <= 4; ++g) {
                QCOMPARE(cells(w, g, 4), QStringList(4, QString()));
                QVERIFY(allRed(w, g, 4));
            }
            // A pass ends on yellow for all three faults, even for replies cut short; that is why
            // the lamp check for CutShort further down leaves the pass out.
            QCOMPARE(frontLamp(w), QStringLiteral("ImgYellow"));
        }
        // Neither a reading from the spoiled reply nor the 5 asked for may reach these boxes: the
        // current address stays 0 and the station stays 1.
        if (kind == AddressRead || kind == AddressChange) {
            QCOMPARE(text(w, QStringLiteral("txtCurrentAdd")), QStringLiteral("0"));
            QCOMPARE(text(w, QStringLiteral("txtStationID")), QStringLiteral("1"));
        }
        if (fault == CutShort && kind != Pass) {
            // The time-out length differs with the kind of request (3016 ms for an address read,
            // 3017 ms for an address change), so only the words after the number are compared.
            QVERIFY(state(w).contains(QStringLiteral("未收到完整应答")));
            QCOMPARE(frontLamp(w), QStringLiteral("imgNotConnected"));
        }
    }

    void exceptionRepliesRunTogetherAreNoReadings() {
        FakeWindow f("1,4,4,1\r\n");
        frmMain& w = *f.window;
        // Two whole exception frames of 5 bytes and 3 bytes of a third make 13 bytes, as long as a
        // whole reply with four 16-bit values (3 + 8 + 2). Length alone must therefore not pass
        // the run off as readings. fromHex skips the spaces.
        f.playModule(answerOnce(QByteArray::fromHex("018302C0F1 018302C0F1 018302")));
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        // The reply comes after 5 ms, so 50 ms shows that the exception is judged on arrival and
        // not at a time-out about 3 s later.
        f.run(50);
        // Only the first frame's 5 bytes are shown with the verdict; the 8 bytes behind it do not
        // appear in the state text.
        QCOMPARE(state(w), QStringLiteral(" 01 83 02 C0 F1\n异常应答 02：非法数据地址，未采用"));
        QCOMPARE(cells(w, 4, 4), QStringList(4, QString()));
        QVERIFY(allRed(w, 4, 4));
        QCOMPARE(frontLamp(w), QStringLiteral("ImgYellow"));
    }

    void exceptionFromAnotherAddressIsNotTaken() {
        FakeWindow f("1,4,2,1\r\n");
        frmMain& w = *f.window;
        // Station 1 asked; an exception frame of station 2 answers nothing:
        // it is named as no reply to this request when the time-out comes.
        f.playModule(answerOnce(QByteArray::fromHex("02830230F1")));
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        f.settle();
        QCOMPARE(state(w), QStringLiteral(" 02 83 02 30 F1\n"
                                          "站号 2 的完整帧，不是所问站号 1 的应答，未采用："
                                          "线路上另有模块，或地址不对？\n"
                                          "3018 毫秒内未收到完整应答，请检查命令或硬件。"));
        QCOMPARE(frontLamp(w), QStringLiteral("imgNotConnected"));
    }

    void timeOutThenLateReplyIsNotTaken() {
        FakeWindow f("1,1,2,1\r\n");
        frmMain& w = *f.window;
        f.playModule([](const QByteArray&, int) { return Pieces{}; });
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        QCOMPARE(f.line.written().size(), 1);
        // 3 s plus 17 bytes at 9600 baud (18 ms).
        f.run(3017);
        QCOMPARE(state(w), waitingText());
        // This single millisecond is the boundary: 17 bytes of 10 bits at 9600 baud take 17.7 ms,
        // rounded up to 18, so the request still waits at 3017 and ends at 3018.
        f.run(1);
        QCOMPARE(state(w),
                 waitingText() + QStringLiteral("\n3018 毫秒内未收到完整应答，请检查命令或硬件。"));
        QCOMPARE(frontLamp(w), QStringLiteral("imgNotConnected"));
        // A reply after the time-out could as well answer a later request:
        // it is named late and decodes nothing.
        f.line.inject(QByteArray::fromHex("01030409E2BAD2AAA4"));
        f.run(1);
        // The parentheses keep the macro from splitting the braced list at its comma.
        QCOMPARE(cells(w, 4, 2), (QStringList{"", ""}));
        QCOMPARE(frontLamp(w), QStringLiteral("imgNotConnected"));
        QCOMPARE(state(w), QStringLiteral(" 01 03 04 09 E2 BA D2 AA A4\n"
                                          "超时之后才到的应答（属于此前已超时的请求），未采用。"
                                          "模块答得慢时可把“应答超时”设得更长。"));
        const TrafficLog& log = *w.engine()->traffic();
        // A late reply has its own counter and must leave `replies` at 0; the time-out already
        // counted stays.
        QCOMPARE(log.counts().lateReplies, 1);
        QCOMPARE(log.counts().replies, 0);
        QCOMPARE(log.counts().timeouts, 1);
        QCOMPARE(log.data(log.index(2, TrafficLog::ColNote)).toString(),
                 QStringLiteral("迟到应答：请求超时之后才到，未采用"));
        // How late: from the write of its request.
        QCOMPARE(log.data(log.index(2, TrafficLog::ColSinceRequest)).toString(),
                 QStringLiteral("3018"));
    }

    void aRequestWaitsForTheReplyAwaited() {
        // No frame goes out while a reply may still come: the address read
        // clicked during the read's wait goes out once the read has timed
        // out, and the line has been quiet for 3.5 characters.
        FakeWindow f("1,1,2,1\r\n");
        frmMain& w = *f.window;
        f.playModule([](const QByteArray&, int) { return Pieces{}; });
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        f.run(250);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        QCOMPARE(f.line.written().size(), 1);
        // Brings the clock to exactly 3018, when the read times out. The line has long been
        // silent, and the address read has another function code than the read, so it goes out in
        // that same millisecond without a longer quiet.
        f.run(3018 - 250);
        QCOMPARE(f.line.written().size(), 2);
        QCOMPARE(f.line.written().last(), QByteArray::fromHex("FA250200000199FE"));
        QCOMPARE(f.line.writeTimes().last(), 3018);
        // The read's reply, later still, is no reply to the address read:
        // named with that one's time-out.
        f.line.inject(QByteArray::fromHex("01030409E2BAD2AAA4"));
        // The address read was written at 3018 and waits 3016 ms, so it ends at 6034; this run
        // goes on to 6036.
        f.run(3018);
        // With another request now awaited, the frame is judged against that one: station 01 and
        // function 03 do not match FA and 25. It is therefore called a mismatch and not a late
        // reply, as it is when nothing is awaited.
        QCOMPARE(state(w), QStringLiteral(" 01 03 04 09 E2 BA D2 AA A4\n"
                                          "不是本请求的应答（站号或功能码不符），未采用\n"
                                          "3016 毫秒内未收到完整应答，请检查命令或硬件。"));
        QCOMPARE(cells(w, 4, 2), (QStringList{"", ""}));
        QCOMPARE(text(w, QStringLiteral("txtCurrentAdd")), QStringLiteral("0"));
    }

    void monitorShowsEachFrameAndItsFault() {
        FakeWindow f("1,4,2,1\r\n");
        frmMain& w = *f.window;
        TrafficLog* log = w.engine()->traffic();
        const auto cell = [&](int row, int column) {
            return log->data(log->index(row, column)).toString();
        };
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        f.settle();
        // An empty string equals a null one in Qt, so this fails if either cell is blank.
        QVERIFY(!cells(w, 4, 2).contains(QString()));
        QCOMPARE(log->rowCount(), 2);
        QCOMPARE(cell(0, TrafficLog::ColDirection), QStringLiteral("发"));
        QCOMPARE(cell(0, TrafficLog::ColBytes), QStringLiteral("01 03 04 01 00 02 94 FB"));
        QCOMPARE(cell(0, TrafficLog::ColLength), QStringLiteral("8"));
        QCOMPARE(cell(1, TrafficLog::ColDirection), QStringLiteral("收"));
        // Three bytes of header, four of data for two registers and two of CRC make 9.
        QCOMPARE(cell(1, TrafficLog::ColLength), QStringLiteral("9"));
        QCOMPARE(cell(1, TrafficLog::ColNote), QString());
        QVERIFY(!cell(1, TrafficLog::ColSinceRequest).isEmpty());

        f.module.faults.corruptCrc = true;
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        f.settle();
        // An exchange adds two rows, request then reply, so the second reply is row 3.
        QCOMPARE(log->rowCount(), 4);
        QVERIFY(cell(3, TrafficLog::ColNote).contains(QStringLiteral("CRC")));
        const TrafficCounts counts = log->counts();
        QCOMPARE(counts.requests, qint64(2));
        // A reply with a wrong CRC still counts as a reply, and once more under `crcErrors`.
        QCOMPARE(counts.replies, qint64(2));
        QCOMPARE(counts.crcErrors, qint64(1));

        // "通信监视" opens the window on the same rows.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdTraffic"))->click();
        auto* window = w.findChild<TrafficWindow*>(QStringLiteral("frmTraffic"));
        QVERIFY(window && window->isVisible());
        // The window is opened only after both exchanges, so 4 rows show that it lists earlier
        // traffic too.
        QCOMPARE(w.findChild<QAbstractItemView*>(QStringLiteral("lstTraffic"))->model()->rowCount(),
                 4);
    }

    void floodIsShownByItsBeginningAndLength() {
        FakeWindow f("1,1,2,1\r\n");
        frmMain& w = *f.window;
        // No request waiting: stray bytes, more than the longest reply, in
        // three pieces as a line may hand them over; each is shown on its own.
        f.line.inject(QByteArray(1000, char(0x55)));
        f.run(1);
        f.line.inject(QByteArray(2500, char(0x55)));
        f.run(1);
        f.line.inject(QByteArray(500, char(0x55)));
        f.run(1);
        TrafficLog* log = w.engine()->traffic();
        // Sums the lengths over all rows, so the total of 1000 + 2500 + 500 = 4000 holds however
        // the pieces are divided among rows. No request is sent in this test, so no sent bytes
        // enter the sum.
        const auto strayBytes = [log] {
            qint64 n = 0;
            for (int r = 0; r < log->rowCount(); ++r)
                n += log->data(log->index(r, TrafficLog::ColLength)).toLongLong();
            return n;
        };
        QCOMPARE(strayBytes(), qint64(4000));
        // One piece is longer than what a row or the state box shows.
        bool cut = false;
        for (int r = 0; r < log->rowCount(); ++r) {
            const qint64 n = log->data(log->index(r, TrafficLog::ColLength)).toLongLong();
            const QString bytes = log->data(log->index(r, TrafficLog::ColBytes)).toString();
            // Checks both directions: a row over 1300 bytes must end in the ellipsis, and one of
            // 1300 or fewer must not.
            QCOMPARE(bytes.endsWith(QStringLiteral(" …")), n > 1300);
            cut |= n > 1300;
        }
        // Without a row over 1300 bytes the loop would have tested no shortening at all.
        QVERIFY(cut);
        const qint64 last =
            log->data(log->index(log->rowCount() - 1, TrafficLog::ColLength)).toLongLong();
        // The state box shows the last row's bytes only. For a last row of 500 bytes the second
        // branch expects " 55" 500 times; a longer one must be cut at 1300 with its full length
        // named.
        if (last > 1300)
            QCOMPARE(state(w), QString(QStringLiteral(" 55")).repeated(1300) +
                                   QStringLiteral(" …（共 %1 字节）").arg(last));
        else
            QCOMPARE(state(w), QString(QStringLiteral(" 55")).repeated(int(last)));
    }
};

// QTEST_MAIN sets up the application object that the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestCheckedReplies)
#include "tst_checkedreplies.moc"
