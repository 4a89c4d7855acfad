// The one writer of the status panel: the request box, the state box, the
// three lamps and the port's state. It paints what the request engine
// tells, as the request table's presentation column gives for each kind,
// and what the senders and the serial panel say through it; the panel's
// view follows the model it keeps.
#pragma once

#include "link/RequestEngine.h"
#include "ui/LineStatus.h"

#include <QObject>
#include <QString>
#include <optional>

class StatusPresenter : public QObject {
    Q_OBJECT
  public:
    explicit StatusPresenter(RequestEngine& engine, QObject* parent = nullptr);

    // What the panel shows, for its view and for senders that add to it.
    const LineStatus& status() const { return m_status; }

    // --- what the senders say ---
    // The request box and the state box emptied.
    void clearRequestTexts();
    // The request box emptied.
    void clearCommandText();
    void clearState() { m_status.clearState(); }
    // In place of what the state box says.
    void say(const QString& text) { m_status.setStateText(text); }
    // Below what the state box says.
    void addLine(const QString& line);
    // A measurement or batch-write step began: the yellow lamp.
    void measuring() { m_status.showLamp(Lamp::Yellow); }
    // Said by a sender while it is handed a whole reply that held less than
    // it asked for (the serial-number read's count box): the green lamp
    // stays back for that reply.
    void replyFellShort() { m_greenDue = false; }
    // A request not sent because the port is not open; one text for every
    // sender.
    void sayNotOpen() { m_status.showNotOpen(); }
    // The port as the panel shows it at all times, and what the state box
    // says of a request not sent while it is not open.
    void setPortState(const QString& text) { m_status.setPortState(text); }
    void setNotOpenText(const QString& text) { m_status.setNotOpenText(text); }

    // The longest a state text shows of a flood of bytes: the longest reply
    // of any request is 1,285 bytes.
    static constexpr int kMaxShownBytes = 1300;
    static QString shownText(const QByteArray& bytes);

  private:
    // --- what the engine tells ---
    void written(const Request& request);
    void notWritten(const Request& request, bool portOpen);
    void answered(const Request& request, const RequestEngine::Outcome& outcome);
    void handedOver(const Request& request, const RequestEngine::Outcome& outcome);
    void timedOut(const Request& request, const RequestEngine::Outcome& outcome);
    void lateReply(const Request& request, const QByteArray& bytes);
    void strayBytes(const QByteArray& bytes, StrayCause cause,
                    const std::optional<Request>& around);

    // The line the state box adds about bytes that answer no request.
    QString strayNote(const QByteArray& bytes, StrayCause cause,
                      const std::optional<Request>& around) const;
    // The state box's line about the echo, if any.
    static QString echoNote(const RequestEngine::Outcome& outcome);

    LineStatus m_status;
    // The reply being handed over brings the green lamp to the front.
    bool m_greenDue = false;
};
