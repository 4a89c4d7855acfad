// One channel, once or cyclically: "单次", "循环", "停止".
#include "app/frmMain.h"

#include "app/CycleTimer.h"
#include "app/Dialogs.h"
#include "app/SerialControl.h"
#include "link/Crc16.h"
#include "link/WaitMs.h"
#include "measure/Readings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

bool frmMain::readRequestBoxes(numtext::Rounding rounding,
                               const std::function<void()>& beforeMessage) {
    std::uint8_t b[5];
    if (!bytesFromBoxes({txtStationID, txtFunID, txtStartID, txtDataLength, txtChannel}, rounding,
                        b, beforeMessage))
        return false;
    ReadStation = b[0];
    ReadFunction = b[1];
    ReadStart = b[2];
    ReadCount = b[3];
    ReadChannel = b[4];
    return true;
}

std::optional<int> frmMain::intervalFromBox(QLineEdit* box) {
    const std::optional<double> v = numtext::parseDecimal(box->text().toStdString());
    if (v && *v >= 0 && *v <= 65535 && *v == double(numtext::floorWhole(*v))) return int(*v);
    Dialogs::message(this,
                     QStringLiteral("%1 的内容“%2”不是 0 到 65535 之间的整数（毫秒），循环未启动。")
                         .arg(describeBox(box), box->text()),
                     QString(), QMessageBox::Ok, QMessageBox::Warning);
    return std::nullopt;
}

bool frmMain::deferIfMeasuring(Deferred kind) {
    if (!m_measuring) return false;
    if (!m_deferred.contains(kind)) m_deferred.append(kind);
    return true;
}

void frmMain::endMeasurement() {
    m_measuring = false;
    if (!m_deferred.isEmpty())
        QMetaObject::invokeMethod(this, &frmMain::runDeferred, Qt::QueuedConnection);
}

void frmMain::runDeferred() {
    while (!m_measuring && !m_deferred.isEmpty()) {
        switch (m_deferred.takeFirst()) {
        case Deferred::SingleClick:
            comDoOnce_Click();
            break;
        case Deferred::PassClick:
            cmdOnceDo1_Click();
            break;
        // A tick is only worth keeping while its cycle still runs.
        case Deferred::SingleTick:
            if (Timer2->isActive()) Timer2_Timer();
            break;
        case Deferred::PassTick:
            if (Timer7->isActive()) Timer7_Timer();
            break;
        }
    }
}

void frmMain::ReadModule(std::uint8_t station, std::uint8_t function, std::uint8_t start,
                         std::uint8_t count, std::uint8_t channel) {
    if (m_measuring) return; // never a second read inside the first one's wait
    CommandHex.clear();
    txtState->clear();
    txtCommand->clear();
    if (!MSComm1->portOpen()) return;
    m_measuring = true;
    showLamp(ImgYellow);
    prepareReceive();
    const QByteArray frame = readRequestFrame(station, function, channel, start, count);
    ExpectedReplyLen = 2u * count + 5u;
    MSComm1->setRThreshold(int(ExpectedReplyLen));
    PendingOp = OpChannelRead;
    MSComm1->output(frame);
    txtState->setPlainText(waitingText());
    CommandHex = requestText(frame);
    txtCommand->setText(CommandHex);
    WaitMs(200);
    // Bytes still arriving are left to the receiver: the threshold and the
    // pending request hand the whole reply over once it is there, which a
    // long reply at 9600 baud needs.
    endMeasurement();
}

bool frmMain::channelReadReply(const QByteArray& reply) {
    const numtext::ByteResult channel =
        numtext::readByte(txtChannel->text().toStdString(), numtext::Rounding::HalfEven);
    if (!channel) {
        byteFromBox(txtChannel, numtext::Rounding::HalfEven); // tells the operator
        return true;
    }
    DoData(reply, channel.value, std::uint8_t(SensorsPerChannel));
    return true;
}

void frmMain::comDoOnce_Click() {
    if (deferIfMeasuring(Deferred::SingleClick)) return;
    Timer7->setOn(false);
    if (!readRequestBoxes(numtext::Rounding::Down)) return;
    colourGroup(ReadChannel, Qt::red, true);
    ReadModule(ReadStation, ReadFunction, ReadStart, ReadCount, ReadChannel);
}

int frmMain::counterValue() const {
    return lblCounter->text().toInt();
}

void frmMain::cmdOneM_Click() {
    const std::optional<int> interval = intervalFromBox(txtTimerSet[0]);
    if (!interval) return;
    lblCounter->setText(QStringLiteral("1"));
    Timer7->setOn(false);
    Timer2->setIntervalMs(*interval);
    Timer2->setOn(true);
}

void frmMain::cmdStopOnce_Click() {
    Timer2->setOn(false);
}

void frmMain::Timer2_Timer() {
    if (deferIfMeasuring(Deferred::SingleTick)) return;
    // One message, not one a tick.
    if (!readRequestBoxes(numtext::Rounding::Down, [this] { Timer2->setOn(false); })) return;
    if (counterValue() > 65535) lblCounter->setText(QStringLiteral("0"));
    if (!PortIsOpen) return;
    lblCounter->setText(QString::number(counterValue() + 1));
    ReadModule(ReadStation, ReadFunction, ReadStart, ReadCount, ReadChannel);
}
