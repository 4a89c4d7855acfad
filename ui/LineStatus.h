// What the status panel shows of the line: the request text, the state
// text and which of the three lamps is in front. The status presenter sets
// it; the window's status panel is a view of it.
#pragma once

#include <QObject>
#include <QString>

enum class Lamp {
    Connected,    // green: a request was written or a reply arrived
    Yellow,       // a measurement or batch-write step began
    NotConnected, // red: nothing written, the port closed, or no answer in time
};

class LineStatus : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    QString commandText() const { return m_command; }
    QString stateText() const { return m_state; }
    Lamp lamp() const { return m_lamp; }

    // Each call is passed on, also for a text already shown: the view may
    // have been written meanwhile.
    void setCommandText(const QString& text);
    void setStateText(const QString& text);
    void clearState() { setStateText(QString()); }
    void showLamp(Lamp lamp);

    // The port as the status panel shows it at all times: its name, device
    // and rate while open, "端口未打开" when not. Set by whoever opens and
    // closes it.
    QString portStateText() const { return m_portState; }
    void setPortState(const QString& text);
    // What the state box says of a request not sent because the port is
    // not open; one text for every sender. Empty: nothing is said.
    void setNotOpenText(const QString& text) { m_notOpen = text; }
    QString notOpenText() const { return m_notOpen; }
    void showNotOpen();

  signals:
    void commandTextSet(const QString& text);
    void stateTextSet(const QString& text);
    void lampShown(Lamp lamp);
    void portStateSet(const QString& text);

  private:
    QString m_command;
    QString m_state;
    QString m_portState;
    QString m_notOpen;
    Lamp m_lamp = Lamp::Yellow;
};
