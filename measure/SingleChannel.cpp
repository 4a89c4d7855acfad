// One channel, once or cyclically: "单次", "循环", "停止".
#include "measure/Measurement.h"

#include "link/Link.h"
#include "link/WaitMs.h"
#include "measure/Readings.h"
#include "ui/BoxRules.h"
#include "ui/CycleTimer.h"
#include "ui/Dialogs.h"

#include <QLabel>
#include <QLineEdit>

Measurement::Measurement(const MeasureControls& controls, Link& link, int channelCount,
                         int sensorsPerChannel, std::function<bool()> portIsOpen, QObject* parent)
    : QObject(parent), m_c(controls), m_link(link), m_channelCount(channelCount),
      m_sensorsPerChannel(sensorsPerChannel), m_portIsOpen(std::move(portIsOpen)) {
    m_link.setHandler(OpChannelRead,
                      [this](const QByteArray& reply) { return channelReadReply(reply); });
    connect(m_c.Timer2, &QTimer::timeout, this, &Measurement::Timer2_Timer);
    connect(m_c.Timer7, &QTimer::timeout, this, &Measurement::Timer7_Timer);
}

void Measurement::stopCycles() {
    m_c.Timer2->setOn(false);
    m_c.Timer7->setOn(false);
}

bool Measurement::readRequestBoxes(numtext::Rounding rounding,
                                   const std::function<void()>& beforeMessage) {
    std::uint8_t b[5];
    if (!boxes::readBytes(
            {m_c.txtStationID, m_c.txtFunID, m_c.txtStartID, m_c.txtDataLength, m_c.txtChannel},
            rounding, b, beforeMessage))
        return false;
    ReadStation = b[0];
    ReadFunction = b[1];
    ReadStart = b[2];
    ReadCount = b[3];
    ReadChannel = b[4];
    return true;
}

std::optional<int> Measurement::intervalFromBox(QLineEdit* box) {
    const std::optional<double> v = numtext::parseDecimal(box->text().toStdString());
    if (v && *v >= 0 && *v <= 65535 && *v == double(numtext::floorWhole(*v))) return int(*v);
    Dialogs::message(box->window(),
                     QStringLiteral("%1 的内容“%2”不是 0 到 65535 之间的整数（毫秒），循环未启动。")
                         .arg(boxes::describe(box), box->text()),
                     QString(), QMessageBox::Ok, QMessageBox::Warning);
    return std::nullopt;
}

bool Measurement::deferIfMeasuring(Deferred kind) {
    if (!m_measuring) return false;
    if (!m_deferred.contains(kind)) m_deferred.append(kind);
    return true;
}

void Measurement::endMeasurement() {
    m_measuring = false;
    if (!m_deferred.isEmpty())
        QMetaObject::invokeMethod(this, &Measurement::runDeferred, Qt::QueuedConnection);
}

void Measurement::runDeferred() {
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
            if (m_c.Timer2->isActive()) Timer2_Timer();
            break;
        case Deferred::PassTick:
            if (m_c.Timer7->isActive()) Timer7_Timer();
            break;
        }
    }
}

void Measurement::ReadModule(std::uint8_t station, std::uint8_t function, std::uint8_t start,
                             std::uint8_t count, std::uint8_t channel) {
    if (m_measuring) return; // never a second read inside the first one's wait
    m_link.clearRequestTexts();
    if (!m_link.portOpen()) return;
    m_measuring = true;
    m_link.showLamp(Lamp::Yellow);
    m_link.prepareReceive();
    const QByteArray frame = readRequestFrame(station, function, channel, start, count);
    m_link.ExpectedReplyLen = 2u * count + 5u;
    m_link.setReceiveThreshold(int(m_link.ExpectedReplyLen));
    m_link.PendingOp = OpChannelRead;
    m_channelAsked = channel;
    m_link.output(frame, readReplyLength(count));
    m_link.showWaiting();
    m_link.showRequest(frame);
    WaitMs(200);
    // Bytes still arriving are left to the receiver: the threshold and the
    // pending request hand the whole reply over once it is there, which a
    // long reply at 9600 baud needs.
    endMeasurement();
}

bool Measurement::channelReadReply(const QByteArray& reply) {
    // Into the group of the channel asked, whatever the box says by now.
    DoData(reply, m_channelAsked, std::uint8_t(m_sensorsPerChannel));
    return true;
}

void Measurement::comDoOnce_Click() {
    if (deferIfMeasuring(Deferred::SingleClick)) return;
    m_c.Timer7->setOn(false);
    if (!readRequestBoxes(numtext::Rounding::Down)) return;
    colourGroup(ReadChannel, Qt::red, true);
    ReadModule(ReadStation, ReadFunction, ReadStart, ReadCount, ReadChannel);
}

int Measurement::counterValue() const {
    return m_c.lblCounter->text().toInt();
}

void Measurement::cmdOneM_Click() {
    const std::optional<int> interval = intervalFromBox(m_c.txtTimerSet[0]);
    if (!interval) return;
    m_c.lblCounter->setText(QStringLiteral("1"));
    m_c.Timer7->setOn(false);
    m_c.Timer2->setIntervalMs(*interval);
    m_c.Timer2->setOn(true);
}

void Measurement::cmdStopOnce_Click() {
    m_c.Timer2->setOn(false);
}

void Measurement::Timer2_Timer() {
    if (deferIfMeasuring(Deferred::SingleTick)) return;
    // One message, not one a tick.
    if (!readRequestBoxes(numtext::Rounding::Down, [this] { m_c.Timer2->setOn(false); })) return;
    if (counterValue() > 65535) m_c.lblCounter->setText(QStringLiteral("0"));
    if (!m_portIsOpen()) return;
    m_c.lblCounter->setText(QString::number(counterValue() + 1));
    ReadModule(ReadStation, ReadFunction, ReadStart, ReadCount, ReadChannel);
}
