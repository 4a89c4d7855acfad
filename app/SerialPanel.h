// The serial panel of page "仪器设置": port and baud-rate lists, open,
// close, and save to comm.set. The port list holds COM1 to COM25, the
// serial devices present (USB adapters, by-id names) and the serial device
// servers used last; a server is typed as tcp://HOST:PORT, a device by its
// path.
#pragma once

#include "link/PortNames.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QComboBox;
class ClockTimer;
class Port;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;
class RequestEngine;
class StatusPresenter;

struct SerialPanelControls {
    QComboBox *Combo1{}, *Combo2{}; // port, baud rate
    QPushButton *cmdOpenComm{}, *cmdCloseComm{}, *cmdCom{};
    QLineEdit* txtTimeout{}; // response time-out, milliseconds
    QCheckBox* chkEcho{};    // RS-485 echo
};

class SerialPanel : public QObject {
    Q_OBJECT
  public:
    // The port list's COM entries come first, the servers after them.
    static constexpr int kComEntries = kComPorts;
    // How many servers the list offers, newest first.
    static constexpr int kRecentServers = 5;

    // Builds its panel on `page`. `port` is the line the engine speaks on;
    // the panel opens, closes and sets it up.
    SerialPanel(QWidget* page, Port& port, RequestEngine& engine, StatusPresenter& status,
                QObject* parent = nullptr);

    // The lists and buttons that change the port or send.
    QList<QWidget*> senders() const;

    // Start-up: the saved port (the server, when one was saved) and rate,
    // selected in the lists and opened.
    void openAtStart(qint16 portNumber, qint16 baudRate);

    // Receive set-up after the port has been opened.
    void OpenOnComm();

    // A rate found by the bus scan: picked in the baud list and opened as
    // the open button does; nothing is saved. Whether the port is open at
    // that rate afterwards. On a server the connection stays: the rate is
    // only recorded.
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
    // The server (tcp://HOST:PORT) or the device path saved after them,
    // empty for COMn. CommPortNumber stays in the first field for earlier
    // versions.
    QString Server;
    QString Device;

    // Reads comm.set's server field into `Server` or, when it holds a
    // device path, `Device`; what start-up cannot use, one line each, for
    // its message.
    QStringList readSavedServer();

    // `CommPort` of the serial control: the port number it opens next.
    // Numbers below 1 or above 255 are refused and the previous one stays.
    bool setCommPort(int number);
    int commPort() const { return m_commPort; }
    // What the chosen port stands for: COMn's device, or the server.
    QString deviceName() const;
    // The port as messages name it: "COM4（/dev/ttyS3）" or the server.
    QString portText() const;
    bool onServer() const { return !m_server.isEmpty(); }
    // A device chosen by its path rather than as COMn.
    bool onDevice() const { return !m_device.isEmpty(); }
    // The servers the port list offers, newest first; kept in servers.set.
    const QStringList& recentServers() const { return m_recent; }

  signals:
    // The device came back and the port is open on it again.
    void portReturned();
    // The operator opened, closed or picked a port while the lost one was
    // watched for: it will not come back by itself.
    void returnAbandoned();

  private:
    SerialPanel(const SerialPanelControls& controls, Port& port, RequestEngine& engine,
                StatusPresenter& status, QObject* parent);
    static SerialPanelControls buildPanel(QWidget* page);

    // What an opening was for, to be finished when its outcome is known.
    enum class After { Nothing, Start, Open, Pick, Save, Return };
    // A COM number, a device path or a server.
    struct Choice {
        int comPort = 0;
        QString server;
        QString device;
    };
    void take(const Choice& choice);
    // The list's entry `index` as a choice; nothing for no entry.
    std::optional<Choice> entryChoice(int index) const;
    // The port as the state texts name it, for `device` it was opened on.
    QString namedPort(const QString& device) const;

    void portLost(const QString& reason);
    int selectedPortEntry() const;
    int selectedBaudEntry() const;
    QString portOpenFailureText() const;
    // The start-up message when the saved port could not be had: the
    // design's sentence, then the device, the cause and what to do.
    QString startFailureText() const;
    // The open port as state texts name it: "COM4（/dev/ttyS3）" (the
    // device it was opened on), or the server.
    QString openPortText() const;
    // The port's state into the status panel, and what a request not sent
    // for want of an open port says; after every change of the port.
    void showPortState();
    QString connectFailureText() const;
    void setUpReceive();
    // The rate the baud list shows, or a message naming the list.
    std::optional<qint16> baudFromList();
    // The time-out the box shows, or a message naming the box.
    std::optional<qint16> timeoutFromBox();
    // A whole number 1..32767 from `text`, or the message `refusal`, which
    // names the field and quotes its content as %1.
    std::optional<qint16> wholeFrom(const QString& text, const QString& refusal);
    // The time-out taken into the engine and the rate to open at, or
    // nothing (the operator told) when either box holds no such number.
    std::optional<qint16> takeLineSettings();
    // The port the list names, or a message naming the list.
    std::optional<Choice> portFromList();
    // What the open and the save buttons take before they open: the
    // time-out, the port the list names and the rate, the port closed
    // meanwhile; false (the operator told) when one of them cannot be.
    bool takeChosenPort();
    void applyLineSettings();
    bool takeBaud(qint16 rate);
    void showBaudInUse();
    // The baud list is the server's business while one is used.
    void showWhoSetsTheRate();
    QWidget* window() const;

    // Closes the port or abandons its opening.
    void closeLine();
    // Opens `device`; `after` runs now or once the connection is made or not.
    void beginOpen(const QString& device, After after);
    void openEnded(After after, bool opened);
    void saveSettings();
    void returned(const QString& device);

    // After its device went away the port is watched for: the same device
    // path, or the same /dev/serial/by-id name, opened again at the rate in
    // use; a server is connected to again. The operator's own open, close,
    // pick or save ends the watch.
    void watchForReturn();
    void tryReturn();
    // `returned`: because the port is back, not by the operator's hand.
    void stopWatching(bool returned = false);

    void loadRecentServers();
    void serverUsed(const QString& server);
    // The entries after COM25: the devices present, then the servers.
    void showRecentServers();

    SerialPanelControls m_c;
    Port& MSComm1;
    RequestEngine& m_engine;
    StatusPresenter& m_status;
    int m_commPort = 1;
    QString m_server; // the server chosen; empty: COM m_commPort or m_device
    QString m_device; // the device path chosen; empty: COM m_commPort or m_server
    ClockTimer* m_return;
    QString m_openedById; // the by-id name of the device last opened
    QString m_lostDevice, m_lostById;
    After m_after = After::Nothing;
    QStringList m_recent;
    QList<SerialDevice> m_devices; // as the list last found them when it opened
    bool m_rateHeld = false;
    // What the state box was last given about the port by this panel: a
    // loss replaces it, and follows anything else there.
    QString m_portStateSaid;
    bool m_lostBoxOpen = false; // at most one message box for a lost port
    QString m_baudToolTip;
};
