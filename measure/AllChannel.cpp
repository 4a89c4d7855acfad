// Every channel in use, one request each: "单次", "循 坏", "停止".
#include "measure/Measurement.h"

#include "link/Link.h"
#include "link/WaitMs.h"
#include "measure/Readings.h"
#include "ui/BoxRules.h"
#include "ui/CycleTimer.h"

#include <QLineEdit>

void Measurement::runPass() {
    m_link.clearRequestTexts();
    m_c.Timer2->setOn(false);
    if (!m_link.portOpen()) return;
    m_measuring = true;
    for (int c = 1; c <= m_channelCount; ++c) {
        // The boxes are read anew for every channel; this path rounds to
        // the nearest whole number.
        std::uint8_t b[4];
        if (!boxes::readBytes({m_c.txtStationID, m_c.txtFunID, m_c.txtStartID, m_c.txtDataLength},
                              numtext::Rounding::HalfEven, b,
                              [this] { m_c.Timer7->setOn(false); })) // one message, not one a tick
            break;
        const std::uint8_t station = b[0], function = b[1], start = b[2], count = b[3];
        ReadChannel = std::uint8_t(c);
        m_c.txtChannel->setText(QString::number(c));
        m_link.CommandHex.clear();
        colourGroup(c, Qt::red, true);
        m_link.showLamp(Lamp::Yellow);
        // What is left of an earlier reply belongs to no channel of this pass.
        m_link.prepareReceive();
        const QByteArray frame = readRequestFrame(station, function, ReadChannel, start, count);
        m_link.ExpectedReplyLen = 2u * count + 5u;
        if (!m_link.output(frame)) break; // the port went away during the pass
        m_link.showWaiting();
        m_link.showRequest(frame);
        const CheckedReply reply = m_link.collectReply(frame, readReplyLength(count), 300);
        if (reply.verdict == ReplyVerdict::Whole)
            DoData(reply.bytes, ReadChannel, std::uint8_t(m_sensorsPerChannel));
    }
    endMeasurement();
}

void Measurement::cmdOnceDo1_Click() {
    if (deferIfMeasuring(Deferred::PassClick)) return;
    runPass();
}

void Measurement::Timer7_Timer() {
    if (deferIfMeasuring(Deferred::PassTick)) return;
    runPass();
}

void Measurement::CmdReadDataCircle_Click() {
    const std::optional<int> interval = intervalFromBox(m_c.txtTimerSet[1]);
    if (!interval) return;
    m_c.Timer2->setOn(false);
    m_c.Timer7->setIntervalMs(*interval);
    m_c.Timer7->setOn(true);
}

void Measurement::cmdStopCircle_Click() {
    m_c.Timer7->setIntervalMs(0);
}
