#include "ui/StatusPanelView.h"

#include "ui/DesignLayout.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Lets a held widget and its children paint again without repainting them:
// what they show has not changed since they were last painted.
void releaseUnpainted(QWidget* w, bool top = true) {
    if (top) {
        w->setAttribute(Qt::WA_ForceUpdatesDisabled, false);
    } else if (w->isWindow() || w->testAttribute(Qt::WA_ForceUpdatesDisabled)) {
        return; // held by someone else
    }
    if (w->parentWidget() && !w->isWindow() && !w->parentWidget()->updatesEnabled()) return;
    w->setAttribute(Qt::WA_UpdatesDisabled, false);
    for (QObject* child : w->children())
        if (auto* c = qobject_cast<QWidget*>(child)) releaseUnpainted(c, false);
}

// As setPlainText does, but the document is kept, not cleared and built
// anew: that was the larger part of replacing a short text many times a
// request. The box shows the new text from its start, as setPlainText
// leaves it.
void replaceText(QPlainTextEdit* box, const QString& text) {
    QTextCursor all(box->document());
    all.select(QTextCursor::Document);
    all.insertText(text, QTextCharFormat());
    box->moveCursor(QTextCursor::Start);
}

} // namespace

StatusPanelView::StatusPanelView(const LineStatus& status, const StatusPanel& panel,
                                 QObject* parent)
    : QObject(parent),
      m_panel(panel), m_painted{m_panel.txtCommand, m_panel.txtState, m_panel.imgConnected,
                                m_panel.ImgYellow, m_panel.imgNotConnected} {
    for (QObject* w :
         {static_cast<QObject*>(m_panel.txtCommand),
          static_cast<QObject*>(m_panel.txtState->viewport()),
          static_cast<QObject*>(m_panel.txtState->verticalScrollBar()),
          static_cast<QObject*>(m_panel.imgConnected), static_cast<QObject*>(m_panel.ImgYellow),
          static_cast<QObject*>(m_panel.imgNotConnected)})
        w->installEventFilter(this);
    m_frameEnd.setSingleShot(true);
    connect(&m_frameEnd, &QTimer::timeout, this, &StatusPanelView::paintHeld);
    connect(&status, &LineStatus::commandTextSet, this, &StatusPanelView::showCommand);
    connect(&status, &LineStatus::stateTextSet, this, &StatusPanelView::showState);
    connect(&status, &LineStatus::lampShown, this, &StatusPanelView::showLamp);
    if (m_panel.cmdTraffic)
        connect(m_panel.cmdTraffic, &QPushButton::clicked, this, &StatusPanelView::trafficAsked);
    if (m_panel.lblPortState) {
        // Opening and closing are rare: painted as they come.
        connect(&status, &LineStatus::portStateSet, this, &StatusPanelView::showPortState);
        showPortState(status.portStateText());
    }
}

StatusPanelView::StatusPanelView(const LineStatus& status, QWidget* tabs, QWidget* lampPanel,
                                 QObject* parent)
    : StatusPanelView(status, build(tabs, lampPanel), parent) {}

StatusPanel StatusPanelView::build(QWidget* tabs, QWidget* lampPanel) {
    using namespace design;
    StatusPanel p;
    auto* picture = new QWidget(lampPanel);
    picture->setObjectName(QStringLiteral("Picture2"));
    picture->setGeometry(twipRect(240, 360, 900, 255));
    const auto lampImage = [picture](const QString& name, const QColor& colour, double w) {
        auto* l = new QLabel(picture);
        l->setObjectName(name);
        l->setGeometry(twipRect(360, 0, w, 240));
        l->setPixmap(lamp(colour, px(w), px(240)));
        l->setScaledContents(true);
        l->setToolTip(tr("数据采集通讯状态指示"));
        return l;
    };
    p.imgConnected = lampImage(QStringLiteral("imgConnected"), QColor(0, 200, 0), 240);
    p.imgNotConnected = lampImage(QStringLiteral("imgNotConnected"), QColor(220, 0, 0), 225);
    // No exchange has happened yet: the yellow lamp is in front.
    p.ImgYellow = lampImage(QStringLiteral("ImgYellow"), QColor(240, 200, 0), 240);

    QGroupBox* f = design::panel(tabs, QStringLiteral("Frame1(0)"), tr("命令执行状态"), 120,
                                 kStatusPanelTop, 15375, 1815);
    label(f, QStringLiteral("Label7"), tr("发送命令:"), 240, 240, 855, 255);
    p.txtCommand =
        box(f, QStringLiteral("txtCommand"), QString(), 1080, 240, 10575, Qt::AlignLeft, 315);
    // Free space right of the request box.
    p.cmdTraffic = button(f, QStringLiteral("cmdTraffic"), tr("通信监视"), 11760, 210, 1335, 345);
    p.txtState = new QPlainTextEdit(f);
    p.txtState->setObjectName(QStringLiteral("txtState"));
    p.txtState->setGeometry(twipRect(120, 600, 15135, 1095));
    p.txtState->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    p.txtState->setUndoRedoEnabled(false); // replaced whole, many times a second
    p.txtState->setFont(unshapedFont(p.txtState->font()));
    // The port's state, always in view: in the panel's title row, at its
    // right end.
    p.lblPortState = label(f, QStringLiteral("lblPortState"), QString(), 7800, 0, 7425, 240);
    p.lblPortState->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->raise();
    return p;
}

QWidget* StatusPanelView::panel() const {
    return m_panel.txtCommand->parentWidget();
}

QLabel* StatusPanelView::frontLamp() const {
    // The lamps share a parent: the one last among its children is in front.
    QLabel* front = nullptr;
    qsizetype at = -1;
    const QObjectList& siblings = m_panel.imgConnected->parent()->children();
    for (QLabel* lamp : {m_panel.imgConnected, m_panel.ImgYellow, m_panel.imgNotConnected}) {
        const qsizetype i = siblings.indexOf(lamp);
        if (i > at) at = i, front = lamp;
    }
    return front;
}

std::pair<int, int> StatusPanelView::scroll() const {
    const QScrollBar* bar = m_panel.txtState->verticalScrollBar();
    return {bar->value(), bar->maximum()};
}

bool StatusPanelView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint) return false;
    if (watched == m_panel.txtCommand)
        m_onScreen.command = m_panel.txtCommand->text();
    else if (watched == m_panel.txtState->viewport())
        m_onScreen.state = m_panel.txtState->toPlainText();
    else if (watched == m_panel.txtState->verticalScrollBar())
        m_onScreen.scroll = scroll();
    else
        m_onScreen.front = frontLamp(); // a lamp
    return false;
}

void StatusPanelView::aboutToChange() {
    if (m_held) return;
    if (!m_sincePainted.isValid() || m_sincePainted.elapsed() >= kFrameMs) {
        m_sincePainted.start();
        return;
    }
    m_held = true;
    m_wasEnabled = {m_panel.txtCommand->isEnabled(), m_panel.txtState->isEnabled()};
    for (QWidget* w : m_painted) w->setUpdatesEnabled(false);
    m_frameEnd.start(int(kFrameMs - m_sincePainted.elapsed()));
}

void StatusPanelView::paintHeld() {
    m_held = false;
    m_sincePainted.start();
    // Enabling or disabling restyles a box whole: then everything repaints.
    const bool restyled = m_panel.txtCommand->isEnabled() != m_wasEnabled.first ||
                          m_panel.txtState->isEnabled() != m_wasEnabled.second;
    if (restyled) {
        for (QWidget* w : m_painted) w->setUpdatesEnabled(true); // and repainted whole
        return;
    }
    for (QWidget* w : m_painted) releaseUnpainted(w);
    // Only what shows something else than it was last painted with is
    // painted: a cycle that writes the same request and gets the same
    // answer paints nothing.
    if (m_onScreen.command != m_panel.txtCommand->text()) m_panel.txtCommand->update();
    if (m_onScreen.state != m_panel.txtState->toPlainText()) m_panel.txtState->viewport()->update();
    if (m_onScreen.scroll != scroll()) m_panel.txtState->verticalScrollBar()->update();
    if (m_onScreen.front != frontLamp())
        for (QLabel* lamp : {m_panel.imgConnected, m_panel.ImgYellow, m_panel.imgNotConnected})
            lamp->update();
}

void StatusPanelView::showPortState(const QString& text) {
    m_panel.lblPortState->setText(text);
    m_panel.lblPortState->setToolTip(text); // read whole where the panel cuts it short
}

void StatusPanelView::showCommand(const QString& text) {
    // The same request again, as a cycle writes it: nothing to show.
    if (m_panel.txtCommand->text() == text) return;
    aboutToChange();
    m_panel.txtCommand->setText(text);
}

void StatusPanelView::showState(const QString& text) {
    QTextDocument* doc = m_panel.txtState->document();
    // The same text again (a cycle that gets the same answer) is not laid
    // out twice: for a long reply that would double the cost of every
    // reading. A text typed into the box meanwhile is replaced all the same.
    if (doc->revision() == m_stateRevision && text == m_stateText) return;
    aboutToChange();
    replaceText(m_panel.txtState, text);
    m_stateText = text;
    m_stateRevision = doc->revision();
}

void StatusPanelView::showLamp(Lamp lamp) {
    QLabel* front = lamp == Lamp::Connected ? m_panel.imgConnected
                    : lamp == Lamp::Yellow  ? m_panel.ImgYellow
                                            : m_panel.imgNotConnected;
    // Every write and every reply show the green lamp: raising it again
    // would repaint the panel behind it for nothing.
    if (frontLamp() == front) return;
    aboutToChange();
    front->raise();
}
