// The window on modules behind a serial device server: the simulator serves
// its modules on a TCP port of 127.0.0.1, in this process, and the port
// list is given tcp://127.0.0.1:PORT. Every request kind, the scan, the
// ways a connection fails or goes, comm.set and the list of servers.
#include "ProgramFolder.h"
#include "Pty.h"
#include "TcpServers.h"
#include "WindowTest.h"

#include "link/BusScan.h"
#include "device/ScanWindow.h"
#include "ManualClock.h"
#include "link/LinePort.h"
#include "link/SerialPort.h"
#include "link/TcpPort.h"
#include "link/TrafficLog.h"
#include "core/Readings.h"
#include "serials/ObservationWindow.h"
#include "serials/SerialReading.h"
#include "sim/TcpModule.h"
#include "ui/CycleTimer.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <mutex>

using namespace WindowTest;
using namespace std::chrono_literals;

namespace {

QString serverAt(quint16 port) {
    return QStringLiteral("tcp://127.0.0.1:%1").arg(port);
}

// The constructor that takes a size makes a deep copy and does not stop at a zero byte, so the
// result stays whole and usable after the simulator's buffer has gone.
QByteArray bytesOf(const sim::Bytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

// Two upper-case hex digits a byte with one space between them: the bytes 0x28, 0xA1, 0x05 become
// "28 A1 05". The zero padding matters, since the tests compare this text with what the window
// read and with the serial in the import file.
QString serialOf(const sim::Serial& s) {
    QStringList parts;
    for (std::uint8_t b : s)
        parts << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}

// The servers the port list offers, after its COM entries.
QStringList serverEntries(const frmMain& w) {
    // Counting starts at kComEntries, so this holds as long as the COM entries stand in front of
    // the servers. With no server on offer the result is an empty list.
    QStringList entries;
    for (int i = SerialPanel::kComEntries;
         i < WindowTest::find<QComboBox>(w, QStringLiteral("Combo1"))->count(); ++i)
        entries << WindowTest::find<QComboBox>(w, QStringLiteral("Combo1"))->itemText(i);
    return entries;
}

// As the operator types: what the list showed deleted, then the text.
void type(QComboBox* combo, const QString& text) {
    // Selecting first makes the one Backspace clear the whole field. With an empty text nothing is
    // typed after it, so the field is left empty, which the row "empty" further down depends on.
    combo->lineEdit()->selectAll();
    QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(combo->lineEdit(), text);
}

// Setting the index from code does not make Qt emit activated, which stands for a choice by the
// user, so it is emitted here by hand. The text has to be in the list: findText gives -1 for one
// that is not, and the combo box would then have no current entry.
void pick(QComboBox* combo, const QString& text) {
    combo->setCurrentIndex(combo->findText(text));
    emit combo->activated(combo->currentIndex());
}

// The messages shown until one has come, or a few seconds have passed.
QList<Dialogs::Shown> awaitMessage() {
    // What one poll takes is added to the list, and the wait ends at the first poll that brings
    // something. A message that comes later is left for the next takeShown. After 5 s without one
    // the list comes back empty, so callers check its size before they index it.
    QList<Dialogs::Shown> shown;
    (void)QTest::qWaitFor([&] { return !(shown += Dialogs::takeShown()).isEmpty(); }, 5000);
    return shown;
}

// The window, started on a saved server: the simulator's modules behind
// it, what they sent kept for each request.
struct TcpWindow {
    // The order matters: the module has its port first, then the files are written with that port
    // in them, and the window is built last because it reads them as it starts. A test that passes
    // a modset with other channel or sensor numbers passes a matching config, as "1,4,16,1" goes
    // with {1, 4, 16, 3}.
    explicit TcpWindow(const QByteArray& modset = "1,1,40,1\r\n", sim::ModuleConfig config = {},
                       const QByteArray& servers = QByteArray())
        : module(config) {
        // The trace is set before the window exists, so the first reply is recorded too. It can be
        // called on the server's thread while the test reads the list, hence the lock. It captures
        // this, so the struct has to stay where it was built.
        module.setTrace([this](const sim::Bytes&, const sim::Bytes& reply) {
            const std::lock_guard lock(mutex);
            sent.append(bytesOf(reply));
        });
        // Written even when empty, so that servers connected to in an earlier test are not offered
        // in this one.
        ProgramFolder::put(QStringLiteral("servers.set"), servers);
        // Five fields: COM number 4, rate 9600, time-out 3000 ms, a 0, and the server's address.
        // With the fifth present the window starts on the server and not on COM4.
        ProgramFolder::put(QStringLiteral("comm.set"),
                           "4,9600,3000,0," + address().toLatin1() + "\r\n");
        ProgramFolder::put(QStringLiteral("ModSet.set"), modset);
        window = std::make_unique<frmMain>();
    }
    // The window goes first, while the module it is connected to is still there.
    ~TcpWindow() { window.reset(); }

    QString address() const { return serverAt(module.port()); }
    // The window's port open and the server holding its connection: the
    // server takes it on a thread of its own, after the window sees it open.
    bool connected() {
        return QTest::qWaitFor(
            [this] { return window->serialPanel()->PortIsOpen && module.hasClient(); }, 5000);
    }
    // What the modules sent, one entry a request, oldest first.
    QList<QByteArray> replies() {
        // The list is copied under the lock, so the caller can index the copy while the server's
        // thread goes on appending to the original.
        const std::lock_guard lock(mutex);
        return sent;
    }
    // Call this after the click that starts a reading: with no measurement running it returns true
    // at once. False means the measurement was still busy after 10 s.
    bool settled() {
        return QTest::qWaitFor([this] { return !window->measurement()->busy(); }, 10000);
    }

    // The mutex and the list are declared before the module, so they are destroyed after it. The
    // module's trace writes to both and must not outlive them.
    std::mutex mutex;
    QList<QByteArray> sent;
    sim::TcpModule module;
    std::unique_ptr<frmMain> window;
};

} // namespace

// Each test writes the settings it starts from and builds its own window on them. The pseudo
// terminal that stands for COM4 and the temporary folder are shared by the whole run.
class TestTcpWindow : public QObject {
    Q_OBJECT
    Pty com4;
    QTemporaryDir dir;

  private slots:
    // Both steps have to come before the first window. Message boxes are then recorded for
    // takeShown and do not wait for an operator, and COM4 leads to the pseudo terminal, so no
    // serial hardware is needed.
    void initTestCase() {
        Dialogs::interceptForTests();
        qputenv("KT9100_COM4", com4.device().toLocal8Bit());
    }
    // Only the server list and the recorded messages are cleared. comm.set stays as the test
    // before left it, so a test that builds a window writes that file first, itself or through
    // TcpWindow.
    void init() {
        ProgramFolder::put(QStringLiteral("servers.set"), QByteArray());
        Dialogs::takeShown();
    }
    void cleanup() { Dialogs::takeShown(); }

    // --- on the saved server ------------------------------------------------------

    void startsOnTheSavedServer() {
        TcpWindow s;
        frmMain& w = *s.window;
        QVERIFY(s.connected());
        QVERIFY(Dialogs::takeShown().isEmpty());
        QCOMPARE(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1"))->currentText(),
                 s.address());
        QCOMPARE(serverEntries(w), QStringList{s.address()});
        // The fixture wrote this file empty, so the line in it comes from the window, which put
        // the server there once it was in use.
        QCOMPARE(ProgramFolder::get(QStringLiteral("servers.set")),
                 s.address().toLatin1() + "\r\n");
        QVERIFY(state(w).contains(QStringLiteral("已连接串口服务器 ") + s.address()));
        // Always in view: the server, whose rate is its own business.
        auto* portState = find<QLabel>(w, QStringLiteral("lblPortState"));
        QCOMPARE(portState->text(), s.address() + QStringLiteral("（波特率由串口服务器设定）"));
        // The server's business while it is used, the operator's once it is closed.
        QVERIFY(!WindowTest::find<QComboBox>(w, QStringLiteral("Combo2"))->isEnabled());
        QCOMPARE(WindowTest::find<QComboBox>(w, QStringLiteral("Combo2"))->toolTip(),
                 QStringLiteral("波特率由串口服务器设定"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdCloseComm"))->click();
        QCOMPARE(state(w), QStringLiteral("已断开与串口服务器 %1 的连接。").arg(s.address()));
        QCOMPARE(portState->text(), QStringLiteral("端口未打开"));
        // The window has closed its end by now, but the server learns of it on its own thread, so
        // this is awaited while the window's own state is checked at once.
        QTRY_VERIFY(!s.module.hasClient());
        QVERIFY(WindowTest::find<QComboBox>(w, QStringLiteral("Combo2"))->isEnabled());
        QVERIFY(WindowTest::find<QComboBox>(w, QStringLiteral("Combo2"))->toolTip().isEmpty());
        QVERIFY(!w.serialPanel()->PortIsOpen);
    }

    // --- every request kind ----------------------------------------------------

    void singleRead() {
        // The table is compared with the reply the module really sent, decoded again by
        // decodeReadings, so the test needs no fixed readings and follows whatever the simulator
        // produces.
        TcpWindow s("1,4,16,1\r\n", sim::ModuleConfig{1, 4, 16, 3});
        frmMain& w = *s.window;
        QVERIFY(s.connected());
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtChannel"))->setText(QStringLiteral("2"));
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        QVERIFY(s.settled());
        QTRY_COMPARE(s.replies().size(), 1);
        QCOMPARE(cells(w, 2, 16), decodeReadings(s.replies().last(), 16));
        QCOMPARE(frontLamp(w), QStringLiteral("imgConnected"));
    }

    void passOverEveryChannelInUse() {
        TcpWindow s("1,4,16,1\r\n", sim::ModuleConfig{1, 4, 16, 3});
        frmMain& w = *s.window;
        QVERIFY(s.connected());
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(s.settled());
        const QList<QByteArray> replies = s.replies();
        // The count is checked before the replies are indexed. One request a channel in ascending
        // order puts channel 1 in replies[0] and channel 4 in replies[3]; a repeated request would
        // make the count 5 and fail here.
        QCOMPARE(replies.size(), 4);
        for (int c = 1; c <= 4; ++c) QCOMPARE(cells(w, c, 16), decodeReadings(replies[c - 1], 16));
        QCOMPARE(w.engine()->traffic()->counts().timeouts, 0);
    }

    void addressReadAndChange() {
        TcpWindow s;
        frmMain& w = *s.window;
        QVERIFY(s.connected());
        // The field is set to 0 so that the 1 awaited below can come only from the module's answer
        // and not from a value already standing there.
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtCurrentAdd"))
            ->setText(QStringLiteral("0"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        QTRY_COMPARE(WindowTest::find<QLineEdit>(w, QStringLiteral("txtCurrentAdd"))->text(),
                     QStringLiteral("1"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSetID(%1)").arg(0))
            ->setText(QStringLiteral("1"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSetID(%1)").arg(1))
            ->setText(QStringLiteral("5"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdChangeID"))->click();
        QTRY_COMPARE(WindowTest::find<QLineEdit>(w, QStringLiteral("txtCurrentAdd"))->text(),
                     QStringLiteral("5"));
        // The model itself is asked, since the field in the window alone would not prove that the
        // module took the new address.
        QCOMPARE(s.module.withModel([](sim::ModuleModel& m) { return m.address(); }),
                 std::uint8_t(5));
    }

    void serialReadAndWriteStep() {
        TcpWindow s("1,1,4,1\r\n", sim::ModuleConfig{1, 1, 4, 2});
        frmMain& w = *s.window;
        QVERIFY(s.connected());
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSta"))->setText(QStringLiteral("1"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtChnId"))->setText(QStringLiteral("1"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("TXTsensorID"))->setText(QStringLiteral("4"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadSensorID"))->click();
        // Six line ends in the observation text, 2 and one for each of the 4 serials. Waiting for
        // the last of them makes sure the read is complete before its list is indexed.
        QTRY_COMPARE(w.observation()->text().count(QStringLiteral("\r\n")), 2 + 4);
        // The model counts positions from 1 and the list from 0, so position k is compared with
        // entry k - 1.
        for (int k = 1; k <= 4; ++k)
            QCOMPARE(QString::fromStdString(w.serialReading()->SnReadList()[k - 1]),
                     serialOf(s.module.withModel(
                         [k](sim::ModuleModel& m) { return m.storedSerial(1, k); })));

        const QString path = dir.filePath(QStringLiteral("one.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("1\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n");
        // Closing flushes the text to disk. The window opens the file by its path and could
        // otherwise find it empty.
        f.close();
        // The name has to be set before the click, because the file dialog it answers is asked for
        // while the click is handled.
        Dialogs::setNextFileName(path);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenFile"))->click();
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtInputAddid"))
            ->setText(QStringLiteral("1"));
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtObjChannelID"))
            ->setText(QStringLiteral("1"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdFirst"))->click();
        QTRY_VERIFY(
            w.observation()->text().contains(QStringLiteral("导入到 01通道 01#位置 [成功]")));
        // The success text is the window's view; the serial stored at channel 1, position 1 of the
        // model shows that the write arrived there.
        QCOMPARE(
            serialOf(s.module.withModel([](sim::ModuleModel& m) { return m.storedSerial(1, 1); })),
            QStringLiteral("28 A1 B2 C3 D4 00 00 5F"));
    }

    void scanProbesEachAddressOnceAtTheServersRate() {
        TcpWindow s;
        frmMain& w = *s.window;
        QVERIFY(s.connected());
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdScan"))->click();
        ScanWindow& scan = *WindowTest::find<ScanWindow>(w, QStringLiteral("frmScan"));
        for (QCheckBox* rate : scan.chkScan) rate->setChecked(true);
        scan.txtScanFrom->setText(QStringLiteral("1"));
        scan.txtScanTo->setText(QStringLiteral("3"));
        // The count is taken just before the start and subtracted afterwards, so requests sent
        // earlier do not matter. Addresses 1 to 3 make 3 probes; with the ticked rates honoured it
        // would be 3 for each rate.
        const std::size_t before = s.module.requestCount();
        scan.cmdScanStart->click();
        // The scan has to be seen running first. Without this check the wait below would also pass
        // if the scan had not started at all.
        QVERIFY(w.busScanner()->running());
        QTRY_VERIFY_WITH_TIMEOUT(!w.busScanner()->running(), 10000);
        // Every rate would find the one module again: the server's line has one.
        QCOMPARE(s.module.requestCount() - before, std::size_t(3));
        QCOMPARE(scan.scanResults->rowCount(), 1);
        QCOMPARE(scan.scanResults->item(0, ScanWindow::ColAddress)->text(), QStringLiteral("1"));
        // The rate shown is the 9600 saved in comm.set, although the other rates were ticked too.
        QCOMPARE(scan.scanResults->item(0, ScanWindow::ColBaud)->text(), QStringLiteral("9600"));
        // Taken over, the connection stays.
        scan.lstScan->selectRow(0);
        scan.cmdScanUse->click();
        QVERIFY(w.serialPanel()->PortIsOpen);
        QCOMPARE(WindowTest::find<QLineEdit>(w, QStringLiteral("txtStationID"))->text(),
                 QStringLiteral("1"));
        // One connection accepted since the start: neither the scan nor taking over its result
        // closed the connection and opened another.
        QCOMPARE(s.module.clientsAccepted(), std::size_t(1));
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void echoAndTimeOutWorkAsOnASerialLine() {
        TcpWindow s;
        frmMain& w = *s.window;
        QVERIFY(s.connected());
        // A server that hands each request back, as a half-duplex adapter does.
        sim::Faults faults;
        // The echo set here and the box ticked below belong together: the window is told to expect
        // its own request ahead of the reply. The right address together with an echo count of 1
        // shows that the echo was told apart from the answer.
        faults.echo = true;
        s.module.setFaults(faults);
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkEcho"))->setChecked(true);
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtCurrentAdd"))
            ->setText(QStringLiteral("0"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        QTRY_COMPARE(WindowTest::find<QLineEdit>(w, QStringLiteral("txtCurrentAdd"))->text(),
                     QStringLiteral("1"));
        QCOMPARE(w.engine()->traffic()->counts().echoes, 1);
        // Silent modules: the time-out and the line time at the rate recorded.
        faults.silent = true;
        s.module.setFaults(faults);
        // The time-out is typed before the port is opened again, so the read that follows runs
        // with it. The message then names 316 ms: the 300 typed and 16 for the bytes on the line
        // at 9600.
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimeout"))
            ->setText(QStringLiteral("300"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->click();
        QVERIFY(s.connected());
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        QTRY_VERIFY(state(w).contains(QStringLiteral("316 毫秒内未收到完整应答")));
        QCOMPARE(frontLamp(w), QStringLiteral("imgNotConnected"));
    }

    // A reply comes in two TCP segments with a pause between them.
    void replySplitAcrossSegmentsIsTakenWhole_data() {
        // The column single chooses the kind of request, and gapMs is the pause inside its reply.
        // The gaps of 150 and 350 ms lie on either side of the 200 ms wait of a single read, so
        // both the reply that comes in time and the one that comes late are covered.
        QTest::addColumn<bool>("single");
        QTest::addColumn<int>("gapMs");
        QTest::newRow("address read, 400 ms") << false << 400;
        QTest::newRow("single read inside its 200 ms wait") << true << 150;
        QTest::newRow("single read beyond its 200 ms wait") << true << 350;
    }
    void replySplitAcrossSegmentsIsTakenWhole() {
        QFETCH(bool, single);
        QFETCH(int, gapMs);
        TcpWindow s("1,4,16,1\r\n", sim::ModuleConfig{1, 4, 16, 3});
        frmMain& w = *s.window;
        QVERIFY(s.connected());
        sim::Faults faults;
        faults.byteGap = std::chrono::milliseconds(gapMs);
        s.module.setFaults(faults);
        if (single) {
            WindowTest::find<QLineEdit>(w, QStringLiteral("txtChannel"))
                ->setText(QStringLiteral("3"));
            WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
            QVERIFY(s.settled());
            QTRY_COMPARE(cells(w, 3, 16), decodeReadings(s.replies().last(), 16));
        } else {
            WindowTest::find<QLineEdit>(w, QStringLiteral("txtCurrentAdd"))
                ->setText(QStringLiteral("0"));
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
            QTRY_COMPARE(WindowTest::find<QLineEdit>(w, QStringLiteral("txtCurrentAdd"))->text(),
                         QStringLiteral("1"));
        }
        const TrafficCounts& counts = w.engine()->traffic()->counts();
        // One reply and nothing else: had the two parts been taken separately, they would show up
        // as a CRC error, a time-out or stray bytes. None of the three counts can be negative, so
        // a sum of 0 means that each is 0.
        QCOMPARE(counts.replies, 1);
        QCOMPARE(counts.crcErrors + counts.timeouts + counts.stray, 0);
    }

    // --- connections that fail or go ---------------------------------------------

    void refusedConnectionNamesHostPortAndReason() {
        TcpWindow s;
        frmMain& w = *s.window;
        QVERIFY(s.connected());
        TcpServers::ClosedPort closed;
        type(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1")), serverAt(closed.port));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->click();
        // The refusal arrives through the event loop after the click has returned, so the message
        // is awaited and not taken at once.
        const QList<Dialogs::Shown> shown = awaitMessage();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text,
                 QStringLiteral("无法连接 %1：Connection refused").arg(serverAt(closed.port)));
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QVERIFY(!w.serialPanel()->PortIsOpen);
        QVERIFY(WindowTest::find<QComboBox>(w, QStringLiteral("Combo2"))->isEnabled());
        QTRY_VERIFY(!s.module.hasClient()); // the server in use was let go first
        // Only servers that answered are offered again.
        QCOMPARE(serverEntries(w), QStringList{s.address()});
    }

    // After a refused server typed over it, the working server picked from
    // the list is the one connected to.
    void pickingAServerAfterARefusedOneUsesTheEntry() {
        TcpWindow s;
        frmMain& w = *s.window;
        QVERIFY(s.connected());
        TcpServers::ClosedPort closed;
        type(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1")), serverAt(closed.port));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->click();
        QCOMPARE(awaitMessage().size(), 1);
        QVERIFY(!w.serialPanel()->PortIsOpen);
        // Typing over an editable combo box does not in itself move its current index, so the
        // entry picked here may already be the current one. The activated signal is then what
        // tells the window of the choice.
        pick(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1")), s.address());
        QVERIFY(s.connected());
        QCOMPARE(w.line()->device(), s.address());
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void hostThatDoesNotAnswerLeavesTheWindowResponsive() {
        TcpServers::SilentServer silent;
        QVERIFY(silent.port != 0);
        ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
        // Time on this clock moves when the test advances it, so the connection's time-out cannot
        // run out during the checks below, however slow the machine. The clock, the line and the
        // window are declared in the order in which each uses the one before, and so are destroyed
        // in reverse.
        ManualClock clock;
        LinePort line(clock);
        frmMain w(line, clock);
        QVERIFY(w.serialPanel()->PortIsOpen); // on COM4
        type(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1")), serverAt(silent.port));
        QElapsedTimer clicked;
        clicked.start();
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->click();
        // Far below the 5 s a connection waited for in the click would take.
        QVERIFY2(clicked.elapsed() < 2500, qPrintable(QString::number(clicked.elapsed())));
        // Opening is a state of its own: the line is neither open nor given up, and the rate is
        // already locked as it is for a connected server.
        QVERIFY(line.isOpening());
        QVERIFY(!w.serialPanel()->PortIsOpen);
        QVERIFY(state(w).contains(QStringLiteral("正在连接串口服务器 ") + serverAt(silent.port)));
        QVERIFY(!WindowTest::find<QComboBox>(w, QStringLiteral("Combo2"))->isEnabled());
        {
            // COM4 was let go: another program can have it.
            SerialPort other;
            QCOMPARE(other.open(com4.device(), 9600), Port::Opening::Open);
        }
        // The event loop runs while the connection is awaited.
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] { ++ticks; });
        tick.start(5);
        QTRY_VERIFY(ticks >= 10);
        // The key goes to the end of the 3000 that the field holds by default, since comm.set has
        // only two fields here. 30000 shows that typed input is handled while the connection is
        // pending.
        QTest::keyClicks(WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimeout")),
                         QStringLiteral("0"));
        QCOMPARE(WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimeout"))->text(),
                 QStringLiteral("30000"));
        QVERIFY(line.isOpening());
        QVERIFY(Dialogs::takeShown().isEmpty());
        // The time-out fires inside this call, so the message can be taken right after it without
        // waiting. The limit advanced by is the 5000 ms that the message names.
        clock.advance(TcpPort::kConnectTimeoutMs);
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("无法连接 %1：5000 毫秒内未建立连接（主机无应答）")
                                    .arg(serverAt(silent.port)));
        QVERIFY(!line.isOpening() && !line.isOpen());
        QVERIFY(WindowTest::find<QComboBox>(w, QStringLiteral("Combo2"))->isEnabled());
        // The server typed in was not connected to, so it has not entered the list.
        QVERIFY(serverEntries(w).isEmpty());
    }

    void closingWhileConnectingAbandonsTheConnection() {
        TcpServers::SilentServer silent;
        ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
        ManualClock clock;
        LinePort line(clock);
        frmMain w(line, clock);
        type(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1")), serverAt(silent.port));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->click();
        QVERIFY(line.isOpening());
        auto* portState = find<QLabel>(w, QStringLiteral("lblPortState"));
        QCOMPARE(portState->text(), QStringLiteral("正在连接 %1 …").arg(serverAt(silent.port)));
        // A request meanwhile says why it did not go out.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        QCOMPARE(
            state(w),
            QStringLiteral("正在连接串口服务器 %1，连接后才能发送。").arg(serverAt(silent.port)));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdCloseComm"))->click();
        QVERIFY(!line.isOpening());
        QVERIFY(state(w).contains(QStringLiteral("已取消连接")));
        QCOMPARE(portState->text(), QStringLiteral("端口未打开"));
        QVERIFY(WindowTest::find<QComboBox>(w, QStringLiteral("Combo2"))->isEnabled());
        // Three times the limit is more than enough to set off a time-out left running by the
        // cancelled connection. No message and a closed port show that nothing was left.
        clock.advance(3 * TcpPort::kConnectTimeoutMs);
        QVERIFY(Dialogs::takeShown().isEmpty());
        QVERIFY(!w.serialPanel()->PortIsOpen);
    }

    void serverClosingMidReplyIsALostPortThatComesBack() {
        TcpWindow s;
        frmMain& w = *s.window;
        QVERIFY(s.connected());
        sim::Faults faults;
        // The pause of 2 s leaves time to see the first part arrive and to drop the client before
        // the second part is sent.
        faults.byteGap = 2s;
        s.module.setFaults(faults);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        // The first part of the reply is in; the server goes before the rest.
        QTRY_VERIFY(w.engine()->inputWaiting() > 0);
        // The faults are cleared before the drop, so the read after the reconnection gets its
        // reply in one piece.
        s.module.setFaults({});
        s.module.dropClient();
        QTRY_VERIFY(!w.serialPanel()->PortIsOpen);
        // The read ends with the connection, not with its time-out.
        QVERIFY(!w.engine()->awaiting());
        // The read is counted under otherEnds, which keeps a lost connection apart from a module
        // that did not answer in time.
        QCOMPARE(w.engine()->traffic()->counts().otherEnds, 1);
        QCOMPARE(w.engine()->traffic()->counts().timeouts, 0);
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text,
                 QStringLiteral("与串口服务器 %1 的连接已断开，端口已关闭：串口服务器关闭了连接")
                     .arg(s.address()));
        QVERIFY(WindowTest::find<QComboBox>(w, QStringLiteral("Combo2"))->isEnabled());
        // Watched for and connected to again, as an adapter plugged back in.
        QTRY_VERIFY_WITH_TIMEOUT(w.serialPanel()->PortIsOpen && s.module.clientsAccepted() >= 2,
                                 5000);
        // The wait above accepts 2 or more. Exactly 2, the first connection and one more, shows
        // that the window did not connect again a second time.
        QCOMPARE(s.module.clientsAccepted(), std::size_t(2));
        QVERIFY2(state(w).contains(QStringLiteral("已重新接入")), qPrintable(state(w)));
        QVERIFY(!WindowTest::find<QComboBox>(w, QStringLiteral("Combo2"))->isEnabled());
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtCurrentAdd"))
            ->setText(QStringLiteral("0"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        QTRY_COMPARE(WindowTest::find<QLineEdit>(w, QStringLiteral("txtCurrentAdd"))->text(),
                     QStringLiteral("1"));
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void serverClosingMidCycleResumesTheCycle() {
        TcpWindow s("1,4,16,1\r\n", sim::ModuleConfig{1, 4, 16, 3});
        frmMain& w = *s.window;
        QVERIFY(s.connected());
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimerSet(%1)").arg(0))
            ->setText(QStringLiteral("250"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOneM"))->click();
        // Two requests show that the cycle is really repeating before the connection is cut, and
        // not just that its first reading went out.
        QTRY_VERIFY(s.module.requestCount() >= 2);
        s.module.dropClient();
        QCOMPARE(awaitMessage().size(), 1);
        QVERIFY(!w.serialPanel()->PortIsOpen);
        // The timer is off while the port is gone, so no cycle readings are attempted on a closed
        // port.
        QVERIFY(!WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))->isOn());
        QTRY_VERIFY_WITH_TIMEOUT(w.serialPanel()->PortIsOpen, 5000);
        // Back, the cycle that ran goes on, and the state box says so.
        QVERIFY(WindowTest::find<CycleTimer>(w, QStringLiteral("Timer2"))->isOn());
        QVERIFY2(state(w).endsWith(QStringLiteral("断开前运行的单通道循环读数已恢复。")),
                 qPrintable(state(w)));
        // Requests from before the loss are already in the count, so it is read anew here. Two
        // more after that show that the cycle goes on and did not send just one reading.
        const std::size_t before = s.module.requestCount();
        QTRY_VERIFY_WITH_TIMEOUT(s.module.requestCount() >= before + 2, 5000);
        QVERIFY(Dialogs::takeShown().isEmpty());
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdStopOnce"))->click();
    }

    // A server that accepts and at once closes: the window reports each
    // loss in the status panel, the state box and the port label agreeing,
    // and never opens a second message box over the first.
    void flappingServerOpensOneBoxAtATime() {
        QTcpServer flapping;
        QVERIFY(flapping.listen(QHostAddress::LocalHost));
        int accepted = 0;
        connect(&flapping, &QTcpServer::newConnection, this, [&] {
            // One signal can stand for several waiting connections, so the loop empties the queue.
            // The socket is freed by deleteLater, from the event loop, and not in the middle of
            // the server's signal.
            while (QTcpSocket* c = flapping.nextPendingConnection()) {
                ++accepted;
                c->close();
                c->deleteLater();
            }
        });
        ProgramFolder::put(QStringLiteral("comm.set"),
                           "4,9600,3000,0," + serverAt(flapping.serverPort()).toLatin1() + "\r\n");
        ProgramFolder::put(QStringLiteral("ModSet.set"), "1,1,4,1\r\n");
        // open is how many boxes are open at this moment, mostOpen the highest value it reached,
        // and boxes the number shown in all. A box opened over the first would bring open and
        // mostOpen to 2.
        int open = 0, mostOpen = 0, boxes = 0;
        // While the first box is open the server is connected to and drops
        // again and again.
        Dialogs::setWhileOpenForTests([&] {
            ++boxes;
            mostOpen = qMax(mostOpen, ++open);
            // The wait runs the event loop with the first box still open, which lets the window
            // reconnect and lose the connection meanwhile. Only the outermost box waits; one
            // opened over it would return at once and still be counted.
            if (open == 1) (void)QTest::qWaitFor([&] { return accepted >= 3; }, 10000);
            --open;
        });
        frmMain w;
        QTRY_VERIFY_WITH_TIMEOUT(boxes >= 1, 5000);
        // The hook refers to the local counters and holds a box open, so it is taken out as soon
        // as the first box has closed.
        Dialogs::setWhileOpenForTests({});
        // The wait in the hook can also end by running out of time, so the three connections are
        // checked here. Without them a single box would prove nothing.
        QVERIFY2(accepted >= 3, qPrintable(QString::number(accepted)));
        QCOMPARE(mostOpen, 1);
        QCOMPARE(boxes, 1);
        const QString address = serverAt(flapping.serverPort());
        const QString lost =
            QStringLiteral("与串口服务器 %1 的连接已断开，端口已关闭：").arg(address);
        // The label decides what the state box has to say. With the port lost, the last line of
        // the box has to be the loss message; while connecting, any text will do; otherwise the
        // port counts as open and the box has to report a connection or a reconnection.
        const auto agree = [&] {
            const QString label =
                WindowTest::find<QLabel>(w, QStringLiteral("lblPortState"))->text();
            if (label.startsWith(QStringLiteral("端口未打开：")))
                return state(w).section(QLatin1Char('\n'), -1).startsWith(lost);
            if (label.startsWith(QStringLiteral("正在连接"))) return true; // on its way
            return state(w).contains(QStringLiteral("已重新接入")) ||
                   state(w).contains(QStringLiteral("已连接"));
        };
        QVERIFY2(agree(),
                 qPrintable(state(w) + " | " +
                            WindowTest::find<QLabel>(w, QStringLiteral("lblPortState"))->text()));
        // A loss after the box was closed may open one again: never two.
        const int seen = accepted;
        QTRY_VERIFY_WITH_TIMEOUT(accepted >= seen + 2, 10000);
        QVERIFY2(agree(),
                 qPrintable(state(w) + " | " +
                            WindowTest::find<QLabel>(w, QStringLiteral("lblPortState"))->text()));
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QVERIFY(!shown.isEmpty());
        QVERIFY2(shown[0].text.startsWith(lost), qPrintable(shown[0].text));
    }

    // --- comm.set and the list of servers -----------------------------------------

    void commSetKeepsTheServerBehindTheFieldsEarlierVersionsRead() {
        sim::TcpModule module;
        const QString address = serverAt(module.port());
        ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n"); // an earlier version's
        {
            // The block ends the first window before the second is built, so the second can know
            // the server only from the files.
            frmMain w;
            QVERIFY(w.serialPanel()->PortIsOpen);
            QCOMPARE(w.line()->device(), com4.device());
            QVERIFY(Dialogs::takeShown().isEmpty());
            type(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1")), address);
            WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimeout"))
                ->setText(QStringLiteral("1500"));
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdCom"))->click();
            const QList<Dialogs::Shown> shown = awaitMessage();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].text, QStringLiteral("串口设置保存成功"));
            // The number 4 and the rate 9600 are kept although a server is typed in the port
            // field. The address goes behind them as the fifth field, with the typed 1500 in third
            // place.
            QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")),
                     "4,9600,1500,0," + address.toLatin1() + "\r\n");
        }
        // Earlier versions read a port number and a rate, and this version's
        // four fields, as they did.
        const QByteArray saved = ProgramFolder::get(QStringLiteral("comm.set"));
        // The saved line is parsed once for its first two fields and once for all four. Neither
        // parse may complain about what follows, which is what lets the address stand at the end
        // of the record.
        for (const QList<settings::Field>& fields :
             {settings::commFields.mid(0, 2), settings::commFields}) {
            const settings::Record r =
                settings::parseRecord(saved, QStringLiteral("comm.set"), fields);
            QVERIFY2(r.problems.isEmpty(), qPrintable(r.problems.join('\n')));
            QCOMPARE(*r.values[0], qint16(4));
            QCOMPARE(*r.values[1], qint16(9600));
        }
        {
            frmMain w;
            // A connection to a server completes in the event loop, so the open port is awaited
            // here. COM4 was open as soon as the first window had been built.
            QTRY_VERIFY(w.serialPanel()->PortIsOpen);
            QCOMPARE(w.line()->device(), address);
            QCOMPARE(w.engine()->responseTimeMs(), 1500);
            QCOMPARE(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1"))->currentText(),
                     address);
            QVERIFY(Dialogs::takeShown().isEmpty());
            // Back on COM4, saved: the server goes from the file.
            pick(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1")), QStringLiteral("COM4"));
            QVERIFY(w.serialPanel()->PortIsOpen);
            QTRY_VERIFY(!module.hasClient());
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdCom"))->click();
            QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")),
                     QByteArray("4,9600,1500,0\r\n"));
            // Saving COM4 removes the server from comm.set, but the list is kept in servers.set
            // and still has it.
            QCOMPARE(serverEntries(w), QStringList{address}); // still offered
        }
    }

    void badServerFieldIsReportedAtStartUp() {
        ProgramFolder::put(QStringLiteral("comm.set"), "4,9600,3000,0,tcp://plant-server\r\n");
        frmMain w;
        // The message is taken without waiting, because the field is checked while the window is
        // being built.
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        // The message has to name the file and field, quote the text found there and give the
        // reason, so that the operator can find the entry and correct it.
        for (const QString& part :
             {QStringLiteral("comm.set 第5项（串口服务器）"),
              QStringLiteral("“tcp://plant-server”"), QStringLiteral("缺少端口号")})
            QVERIFY2(shown[0].text.contains(part), qPrintable(shown[0].text));
        // The port saved in front is used.
        QVERIFY(w.serialPanel()->PortIsOpen);
        QCOMPARE(w.line()->device(), com4.device());
    }

    void typedPortTextIsRefused_data() {
        // problem is the part of the message that is particular to the row; the rest, the field's
        // name and the text typed, is put together in the test from typed.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("problem");
        QTest::newRow("no entry") << "COM99"
                                  << "不在列表中";
        QTest::newRow("empty") << ""
                               << "不在列表中";
        QTest::newRow("server without port") << "tcp://127.0.0.1"
                                             << "缺少端口号";
        // 70000 lies above 65535, the highest TCP port number.
        QTest::newRow("port out of range") << "tcp://127.0.0.1:70000"
                                           << "端口号“70000”";
        // An IPv6 address contains colons itself, so without the closing bracket the 4001 cannot
        // be told from a part of the address.
        QTest::newRow("IPv6 unclosed") << "tcp://[::1:4001"
                                       << "右方括号";
    }
    void typedPortTextIsRefused() {
        QFETCH(QString, typed);
        QFETCH(QString, problem);
        // Opening and saving have to refuse the same texts. Each button gets a fresh window and
        // server, so the first refusal cannot influence the second.
        for (const QString button : {QStringLiteral("cmdOpenComm"), QStringLiteral("cmdCom")}) {
            TcpWindow s;
            frmMain& w = *s.window;
            QVERIFY(s.connected());
            const QByteArray comm = ProgramFolder::get(QStringLiteral("comm.set"));
            type(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1")), typed);
            WindowTest::find<QPushButton>(w, button)->click();
            // The text is refused within the click, before a connection is tried, so the message
            // is there at once.
            const QList<Dialogs::Shown> shown = Dialogs::takeShown();
            QCOMPARE(shown.size(), 1);
            for (const QString& part : {QStringLiteral("“串口号”的内容“%1”").arg(typed), problem})
                QVERIFY2(shown[0].text.contains(part), qPrintable(shown[0].text));
            // The connection in use stays, and nothing is saved.
            QVERIFY(w.serialPanel()->PortIsOpen);
            QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")), comm);
            QCOMPARE(s.module.clientsAccepted(), std::size_t(1));
            QCOMPARE(serverEntries(w), QStringList{s.address()});
        }
    }

    void recentServersAreOfferedNewestFirst() {
        // Written by an earlier run: more than the list keeps, and a line
        // that is no address.
        QByteArray earlier = "not a server\r\n";
        // Six addresses, 40001 to 40006, in the order of the file. Nothing has to listen on these
        // ports, since the window does not connect to an entry just because it is listed.
        for (int i = 1; i <= 6; ++i) earlier += serverAt(quint16(40000 + i)).toLatin1() + "\r\n";
        TcpWindow s("1,1,40,1\r\n", {}, earlier);
        sim::TcpModule other;
        frmMain& w = *s.window;
        QVERIFY(s.connected());
        QStringList expected{s.address()};
        // The list keeps five. The server connected to at the start goes in front and 40001 to
        // 40004 follow; 40005 and 40006 fall off the end, and the line that is no address is
        // skipped.
        for (int i = 1; i <= 4; ++i) expected << serverAt(quint16(40000 + i));
        QCOMPARE(serverEntries(w), expected);
        // Typed and connected to: first in the list.
        type(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1")), serverAt(other.port()));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->click();
        QTRY_VERIFY(w.serialPanel()->PortIsOpen);
        QCOMPARE(w.line()->device(), serverAt(other.port()));
        expected.prepend(serverAt(other.port()));
        // With the new server in front there would be six, so the oldest, 40004, drops out and
        // five remain.
        expected.removeLast();
        QCOMPARE(serverEntries(w), expected);
        QCOMPARE(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1"))->currentText(),
                 serverAt(other.port()));
        QByteArray file;
        for (const QString& e : expected) file += e.toLatin1() + "\r\n";
        QCOMPARE(ProgramFolder::get(QStringLiteral("servers.set")), file);
        // Picked from the list, the first server again.
        QTRY_VERIFY(!s.module.hasClient());
        pick(WindowTest::find<QComboBox>(w, QStringLiteral("Combo1")), s.address());
        QTRY_VERIFY(w.serialPanel()->PortIsOpen);
        QCOMPARE(w.line()->device(), s.address());
        // A server that is already listed moves to the front when it is connected to again.
        QCOMPARE(serverEntries(w).first(), s.address());
        QTRY_VERIFY(!other.hasClient());
        QVERIFY(Dialogs::takeShown().isEmpty());
    }
};

// The macro creates the application object that widgets need before the tests run. The moc file is
// included after it because a class with Q_OBJECT that is defined in a .cpp file gets its
// meta-object code this way.
QTEST_MAIN(TestTcpWindow)
#include "tst_tcpwindow.moc"
