// Serial numbers into a module: the manual read-in at a position (the
// module stores the serial number of the sensor attached there) and the
// write of imported serial numbers one by one or as a timed batch
// (`WriteSensorID`, `Timer5`).
#pragma once

#include "serials/ImportFile.h"

#include <QByteArray>
#include <QObject>
#include <array>
#include <functional>

class CycleTimer;
class Link;
class ObservationWindow;
class QLineEdit;

struct SerialWritingControls {
    // Read-in: address, channel, position.
    QLineEdit *txtObjStationID{}, *txtObjChnid{}, *txtSensorReadID{};
    // Batch write: address, channel, position, interval.
    QLineEdit *txtInputAddid{}, *txtObjChannelID{}, *txtObjSensorid{}, *txtTimer5{};
    std::array<QLineEdit*, 8> txtSenseSn{}; // the serial number to write
    CycleTimer* Timer5{};
};

class SerialWriting : public QObject {
    Q_OBJECT
  public:
    // `importState` is what the last import left; `stopCycles` stops both
    // measuring cycles, as the read-in does first.
    SerialWriting(const SerialWritingControls& controls, ObservationWindow& window, Link& link,
                  const serials::ImportState& importState, int sensorsPerChannel,
                  std::function<void()> stopCycles, QObject* parent = nullptr);

    // The guard of every standard request: the channel box of the read-in
    // panel must name a channel. Tells the operator when it does not.
    bool channelGuardPasses();

    void cmdAutoInput_Click();
    void cmdFirst_Click();
    void cmdWriteNext_Click();
    void cmdWriteAllSn_Click();
    void cmdStopWrite_Click();
    void Timer5_Timer();
    void WriteSensorID();

  private:
    QWidget* window() const;

    SerialWritingControls m_c;
    ObservationWindow& m_window;
    Link& m_link;
    const serials::ImportState& m_import;
    const int m_sensorsPerChannel;
    std::function<void()> m_stopCycles;
};
