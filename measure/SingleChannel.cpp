// One channel, once or cyclically: "单次", "循环", "停止".
#include "core/ShownField.h"
#include "measure/Measurement.h"

#include "core/Readings.h"
#include "ui/BoxRules.h"
#include "ui/CycleTimer.h"
#include "ui/Dialogs.h"
#include "ui/StatusPresenter.h"
#include "ui/SubsystemRules.h"

#include <QLabel>
#include <QLineEdit>

// The design's WaitMs(200) after a single-channel request and WaitMs(300)
// after each channel of the pass are timers on the line's clock: the window
// handles its events meanwhile, and nothing waits inside a nested loop.
constexpr int kReadWaitMs = 200;

Measurement::Measurement(const MeasureControls& controls, RequestEngine& engine,
                         StatusPresenter& status, SubsystemRules& rules, int channelCount,
                         int sensorsPerChannel, QObject* parent)
    : QObject(parent), m_c(controls), m_engine(engine), m_status(status), m_rules(rules),
      m_channelCount(channelCount), m_sensorsPerChannel(sensorsPerChannel),
      m_deferredRun(engine.clock(), this), m_readWait(engine.clock(), this), m_walk(engine, this) {
    m_deferredRun.setSingleShot(true);
    m_readWait.setSingleShot(true);
    connect(&m_deferredRun, &ClockTimer::timeout, this, &Measurement::runDeferred);
    connect(&m_readWait, &ClockTimer::timeout, this, &Measurement::readWaited);
    connect(&m_walk, &ReadingsWalk::moduleBegins, this, [this](int module) {
        if (module > 0) m_modules.walkBegins(module);
    });
    connect(&m_walk, &ReadingsWalk::channelEnded, this,
            [this](int, int station, int channel, const RequestEngine::Outcome& outcome) {
                passChannelEnded(station, channel, outcome);
            });
    connect(&m_walk, &ReadingsWalk::passedOver, this,
            [this](int, int station, int channel, int skipped) {
                passedOver(station, channel, skipped);
            });
    connect(&m_walk, &ReadingsWalk::moduleEnded, this, [this](int module, bool) {
        if (module > 0) emit modulesChanged();
    });
    connect(&m_walk, &ReadingsWalk::finished, this, [this] { endMeasurement(); });
    connect(m_c.Timer2, &ClockTimer::timeout, this, &Measurement::Timer2_Timer);
    connect(m_c.Timer7, &ClockTimer::timeout, this, &Measurement::Timer7_Timer);
}

void Measurement::stopCycles() {
    forgetPausedCycles();
    m_c.Timer2->setOn(false);
    m_c.Timer7->setOn(false);
}

void Measurement::pauseCycles() {
    m_paused.single = m_paused.single || m_c.Timer2->isActive();
    m_paused.pass = m_paused.pass || m_c.Timer7->isActive();
    m_c.Timer2->setOn(false);
    m_c.Timer7->setOn(false);
}

bool Measurement::resumeCycles() {
    const Paused paused = std::exchange(m_paused, {});
    if (!paused.single && !paused.pass) return false;
    // Each at the interval it had; the walk over the modules with the pass.
    if (paused.single) m_c.Timer2->setOn(true);
    if (paused.pass) m_c.Timer7->setOn(true);
    m_status.addLine(paused.pass ? tr("断开前运行的全通道循环读数已恢复。")
                                 : tr("断开前运行的单通道循环读数已恢复。"));
    return true;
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
    // An interval of 0 would switch the cycle on and never send.
    const std::optional<double> v = numtext::parseDecimal(box->text().toStdString());
    if (v && *v >= 1 && *v <= 65535 && *v == double(numtext::floorWhole(*v))) return int(*v);
    Dialogs::message(box->window(),
                     tr("%1的内容“%2”不是 1 到 65535 之间的整数（毫秒），循环未启动。")
                         .arg(boxes::describe(box), shown::field(box->text())),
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
    // The cycles held since a tick was kept for later tick on their phase
    // again; the tick kept goes first.
    m_c.Timer2->release();
    m_c.Timer7->release();
    if (!m_deferred.isEmpty()) m_deferredRun.start(0);
    emit measurementEnded();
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
    m_status.clearRequestTexts();
    if (!m_engine.portOpen()) {
        m_status.sayNotOpen();
        return;
    }
    m_measuring = true;
    m_status.measuring();
    m_channelAsked = channel;
    // Walking the bus, the grid shows the module a single read asks.
    if (m_allModules && station != m_shownModule) showModule(station);
    m_readWaitOver = m_readAnswered = false;
    m_engine.send(
        {RequestKind::ChannelRead, readRequestFrame(station, function, channel, start, count)},
        [this](const RequestEngine::Outcome& o) { channelReadReply(o); });
    // At the line's pace the read ends with its reply.
    if (m_lineSpeed)
        readWaited();
    else
        m_readWait.start(kReadWaitMs);
}

void Measurement::readWaited() {
    m_readWaitOver = true;
    // A reply still arriving when the wait ends is waited for: the next
    // tick of a fast cycle must not throw it away.
    if (m_readAnswered) endMeasurement();
}

void Measurement::channelReadReply(const RequestEngine::Outcome& outcome) {
    noteFault(ReadStation, outcome);
    m_replyMs = outcome.replyMs;
    if (m_measuring && !m_readAnswered) {
        m_readAnswered = true;
        if (m_readWaitOver) endMeasurement();
    }
    if (!outcome.whole()) return;
    // Into the group of the channel asked, whatever the box says by now.
    DoData(outcome.reply.bytes, m_channelAsked, std::uint8_t(m_sensorsPerChannel));
}

void Measurement::comDoOnce_Click() {
    if (deferIfMeasuring(Deferred::SingleClick)) return;
    m_c.Timer7->setOn(false);
    if (!readRequestBoxes(numtext::Rounding::Down)) return;
    if (m_allModules && ReadStation != m_shownModule) showModule(ReadStation);
    colourGroup(ReadChannel, Qt::red, true);
    ReadModule(ReadStation, ReadFunction, ReadStart, ReadCount, ReadChannel);
}

int Measurement::counterValue() const {
    return m_c.lblCounter->text().toInt();
}

void Measurement::cmdOneM_Click() {
    forgetPausedCycles();
    const std::optional<int> interval = intervalFromBox(m_c.txtTimerSet[0]);
    if (!interval) return;
    m_c.lblCounter->setText(QStringLiteral("1"));
    m_c.Timer7->setOn(false);
    m_c.Timer2->setIntervalMs(*interval);
    m_c.Timer2->setOn(true);
}

void Measurement::cmdStopOnce_Click() {
    forgetPausedCycles();
    m_c.Timer2->setOn(false);
}

void Measurement::Timer2_Timer() {
    // A tick while a read is under way is kept, and the cycle held: a fast
    // cycle does not tick in vain while the line is busy.
    if (deferIfMeasuring(Deferred::SingleTick)) {
        m_c.Timer2->hold();
        return;
    }
    // One message, not one a tick.
    if (!readRequestBoxes(numtext::Rounding::Down, [this] { m_c.Timer2->setOn(false); })) return;
    if (counterValue() > 65535) m_c.lblCounter->setText(QStringLiteral("0"));
    if (!m_rules.portIsOpen()) {
        m_status.sayNotOpen();
        return;
    }
    m_c.lblCounter->setText(QString::number(counterValue() + 1));
    ReadModule(ReadStation, ReadFunction, ReadStart, ReadCount, ReadChannel);
}
