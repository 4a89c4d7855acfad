// The bus scan, end to end: the real window offscreen and the module
// simulator on a pseudo-terminal, hearing only its own baud rate.
#include "SimWindow.h"
#include "WindowTest.h"

#include "device/BusScan.h"
#include "device/ScanWindow.h"
#include "link/Port.h"
#include "measure/Readings.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QMutex>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

using namespace WindowTest;

namespace {

// The probes of addresses 1 to 10: address 03 01 01 00 01, CRC.
const QList<QByteArray> kProbes = {
    QByteArray::fromHex("010301010001D436"), QByteArray::fromHex("020301010001D405"),
    QByteArray::fromHex("030301010001D5D4"), QByteArray::fromHex("040301010001D463"),
    QByteArray::fromHex("050301010001D5B2"), QByteArray::fromHex("060301010001D581"),
    QByteArray::fromHex("070301010001D450"), QByteArray::fromHex("080301010001D4AF"),
    QByteArray::fromHex("090301010001D57E"), QByteArray::fromHex("0A0301010001D54D"),
};

const QStringList kAddressBoxes = {"txtStationID", "txtObjStationID", "txtSetID(0)", "txtSta",
                                   "txtDoADDress", "txtInputAddid",   "txtSearchAdd"};

const QStringList kSenders = {
    "comDoOnce",    "cmdOneM",         "cmdOnceDo1",    "CmdReadDataCircle",
    "cmdReadAdd",   "cmdChangeID",     "cmdBuadRate",   "cmdAutoSearch",
    "cmdAutoInput", "cmdReadSensorID", "cmdWriteAllSn", "cmdOpenComm",
    "cmdCloseComm", "cmdCom",          "Combo1",        "Combo2"};

QByteArray bytesOf(const sim::Bytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

// The window on the simulator, a module at `address` hearing only `baud`,
// and the scan dialog open.
struct ScanSim {
    explicit ScanSim(std::uint8_t address = 7, int baud = 19200,
                     const QByteArray& modset = "1,1,40,1\r\n")
        : s(modset, sim::ModuleConfig{address, 4, 16, 1}) {
        s.module.setBaudCheck(true);
        s.module.setBaudRate(baud);
        w.cmdScan->click();
        d = w.scanWindow;
    }

    void range(const QString& from, const QString& to) {
        d->txtScanFrom->setText(from);
        d->txtScanTo->setText(to);
    }
    void tickOnly(const QList<int>& rates) {
        for (QCheckBox* c : d->chkScan) c->setChecked(rates.contains(c->text().toInt()));
    }
    bool scanning() const { return w.busScanner->running(); }
    QStringList row(int r) const {
        QStringList cells;
        for (int c = 0; c < d->scanResults->columnCount(); ++c)
            cells << d->scanResults->item(r, c)->text();
        return cells;
    }
    bool sendersEnabled() const {
        for (const QString& name : kSenders)
            if (!find<QWidget>(w, name)->isEnabled()) return false;
        return true;
    }
    bool sendersDisabled() const {
        for (const QString& name : kSenders)
            if (find<QWidget>(w, name)->isEnabled()) return false;
        return true;
    }

    SimWindow s;
    frmMain& w = *s.window;
    ScanWindow* d = nullptr;
};

// The port as start-up left it: 9600 on the control, in the list, on the line.
void verifyPortAtStartRate(ScanSim& t) {
    QVERIFY(t.w.MSComm1->isOpen());
    QCOMPARE(t.w.MSComm1->baudRate(), 9600);
    QCOMPARE(t.s.module.clientBaudRate(), std::optional<int>(9600));
    QCOMPARE(t.w.Combo2->currentText(), QStringLiteral("9600"));
    QCOMPARE(t.w.serialPanel->BaudRate, qint16(9600));
    QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")), QByteArray("4,9600\r\n"));
}

} // namespace

class TestBusScan : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { Dialogs::interceptForTests(); }
    void cleanup() { Dialogs::takeShown(); }

    void probeIsARegisterReadOfChannelOne_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("1") << 1 << QByteArray::fromHex("010301010001D436");
        QTest::newRow("7") << 7 << QByteArray::fromHex("070301010001D450");
        QTest::newRow("247") << 247 << QByteArray::fromHex("F70301010001C0A0");
    }
    void probeIsARegisterReadOfChannelOne() {
        QFETCH(int, address);
        QFETCH(QByteArray, frame);
        QCOMPARE(busscan::probeFrame(std::uint8_t(address)), frame);
    }

    void moduleIsFoundOnlyAtItsAddressAndRate_data() {
        QTest::addColumn<int>("baud");
        QTest::addColumn<bool>("exception");
        QTest::addColumn<QString>("progress");
        QTest::newRow("19200, reading") << 19200 << false << "地址 7，19200 bps，剩余约 1 秒";
        // A module that refuses the read is there all the same.
        QTest::newRow("19200, exception reply")
            << 19200 << true << "地址 7，19200 bps，剩余约 1 秒";
        // 14400 has no termios constant: the port sets it as a custom rate.
        QTest::newRow("14400, reading") << 14400 << false << "地址 7，14400 bps，剩余约 1 秒";
    }
    void moduleIsFoundOnlyAtItsAddressAndRate() {
        QFETCH(int, baud);
        QFETCH(bool, exception);
        QFETCH(QString, progress);
        ScanSim t(7, baud);
        if (exception) {
            sim::Faults f;
            f.exception = 2;
            t.s.module.setFaults(f);
        }
        QMutex lock;
        QByteArray replyTo7;
        t.s.module.setTrace([&](const sim::Bytes& request, const sim::Bytes& reply) {
            QMutexLocker l(&lock);
            if (request[0] == 7) replyTo7 = bytesOf(reply);
        });
        bool listedWhileScanning = false;
        QString progressWhenListed;
        connect(t.d->scanResults, &QStandardItemModel::rowsInserted, this, [&] {
            listedWhileScanning = t.scanning();
            progressWhenListed = t.d->prgScan->format();
        });
        t.range(QStringLiteral("1"), QStringLiteral("10"));
        t.d->cmdScanStart->click();
        QVERIFY(t.scanning());
        QVERIFY(t.sendersDisabled());
        QTRY_VERIFY_WITH_TIMEOUT(!t.scanning(), 10000);
        t.s.module.setTrace({});

        QCOMPARE(t.d->scanResults->rowCount(), 1);
        const QStringList row = t.row(0);
        QCOMPARE(row[ScanWindow::ColAddress], QStringLiteral("7"));
        QCOMPARE(row[ScanWindow::ColBaud], QString::number(baud));
        QVERIFY2(row[ScanWindow::ColReplyMs].toInt() < busscan::probeWaitMs(baud),
                 qPrintable(row[ScanWindow::ColReplyMs]));
        if (exception) {
            QCOMPARE(replyTo7, QByteArray::fromHex("07830220F0"));
            QCOMPARE(row[ScanWindow::ColAnswer], QStringLiteral("异常应答 02：非法数据地址"));
        } else {
            QCOMPARE(replyTo7.size(), 7);
            const auto raw =
                std::uint16_t(std::uint8_t(replyTo7[3]) << 8 | std::uint8_t(replyTo7[4]));
            QCOMPARE(row[ScanWindow::ColAnswer], QStringLiteral("读数 ") + readingText(raw));
        }
        // Listed the moment it answered, with probes still to come.
        QVERIFY(listedWhileScanning);
        QCOMPARE(progressWhenListed, progress);

        // Every address at every rate went out, in order; the module heard
        // the ten at its own rate.
        QByteArray all;
        for (int rate = 0; rate < 4; ++rate)
            for (const QByteArray& p : kProbes) all += p;
        QTRY_COMPARE(t.s.received().toHex(' '), all.toHex(' '));
        QCOMPARE(t.s.requests(), kProbes);

        QCOMPARE(t.d->prgScan->value(), 40);
        QCOMPARE(t.d->prgScan->format(), QStringLiteral("搜索完成：找到 1 个模块"));
        verifyPortAtStartRate(t);
        QVERIFY(t.sendersEnabled());
        QVERIFY(!t.w.engine->lineHeld());
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void lateReplyIsNotTakenForTheNextAddress() {
        ScanSim t;
        // Later than the probe's 8 + 50 ms: it comes while address 8 is asked.
        t.s.module.setAnswerDelay(std::chrono::milliseconds(90));
        t.tickOnly({19200});
        t.range(QStringLiteral("6"), QStringLiteral("9"));
        t.d->cmdScanStart->click();
        QTRY_COMPARE_WITH_TIMEOUT(t.d->prgScan->format(), QStringLiteral("搜索完成：找到 0 个模块"),
                                  5000);
        QCOMPARE(t.d->scanResults->rowCount(), 0);
        QCOMPARE(t.s.requests(), kProbes.mid(5, 4));
    }

    void ratesGoInTheOrderTicked() {
        ScanSim t;
        t.tickOnly({});
        t.d->chkScan[3]->setChecked(true); // 19200
        t.d->chkScan[1]->setChecked(true); // 9600
        QCOMPARE(t.d->lblScanOrder->text(), QStringLiteral("搜索顺序（按勾选先后）：19200 → 9600"));
        t.range(QStringLiteral("7"), QStringLiteral("8"));
        t.d->cmdScanStart->click();
        QTRY_VERIFY_WITH_TIMEOUT(!t.scanning(), 5000);
        QCOMPARE(t.d->scanResults->rowCount(), 1);
        QCOMPARE(t.s.requests(), (QList<QByteArray>{kProbes[6], kProbes[7]}));
        QTRY_COMPARE(t.s.received(), kProbes[6] + kProbes[7] + kProbes[6] + kProbes[7]);
    }

    void stopEndsTheScanWithinOneProbe_data() {
        QTest::addColumn<bool>("byClosing");
        QTest::newRow("停止") << false;
        QTest::newRow("closing the dialog") << true;
    }
    void stopEndsTheScanWithinOneProbe() {
        QFETCH(bool, byClosing);
        ScanSim t;
        QString firstProgress;
        connect(t.w.busScanner, &BusScanner::probing, this, [&] {
            if (firstProgress.isEmpty()) firstProgress = t.d->prgScan->format();
        });
        int doneAtStop = -1;
        int sent = -1;
        bool stopAsked = false;
        connect(t.w.busScanner, &BusScanner::finished, this,
                [&](BusScanner::End, int done) { sent = done; });
        connect(t.w.busScanner, &BusScanner::probing, this, [&](int done) {
            if (done < 5 || stopAsked) return;
            stopAsked = true;
            // From inside the scan's event loop, while this probe waits.
            QTimer::singleShot(10, t.d, [&] {
                doneAtStop = t.d->prgScan->value();
                if (byClosing)
                    t.d->close();
                else
                    t.d->cmdScanStop->click();
            });
        });
        t.d->cmdScanStart->click();
        QTRY_VERIFY_WITH_TIMEOUT(!t.scanning(), 5000);
        // 247 addresses at four rates, 82 + 66 + 61 + 58 ms each.
        QCOMPARE(firstProgress, QStringLiteral("地址 1，4800 bps，剩余约 1 分 6 秒"));
        QVERIFY2(doneAtStop >= 5, qPrintable(QString::number(doneAtStop)));
        QVERIFY2(sent == doneAtStop || sent == doneAtStop + 1, qPrintable(QString::number(sent)));
        QTRY_COMPARE(t.s.received().size(), 8 * sent);
        QCOMPARE(t.d->prgScan->format(), QStringLiteral("已停止：找到 0 个模块"));
        QCOMPARE(t.d->isVisible(), !byClosing);
        QVERIFY(t.d->cmdScanStart->isEnabled());
        verifyPortAtStartRate(t);
        QVERIFY(t.sendersEnabled());
    }

    void takeOverChangesRateAndAddressesSavingNothing_data() {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("double-click") << true;
        QTest::newRow("使用") << false;
    }
    void takeOverChangesRateAndAddressesSavingNothing() {
        QFETCH(bool, doubleClick);
        ScanSim t;
        const QByteArray modset = ProgramFolder::get(QStringLiteral("ModSet.set"));
        t.range(QStringLiteral("6"), QStringLiteral("8"));
        t.d->cmdScanStart->click();
        QTRY_VERIFY_WITH_TIMEOUT(!t.scanning(), 5000);
        QCOMPARE(t.d->scanResults->rowCount(), 1);
        t.d->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.d));
        QVERIFY(!t.d->cmdScanUse->isEnabled()); // nothing chosen yet
        if (doubleClick) {
            const QRect cell = t.d->lstScan->visualRect(t.d->scanResults->index(0, 0));
            // What a real double-click delivers: press, release, double-click.
            QTest::mouseClick(t.d->lstScan->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(t.d->lstScan->viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            t.d->lstScan->selectRow(0);
            QVERIFY(t.d->cmdScanUse->isEnabled());
            t.d->cmdScanUse->click();
        }

        QCOMPARE(t.w.Combo2->currentText(), QStringLiteral("19200"));
        QCOMPARE(t.w.Combo2->property("listIndex").toInt(), 3);
        QVERIFY(t.w.MSComm1->isOpen());
        QCOMPARE(t.w.MSComm1->baudRate(), 19200);
        QCOMPARE(t.s.module.clientBaudRate(), std::optional<int>(19200));
        for (const QString& box : kAddressBoxes) QCOMPARE(text(t.w, box), QStringLiteral("7"));
        QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")), QByteArray("4,9600\r\n"));
        QCOMPARE(ProgramFolder::get(QStringLiteral("ModSet.set")), modset);
        QVERIFY(Dialogs::takeShown().isEmpty());

        // The module now answers the window's own reads.
        t.w.txtChannel->setText(QStringLiteral("1"));
        t.w.txtDataLength->setText(QStringLiteral("1"));
        t.w.comDoOnce->click();
        QTRY_VERIFY(!t.w.txtValue[0][0]->text().isEmpty());
        QCOMPARE(t.s.lastRequest(), QByteArray::fromHex("070301010001D450"));
    }

    void badInputSendsNothing_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("noRate");
        QTest::addColumn<QString>("message");
        const QString fromBox = QStringLiteral("“起始地址”（txtScanFrom）");
        const QString toBox = QStringLiteral("“结束地址”（txtScanTo）");
        const QString tail = QStringLiteral("，未开始搜索。");
        QTest::newRow("first 0") << "0"
                                 << "247" << false
                                 << fromBox + QStringLiteral(" 的值“0”不在 1 到 247 之间") + tail;
        QTest::newRow("last 248") << "1"
                                  << "248" << false
                                  << toBox + QStringLiteral(" 的值“248”不在 1 到 247 之间") + tail;
        QTest::newRow("first -3") << "-3"
                                  << "10" << false
                                  << fromBox + QStringLiteral(" 的值“-3”不在 1 到 247 之间") + tail;
        QTest::newRow("first empty")
            << ""
            << "10" << false << fromBox + QStringLiteral(" 的内容“”不是整数") + tail;
        QTest::newRow("last 7.5") << "1"
                                  << "7.5" << false
                                  << toBox + QStringLiteral(" 的内容“7.5”不是整数") + tail;
        QTest::newRow("first text")
            << "abc"
            << "10" << false << fromBox + QStringLiteral(" 的内容“abc”不是整数") + tail;
        QTest::newRow("first above last") << "20"
                                          << "10" << false
                                          << fromBox + QStringLiteral(" 的值“20”大于 ") + toBox +
                                                 QStringLiteral(" 的值“10”") + tail;
        QTest::newRow("no rate ticked")
            << "1"
            << "10" << true
            << QStringLiteral("“波特率”（chkScan4800 至 chkScan19200） 一个也未勾选") + tail;
    }
    void badInputSendsNothing() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, noRate);
        QFETCH(QString, message);
        ScanSim t;
        t.range(from, to);
        if (noRate) t.tickOnly({});
        t.d->cmdScanStart->click();
        QVERIFY(!t.scanning());
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, message);
        QCOMPARE(shown[0].title, QStringLiteral("系统提示"));
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QVERIFY(t.s.received().isEmpty());
        QVERIFY(t.sendersEnabled());
        QCOMPARE(t.d->prgScan->format(), QStringLiteral("未开始"));
    }

    void closedPortSendsNothing() {
        ScanSim t;
        t.w.cmdCloseComm->click();
        t.d->cmdScanStart->click();
        QVERIFY(!t.scanning());
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text,
                 QStringLiteral("串口未打开，未开始搜索：请先在“串口设置”中打开端口。"));
        QVERIFY(t.s.received().isEmpty());
    }

    void cyclesStopAndSendersWaitForTheScan() {
        ScanSim t;
        t.w.cmdOneM->click();
        QVERIFY(t.w.Timer2->isActive());
        t.tickOnly({19200});
        t.range(QStringLiteral("1"), QStringLiteral("10"));
        t.d->cmdScanStart->click();
        QVERIFY(!t.w.Timer2->isActive());
        QVERIFY(t.sendersDisabled());
        // The stop buttons send nothing and stay usable.
        QVERIFY(t.w.cmdStopOnce->isEnabled());
        QVERIFY(t.w.cmdStopCircle->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!t.scanning(), 5000);
        QVERIFY(t.sendersEnabled());
        QVERIFY(!t.w.Timer2->isActive());
        QCOMPARE(t.s.requests(), kProbes);
    }

    void replyToASingleReadUnderWayIsStillShown() {
        ScanSim t(1, 9600, "1,1,4,1\r\n");
        t.s.module.setAnswerDelay(std::chrono::milliseconds(20));
        t.w.txtChannel->setText(QStringLiteral("1"));
        t.w.txtDataLength->setText(QStringLiteral("4"));
        t.tickOnly({19200});
        t.range(QStringLiteral("1"), QStringLiteral("3"));
        // The scan starts as soon as the read is written, inside its wait.
        auto* poll = new QTimer(t.d);
        connect(poll, &QTimer::timeout, this, [&, poll] {
            if (t.s.module.requestCount() < 1) return;
            poll->stop();
            t.d->cmdScanStart->click();
        });
        poll->start(1);
        QTimer::singleShot(0, t.w.comDoOnce, &QPushButton::click);
        QTRY_COMPARE_WITH_TIMEOUT(t.d->prgScan->format(), QStringLiteral("搜索完成：找到 0 个模块"),
                                  5000);
        for (int k = 0; k < 4; ++k) QVERIFY(!t.w.txtValue[0][k]->text().isEmpty());
    }

    void passRunningAtTheStartEndsAtItsNextRequest() {
        // Module 1 at 9600, four channels in use: a pass asks each in turn.
        ScanSim t(1, 9600, "1,4,16,1\r\n");
        t.tickOnly({9600});
        t.range(QStringLiteral("1"), QStringLiteral("10"));
        // Start the scan while the pass waits for its first channel.
        auto* poll = new QTimer(t.d);
        connect(poll, &QTimer::timeout, this, [&, poll] {
            if (t.s.module.requestCount() < 1) return;
            poll->stop();
            t.d->cmdScanStart->click();
        });
        poll->start(2);
        QTimer::singleShot(0, t.w.cmdOnceDo1, &QPushButton::click);
        QTRY_COMPARE_WITH_TIMEOUT(t.d->prgScan->format(), QStringLiteral("搜索完成：找到 1 个模块"),
                                  5000);

        QCOMPARE(t.s.requests(),
                 QList<QByteArray>{QByteArray::fromHex("010301010010143A")} + kProbes);
        QCOMPARE(t.d->scanResults->rowCount(), 1);
        QCOMPARE(t.row(0)[ScanWindow::ColAddress], QStringLiteral("1"));
        // Afterwards the line is the window's again.
        t.s.module.clearLog();
        t.w.cmdOnceDo1->click();
        QTRY_COMPARE(t.s.module.requestCount(), std::size_t(4));
    }
};

QTEST_MAIN(TestBusScan)
#include "tst_busscan.moc"
