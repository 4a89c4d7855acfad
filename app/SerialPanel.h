// The serial panel of page "仪器设置": port and baud-rate lists, open,
// close, and save to comm.set.
#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QComboBox;
class ClockTimer;
class Port;
class QCheckBox;
class QLineEdit;
class QPushButton;
class RequestEngine;

struct SerialPanelControls {
    QComboBox *Combo1{}, *Combo2{}; // port, baud rate
    QPushButton *cmdOpenComm{}, *cmdCloseComm{}, *cmdCom{};
    QLineEdit* txtTimeout{}; // response time-out, milliseconds
    QCheckBox* chkEcho{};    // RS-485 echo
};

class SerialPanel : public QObject {
    Q_OBJECT
  public:
    // `port` is the line the engine speaks on; the panel opens, closes and
    // sets it up.
    SerialPanel(const SerialPanelControls& controls, Port& port, RequestEngine& engine,
                QObject* parent = nullptr);

    // Start-up: the saved port and rate, selected in the lists and opened.
    void openAtStart(qint16 portNumber, qint16 baudRate);

    // Receive set-up after the port has been opened.
    void OpenOnComm();

    // A rate found by the bus scan: picked in the baud list and opened as
    // the open button does; nothing is saved. Whether the port is open at
    // that rate afterwards.
    bool useRate(qint16 rate);

    void cmdOpenComm_Click();
    void cmdCloseComm_Click();
    void Combo1_Click();
    void cmdCom_Click();

    qint16 CommPortNumber = 0;
    qint16 BaudRate = 0;
    bool PortIsOpen = false;
    // Saved with the port beside it in comm.set, in fields earlier versions
    // ignore.
    qint16 ResponseTimeMs = 3000;
    bool Echo = false;

    // `CommPort` of the serial control: the port number it opens next.
    // Numbers below 1 or above 255 are refused and the previous one stays.
    bool setCommPort(int number);
    int commPort() const { return m_commPort; }
    // What COMn stands for.
    QString deviceName() const;

  signals:
    // The device came back and the port is open on it again.
    void portReturned();

  private:
    void portLost(const QString& reason);
    int selectedPortEntry() const;
    int selectedBaudEntry() const;
    QString portOpenFailureText() const;
    void setUpReceive();
    // The rate the baud list shows, or a message naming the list.
    std::optional<qint16> baudFromList();
    // The time-out the box shows, or a message naming the box.
    std::optional<qint16> timeoutFromBox();
    // A whole number 1..32767 from `text`, or a message naming `field`.
    std::optional<qint16> wholeFrom(const QString& text, const QString& field, const QString& unit);
    // The time-out taken into the engine and the rate to open at, or
    // nothing (the operator told) when either box holds no such number.
    std::optional<qint16> takeLineSettings();
    void applyLineSettings();
    bool takeBaud(qint16 rate);
    void showBaudInUse();
    // Opens the chosen port, or warns that another program holds it.
    bool openChosenPort();
    QWidget* window() const;

    bool openPort();
    // After its device went away the port is watched for: the same device
    // path, or the same /dev/serial/by-id name, opened again at the rate in
    // use. The operator's own open, close, pick or save ends the watch.
    void watchForReturn();
    void tryReturn();
    void stopWatching();

    SerialPanelControls m_c;
    Port& MSComm1;
    RequestEngine& m_engine;
    int m_commPort = 1;
    ClockTimer* m_return;
    QString m_openedById; // the by-id name of the device last opened
    QString m_lostDevice, m_lostById;
};
