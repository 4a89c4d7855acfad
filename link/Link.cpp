#include "link/Link.h"

#include "app/SerialControl.h"
#include "link/Crc16.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <limits>

Link::Link(SerialControl* port, const StatusPanel& panel, QObject* parent)
    : QObject(parent), m_port(port), m_panel(panel) {
    connect(m_port, &SerialControl::OnComm, this, &Link::MSComm1_OnComm);
}

void Link::setHandler(qint16 op, ReplyHandler handler) {
    m_handlers.insert(op, std::move(handler));
}

void Link::setBeforeStandardSend(std::function<void()> step) {
    m_beforeStandardSend = std::move(step);
}

void Link::setGuard(std::function<bool()> guard) {
    m_guard = std::move(guard);
}

// --- sending -------------------------------------------------------------------

void Link::showLamp(Lamp lamp) {
    switch (lamp) {
    case Lamp::Connected:
        m_panel.imgConnected->raise();
        break;
    case Lamp::Yellow:
        m_panel.ImgYellow->raise();
        break;
    case Lamp::NotConnected:
        m_panel.imgNotConnected->raise();
        break;
    }
}

bool Link::portOpen() const {
    return m_port->portOpen();
}

void Link::clearRequestTexts() {
    CommandHex.clear();
    clearState();
    m_panel.txtCommand->clear();
}

void Link::prepareReceive() {
    m_port->setInBufferCount(0);
    m_port->setInputLen(0);
    m_port->setInputMode(1);
    m_port->setRThreshold(0);
}

void Link::setReceiveThreshold(int count) {
    m_port->setRThreshold(count);
}

bool Link::output(const QByteArray& frame) {
    if (!m_port->portOpen()) return false;
    m_port->output(frame);
    return true;
}

void Link::showWaiting() {
    m_panel.txtState->setPlainText(waitingText());
}

void Link::showRequest(const QByteArray& frame, int shownBytes) {
    CommandHex = requestText(shownBytes < 0 ? frame : frame.left(shownBytes));
    m_panel.txtCommand->setText(CommandHex);
}

QByteArray Link::takeInput() {
    m_port->setInputLen(0);
    return m_port->input();
}

void Link::sendStandard(const Request& request) {
    if (m_beforeStandardSend) m_beforeStandardSend();
    clearState();
    PendingOp = request.op;
    CommandHex.clear();
    if (m_guard && !m_guard()) return;
    prepareReceive();
    ExpectedReplyLen = request.expectedLen;
    CommandHex = requestText(request.shownBytes < 0 ? request.frame
                                                    : request.frame.left(request.shownBytes));
    setReceiveThreshold(request.threshold);
    m_panel.txtCommand->setText(CommandHex);
    if (!output(request.frame)) {
        showLamp(Lamp::NotConnected);
        return;
    }
    showLamp(Lamp::Connected);
    showWaiting();
}

// --- receiving -----------------------------------------------------------------

void Link::setStateText(const QString& text) {
    QTextDocument* doc = m_panel.txtState->document();
    // The decoder shows the text the receiver has just shown: laying out a
    // long reply twice would double the cost of every reading.
    if (doc->revision() == m_stateRevision && text == m_stateText) return;
    m_panel.txtState->setPlainText(text);
    m_stateText = text;
    m_stateRevision = doc->revision();
}

void Link::clearState() {
    m_panel.txtState->clear();
}

bool Link::dispatchReply(const QByteArray& reply) {
    const auto it = m_handlers.constFind(PendingOp);
    if (it == m_handlers.constEnd()) return true; // no handler: the reply is only shown
    return (*it)(reply);
}

void Link::MSComm1_OnComm() {
    if (m_port->commEvent() != SerialControl::EventReceive) return;
    m_port->setInputLen(
        int(qMin<std::uint32_t>(ExpectedReplyLen, std::numeric_limits<int>::max())));
    const QByteArray reply = m_port->input();
    m_port->setInBufferCount(0);
    // Another routine may have taken the bytes already; nothing to show then.
    if (reply.isEmpty()) return;
    setStateText(replyText(reply));
    if (dispatchReply(reply)) showLamp(Lamp::Connected);
}
