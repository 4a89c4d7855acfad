// Every channel in use, one request each: "单次", "循 坏", "停止".
#include "measure/Measurement.h"

#include "core/Readings.h"
#include "ui/BoxRules.h"
#include "ui/CycleTimer.h"
#include "ui/StatusPresenter.h"

#include <QLineEdit>

namespace {

// Each channel's request is followed by at least this wait.
constexpr int kPassWaitMs = 300;

} // namespace

void Measurement::runPass() {
    m_status.clearRequestTexts();
    m_c.Timer2->setOn(false);
    if (!m_engine.portOpen()) {
        m_status.sayNotOpen();
        return;
    }
    m_measuring = true;
    // Walking the bus, the pass runs over each module in turn; otherwise
    // over the module the station box names.
    const QList<int> modules = m_allModules ? m_modules.modules() : QList<int>{0};
    m_walk.setLeastWaitMs(m_lineSpeed ? 0 : kPassWaitMs);
    m_walk.start(modules, 1, m_channelCount,
                 [this](int module, int channel) { return passRequest(module, channel); });
}

std::optional<Request> Measurement::passRequest(int module, int channel) {
    // The boxes are read anew for every channel; this path rounds to the
    // nearest whole number.
    std::uint8_t b[4];
    if (!boxes::readBytes({m_c.txtStationID, m_c.txtFunID, m_c.txtStartID, m_c.txtDataLength},
                          numtext::Rounding::HalfEven, b,
                          [this] { m_c.Timer7->setOn(false); })) // one message, not one a tick
        return std::nullopt;
    const std::uint8_t function = b[1], start = b[2], count = b[3];
    const std::uint8_t station = module > 0 ? std::uint8_t(module) : b[0];
    ReadChannel = std::uint8_t(channel);
    m_c.txtChannel->setText(QString::number(channel));
    if (showsModule(station)) colourGroup(channel, Qt::red, true);
    m_status.measuring();
    // What is left of an earlier reply belongs to no channel of this pass:
    // the engine discards it before the request goes out.
    return Request{RequestKind::PassRead,
                   readRequestFrame(station, function, ReadChannel, start, count)};
}

void Measurement::passChannelEnded(int station, int channel,
                                   const RequestEngine::Outcome& outcome) {
    noteFault(station, outcome);
    if (!outcome.whole()) return;
    m_replyMs = outcome.replyMs;
    DoData(outcome.reply.bytes, std::uint8_t(channel), std::uint8_t(m_sensorsPerChannel));
}

void Measurement::passedOver(int station, int channel, int skipped) {
    m_modules.silent(station);
    emit modulesChanged();
    // Its channels not asked show no earlier readings as this pass's.
    if (showsModule(station))
        for (int c = channel + 1; c <= channel + skipped; ++c) colourGroup(c, Qt::red, true);
    // Said below what the time-out left in the state box.
    m_status.addLine(
        skipped > 0 ? tr("%1#模块对通道 %2 的请求没有任何应答，本轮不再询问它的其余 %3 个通道。")
                          .arg(station)
                          .arg(channel)
                          .arg(skipped)
                    : tr("%1#模块对通道 %2 的请求没有任何应答。").arg(station).arg(channel));
}

void Measurement::cmdOnceDo1_Click() {
    if (deferIfMeasuring(Deferred::PassClick)) return;
    runPass();
}

void Measurement::Timer7_Timer() {
    if (deferIfMeasuring(Deferred::PassTick)) {
        m_c.Timer7->hold();
        return;
    }
    runPass();
}

void Measurement::CmdReadDataCircle_Click() {
    forgetPausedCycles();
    const std::optional<int> interval = intervalFromBox(m_c.txtTimerSet[1]);
    if (!interval) return;
    m_c.Timer2->setOn(false);
    m_c.Timer7->setIntervalMs(*interval);
    m_c.Timer7->setOn(true);
}

void Measurement::cmdStopCircle_Click() {
    forgetPausedCycles();
    m_c.Timer7->setIntervalMs(0);
}
