// The traffic monitor: the rows the log keeps, its counts, the CSV file and
// the window that follows the newest row.
#include "app/TrafficWindow.h"
#include "link/TrafficLog.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

Q_DECLARE_METATYPE(ReplyNote)

namespace {

// Frames with their check bytes, from an independent CRC-16/MODBUS.
const QByteArray kRequest = QByteArray::fromHex("02030401000294C8");
const QByteArray kReply = QByteArray::fromHex("0203040A0B0C0D7FEC");

QStringList rowTexts(const TrafficLog& log, int row) {
    QStringList texts;
    for (int c = 0; c < TrafficLog::ColCount; ++c) texts << log.data(log.index(row, c)).toString();
    return texts;
}

QByteArray fileContent(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestTraffic : public QObject {
    Q_OBJECT
    std::unique_ptr<TrafficLog> log;
    qint64 nowMs = 0; // the injected clock; the wall clock runs with it
    const QDateTime start{QDate(2024, 5, 6), QTime(9, 15, 2, 345)};

    void at(qint64 ms) { nowMs = ms; }

    // A log full of numbered requests, so each row can be told apart.
    void fill(int frames) {
        for (int i = 0; i < frames; ++i)
            log->recordRequest(QByteArray::fromHex("0103") + char(i >> 8) + char(i & 0xFF));
    }

  private slots:
    void initTestCase() { Dialogs::interceptForTests(); }
    void init() {
        nowMs = 0;
        log = std::make_unique<TrafficLog>();
        log->setClock([this] { return TrafficInstant{nowMs, start.addMSecs(nowMs)}; });
    }
    void cleanup() {
        Dialogs::takeShown();
        log.reset();
    }

    // --- rows -----------------------------------------------------------

    void requestAndReplyRows() {
        at(1000);
        log->recordRequest(kRequest);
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
        QTest::newRow("CRC error") << QByteArray::fromHex("0203040A0B0C0D7FED")
                                   << ReplyNote::crcError() << "CRC 校验错误" << 1 << 0;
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
        QTest::newRow("code without a meaning")
            << QByteArray::fromHex("028307F0F2") << ReplyNote::exception(0x07)
            << "异常 07：未知异常码" << 0 << 1;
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
        const QStringList row = rowTexts(*log, 1);
        QCOMPARE(row[TrafficLog::ColNote], text);
        QCOMPARE(row[TrafficLog::ColSinceRequest], QStringLiteral("120"));
        QCOMPARE(row[TrafficLog::ColLength], QString::number(reply.size()));
        QCOMPARE(log->counts().replies, 1);
        QTEST(int(log->counts().crcErrors), "crcErrors");
        QTEST(int(log->counts().exceptions), "exceptions");
    }

    void timeout_data() {
        QTest::addColumn<QByteArray>("partial");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("note");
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
        QCOMPARE(rowTexts(*log, 1), (QStringList{"09:15:05.345", "收", bytes,
                                                 QString::number(partial.size()), "1000", note}));
        QCOMPARE(log->counts().timeouts, 1);
        QCOMPARE(log->counts().replies, 0);
    }

    void strayBytesBelongToNoRequest() {
        log->recordStray(QByteArray::fromHex("FF00"));
        log->recordRequest(kRequest);
        log->recordReply(kReply, ReplyNote::ok());
        at(40);
        log->recordStray(QByteArray::fromHex("AB"));
        for (int row : {0, 3}) {
            const QStringList texts = rowTexts(*log, row);
            QCOMPARE(texts[TrafficLog::ColDirection], QStringLiteral("收"));
            QCOMPARE(texts[TrafficLog::ColSinceRequest], QString());
            QVERIFY2(texts[TrafficLog::ColNote].contains(QStringLiteral("多余字节")),
                     qPrintable(texts[TrafficLog::ColNote]));
        }
        QCOMPARE(rowTexts(*log, 0)[TrafficLog::ColBytes], QStringLiteral("FF 00"));
        QCOMPARE(log->counts().stray, 2);
        QCOMPARE(log->counts().replies, 1);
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
        QCOMPARE(rowTexts(*log, 3)[TrafficLog::ColSinceRequest], QStringLiteral("45"));
    }

    void theWallClockDoesNotMakeTheDelay() {
        // The wall clock set back an hour between request and reply.
        log->setClock([this] {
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
        QSignalSpy removed(log.get(), &QAbstractItemModel::rowsRemoved);
        fill(TrafficLog::kMaxRows + 3);
        QCOMPARE(log->rowCount(), TrafficLog::kMaxRows);
        QCOMPARE(removed.size(), 3);
        QCOMPARE(rowTexts(*log, 0)[TrafficLog::ColBytes], QStringLiteral("01 03 00 03"));
        QCOMPARE(rowTexts(*log, TrafficLog::kMaxRows - 1)[TrafficLog::ColBytes],
                 QStringLiteral("01 03 27 12")); // frame 10002
        QCOMPARE(log->counts().requests, TrafficLog::kMaxRows + 3);
    }

    // --- the window -----------------------------------------------------

    void countsAboveTheList() {
        TrafficWindow w(log.get());
        log->recordRequest(kRequest);
        log->recordReply(QByteArray::fromHex("02830230F1"), ReplyNote::exception(2));
        log->recordRequest(kRequest);
        log->recordReply(kReply, ReplyNote::crcError());
        log->recordRequest(kRequest);
        log->recordTimeout(QByteArray());
        log->recordStray(QByteArray::fromHex("00"));
        QCOMPARE(w.lblTrafficRequests->text(), QStringLiteral("请求：3"));
        QCOMPARE(w.lblTrafficReplies->text(), QStringLiteral("应答：2"));
        QCOMPARE(w.lblTrafficCrcErrors->text(), QStringLiteral("CRC 错误：1"));
        QCOMPARE(w.lblTrafficExceptions->text(), QStringLiteral("异常：1"));
        QCOMPARE(w.lblTrafficTimeouts->text(), QStringLiteral("超时：1"));
        QCOMPARE(w.lblTrafficStray->text(), QStringLiteral("多余字节：1"));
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
        w.cmdTrafficClear->click();
        QCOMPARE(log->rowCount(), 0);
        QCOMPARE(w.lstTraffic->model()->rowCount(), 0);
        for (QLabel* l : {w.lblTrafficRequests, w.lblTrafficReplies, w.lblTrafficCrcErrors})
            QVERIFY2(l->text().endsWith(QStringLiteral("：0")), qPrintable(l->text()));
        // The request still waiting when the list was cleared keeps its time.
        at(70);
        log->recordReply(kReply, ReplyNote::ok());
        QCOMPARE(rowTexts(*log, 0)[TrafficLog::ColSinceRequest], QStringLiteral("60"));
        QCOMPARE(log->counts().replies, 1);
        QCOMPARE(log->counts().requests, 0);
    }

    void csvField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "02 03 94 C8"
                               << "02 03 94 C8";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("full-width comma") << "已确认，正在处理"
                                          << "已确认，正在处理";
        QTest::newRow("comma") << "a,b"
                               << "\"a,b\"";
        QTest::newRow("quote") << "say \"hi\""
                               << "\"say \"\"hi\"\"\"";
        QTest::newRow("line end") << "a\r\nb"
                                  << "\"a\r\nb\"";
    }
    void csvField() {
        QFETCH(QString, field);
        QTEST(::csvField(field), "written");
    }

    void saveWritesCsv() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("traffic.csv"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older, longer file that the save replaces whole\r\n");
        old.close();
        TrafficWindow w(log.get());
        at(1000);
        log->recordRequest(kRequest);
        at(1087);
        log->recordReply(QByteArray::fromHex("02830230F1"), ReplyNote::exception(2));
        at(2000);
        log->recordStray(QByteArray::fromHex("FF"));
        Dialogs::setNextFileName(path);
        w.cmdTrafficSave->click();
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
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"traffic.csv"});
    }

    void cancelledSaveWritesNothing() {
        QTemporaryDir dir;
        TrafficWindow w(log.get());
        log->recordRequest(kRequest);
        Dialogs::setNextFileName(QString());
        w.cmdTrafficSave->click();
        QVERIFY(QDir(dir.path()).isEmpty());
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void unwritablePathIsReported() {
        QTemporaryDir dir;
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
        QVERIFY(QDir(dir.path()).isEmpty());
        QCOMPARE(log->rowCount(), 1);
    }

    void isAWindowOfItsOwn() {
        QWidget owner;
        TrafficWindow w(log.get(), &owner);
        QVERIFY(w.isWindow());
        QCOMPARE(w.objectName(), QStringLiteral("frmTraffic"));
        QCOMPARE(w.windowModality(), Qt::NonModal);
        QCOMPARE(w.lstTraffic->objectName(), QStringLiteral("lstTraffic"));
    }

    void followsNewRowsUntilScrolledAway() {
        TrafficWindow w(log.get());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableView* view = w.lstTraffic;
        QScrollBar* bar = view->verticalScrollBar();
        const auto lastShownRow = [view] { return view->rowAt(view->viewport()->height() - 2); };
        fill(300);
        QTRY_COMPARE(lastShownRow(), 299);
        QVERIFY(w.isFollowing());

        // The operator scrolls up a page: new rows no longer move the list.
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        const int firstShown = view->rowAt(0);
        QVERIFY(!w.isFollowing());
        const int oldMax = bar->maximum();
        fill(20);
        QTRY_COMPARE(bar->maximum(), oldMax + 20);
        QCOMPARE(view->rowAt(0), firstShown);

        // Back at the bottom it follows again.
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        QVERIFY(w.isFollowing());
        fill(5);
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
        view->verticalScrollBar()->setValue(100);
        const QString topFrame =
            view->indexAt(QPoint(1, 1)).siblingAtColumn(TrafficLog::ColBytes).data().toString();
        fill(5);
        QCOMPARE(log->rowCount(), TrafficLog::kMaxRows);
        QTRY_COMPARE(view->rowAt(1), 95);
        QCOMPARE(
            view->indexAt(QPoint(1, 1)).siblingAtColumn(TrafficLog::ColBytes).data().toString(),
            topFrame);
    }
};

QTEST_MAIN(TestTraffic)
#include "tst_traffic.moc"
