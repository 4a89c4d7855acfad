// Temperatures of one channel or of every channel in use, once or
// cyclically, into the value grid: "单次", "循环", "停止" of both panels,
// the two cycle timers and the one-measurement-at-a-time rule.
#pragma once

#include "core/NumberText.h"
#include "core/ShownReadings.h"
#include "link/Clock.h"
#include "link/ReadingsWalk.h"
#include "link/RequestEngine.h"
#include "measure/ModuleReadings.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class CycleTimer;
class QColor;
class QLabel;
class QLineEdit;
class StatusPresenter;
class SubsystemRules;
class ValueCell;

struct MeasureControls {
    // The request row: address, start index, function, channel, quantity.
    QLineEdit *txtStationID{}, *txtStartID{}, *txtFunID{}, *txtChannel{}, *txtDataLength{};
    std::array<QLineEdit*, 2> txtTimerSet{}; // single-channel, all-channel interval
    QLabel* lblCounter{};
    CycleTimer *Timer2{}, *Timer7{};
    // The value grid, built by the window before this object.
    const std::array<QVector<ValueCell*>, 10>* txtValue{};
};

class Measurement : public QObject {
    Q_OBJECT
  public:
    Measurement(const MeasureControls& controls, RequestEngine& engine, StatusPresenter& status,
                SubsystemRules& rules, int channelCount, int sensorsPerChannel,
                QObject* parent = nullptr);

    // Button and timer handlers.
    void comDoOnce_Click();
    void cmdOneM_Click();
    void cmdStopOnce_Click();
    void Timer2_Timer();
    void cmdOnceDo1_Click();
    void CmdReadDataCircle_Click();
    void cmdStopCircle_Click();
    void Timer7_Timer();

    // For the senders of other subsystems: they stop both cycles first.
    void stopCycles();
    // The port went away: the cycles running stop, and are kept to run
    // again by resumeCycles() once it is back. The operator's own start or
    // stop of a cycle, or stopCycles(), forgets them.
    void pauseCycles();
    // Runs again what pauseCycles() stopped, saying so in the state box;
    // whether there was any.
    bool resumeCycles();
    void forgetPausedCycles() { m_paused = {}; }
    // The text colour of a group's cells, their texts emptied or kept.
    void colourGroup(int group, const QColor& colour, bool clearText);

    // On: each request of both cycles and the pass waits for its reply (or
    // time-out) and the silence between frames only, not the fixed 200 ms
    // and 300 ms.
    void setLineSpeed(bool on) { m_lineSpeed = on; }
    bool lineSpeed() const { return m_lineSpeed; }

    // Every module of the bus: the pass and its cycle walk the list, each
    // module read as the pass reads one; the grid shows one module of them.
    // A module that gives no byte to its first channel is passed over for
    // the rest of the pass, walking or not (ReadingsWalk::silent).
    void setAllModules(bool on);
    bool allModules() const { return m_allModules; }
    void setModuleList(const QList<int>& addresses, const QString& source);
    // The grid shows this module's latest readings at once, from what was
    // gathered; no request is sent.
    void showModule(int address);
    int shownModule() const { return m_shownModule; }
    const ModuleReadings& moduleReadings() const { return m_modules; }

    // Whether a single-channel read's wait or an all-channel pass is under way.
    bool measuring() const { return m_measuring; }
    // Or a click or tick kept to run after it.
    bool busy() const { return m_measuring || !m_deferred.isEmpty(); }

    // The read request of one channel, and the decoding of a reply into one
    // group of the grid.
    void ReadModule(std::uint8_t station, std::uint8_t function, std::uint8_t start,
                    std::uint8_t count, std::uint8_t channel);
    void DoData(const QByteArray& reply, std::uint8_t channel, std::uint8_t count);

    std::uint8_t ReadStation = 0;
    std::uint8_t ReadFunction = 0;
    std::uint8_t ReadStart = 0;
    std::uint8_t ReadCount = 0;
    std::uint8_t ReadChannel = 0;

  signals:
    // A checked reply has just been shown in the grid.
    void readingsShown(const ShownReadings& shown);
    // A single-channel read's wait or a pass has ended.
    void measurementEnded();
    // The module list, or what a module has answered, has changed.
    void modulesChanged();
    // The grid shows another module.
    void shownModuleChanged(int address);

  private:
    void runPass();
    // The request of a channel of the pass; module 0 is the station box's.
    std::optional<Request> passRequest(int module, int channel);
    void passChannelEnded(int station, int channel, const RequestEngine::Outcome& outcome);
    void passedOver(int station, int channel, int skipped);
    void channelReadReply(const RequestEngine::Outcome& outcome);
    // What an outcome says of the module asked, for the overview.
    void noteFault(int address, const RequestEngine::Outcome& outcome);
    bool showsModule(int address) const { return !m_allModules || address == m_shownModule; }
    bool readRequestBoxes(numtext::Rounding rounding,
                          const std::function<void()>& beforeMessage = {});
    std::optional<int> intervalFromBox(QLineEdit* box);
    int counterValue() const;
    // One measurement at a time: a click or tick that falls due while one
    // waits is kept (once per kind) and run when it has ended.
    enum class Deferred { SingleClick, SingleTick, PassClick, PassTick };
    bool deferIfMeasuring(Deferred kind);
    void endMeasurement();
    void runDeferred();

    MeasureControls m_c;
    RequestEngine& m_engine;
    StatusPresenter& m_status;
    SubsystemRules& m_rules;
    const int m_channelCount;
    const int m_sensorsPerChannel;
    bool m_measuring = false;
    struct Paused {
        bool single = false, pass = false;
    };
    Paused m_paused;
    bool m_lineSpeed = false;
    bool m_allModules = false;
    int m_shownModule = 0;
    ModuleReadings m_modules;
    int m_replyMs = -1;              // of the reply DoData decodes
    std::uint8_t m_channelAsked = 0; // by the last single-channel read
    QList<Deferred> m_deferred;
    ClockTimer m_deferredRun;
    // The single-channel read's wait after its request; the read ends once
    // the wait is over and its reply is in, or has timed out.
    ClockTimer m_readWait;
    bool m_readWaitOver = false;
    bool m_readAnswered = false;
    void readWaited();

    // The pass: every channel of the module, or of each module walked.
    ReadingsWalk m_walk;
};
