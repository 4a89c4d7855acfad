#include "ui/StatusPanelView.h"

#include "ui/DesignLayout.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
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
    if (m_panel.cmdTraffic)
        connect(m_panel.cmdTraffic, &QPushButton::clicked, this, &StatusPanelView::trafficAsked);
    if (m_panel.lblPortState) {
        // Opening and closing are rare: painted as they come.
        connect(&status, &LineStatus::portStateSet, this, &StatusPanelView::showPortState);
        showPortState(status.portStateText());
    }
}

StatusPanelView::StatusPanelView(LineStatus& status, QWidget* tabs, QWidget* lampPanel,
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
