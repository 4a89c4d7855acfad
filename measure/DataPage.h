// Page "数据查询": the request row, the run state, the value grid and both
// measuring panels, built from the module settings; its controls are its
// own, handed to the measurement, the module list and the keeping of
// readings.
#pragma once

#include "core/SettingsFiles.h"

#include <QList>
#include <QObject>
#include <QVector>
#include <array>

class Measurement;
class ModuleList;
class Port;
class StatusPresenter;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class ReadingsKeeping;
class RequestEngine;
class SubsystemRules;
class ValueCell;

class DataPage : public QObject {
    Q_OBJECT
  public:
    DataPage(QWidget* page, const settings::ModuleSettings& settings, RequestEngine& engine,
             StatusPresenter& status, const Port& line, SubsystemRules& rules,
             QObject* parent = nullptr);

    Measurement& measurement() const { return *m_measurement; }
    ModuleList& moduleList() const { return *m_modules; }
    ReadingsKeeping& readings() const { return *m_readings; }
    // "运行状态指示", where the status panel's lamps stand.
    QWidget* lampPanel() const;
    // A module's address, in the request row.
    void showAddress(const QString& address);
    // The buttons that send a request.
    QList<QWidget*> senders() const;

  private:
    void buildRequestRow(QWidget* page);
    void buildRunState(QWidget* page);
    void buildGrid(QWidget* page);
    void buildPanels(QWidget* page);
    // The grid's groups and cells for the module settings' channels and
    // sensors.
    void placeGrid(int channels, int sensors);

    QLineEdit *txtStationID{}, *txtStartID{}, *txtFunID{}, *txtChannel{}, *txtDataLength{};
    QCheckBox* chkLineSpeed{};
    QGroupBox* Frame6{};
    QLabel* lblCounter{};
    QFrame* Frame3{};
    std::array<QGroupBox*, 10> FrameShow{};
    std::array<QVector<ValueCell*>, 10> txtValue;
    std::array<QVector<QLabel*>, 10> lblValue;
    std::array<QLineEdit*, 2> txtTimerSet{};
    QPushButton *comDoOnce{}, *cmdOneM{}, *cmdStopOnce{};
    QCheckBox* chkLogReadings{};
    QPushButton *cmdTrend{}, *cmdModules{};
    QPushButton *cmdOnceDo1{}, *CmdReadDataCircle{}, *cmdStopCircle{};
    QCheckBox* chkAllModules{};
    QComboBox* cboModule{};

    Measurement* m_measurement = nullptr;
    ModuleList* m_modules = nullptr;
    ReadingsKeeping* m_readings = nullptr;
};
