// Serial numbers into a module: the manual read-in at a position (the
// module stores the serial number of the sensor attached there) and the
// write of imported serial numbers one by one or as a timed batch
// (`WriteSensorID`, `Timer5`).
#pragma once

#include "core/ImportFile.h"
#include "core/SerialNumber.h"

#include <QByteArray>
#include <QObject>
#include <array>
#include <cstdint>
#include <functional>

class CycleTimer;
class RequestEngine;
class ObservationWindow;
class QLineEdit;
class StatusPresenter;
class SubsystemRules;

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
    // `importState` is what the last import left; the read-in, First, Next
    // and the batch start stop both measuring cycles first, through `rules`.
    SerialWriting(const SerialWritingControls& controls, ObservationWindow& window,
                  RequestEngine& engine, StatusPresenter& status,
                  const serials::ImportState& importState, int sensorsPerChannel,
                  SubsystemRules& rules, QObject* parent = nullptr);

    bool batchRunning() const;

    // The guard of every standard request: the channel box of the read-in
    // panel must name a channel. Tells the operator when it does not.
    bool channelGuardPasses();

    void cmdAutoInput_Click();
    void cmdFirst_Click();
    void cmdWriteNext_Click();
    void cmdWriteAllSn_Click();
    void cmdStopWrite_Click();
    void Timer5_Timer();
    // Writes the byte boxes' serial number at the position box's position.
    void WriteSensorID();

  private:
    // What a request carried, for the lines of its reply.
    struct ReadIn {
        std::uint8_t address = 0, channel = 0, position = 0;
    };
    struct WrittenStep {
        std::uint8_t channel = 0, position = 0;
        serials::SerialNumber serial{};
    };

    void readInReply(const ReadIn& asked, const QByteArray& reply);
    void writeReply(const WrittenStep& step, const QByteArray& reply);
    // The write step's reply has come or timed out.
    void stepEnded();
    // The write step; false when a box held nothing to send (the operator
    // has been told; `beforeMessage` runs first).
    bool writeStep(const std::function<void()>& beforeMessage);
    // Fills the byte boxes from import entry `position`; false, with the
    // operator told, when the entry has fewer than eight parts.
    bool fillByteBoxes(int position, const std::function<void()>& beforeMessage);
    // Whether the port is open; tells the operator when it is not, naming
    // it. `stopFirst` stops the batch before the message, which says so.
    bool portIsOpen(const std::function<void()>& stopFirst);
    void stopBatch();
    // Stops the batch before its end message: the message box lets ticks run.
    void endBatch();
    QWidget* window() const;

    // Whether a serial number whose check byte is wrong is to be written
    // all the same: the operator is asked; a right one passes.
    bool checkByteAccepted(const serials::SerialNumber& serial);

    SerialWritingControls m_c;
    ObservationWindow& m_window;
    RequestEngine& m_engine;
    StatusPresenter& m_status;
    const serials::ImportState& m_import;
    const int m_sensorsPerChannel;
    SubsystemRules& m_rules;
    bool m_stepAwaited = false; // a write step's reply is awaited
    bool m_tickKept = false;    // a batch tick came meanwhile
};
