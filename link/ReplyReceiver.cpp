// Replies come in here, on the serial control's receive event, and go to
// the handler of the request they answer.
#include "app/frmMain.h"

#include "app/SerialControl.h"
#include "link/Crc16.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <limits>

namespace {

// A handler returns whether the green lamp is to come to the front.
using ReplyHandler = bool (frmMain::*)(const QByteArray&);

struct Dispatch {
    qint16 op;
    ReplyHandler handler;
};

} // namespace

void frmMain::setStateText(const QString& text) {
    QTextDocument* doc = txtState->document();
    // The decoder shows the text the receiver has just shown: laying out a
    // long reply twice would double the cost of every reading.
    if (doc->revision() == m_stateRevision && text == m_stateText) return;
    txtState->setPlainText(text);
    m_stateText = text;
    m_stateRevision = doc->revision();
}

bool frmMain::dispatchReply(const QByteArray& reply) {
    static const Dispatch table[] = {
        {OpChannelRead, &frmMain::channelReadReply},
        {OpAddressChange, &frmMain::addressChangeReply},
        {OpAddressRead, &frmMain::addressReadReply},
    };
    for (const Dispatch& d : table)
        if (d.op == PendingOp) return (this->*d.handler)(reply);
    return true; // no handler: the reply is only shown
}

void frmMain::MSComm1_OnComm() {
    if (MSComm1->commEvent() != SerialControl::EventReceive) return;
    MSComm1->setInputLen(
        int(qMin<std::uint32_t>(ExpectedReplyLen, std::numeric_limits<int>::max())));
    const QByteArray reply = MSComm1->input();
    MSComm1->setInBufferCount(0);
    // Another routine may have taken the bytes already; nothing to show then.
    if (reply.isEmpty()) return;
    setStateText(replyText(reply));
    if (dispatchReply(reply)) showLamp(imgConnected);
}
