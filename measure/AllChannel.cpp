// Every channel in use, one request each: "单次", "循 坏", "停止".
#include "app/frmMain.h"

#include "app/CycleTimer.h"
#include "app/SerialControl.h"
#include "link/Crc16.h"
#include "link/WaitMs.h"
#include "measure/Readings.h"

#include <QLineEdit>
#include <QPlainTextEdit>

void frmMain::runPass() {
    CommandHex.clear();
    txtCommand->clear();
    txtState->clear();
    Timer2->setOn(false);
    if (!MSComm1->portOpen()) return;
    m_measuring = true;
    prepareReceive();
    const int n = ChannelCount;
    for (int c = 1; c <= n; ++c) {
        // The boxes are read anew for every channel; this path rounds to
        // the nearest whole number.
        std::uint8_t b[4];
        if (!bytesFromBoxes({txtStationID, txtFunID, txtStartID, txtDataLength},
                            numtext::Rounding::HalfEven, b,
                            [this] { Timer7->setOn(false); })) // one message, not one a tick
            break;
        const std::uint8_t station = b[0], function = b[1], start = b[2], count = b[3];
        ReadChannel = std::uint8_t(c);
        txtChannel->setText(QString::number(c));
        CommandHex.clear();
        colourGroup(c, Qt::red, true);
        showLamp(ImgYellow);
        const QByteArray frame = readRequestFrame(station, function, ReadChannel, start, count);
        ExpectedReplyLen = 2u * count + 5u;
        MSComm1->output(frame);
        txtState->setPlainText(waitingText());
        CommandHex = requestText(frame);
        txtCommand->setText(CommandHex);
        WaitMs(300);
        MSComm1->setInputLen(0);
        DoData(MSComm1->input(), ReadChannel, std::uint8_t(SensorsPerChannel));
    }
    endMeasurement();
}

void frmMain::cmdOnceDo1_Click() {
    if (deferIfMeasuring(Deferred::PassClick)) return;
    runPass();
}

void frmMain::Timer7_Timer() {
    if (deferIfMeasuring(Deferred::PassTick)) return;
    runPass();
}

void frmMain::CmdReadDataCircle_Click() {
    const std::optional<int> interval = intervalFromBox(txtTimerSet[1]);
    if (!interval) return;
    Timer2->setOn(false);
    Timer7->setIntervalMs(*interval);
    Timer7->setOn(true);
}

void frmMain::cmdStopCircle_Click() {
    Timer7->setIntervalMs(0);
}
