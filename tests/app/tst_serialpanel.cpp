// The serial panel: choosing, opening, closing and saving the port.
#include "ProgramFolder.h"
#include "Pty.h"
#include "WindowTest.h"

#include "app/Dialogs.h"
#include "app/SerialControl.h"
#include "link/WaitMs.h"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>

using namespace WindowTest;

class TestSerialPanel : public QObject {
    Q_OBJECT
    Pty com2, com3, com4, com5;

    // Another program holding the port's device until it is destroyed.
    struct Holder {
        QProcess process;
        bool start(const QString& device) {
            process.start(QStringLiteral(PORT_HOLDER), {device});
            return process.waitForStarted() && process.waitForReadyRead(5000) &&
                   process.readLine().trimmed() == "held";
        }
        ~Holder() {
            process.closeWriteChannel();
            if (!process.waitForFinished(5000)) process.kill();
        }
    };

    static void pick(QComboBox* combo, const QString& text) {
        combo->setCurrentIndex(combo->findText(text));
    }
    static void type(QComboBox* combo, const QString& text) {
        combo->lineEdit()->clear();
        QTest::keyClicks(combo->lineEdit(), text);
    }

  private slots:
    void initTestCase() {
        Dialogs::interceptForTests();
        qputenv("KT9100_COM2", com2.device().toLocal8Bit());
        qputenv("KT9100_COM3", com3.device().toLocal8Bit());
        qputenv("KT9100_COM4", com4.device().toLocal8Bit());
        qputenv("KT9100_COM5", com5.device().toLocal8Bit());
        qputenv("KT9100_COM6", "/dev/kt9100-no-such-device");
    }
    void init() {
        ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
        ProgramFolder::put(QStringLiteral("ModSet.set"), "1,1,40,1\r\n");
        Dialogs::takeShown();
    }

    void saveReopensAndWritesCommSet() {
        frmMain w;
        pick(w.Combo1, QStringLiteral("COM3"));
        pick(w.Combo2, QStringLiteral("19200"));
        w.cmdCom->click();
        QVERIFY(w.MSComm1->portOpen());
        QCOMPARE(w.MSComm1->deviceName(), com3.device());
        QCOMPARE(w.MSComm1->settings(), QStringLiteral("19200,N,8,1"));
        QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")), QByteArray("3,19200\r\n"));
        QCOMPARE(w.serialPanel->CommPortNumber, qint16(3));
        QCOMPARE(w.serialPanel->BaudRate, qint16(19200));
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("串口设置保存成功"));
        QCOMPARE(shown[0].title, QStringLiteral("系统提示"));
        QCOMPARE(w.MSComm1->rThreshold(), 1);
    }

    void saveWithTypedBaudUses4800() {
        frmMain w;
        type(w.Combo2, QStringLiteral("38400"));
        w.cmdCom->click();
        QCOMPARE(w.MSComm1->settings(), QStringLiteral("4800,N,8,1"));
        QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")), QByteArray("4,4800\r\n"));
    }

    void typedTextNamingAnEntrySelectsIt() {
        frmMain w;
        type(w.Combo2, QStringLiteral("14400"));
        w.cmdOpenComm->click();
        QCOMPARE(w.MSComm1->settings(), QStringLiteral("14400,N,8,1"));
    }

    void saveWhilePortIsHeldElsewhere() {
        frmMain w;
        Holder holder;
        QVERIFY(holder.start(com5.device()));
        pick(w.Combo1, QStringLiteral("COM5"));
        w.cmdCom->click();
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("所选的串行端口已被其他设备所使用!"));
        QCOMPARE(shown[0].title, QStringLiteral("系统信息"));
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QVERIFY(!w.MSComm1->portOpen());
        QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")), QByteArray("4,9600\r\n"));
    }

    void pickingAnotherPortMovesToIt() {
        frmMain w;
        QVERIFY(w.MSComm1->portOpen());
        pick(w.Combo1, QStringLiteral("COM5"));
        emit w.Combo1->activated(w.Combo1->currentIndex());
        QVERIFY(w.MSComm1->portOpen());
        QCOMPARE(w.MSComm1->deviceName(), com5.device());
        QCOMPARE(w.MSComm1->settings(), QStringLiteral("9600,N,8,1"));
        QCOMPARE(w.serialPanel->CommPortNumber, qint16(4));
        QVERIFY(w.serialPanel->PortIsOpen);
        QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")), QByteArray("4,9600\r\n"));
        // COM4 is free again: another program can have it.
        Holder holder;
        QVERIFY(holder.start(com4.device()));
    }

    void pickingAPortHeldElsewhere() {
        frmMain w;
        Holder holder;
        QVERIFY(holder.start(com3.device()));
        pick(w.Combo1, QStringLiteral("COM3"));
        emit w.Combo1->activated(w.Combo1->currentIndex());
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("所选的串行端口已被其他设备所使用!"));
        QVERIFY(!w.MSComm1->portOpen());
        QVERIFY(w.serialPanel->PortIsOpen); // left as it was
    }

    void closeTwice() {
        frmMain w;
        QVERIFY(w.serialPanel->PortIsOpen);
        w.cmdCloseComm->click();
        QVERIFY(!w.MSComm1->portOpen());
        QVERIFY(!w.serialPanel->PortIsOpen);
        w.cmdCloseComm->click();
        QVERIFY(!w.MSComm1->portOpen());
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void openWithNoBaudSelectedUses4800() {
        ProgramFolder::put(QStringLiteral("comm.set"), "4,2400\r\n");
        frmMain w;
        QCOMPARE(w.Combo2->currentText(), QStringLiteral("9600"));
        pick(w.Combo1, QStringLiteral("COM2"));
        w.cmdOpenComm->click();
        QVERIFY(w.MSComm1->portOpen());
        QCOMPARE(w.MSComm1->deviceName(), com2.device());
        QCOMPARE(w.MSComm1->settings(), QStringLiteral("4800,N,8,1"));
        QCOMPARE(w.serialPanel->CommPortNumber, qint16(2));
        QCOMPARE(w.serialPanel->BaudRate, qint16(4800));
        QVERIFY(w.serialPanel->PortIsOpen);
    }

    void openWithTypedPortNameIsRefused() {
        frmMain w;
        type(w.Combo1, QStringLiteral("COM99"));
        w.cmdOpenComm->click();
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.contains(QStringLiteral("COM99")));
        QVERIFY(!w.MSComm1->portOpen());
        QVERIFY(!w.serialPanel->PortIsOpen);
    }

    void openFailureNamesDeviceAndReason() {
        frmMain w;
        pick(w.Combo1, QStringLiteral("COM6"));
        w.cmdOpenComm->click();
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(QStringLiteral("/dev/kt9100-no-such-device")),
                 qPrintable(shown[0].text));
        QVERIFY(!w.MSComm1->portOpen());
        QVERIFY(!w.serialPanel->PortIsOpen);
        // The program goes on: the next open works.
        pick(w.Combo1, QStringLiteral("COM4"));
        w.cmdOpenComm->click();
        QVERIFY(w.serialPanel->PortIsOpen);
    }

    void deviceGoingAwayIsReportedOnce() {
        auto* line = new Pty;
        qputenv("KT9100_COM8", line->device().toLocal8Bit());
        ProgramFolder::put(QStringLiteral("comm.set"), "8,9600\r\n");
        frmMain w;
        QVERIFY(w.serialPanel->PortIsOpen);
        line->hangUp();
        QTRY_VERIFY(!w.serialPanel->PortIsOpen);
        QVERIFY(!w.MSComm1->portOpen());
        WaitMs(200);
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.contains(QStringLiteral("COM8")));
        delete line;
    }
};

QTEST_MAIN(TestSerialPanel)
#include "tst_serialpanel.moc"
