// The main window: four pages, the status panel, the value grid, and the
// handlers of every control. Handlers of each subsystem live in that
// subsystem's folder; this file declares them all.
#pragma once

#include <QByteArray>
#include <QVector>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

#include "app/NumberText.h"
#include "link/Requests.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class CycleTimer;
class SerialControl;

class frmMain : public QWidget {
    Q_OBJECT
  public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Settings values, fixed after start-up but for the serial ones.
    qint16 CommPortNumber = 0;
    qint16 BaudRate = 0;
    qint16 DeviceAddress = 0;
    qint16 ChannelCount = 0;
    qint16 SensorsPerChannel = 6;
    qint16 ModuleCount = 0;
    bool PortIsOpen = false;

    SerialControl* MSComm1 = nullptr;

    // Request state: the last request prepared, answered or not.
    qint16 PendingOp = OpNone;
    std::uint32_t ExpectedReplyLen = 0;
    QString CommandHex;

    // Public routine of the serial panel: receive set-up after opening.
    void OpenOnComm();

    // Measurement (measure/): the read request of one channel, and the
    // decoding of a reply into one group of the grid.
    void ReadModule(std::uint8_t station, std::uint8_t function, std::uint8_t start,
                    std::uint8_t count, std::uint8_t channel);
    void DoData(const QByteArray& reply, std::uint8_t channel, std::uint8_t count);
    std::uint8_t ReadStation = 0;
    std::uint8_t ReadFunction = 0;
    std::uint8_t ReadStart = 0;
    std::uint8_t ReadCount = 0;
    std::uint8_t ReadChannel = 0;

  private:
    // Start-up and layout (app/).
    void Load();
    void buildWindow();
    void buildDataPage(QWidget* page);
    void buildSensorPage(QWidget* page);
    void buildSettingsPage(QWidget* page);
    void buildAboutPage(QWidget* page);
    void buildStatusPanel(QWidget* tab);
    void BuildValueGrid();
    void readSettingsFiles();

    // Serial panel (app/).
    void cmdOpenComm_Click();
    void cmdCloseComm_Click();
    void Combo1_Click();
    void cmdCom_Click();
    void portLost(const QString& reason);
    int selectedPortEntry() const;
    int selectedBaudEntry() const;
    QString portOpenFailureText() const;
    void setUpReceive();
    void takeBaudFromList();
    // Opens the chosen port, or warns that another program holds it.
    bool openChosenPort();

    // Module settings (app/).
    void cmdSaveSet_Click();

    // Request sending and the reply receiver (link/).
    void sendStandard(const Request& request);
    bool guardPasses();
    void prepareReceive();
    bool writeRequest(const QByteArray& frame);
    void MSComm1_OnComm();
    bool dispatchReply(const QByteArray& reply);
    void showLamp(QLabel* lamp);
    // The state box's text; a text it already shows is not set again.
    void setStateText(const QString& text);
    QString m_stateText;
    int m_stateRevision = -1;
    void colourGroup(int group, const QColor& colour, bool clearText);
    // A box's text as one frame byte; on failure the operator is told what
    // the box holds and nothing is sent.
    std::optional<std::uint8_t> byteFromBox(QLineEdit* box, numtext::Rounding rounding);
    // Several boxes into out[0], out[1], ...; `beforeMessage` runs before a
    // bad box is reported.
    bool bytesFromBoxes(std::initializer_list<QLineEdit*> boxes, numtext::Rounding rounding,
                        std::uint8_t* out, const std::function<void()>& beforeMessage = {});

    // Single-channel and all-channel measurement (measure/).
    void comDoOnce_Click();
    void cmdOneM_Click();
    void cmdStopOnce_Click();
    void Timer2_Timer();
    void cmdOnceDo1_Click();
    void CmdReadDataCircle_Click();
    void cmdStopCircle_Click();
    void Timer7_Timer();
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
    bool m_measuring = false;
    QList<Deferred> m_deferred;

    // Device address and baud rate (device/).
    void cmdReadAdd_Click();
    void cmdChangeID_Click();
    void cmdBuadRate_Click();
    bool addressReadReply(const QByteArray& reply);
    bool addressChangeReply(const QByteArray& reply);
    bool takeAddress(const QByteArray& reply, std::uint8_t function);

  public:
    // Controls other parts and tests reach by objectName as well.
    QTabWidget* SSTab1 = nullptr;
    QLineEdit* txtCommand = nullptr;
    QPlainTextEdit* txtState = nullptr;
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
    QGroupBox* Frame3 = nullptr;
    std::array<QGroupBox*, 10> FrameShow{};
    std::array<QVector<QLineEdit*>, 10> txtValue;
    std::array<QVector<QLabel*>, 10> lblValue;
    std::array<QLineEdit*, 2> txtTimerSet{};
    QPushButton* comDoOnce = nullptr;
    QPushButton* cmdOneM = nullptr;
    QPushButton* cmdStopOnce = nullptr;
    QPushButton* cmdOnceDo1 = nullptr;
    QPushButton* CmdReadDataCircle = nullptr;
    QPushButton* cmdStopCircle = nullptr;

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
    QPushButton* cmdOpenComm = nullptr;
    QPushButton* cmdCloseComm = nullptr;
    QPushButton* cmdCom = nullptr;
    QLineEdit* txtCurrentAdd = nullptr;
    QPushButton* cmdReadAdd = nullptr;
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

    CycleTimer* Timer2 = nullptr;
    CycleTimer* Timer7 = nullptr;
    CycleTimer* Timer5 = nullptr;

  private:
    // The box's label and objectName, for messages about what it holds.
    QString describeBox(const QLineEdit* box) const;
};
