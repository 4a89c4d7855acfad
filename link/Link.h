// The request side of the serial line: the request state, the send steps
// the senders share, the receive event and the dispatch of each reply to
// the handler its subsystem registered for the request's code. Requests,
// replies, lamps and the waiting text are shown in the status panel; the
// link knows nothing of what a reply means.
#pragma once

#include "link/Requests.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class SerialControl;

// The request box, the state box and the three stacked lamps.
struct StatusPanel {
    QLineEdit* txtCommand{};
    QPlainTextEdit* txtState{};
    QLabel *imgConnected{}, *ImgYellow{}, *imgNotConnected{};
};

enum class Lamp { Connected, Yellow, NotConnected };

class Link : public QObject {
    Q_OBJECT
  public:
    Link(SerialControl* port, const StatusPanel& panel, QObject* parent = nullptr);

    // A handler returns whether the green lamp is to come to the front.
    using ReplyHandler = std::function<bool(const QByteArray& reply)>;
    void setHandler(qint16 op, ReplyHandler handler);

    // What the standard sequence does before its own steps (stopping the
    // measuring cycles, marking the first group) and its guard; set by the
    // window, which knows who owns them.
    void setBeforeStandardSend(std::function<void()> step);
    void setGuard(std::function<bool()> guard);

    // The standard send sequence.
    void sendStandard(const Request& request);

    // Steps shared by the senders with a sequence of their own.
    void clearRequestTexts(); // CommandHex, the state box and the request box
    void prepareReceive();    // no receive event while a request is prepared
    void setReceiveThreshold(int count);
    // Writes the frame when the port is open; false (and nothing written)
    // when it is closed.
    bool output(const QByteArray& frame);
    void showWaiting();
    void showRequest(const QByteArray& frame, int shownBytes = -1);
    void showLamp(Lamp lamp);
    // Everything waiting on the line, for a sender that reads it itself.
    QByteArray takeInput();
    bool portOpen() const;

    // The state box's text; a text it already shows is not set again.
    void setStateText(const QString& text);
    void clearState();

    // Request state: the last request prepared, answered or not.
    qint16 PendingOp = OpNone;
    std::uint32_t ExpectedReplyLen = 0;
    QString CommandHex;

  private:
    void MSComm1_OnComm();
    bool dispatchReply(const QByteArray& reply);

    SerialControl* m_port;
    StatusPanel m_panel;
    QHash<qint16, ReplyHandler> m_handlers;
    std::function<void()> m_beforeStandardSend;
    std::function<bool()> m_guard;
    QString m_stateText;
    int m_stateRevision = -1;
};
