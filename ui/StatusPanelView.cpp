#include "ui/StatusPanelView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

StatusPanelView::StatusPanelView(LineStatus& status, const StatusPanel& panel, QObject* parent)
    : QObject(parent),
      m_panel(panel), m_painted{m_panel.txtCommand, m_panel.txtState, m_panel.imgConnected,
                                m_panel.ImgYellow, m_panel.imgNotConnected} {
    m_frameEnd.setSingleShot(true);
    connect(&m_frameEnd, &QTimer::timeout, this, &StatusPanelView::paintHeld);
    connect(&status, &LineStatus::commandTextSet, this, [this](const QString& text) {
        aboutToChange();
        m_panel.txtCommand->setText(text);
    });
    connect(&status, &LineStatus::stateTextSet, this, &StatusPanelView::showState);
    connect(&status, &LineStatus::lampShown, this, &StatusPanelView::showLamp);
    if (m_panel.lblPortState) {
        // Opening and closing are rare: painted as they come.
        connect(&status, &LineStatus::portStateSet, this, &StatusPanelView::showPortState);
        showPortState(status.portStateText());
    }
}

void StatusPanelView::aboutToChange() {
    if (m_held) return;
    if (!m_sincePainted.isValid() || m_sincePainted.elapsed() >= kFrameMs) {
        m_sincePainted.start();
        return;
    }
    m_held = true;
    for (QWidget* w : m_painted) w->setUpdatesEnabled(false);
    m_frameEnd.start(int(kFrameMs - m_sincePainted.elapsed()));
}

void StatusPanelView::paintHeld() {
    m_held = false;
    m_sincePainted.start();
    for (QWidget* w : m_painted) w->setUpdatesEnabled(true); // and repainted whole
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
    aboutToChange();
    m_panel.txtState->setPlainText(text);
    m_stateText = text;
    m_stateRevision = doc->revision();
}

void StatusPanelView::showLamp(Lamp lamp) {
    QLabel* front = lamp == Lamp::Connected ? m_panel.imgConnected
                    : lamp == Lamp::Yellow  ? m_panel.ImgYellow
                                            : m_panel.imgNotConnected;
    aboutToChange();
    front->raise();
}
