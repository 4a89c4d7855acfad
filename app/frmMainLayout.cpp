// The window's controls at their design places. Positions are twips
// (15 to a pixel at 96 dpi) relative to the containing panel.
#include "app/frmMain.h"

#include "app/BuildInfo.h"
#include "app/GridGeometry.h"
#include "app/PortList.h"
#include "core/Language.h"
#include "core/SettingsFiles.h"
#include "link/PortNames.h"
#include "ui/BoxRules.h"
#include "ui/CycleTimer.h"
#include "ui/Dialogs.h"
#include "ui/ValueCell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <utility>

namespace {

// Runs `work` once, for `owner`, after `window` has been painted for the
// first time (so that the first frame does not wait for it), or after a
// second when the window is not shown by then.
class AfterFirstPaint : public QObject {
  public:
    static constexpr int kSettleMs = 50;

    AfterFirstPaint(QWidget* window, QObject* owner, std::function<void()> work)
        : QObject(owner), m_window(window), m_work(std::move(work)) {
        window->installEventFilter(this);
        m_fallback.setSingleShot(true);
        connect(&m_fallback, &QTimer::timeout, this, &AfterFirstPaint::run);
        m_fallback.start(1000);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Paint) {
            m_window->removeEventFilter(this);
            m_fallback.stop();
            // Once the frame is on the screen and the first events are in.
            QTimer::singleShot(kSettleMs, this, &AfterFirstPaint::run);
        }
        return false;
    }

  private:
    void run() {
        m_window->removeEventFilter(this);
        m_fallback.stop();
        if (m_work) std::exchange(m_work, nullptr)();
    }

    QWidget* m_window;
    std::function<void()> m_work;
    QTimer m_fallback;
};

void afterFirstPaint(QWidget* window, QObject* owner, std::function<void()> work) {
    new AfterFirstPaint(window, owner, std::move(work));
}

int px(double twips) {
    return qRound(twips / 15.0);
}

QRect twipRect(double x, double y, double w, double h) {
    return {px(x), px(y), px(w), px(h)};
}

// Design sizes, in twips.
constexpr double kWindowWidth = 15765, kWindowHeight = 11115;
constexpr double kPageWidth = 15645;     // the tab control's
constexpr double kStatusPanelTop = 9120; // the pages end above it

// Pages cover the tab control down to the status panel, as in the design,
// so that a panel's place on a page is its place relative to the control;
// the tab bar lies above the pages' empty top strip. Each page scrolls in a
// window smaller than the design; the status panel below the pages stays in
// view, at its design place whenever the window leaves room for it.
class TabControl : public QTabWidget {
  public:
    explicit TabControl(QWidget* parent) : QTabWidget(parent) {
        m_stack = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
        if (m_stack) m_stack->installEventFilter(this);
    }

    void setStatusPanel(QWidget* panel) {
        m_status = panel;
        m_statusDesign = panel->geometry();
        place();
    }

  protected:
    // QTabWidget lays its pages out below the tab bar whenever it likes;
    // put them back each time.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_stack &&
            (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
            m_stack->geometry() != pagesRect()) {
            m_stack->setGeometry(pagesRect());
            tabBar()->raise();
        }
        return QTabWidget::eventFilter(watched, event);
    }
    void resizeEvent(QResizeEvent* e) override {
        QTabWidget::resizeEvent(e);
        place();
    }

  private:
    // Where the status panel goes: its design place, or as far up and left
    // as it must to stay whole; the bottom margin is the design's.
    QPoint statusPlace() const {
        const QRect d = m_statusDesign;
        const int bottomMargin = px(kWindowHeight) - d.bottom() - 1;
        return {qBound(0, (width() - d.width()) / 2, d.x()),
                qMax(0, qMin(d.y(), height() - d.height() - bottomMargin))};
    }
    QRect pagesRect() const { return m_status ? QRect(0, 0, width(), statusPlace().y()) : rect(); }
    void place() {
        if (m_status) m_status->move(statusPlace());
        if (m_stack) {
            m_stack->setGeometry(pagesRect());
            // Now, not once the stack's layout gets round to it: a page's
            // scroll bars follow its size.
            for (int i = 0; i < m_stack->count(); ++i)
                m_stack->widget(i)->setGeometry(m_stack->rect());
        }
        tabBar()->raise();
    }

    QStackedWidget* m_stack = nullptr;
    QWidget* m_status = nullptr;
    QRect m_statusDesign;
};

// A page at its design size in a scroll area of its own, which adds bars
// only when the window is smaller; neither paints over the tab control's
// frame.
class PageScroll : public QScrollArea {
  public:
    PageScroll(QWidget* page, const QSize& size) : m_page(page), m_holder(new QWidget) {
        setFrameShape(QFrame::NoFrame);
        // Lays the viewport out without the frame now, also on pages not
        // yet shown.
        setViewportMargins(0, 0, 0, 0);
        viewport()->setAutoFillBackground(false);
        page->setParent(m_holder);
        page->resize(size);
        m_holder->resize(size);
        m_holder->setAutoFillBackground(false);
        setWidget(m_holder);
        page->setAutoFillBackground(false);
    }

    QWidget* page() const { return m_page; }

    // The page's top strip lies under the tab bar: the view begins below
    // it, with the page moved up by as much, so that everything keeps its
    // design place and nothing scrolled shows beside the tabs.
    void beginBelow(int tabBarBottom) {
        int top = tabBarBottom;
        for (const QWidget* c : m_page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            top = qMin(top, c->y());
        top = qMax(0, top);
        setViewportMargins(0, top, 0, 0);
        m_holder->resize(m_page->width(), m_page->height() - top);
        m_page->move(0, -top);
    }

  private:
    QWidget* m_page;
    QWidget* m_holder;
};

// Hex digits and readings need no text shaping; skipping it makes the
// texts that change with every reply several times cheaper to lay out.
QFont unshapedFont(QFont f) {
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// A control of the design: its text, its name, its place in twips.
template <class W>
W* placed(QWidget* parent, const QString& name, const QString& text, const QRect& where) {
    auto* w = new W(text, parent);
    w->setObjectName(name);
    w->setGeometry(where);
    return w;
}

QGroupBox* panel(QWidget* parent, const QString& name, const QString& caption, double x, double y,
                 double w, double h) {
    return placed<QGroupBox>(parent, name, caption, twipRect(x, y, w, h));
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, double x, double y,
              double w = 0, double h = 0) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    if (w > 0) {
        l->setGeometry(twipRect(x, y, w, h > 0 ? h : 255));
    } else {
        l->adjustSize();
        l->move(px(x), px(y));
    }
    return l;
}

// A label whose gaps hold boxes set into it ("将地址 [ ] 改为 [ ]"): its
// pieces are laid out anew for the font in use, each after the box before
// it, with as many spaces as that takes; the label moves left when its
// first piece would run under the first box. The gaps of the text as
// written (two spaces or more, or typographic spaces) only say where the
// boxes stand.
void fitAroundBoxes(QLabel* label, const QList<QWidget*>& boxes) {
    static const QRegularExpression gap(
        QStringLiteral("\\s{2,}|[\\x{2000}-\\x{200A}\\x{3000}][\\s\\x{2000}-\\x{200A}\\x{3000}]*"));
    const QStringList pieces = label->text().split(gap, Qt::SkipEmptyParts);
    if (pieces.isEmpty() || boxes.isEmpty()) return;
    const QFontMetrics fm = label->fontMetrics();
    constexpr int kClearance = 3; // pixels between a box and the text beside it
    const int firstEnd = boxes.first()->x() - kClearance;
    const int first = fm.horizontalAdvance(pieces.first());
    if (label->x() + first > firstEnd) label->move(firstEnd - first, label->y());
    QString text = pieces.first();
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const int start = (i - 1 < boxes.size() ? boxes[i - 1]->geometry().right() + 1 : 0) +
                          kClearance - label->x();
        text += QStringLiteral("  ");
        while (fm.horizontalAdvance(text) < start) text += QLatin1Char(' ');
        text += pieces[i];
    }
    label->setText(text);
    label->resize(fm.horizontalAdvance(text) + 2, label->height());
}

// A label standing just left of the control at `boxLeft`.
QLabel* labelBefore(QWidget* parent, const QString& name, const QString& text, double boxLeft,
                    double y) {
    auto* l = label(parent, name, text, 0, y);
    l->move(px(boxLeft) - l->width() - 4, px(y) + 2);
    return l;
}

QLineEdit* box(QWidget* parent, const QString& name, const QString& text, double x, double y,
               double w = 495, Qt::Alignment align = Qt::AlignLeft, double h = 270) {
    auto* b = placed<QLineEdit>(parent, name, text, twipRect(x, y, w, h));
    b->setAlignment(align | Qt::AlignVCenter);
    return b;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, double x, double y,
                    double w, double h) {
    return placed<QPushButton>(parent, name, text, twipRect(x, y, w, h));
}

QPixmap lamp(const QColor& colour, int w, int h) {
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(w * 0.35, h * 0.35, w * 0.7);
    g.setColorAt(0, colour.lighter(170));
    g.setColorAt(1, colour.darker(130));
    p.setBrush(g);
    p.setPen(QPen(colour.darker(200), 1));
    p.drawEllipse(QRectF(0.5, 0.5, w - 1.0, h - 1.0));
    return pm;
}

QLabel* lampImage(QWidget* parent, const QString& name, const QColor& colour, double w, double h) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(twipRect(360, 0, w, h));
    l->setPixmap(lamp(colour, px(w), px(h)));
    l->setScaledContents(true);
    l->setToolTip(QCoreApplication::translate("frmMain", "数据采集通讯状态指示"));
    return l;
}

QPixmap logo(int w, int h) {
    QPixmap pm(w, h);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 90, 170));
    p.drawRoundedRect(QRectF(4, 4, h - 8, h - 8), 10, 10);
    p.setPen(QPen(Qt::white, 4));
    p.drawLine(QPointF(h * 0.5, h * 0.2), QPointF(h * 0.5, h * 0.62));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(h * 0.5, h * 0.7), h * 0.1, h * 0.1);
    QFont f = p.font();
    f.setPixelSize(int(h * 0.55));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 90, 170));
    p.drawText(QRect(h, 0, w - h, h), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral(" KT9100"));
    return pm;
}

// Boxes with no label left of them are named in messages by the nearest
// label the operator sees.
void captionUnlabelledBoxes(const frmMain& w) {
    const auto caption = [](QLineEdit* box, const QString& text) {
        box->setProperty(boxes::kCaptionProperty, text);
    };
    caption(w.txtTimerSet[0],
            QCoreApplication::translate("frmMain", "“定时时长(ms)”（单通道操作）"));
    caption(w.txtTimerSet[1],
            QCoreApplication::translate("frmMain", "“定时时长(ms)”（10通道操作）"));
    for (int b = 0; b < 8; ++b)
        caption(w.txtSenseSn[b],
                QCoreApplication::translate("frmMain", "“64位一线传感器序列号”第 %1 个字节")
                    .arg(b + 1));
    caption(w.txtSetID[0], QCoreApplication::translate("frmMain", "原地址（“将地址”后）"));
    caption(w.txtSetID[1], QCoreApplication::translate("frmMain", "新地址（“改为”后）"));
    caption(w.txtCurrentBuad, QCoreApplication::translate("frmMain", "“当前波特率”"));
    caption(w.txtObjectBuad, QCoreApplication::translate("frmMain", "新波特率（“更改为”后）"));
}

} // namespace

void frmMain::buildWindow() {
    // The maker's name and, when the build names one, the service telephone.
    const QString phone = QString::fromUtf8(buildinfo::kServicePhone);
    setWindowTitle(
        phone.isEmpty()
            ? tr("%1-KT9100工具项目组").arg(Dialogs::applicationTitle())
            : tr("%1-KT9100工具项目组 服务电话：%2").arg(Dialogs::applicationTitle(), phone));
    setWindowIcon(QIcon(lamp(QColor(0, 90, 170), 32, 32)));
    // The design size first; smaller, down to what a laptop's screen
    // leaves, the pages scroll.
    setMinimumSize(1024, 700);
    resize(px(kWindowWidth), px(kWindowHeight));

    auto* tabs = new TabControl(this);
    SSTab1 = tabs;
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(twipRect(0, 0, kPageWidth, 11295));
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(SSTab1);
    const QStringList captions = {tr("数据查询"), tr("传感器操作"), tr("仪器设置"), tr("关于软件")};
    QWidget* pages[4];
    for (int i = 0; i < 4; ++i) {
        pages[i] = new QWidget;
        pages[i]->setObjectName(QStringLiteral("SSTab1Page%1").arg(i));
        auto* scroll = new PageScroll(pages[i], QSize(px(kPageWidth), px(kStatusPanelTop)));
        scroll->setObjectName(QStringLiteral("SSTab1Scroll%1").arg(i));
        SSTab1->addTab(scroll, captions[i]);
    }
    buildDataPage(pages[0]);
    buildSensorPage(pages[1]);
    buildSettingsPage(pages[2]);
    buildAboutPage(pages[3]);
    buildStatusPanel(SSTab1);
    for (int i = 0; i < 4; ++i)
        static_cast<PageScroll*>(SSTab1->widget(i))
            ->beginBelow(SSTab1->tabBar()->sizeHint().height());
    captionUnlabelledBoxes(*this);
    tabs->setStatusPanel(
        SSTab1->findChild<QWidget*>(QStringLiteral("Frame1(0)"), Qt::FindDirectChildrenOnly));

    Timer2 = new CycleTimer(*m_clock, this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setIntervalMs(3000);
    Timer7 = new CycleTimer(*m_clock, this);
    Timer7->setObjectName(QStringLiteral("Timer7"));
    Timer7->setIntervalMs(1000);
    Timer5 = new CycleTimer(*m_clock, this);
    Timer5->setObjectName(QStringLiteral("Timer5"));
    Timer5->setOn(true); // ticks as soon as it is given an interval
}

void frmMain::buildStatusPanel(QWidget* tab) {
    QGroupBox* f = panel(tab, QStringLiteral("Frame1(0)"), tr("命令执行状态"), 120, kStatusPanelTop,
                         15375, 1815);
    label(f, QStringLiteral("Label7"), tr("发送命令:"), 240, 240, 855, 255);
    txtCommand =
        box(f, QStringLiteral("txtCommand"), QString(), 1080, 240, 10575, Qt::AlignLeft, 315);
    // Free space right of the request box.
    cmdTraffic = button(f, QStringLiteral("cmdTraffic"), tr("通信监视"), 11760, 210, 1335, 345);
    txtState = new QPlainTextEdit(f);
    txtState->setObjectName(QStringLiteral("txtState"));
    txtState->setGeometry(twipRect(120, 600, 15135, 1095));
    txtState->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtState->setUndoRedoEnabled(false); // replaced whole, many times a second
    txtState->setFont(unshapedFont(txtState->font()));
    // The port's state, always in view: in the panel's title row, at its
    // right end.
    lblPortState = label(f, QStringLiteral("lblPortState"), QString(), 7800, 0, 7425, 240);
    lblPortState->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->raise();
}

void frmMain::buildDataPage(QWidget* page) {
    QGroupBox* f10 = panel(page, QStringLiteral("Frame10"), tr("MODBUS设置"), 120, 360, 11535, 735);
    struct Row {
        const char* label;
        const char* labelName;
        QLineEdit** box;
        const char* name;
        const char* text;
        double left;
    };
    const Row rows[] = {
        {QT_TRANSLATE_NOOP("frmMain", "设备地址"), "lblStationID", &txtStationID, "txtStationID",
         "2", 1080},
        {QT_TRANSLATE_NOOP("frmMain", "超始地址"), "lblStartID", &txtStartID, "txtStartID", "1",
         2880},
        {QT_TRANSLATE_NOOP("frmMain", "功 能 码"), "lblFunID", &txtFunID, "txtFunID", "3", 5160},
        {QT_TRANSLATE_NOOP("frmMain", "通道号"), "lblChannel", &txtChannel, "txtChannel", "4",
         7200},
        {QT_TRANSLATE_NOOP("frmMain", "数据长度"), "lblDataLength", &txtDataLength, "txtDataLength",
         "2", 9480},
    };
    for (const Row& r : rows) {
        *r.box = box(f10, QString::fromUtf8(r.name), QString::fromUtf8(r.text), r.left, 360, 495,
                     Qt::AlignHCenter);
        labelBefore(f10, QString::fromUtf8(r.labelName), tr(r.label), r.left, 360);
    }
    // Free space at the end of the row: both cycles and the pass at the
    // line's pace instead of their fixed waits.
    chkLineSpeed = new QCheckBox(tr("按线路速度"), f10);
    chkLineSpeed->setObjectName(QStringLiteral("chkLineSpeed"));
    chkLineSpeed->setGeometry(twipRect(10140, 345, 1380, 315));

    QGroupBox* f6 =
        panel(page, QStringLiteral("Frame6"), tr("运行状态指示"), 11760, 360, 3735, 735);
    Picture2 = new QWidget(f6);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(twipRect(240, 360, 900, 255));
    imgConnected = lampImage(Picture2, QStringLiteral("imgConnected"), QColor(0, 200, 0), 240, 240);
    imgNotConnected =
        lampImage(Picture2, QStringLiteral("imgNotConnected"), QColor(220, 0, 0), 225, 240);
    // No exchange has happened yet: the yellow lamp is in front.
    ImgYellow = lampImage(Picture2, QStringLiteral("ImgYellow"), QColor(240, 200, 0), 240, 240);
    lblCounter = label(f6, QStringLiteral("lblCounter"), QStringLiteral("0"), 1200, 360, 1215, 255);
    lblCounter->setAlignment(Qt::AlignCenter);
    lblCounter->setToolTip(tr("单通道“循环”的请求数加一：按“循环”后为 1，此后每个请求发出前加 1"
                              "（超过 65535 时从 0 重新开始）"));
    // Counts every request: painted on its own background, its change does
    // not repaint the group, the page and the window behind it.
    lblCounter->setAutoFillBackground(true);

    // No caption and no border: a plain container of the ten groups.
    Frame3 = new QFrame(page);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setFrameShape(QFrame::NoFrame);
    Frame3->setGeometry(twipRect(120, 1200, 15375, 6495));
    // Inherited by every cell and label; a little smaller than the rest so
    // that "160#" fits its narrow label.
    QFont gridFont = unshapedFont(Frame3->font());
    gridFont.setPointSizeF(gridFont.pointSizeF() * 0.85);
    Frame3->setFont(gridFont);
    for (int g = 0; g < 10; ++g) {
        FrameShow[g] = panel(Frame3, QStringLiteral("FrameShow(%1)").arg(g),
                             tr("温度组%1").arg(g + 1), 120 + g * 1500, 0, 1395, 6315);
        auto* cell = new ValueCell(QStringLiteral("0"), FrameShow[g]);
        cell->setObjectName(QStringLiteral("txtValue%1(0)").arg(g + 1));
        cell->setGeometry(twipRect(420, grid::firstCellTop(g + 1), 735, 270));
        auto* lbl = label(FrameShow[g], QStringLiteral("lblValue%1(0)").arg(g + 1),
                          QStringLiteral("1#"), 120, 300, g == 9 ? 375 : 255, 255);
        txtValue[g].append(cell);
        lblValue[g].append(lbl);
    }

    QGroupBox* f11 =
        panel(page, QStringLiteral("Frame11"), tr("单通道操作"), 120, 7800, 7695, 1215);
    label(f11, QStringLiteral("lblTimerSet0"), tr("定时时长(ms)"), 120, 360);
    txtTimerSet[0] =
        box(f11, QStringLiteral("txtTimerSet(0)"), QStringLiteral("1000"), 360, 600, 615);
    comDoOnce = button(f11, QStringLiteral("comDoOnce"), tr("单次"), 1560, 360, 855, 615);
    cmdOneM = button(f11, QStringLiteral("cmdOneM"), tr("循环"), 2880, 360, 855, 615);
    cmdStopOnce = button(f11, QStringLiteral("cmdStopOnce"), tr("停止"), 4080, 360, 855, 615);
    // Free space of the panel: the readings log and the trend chart.
    chkLogReadings = new QCheckBox(tr("记录数据"), f11);
    chkLogReadings->setObjectName(QStringLiteral("chkLogReadings"));
    chkLogReadings->setGeometry(twipRect(5280, 300, 1335, 315));
    cmdTrend = button(f11, QStringLiteral("cmdTrend"), tr("趋势图"), 5280, 660, 1095, 375);
    cmdModules = button(f11, QStringLiteral("cmdModules"), tr("模块总览"), 6480, 660, 1095, 375);

    QGroupBox* f18 =
        panel(page, QStringLiteral("Frame18"), tr("10通道操作"), 7920, 7800, 7575, 1215);
    label(f18, QStringLiteral("lblTimerSet1"), tr("定时时长(ms)"), 240, 360);
    txtTimerSet[1] =
        box(f18, QStringLiteral("txtTimerSet(1)"), QStringLiteral("3000"), 480, 600, 615);
    cmdOnceDo1 = button(f18, QStringLiteral("cmdOnceDo1"), tr("单次"), 2500, 420, 795, 495);
    CmdReadDataCircle =
        button(f18, QStringLiteral("CmdReadDataCircle"), tr("循 坏"), 4080, 420, 855, 495);
    cmdStopCircle = button(f18, QStringLiteral("cmdStopCircle"), tr("停止"), 5760, 360, 735, 615);
    // Free space of the panel: the pass over every module of the bus, and
    // which module the grid shows.
    chkAllModules = new QCheckBox(tr("巡检全部模块"), f18);
    chkAllModules->setObjectName(QStringLiteral("chkAllModules"));
    // Below the interval box, where its caption has room in any font.
    chkAllModules->setGeometry(twipRect(240, 885, 2250, 300));
    chkAllModules->setToolTip(tr("每一轮依次读取总线上的全部模块"));
    cboModule = new QComboBox(f18);
    cboModule->setObjectName(QStringLiteral("cboModule"));
    cboModule->setGeometry(twipRect(6570, 450, 945, 345));
    cboModule->setToolTip(tr("数值表格显示的模块地址"));
    cboModule->setEnabled(false);
}

void frmMain::buildSensorPage(QWidget* page) {
    QGroupBox* view =
        panel(page, QStringLiteral("frmView"), tr("状态观察窗"), 120, 480, 6375, 8415);
    txtSn = new QTextEdit(view);
    txtSn->setObjectName(QStringLiteral("txtSn"));
    txtSn->setGeometry(twipRect(600, 240, 5175, 7335));
    txtShowID = new QTextEdit(view);
    txtShowID->setObjectName(QStringLiteral("txtShowID"));
    txtShowID->setGeometry(twipRect(240, 240, 375, 7335));
    txtShowID->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtShowID->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Unwrapped lines, so that each number stands beside its line.
    txtShowID->setLineWrapMode(QTextEdit::NoWrap);
    txtSn->setLineWrapMode(QTextEdit::NoWrap);
    txtShowID->hide();
    cmdClearSn =
        button(view, QStringLiteral("cmdClearSn"), tr("清空观察窗"), 4200, 7680, 1395, 495);

    QGroupBox* f4 =
        panel(page, QStringLiteral("Frame4"), tr("传感器序列号自动搜索"), 6720, 480, 8775, 975);
    txtSearchAdd = box(f4, QStringLiteral("txtSearchAdd"), QStringLiteral("1"), 960, 480, 375,
                       Qt::AlignHCenter);
    labelBefore(f4, QStringLiteral("lblSearchAdd"), tr("地址"), 960, 480);
    txtSearchChannel = box(f4, QStringLiteral("txtSearchChannel"), QStringLiteral("1"), 3240, 480,
                           375, Qt::AlignHCenter);
    labelBefore(f4, QStringLiteral("lblSearchChannel"), tr("通道号"), 3240, 480);
    txtSearchNum = box(f4, QStringLiteral("txtSearchNum"), QStringLiteral("1"), 5640, 480, 375,
                       Qt::AlignHCenter);
    labelBefore(f4, QStringLiteral("lblSearchNum"), tr("通道数"), 5640, 480);
    cmdAutoSearch =
        button(f4, QStringLiteral("cmdAutoSearch"), tr("自动搜索"), 7200, 360, 1095, 435);

    QGroupBox* f9 =
        panel(page, QStringLiteral("Frame9"), tr("写传感器序列号"), 6720, 1800, 8775, 1095);
    txtObjStationID = box(f9, QStringLiteral("txtObjStationID"), QStringLiteral("1"), 960, 240);
    labelBefore(f9, QStringLiteral("lblObjStationID"), tr("地址"), 960, 240);
    txtObjChnid = box(f9, QStringLiteral("txtObjChnid"), QStringLiteral("1"), 2520, 360);
    labelBefore(f9, QStringLiteral("lblObjChnid"), tr("通道号"), 2520, 360);
    txtSensorReadID =
        box(f9, QStringLiteral("txtSensorReadID"), QStringLiteral("1"), 4320, 360, 420);
    labelBefore(f9, QStringLiteral("lblSensorReadID"), tr("位置编号"), 4320, 360);
    cmdAutoInput = button(f9, QStringLiteral("cmdAutoInput"), tr("手动读入"), 7320, 360, 1095, 435);
    label(f9, QStringLiteral("lblAttachHint"),
          tr("操作前请确保传感器已接入到需要操作的设备指定通道"), 240, 720);

    QGroupBox* f13 =
        panel(page, QStringLiteral("Frame13"), tr("读传感器序列号"), 6720, 3360, 8775, 1215);
    txtSta = box(f13, QStringLiteral("txtSta"), QStringLiteral("01"), 960, 570, 615);
    labelBefore(f13, QStringLiteral("lblSta"), tr("地址"), 960, 570);
    txtChnId = box(f13, QStringLiteral("txtChnId"), QStringLiteral("01"), 2400, 570, 495);
    labelBefore(f13, QStringLiteral("lblChnId"), tr("通道号"), 2400, 570);
    TXTsensorID = box(f13, QStringLiteral("TXTsensorID"), QStringLiteral("16"), 3960, 600, 615);
    labelBefore(f13, QStringLiteral("lblSensorCount"), tr("读取总数"), 3960, 600);
    cmdReadSensorID =
        button(f13, QStringLiteral("cmdReadSensorID"), tr("读序列号"), 5160, 480, 1395, 495);
    cmdSaveSn = button(f13, QStringLiteral("cmdSaveSn"), tr("保存序列号"), 7080, 480, 1395, 495);

    QGroupBox* f16 =
        panel(page, QStringLiteral("Frame16"), tr("批量导入序列号到设备"), 6720, 4920, 8835, 3915);
    QGroupBox* f2 =
        panel(f16, QStringLiteral("Frame2"), tr("序列号校对窗口"), 240, 360, 3855, 1455);
    label(f2, QStringLiteral("lblSnTitle"), tr("64位一线传感器序列号"), 240, 300);
    label(f2, QStringLiteral("lblSnHex"), tr("(十六进制)"), 2640, 300);
    for (int b = 0; b < 8; ++b) {
        const double x = 240 + (b % 4) * 900;
        const double y = b < 4 ? 660 : 1020;
        txtSenseSn[b] =
            box(f2, QStringLiteral("txtSenseSn(%1)").arg(b),
                b == 0 ? QStringLiteral("40") : QStringLiteral("0"), x, y, 600, Qt::AlignHCenter);
    }
    txtInputAddid = box(f16, QStringLiteral("txtInputAddid"), QStringLiteral("1"), 6000, 600);
    labelBefore(f16, QStringLiteral("lblInputAddid"), tr("地址"), 6000, 600);
    txtObjChannelID = box(f16, QStringLiteral("txtObjChannelID"), QStringLiteral("01"), 6000, 1080);
    labelBefore(f16, QStringLiteral("lblObjChannelID"), tr("通道号"), 6000, 1080);
    txtObjSensorid = box(f16, QStringLiteral("txtObjSensorid"), QStringLiteral("01"), 6000, 1560);
    labelBefore(f16, QStringLiteral("lblObjSensorid"), tr("传感器序号"), 6000, 1560);
    txtTimer5 = box(f16, QStringLiteral("txtTimer5"), QStringLiteral("600"), 1320, 2040, 615);
    labelBefore(f16, QStringLiteral("lblTimer5"), tr("定时时长"), 1320, 2040);
    struct Btn {
        QPushButton** button;
        const char* name;
        const char* text;
    };
    const Btn buttons[] = {
        {&cmdOpenFile, "cmdOpenFile", QT_TRANSLATE_NOOP("frmMain", "从文件导入")},
        {&cmdFirst, "cmdFirst", QT_TRANSLATE_NOOP("frmMain", "第一个")},
        {&cmdWriteNext, "cmdWriteNext", QT_TRANSLATE_NOOP("frmMain", "下一个")},
        {&cmdWriteAllSn, "cmdWriteAllSn", QT_TRANSLATE_NOOP("frmMain", "自动导入")},
        {&cmdStopWrite, "cmdStopWrite", QT_TRANSLATE_NOOP("frmMain", "停止导入")},
    };
    for (int i = 0; i < 5; ++i)
        *buttons[i].button = button(f16, QString::fromUtf8(buttons[i].name), tr(buttons[i].text),
                                    240 + i * 1700, 2640, 1455, 615);
}

void frmMain::buildSettingsPage(QWidget* page) {
    QGroupBox* f5 = panel(page, QStringLiteral("Frame5"), tr("串口设置"), 360, 600, 14655, 1215);
    label(f5, QStringLiteral("lblCombo1"), tr("串口号"), 240, 360);
    Combo1 = new PortList(f5);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    // Wide enough for a typed server: tcp://192.168.1.20:4001.
    Combo1->setGeometry(twipRect(1080, 360, 2535, 315));
    for (int n = 1; n <= kComPorts; ++n) {
        Combo1->addItem(QStringLiteral("COM%1").arg(n));
        Combo1->setItemData(n - 1, deviceForPort(n), Qt::ToolTipRole);
    }
    // Each entry names the device it stands for, those that exist in bold.
    // Asking the system of its ports takes a while: once the window has
    // been painted for the first time, or after a second when it is not
    // shown at all.
    afterFirstPaint(this, Combo1, [combo = Combo1] {
        QFont existing = combo->font();
        existing.setBold(true);
        for (const PortDescription& port : describePorts(kComPorts)) {
            combo->setItemData(port.number - 1, portToolTip(port), Qt::ToolTipRole);
            if (port.exists) combo->setItemData(port.number - 1, existing, Qt::FontRole);
        }
    });
    label(f5, QStringLiteral("lblCombo2"), tr("波特率"), 6120, 360);
    Combo2 = new QComboBox(f5);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->setGeometry(twipRect(7080, 360, 1095, 315));
    Combo2->addItems({QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("14400"),
                      QStringLiteral("19200")});
    // A list's selection follows the operator's picks and, for typed text,
    // the entry that text names exactly (none when it names none).
    for (QComboBox* combo : {Combo1, Combo2}) {
        combo->setProperty("listIndex", -1);
        connect(combo, &QComboBox::currentIndexChanged, combo,
                [combo](int i) { combo->setProperty("listIndex", i); });
        connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [combo](const QString& text) {
            combo->setProperty("listIndex",
                               combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        });
    }
    // Free space between the two lists: how long a module has to answer,
    // and the echo of half-duplex RS-485 adapters.
    label(f5, QStringLiteral("lblTimeout"), tr("应答超时"), 3960, 360);
    txtTimeout = box(f5, QStringLiteral("txtTimeout"), QStringLiteral("3000"), 4800, 345, 615,
                     Qt::AlignHCenter, 300);
    label(f5, QStringLiteral("lblTimeoutUnit"), tr("毫秒"), 5460, 360);
    chkEcho = new QCheckBox(tr("RS-485 回显"), f5);
    chkEcho->setObjectName(QStringLiteral("chkEcho"));
    chkEcho->setGeometry(twipRect(3960, 750, 1800, 315));
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QStringLiteral("COM4"));
    Combo2->setCurrentIndex(-1);
    Combo2->setEditText(QStringLiteral("9600"));
    cmdOpenComm = button(f5, QStringLiteral("cmdOpenComm"), tr("打开端口"), 9120, 480, 1095, 375);
    cmdCloseComm =
        button(f5, QStringLiteral("cmdCloseComm"), tr("关闭端口"), 10560, 480, 1095, 375);
    cmdCom = button(f5, QStringLiteral("cmdCom"), tr("保存设置"), 12120, 360, 1335, 375);

    QGroupBox* f12 = panel(page, QStringLiteral("Frame12"), tr("设备ID修改操作(子功能号0x0B )"),
                           360, 2040, 7815, 2775);
    label(f12, QStringLiteral("Label2(8)"), tr("当前地址："), 240, 480);
    txtCurrentAdd = box(f12, QStringLiteral("txtCurrentAdd"), QStringLiteral("0"), 1440, 465, 855);
    cmdReadAdd = button(f12, QStringLiteral("cmdReadAdd"), tr("读取地址"), 5280, 600, 1095, 495);
    label(f12, QStringLiteral("Label10"), tr("设备地址的值范围为1-249,250为通配地址"), 240, 840);
    QPalette red;
    red.setColor(QPalette::WindowText, Qt::red);
    label(f12, QStringLiteral("Label2(13)"), tr("地址不允许为00,若为00，下位机不响应"), 240, 1320)
        ->setPalette(red);
    label(f12, QStringLiteral("Label2(11)"), tr("以下仅限于无拔码开关的设备进行地址修改操作"), 240,
          1680)
        ->setPalette(red);
    // Free space of the panel, under "读取地址" (the baud panel, once shown,
    // takes the page's space right of it).
    cmdScan = button(f12, QStringLiteral("cmdScan"), tr("搜索模块"), 5280, 1140, 1095, 375);
    // The address-change row and the baud panel are service functions:
    // hidden until this is ticked, and hidden again at every start.
    chkService = new QCheckBox(tr("显示地址/波特率修改"), f12);
    chkService->setObjectName(QStringLiteral("chkService"));
    chkService->setGeometry(twipRect(4320, 1650, 2400, 315));
    //: The old and the new address box stand in the label's gaps (two
    //: spaces or more): the tool lays the pieces out around the boxes. The
    //: text before the first gap should end by 40 pixels, the one after it
    //: by 104.
    QLabel* changeLabel =
        label(f12, QStringLiteral("Label2(7)"), tr("将地址      改为"), 2640, 2160);
    txtSetID[0] = box(f12, QStringLiteral("txtSetID(0)"), QStringLiteral("1"), 3240, 2145);
    txtSetID[1] = box(f12, QStringLiteral("txtSetID(1)"), QStringLiteral("1"), 4200, 2145);
    fitAroundBoxes(changeLabel, {txtSetID[0], txtSetID[1]});
    cmdChangeID = button(f12, QStringLiteral("cmdChangeID"), tr("修改"), 5280, 2040, 1215, 495);

    Frame7 = panel(page, QStringLiteral("Frame7"), tr("波特率"), 8280, 2040, 6735, 2775);
    //: The current and the new code box stand in the label's gaps (two
    //: spaces or more): the tool lays the pieces out around the boxes. The
    //: text before the first gap should end by 72 pixels, the one after it
    //: by 160.
    QLabel* baudLabel =
        label(Frame7, QStringLiteral("Label2(12)"), tr("当前波特率：       更改为"), 360, 480);
    txtCurrentBuad = box(Frame7, QStringLiteral("txtCurrentBuad"), QStringLiteral("2"), 1440, 465,
                         495, Qt::AlignHCenter);
    txtObjectBuad = box(Frame7, QStringLiteral("txtObjectBuad"), QStringLiteral("0"), 2760, 480,
                        495, Qt::AlignHCenter);
    fitAroundBoxes(baudLabel, {txtCurrentBuad, txtObjectBuad});
    cmdBuadRate = button(Frame7, QStringLiteral("cmdBuadRate"), tr("修改"), 4440, 360, 1095, 495);
    label(Frame7, QStringLiteral("Label1"), tr("值对应波特率 1-4800 2-9600 3-19200 4-19200 "), 360,
          960);
    const QList<QWidget*> service = {changeLabel, txtSetID[0], txtSetID[1], cmdChangeID, Frame7};
    for (QWidget* w : service) w->hide();
    connect(chkService, &QCheckBox::toggled, this, [service](bool on) {
        for (QWidget* w : service) w->setVisible(on);
    });

    QGroupBox* f17 = panel(page, QStringLiteral("Frame17"), tr("模块设置"), 360, 5160, 14655, 3135);
    label(f17, QStringLiteral("lblDoADDress"), tr("默认操作设备地址"), 240, 600);
    txtDoADDress = box(f17, QStringLiteral("txtDoADDress"), QStringLiteral("1"), 1920, 600, 555);
    label(f17, QStringLiteral("lblModuleNum"), tr("模块总数"), 240, 1200);
    txtModuleNum = box(f17, QStringLiteral("txtModuleNum"), QStringLiteral("1"), 1920, 1200);
    label(f17, QStringLiteral("lblModuleNumHint"),
          tr("检测系统中存储的模块总数，本设置表示检测循环中，被检测到的模块总数"), 2640, 1200);
    label(f17, QStringLiteral("lblChnnelNum"), tr("通道数"), 240, 1800);
    txtChnnelNum = box(f17, QStringLiteral("txtChnnelNum"), QStringLiteral("1"), 1920, 1800);
    label(f17, QStringLiteral("lblChnnelNumHint"),
          tr("每个模块包含通道数，KT9100B共10通道，使用几通道，此处可输入几"), 2640, 1800);
    label(f17, QStringLiteral("lblMaxofSensor"), tr("每个通道支持传感器数"), 240, 2400);
    txtMaxofSensor =
        box(f17, QStringLiteral("txtMaxofSensor"), QStringLiteral("40"), 2520, 2400, 675);
    // Free space of the panel: how often the readings log takes a pass.
    label(f17, QStringLiteral("lblLogInterval"), tr("记录间隔"), 3600, 2400);
    txtLogInterval =
        box(f17, QStringLiteral("txtLogInterval"), QStringLiteral("0"), 4680, 2400, 675);
    label(f17, QStringLiteral("lblLogIntervalHint"), tr("秒，读数记录每隔多久记一遍；0 为每遍都记"),
          5460, 2400);
    cmdSaveSet = button(f17, QStringLiteral("cmdSaveSet"), tr("保存设置"), 11640, 2160, 1455, 675);
}

void frmMain::buildAboutPage(QWidget* page) {
    QFont song(QStringLiteral("SimSun"));
    song.setPointSizeF(14.25);
    auto* picture = new QLabel(page);
    picture->setObjectName(QStringLiteral("picLogo"));
    picture->setGeometry(twipRect(3120, 3840, 6375, 1215));
    // Drawing the logo's text costs a tenth of start-up and the page is not
    // the first in view: drawn once the window is first painted.
    afterFirstPaint(this, picture, [picture] {
        picture->setPixmap(logo(picture->width(), picture->height()));
    });
    auto* about = label(page, QStringLiteral("lblAbout"),
                        tr("本软件配合KT9100B多通道温度采集模块使用。软件基于标准MODBUS-RTU协议，"
                           "也可用于其他采用该协议的模块和仪表。"),
                        3240, 2040, 9975, 1335);
    about->setWordWrap(true);
    about->setFont(song);
    // The maker's lines: the homepage and the service number as the build
    // gives them.
    const QString homepage = QString::fromUtf8(buildinfo::kHomepage);
    const QString phone = QString::fromUtf8(buildinfo::kServicePhone);
    const QString link = QStringLiteral("<a href=\"%1\">%1</a>").arg(homepage.toHtmlEscaped());
    const QString lines[] = {tr("网址：%1").arg(link),
                             phone.isEmpty() ? tr("电话：请经项目主页联系")
                                             : tr("电话：%1").arg(phone),
                             tr("KT9100工具项目组 版权所有"), QStringLiteral("2026-2027")};
    const double tops[] = {5760, 6180, 6660, 7140};
    for (int i = 0; i < 4; ++i) {
        QLabel* l = label(page, QStringLiteral("lblMaker%1").arg(i), lines[i], 3120, tops[i]);
        l->setFont(song);
        l->adjustSize();
    }
    auto* web = page->findChild<QLabel*>(QStringLiteral("lblMaker0"));
    web->setTextFormat(Qt::RichText);
    web->setOpenExternalLinks(true);
    web->setTextInteractionFlags(Qt::TextBrowserInteraction);
    web->adjustSize();
    // The version beside the logo.
    QLabel* version = label(page, QStringLiteral("lblVersion"),
                            tr("版本 %1").arg(QString::fromUtf8(buildinfo::kVersion)), 9720, 4200);
    version->setFont(song);
    version->adjustSize();
    // Where the settings files, txt/ and logs/ of this start live.
    QLabel* folder =
        label(page, QStringLiteral("lblProgramFolder"),
              tr("程序文件夹：%1").arg(QDir::toNativeSeparators(settings::programFolder())), 3120,
              7620, 9975, 255);
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Free space below the maker's lines: the interface's language. The
    // entries are the languages' own names, the same in either language.
    lblLanguage = label(page, QStringLiteral("lblLanguage"), tr("语言："), 3120, 8235);
    lblLanguage->setFont(song);
    lblLanguage->adjustSize();
    cboLanguage = new QComboBox(page);
    cboLanguage->setObjectName(QStringLiteral("cboLanguage"));
    cboLanguage->setFont(song);
    cboLanguage->setGeometry(twipRect(4920, 8160, 1800, 450));
    cboLanguage->addItem(QStringLiteral("中文"), QStringLiteral("zh"));
    cboLanguage->addItem(QStringLiteral("English"), QStringLiteral("en"));
    cboLanguage->setToolTip(tr("界面语言，下次启动时生效"));
    m_language = installedLanguage();
    cboLanguage->setCurrentIndex(cboLanguage->findData(m_language));
    connect(cboLanguage, &QComboBox::activated, this, &frmMain::languageChosen);
}
