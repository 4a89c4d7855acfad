// Page "传感器操作": the observation window, the search, the read-in, the
// read and the batch write of serial numbers; its controls are its own,
// handed to the reading and the writing of serial numbers.
#pragma once

#include "core/SettingsFiles.h"

#include <QList>
#include <QObject>
#include <array>
#include <memory>

class ObservationWindow;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QWidget;
class RequestEngine;
class SerialReading;
class SerialWriting;
class StatusPresenter;
class SubsystemRules;

class SensorPage : public QObject {
    Q_OBJECT
  public:
    SensorPage(QWidget* page, const settings::ModuleSettings& settings, RequestEngine& engine,
               StatusPresenter& status, SubsystemRules& rules, QObject* parent = nullptr);
    ~SensorPage() override;

    SerialReading& reading() const { return *m_reading; }
    SerialWriting& writing() const { return *m_writing; }
    ObservationWindow& observation() const { return *m_observation; }
    // A module's address, in the read-in's and the read's address boxes.
    void showAddress(const QString& address);
    // The module settings' address, in every address box of the page.
    void showStartAddress(const QString& address);
    // The buttons that send a request.
    QList<QWidget*> senders() const;

  private:
    void buildObservation(QWidget* page);
    void buildSearch(QWidget* page);
    void buildReadIn(QWidget* page);
    void buildRead(QWidget* page);
    void buildBatch(QWidget* page);

    QTextEdit *txtSn{}, *txtShowID{};
    QPushButton* cmdClearSn{};
    QLineEdit *txtSearchAdd{}, *txtSearchChannel{}, *txtSearchNum{};
    QPushButton* cmdAutoSearch{};
    QLineEdit *txtObjStationID{}, *txtObjChnid{}, *txtSensorReadID{};
    QPushButton* cmdAutoInput{};
    QLineEdit *txtSta{}, *txtChnId{}, *TXTsensorID{};
    QPushButton *cmdReadSensorID{}, *cmdSaveSn{};
    std::array<QLineEdit*, 8> txtSenseSn{};
    QLineEdit *txtInputAddid{}, *txtObjChannelID{}, *txtObjSensorid{}, *txtTimer5{};
    QPushButton *cmdOpenFile{}, *cmdFirst{}, *cmdWriteNext{}, *cmdWriteAllSn{}, *cmdStopWrite{};

    std::unique_ptr<ObservationWindow> m_observation;
    SerialReading* m_reading = nullptr;
    SerialWriting* m_writing = nullptr;
};
