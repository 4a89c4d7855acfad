// The main window: four pages and the status panel with their controls.
// It reads the settings files at start-up, builds the value grid, creates
// the subsystem objects, hands each the controls it owns and the link, and
// connects buttons to them.
#pragma once

#include "app/WindowRules.h"
#include "core/SettingsFiles.h"
#include "core/ShownReadings.h"

#include <QVector>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class BusScanner;
class Clock;
class CycleTimer;
class DeviceSettings;
class Port;
class RequestEngine;
class StatusPanelView;
class Measurement;
class ReadingsLog;
class TrafficWindow;
class ValueCell;
class TrendSeries;
class TrendWindow;
class ModuleSettingsSave;
class ModulesWindow;
class ScanWindow;
class ObservationWindow;
class SerialReading;
class SerialWriting;
class SerialPanel;

class frmMain : public QWidget {
    Q_OBJECT
  public:
    // On the serial port COMn stands for, or a serial device server, on the
    // system's clock.
    explicit frmMain(QWidget* parent = nullptr);
    // On another line and clock (tests: an in-process fake line on a clock
    // they move on themselves); both outlive the window.
    frmMain(Port& line, Clock& clock, QWidget* parent = nullptr);
    ~frmMain() override;

    // The module settings read at start-up; they take effect once per start.
    settings::ModuleSettings Settings;

    // The rules between the subsystems, and the subsystems.
    WindowRules rules;
    RequestEngine* engine = nullptr;
    StatusPanelView* statusView = nullptr;
    SerialPanel* serialPanel = nullptr;
    ModuleSettingsSave* moduleSettingsSave = nullptr;
    Measurement* measurement = nullptr;
    DeviceSettings* device = nullptr;
    ObservationWindow* observation = nullptr;
    SerialReading* serialReading = nullptr;
    SerialWriting* serialWriting = nullptr;
    // The traffic monitor's window, made when first opened.
    TrafficWindow* frmTraffic = nullptr;
    // Readings over time: the log while "记录数据" is ticked, the chart's
    // store always; the chart's window is made when first opened.
    ReadingsLog* readingsLog = nullptr;
    TrendSeries* trendStore = nullptr;
    TrendWindow* frmTrend = nullptr;
    BusScanner* busScanner = nullptr;
    ModulesWindow* frmModules = nullptr; // made when first opened
    ScanWindow* scanWindow = nullptr;    // made when first opened

  public:
    // The serial line: the serial communications control of the design.
    Port* MSComm1 = nullptr;

    // The controls, reached by objectName as well.
    QTabWidget* SSTab1 = nullptr;
    QLineEdit* txtCommand = nullptr;
    QPushButton* cmdTraffic = nullptr;
    QPlainTextEdit* txtState = nullptr;
    QLabel* lblPortState = nullptr; // the port's name, device and rate
    QWidget* Picture2 = nullptr;
    QLabel* imgConnected = nullptr;
    QLabel* ImgYellow = nullptr;
    QLabel* imgNotConnected = nullptr;
    QLabel* lblCounter = nullptr;

    QLineEdit* txtStationID = nullptr;
    QLineEdit* txtStartID = nullptr;
    QLineEdit* txtFunID = nullptr;
    QLineEdit* txtChannel = nullptr;
    QLineEdit* txtDataLength = nullptr;
    QCheckBox* chkLineSpeed = nullptr;
    QFrame* Frame3 = nullptr;
    std::array<QGroupBox*, 10> FrameShow{};
    std::array<QVector<ValueCell*>, 10> txtValue;
    std::array<QVector<QLabel*>, 10> lblValue;
    std::array<QLineEdit*, 2> txtTimerSet{};
    QPushButton* comDoOnce = nullptr;
    QPushButton* cmdOneM = nullptr;
    QPushButton* cmdStopOnce = nullptr;
    QCheckBox* chkLogReadings = nullptr;
    QLineEdit* txtLogInterval = nullptr; // on page "仪器设置", seconds
    QPushButton* cmdTrend = nullptr;
    QPushButton* cmdModules = nullptr;
    QPushButton* cmdOnceDo1 = nullptr;
    QPushButton* CmdReadDataCircle = nullptr;
    QPushButton* cmdStopCircle = nullptr;
    QCheckBox* chkAllModules = nullptr;
    QComboBox* cboModule = nullptr;

    QTextEdit* txtSn = nullptr;
    QTextEdit* txtShowID = nullptr;
    QPushButton* cmdClearSn = nullptr;
    QLineEdit* txtSearchAdd = nullptr;
    QLineEdit* txtSearchChannel = nullptr;
    QLineEdit* txtSearchNum = nullptr;
    QPushButton* cmdAutoSearch = nullptr;
    QLineEdit* txtObjStationID = nullptr;
    QLineEdit* txtObjChnid = nullptr;
    QLineEdit* txtSensorReadID = nullptr;
    QPushButton* cmdAutoInput = nullptr;
    QLineEdit* txtSta = nullptr;
    QLineEdit* txtChnId = nullptr;
    QLineEdit* TXTsensorID = nullptr;
    QPushButton* cmdReadSensorID = nullptr;
    QPushButton* cmdSaveSn = nullptr;
    std::array<QLineEdit*, 8> txtSenseSn{};
    QLineEdit* txtInputAddid = nullptr;
    QLineEdit* txtObjChannelID = nullptr;
    QLineEdit* txtObjSensorid = nullptr;
    QLineEdit* txtTimer5 = nullptr;
    QPushButton* cmdOpenFile = nullptr;
    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdWriteNext = nullptr;
    QPushButton* cmdWriteAllSn = nullptr;
    QPushButton* cmdStopWrite = nullptr;

    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QLineEdit* txtTimeout = nullptr;
    QCheckBox* chkEcho = nullptr;
    QPushButton* cmdOpenComm = nullptr;
    QPushButton* cmdCloseComm = nullptr;
    QPushButton* cmdCom = nullptr;
    QLineEdit* txtCurrentAdd = nullptr;
    QPushButton* cmdReadAdd = nullptr;
    QCheckBox* chkService = nullptr; // shows the address change and the baud panel
    std::array<QLineEdit*, 2> txtSetID{};
    QPushButton* cmdChangeID = nullptr;
    QGroupBox* Frame7 = nullptr;
    QLineEdit* txtCurrentBuad = nullptr;
    QLineEdit* txtObjectBuad = nullptr;
    QPushButton* cmdBuadRate = nullptr;
    QLineEdit* txtDoADDress = nullptr;
    QLineEdit* txtModuleNum = nullptr;
    QLineEdit* txtChnnelNum = nullptr;
    QLineEdit* txtMaxofSensor = nullptr;
    QPushButton* cmdSaveSet = nullptr;
    QPushButton* cmdScan = nullptr;
    // The interface's language, page "关于软件": the one installed; another
    // choice takes effect at the next start.
    QLabel* lblLanguage = nullptr;
    QComboBox* cboLanguage = nullptr;

    CycleTimer* Timer2 = nullptr;
    CycleTimer* Timer7 = nullptr;
    CycleTimer* Timer5 = nullptr;

  private:
    void build();
    void Load();
    void readSettingsFiles();
    void buildWindow();
    void buildDataPage(QWidget* page);
    void buildSensorPage(QWidget* page);
    void buildSettingsPage(QWidget* page);
    void buildAboutPage(QWidget* page);
    void buildStatusPanel(QWidget* tab);
    void BuildValueGrid();
    void buildSubsystems();
    void keepReadings(const ShownReadings& shown);
    void openScanWindow();
    // The device-address boxes that start-up fills from ModSet.set.
    QList<QLineEdit*> startAddressBoxes() const;
    void holdOffSenders(bool scanning);
    void useScanResult(int address, int baud);
    // The pass over every module: the list it walks, checked when ticked.
    void allModulesTicked(bool on);
    void listModules();
    void languageChosen(int index);

    QList<int> m_scanned;           // the modules the last scan found at the port's rate
    // The walk's first address and module count: ModSet.set's at start,
    // the boxes' from the moment "巡检全部模块" is ticked.
    int m_walkFirst = 0, m_walkCount = 0;
    QList<QPair<int, int>> m_found; // address and rate, as the scan finds them

    QString m_language; // installed, or chosen since for the next start
    Clock* m_clock = nullptr;
    QList<QWidget*> m_heldOff; // the senders a running scan disabled
};
