// Temperatures of one channel or of every channel in use, once or
// cyclically, into the value grid: "单次", "循环", "停止" of both panels,
// the two cycle timers and the one-measurement-at-a-time rule.
#pragma once

#include "core/NumberText.h"
#include "measure/ShownReadings.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class CycleTimer;
class Link;
class QColor;
class QLabel;
class QLineEdit;

struct MeasureControls {
    // The request row: address, start index, function, channel, quantity.
    QLineEdit *txtStationID{}, *txtStartID{}, *txtFunID{}, *txtChannel{}, *txtDataLength{};
    std::array<QLineEdit*, 2> txtTimerSet{}; // single-channel, all-channel interval
    QLabel* lblCounter{};
    CycleTimer *Timer2{}, *Timer7{};
    // The value grid, built by the window before this object.
    const std::array<QVector<QLineEdit*>, 10>* txtValue{};
};

class Measurement : public QObject {
    Q_OBJECT
  public:
    Measurement(const MeasureControls& controls, Link& link, int channelCount,
                int sensorsPerChannel, std::function<bool()> portIsOpen, QObject* parent = nullptr);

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
    // The text colour of a group's cells, their texts emptied or kept.
    void colourGroup(int group, const QColor& colour, bool clearText);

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

  private:
    void runPass();
    bool channelReadReply(const QByteArray& reply);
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
    Link& m_link;
    const int m_channelCount;
    const int m_sensorsPerChannel;
    std::function<bool()> m_portIsOpen;
    bool m_measuring = false;
    std::uint8_t m_channelAsked = 0; // by the last single-channel read
    QList<Deferred> m_deferred;
};
