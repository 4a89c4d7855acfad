#include "ui/StatusPanelView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

StatusPanelView::StatusPanelView(LineStatus& status, const StatusPanel& panel, QObject* parent)
    : QObject(parent), m_panel(panel) {
    connect(&status, &LineStatus::commandTextSet, m_panel.txtCommand, &QLineEdit::setText);
    connect(&status, &LineStatus::stateTextSet, this, &StatusPanelView::showState);
    connect(&status, &LineStatus::lampShown, this, &StatusPanelView::showLamp);
    if (m_panel.lblPortState) {
        connect(&status, &LineStatus::portStateSet, this, &StatusPanelView::showPortState);
        showPortState(status.portStateText());
    }
}

void StatusPanelView::showPortState(const QString& text) {
    m_panel.lblPortState->setText(text);
    m_panel.lblPortState->setToolTip(text); // read whole where the panel cuts it short
}

void StatusPanelView::showState(const QString& text) {
    QTextDocument* doc = m_panel.txtState->document();
    // The decoder shows the text the engine has just shown: laying out a
    // long reply twice would double the cost of every reading. A text
    // written into the box meanwhile is replaced all the same.
    if (doc->revision() == m_stateRevision && text == m_stateText) return;
    m_panel.txtState->setPlainText(text);
    m_stateText = text;
    m_stateRevision = doc->revision();
}

void StatusPanelView::showLamp(Lamp lamp) {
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
