// The window at its design size: the tab control with its four pages, each
// scrolling on its own, and the status panel below them.
#include "app/frmMain.h"

#include "app/BuildInfo.h"
#include "ui/DesignLayout.h"
#include "ui/Dialogs.h"

#include <QEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace design;

namespace {

// Design sizes, in twips.
constexpr double kWindowWidth = 15765, kWindowHeight = 11115;
constexpr double kPageWidth = 15645; // the tab control's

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

} // namespace

void frmMain::buildPages() {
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

    SSTab1 = new TabControl(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(twipRect(0, 0, kPageWidth, 11295));
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(SSTab1);
    const QStringList captions = {tr("数据查询"), tr("传感器操作"), tr("仪器设置"), tr("关于软件")};
    for (int i = 0; i < 4; ++i) {
        m_pages[i] = new QWidget;
        m_pages[i]->setObjectName(QStringLiteral("SSTab1Page%1").arg(i));
        auto* scroll = new PageScroll(m_pages[i], QSize(px(kPageWidth), px(kStatusPanelTop)));
        scroll->setObjectName(QStringLiteral("SSTab1Scroll%1").arg(i));
        SSTab1->addTab(scroll, captions[i]);
    }
}

void frmMain::finishPages(QWidget* statusPanel) {
    for (int i = 0; i < SSTab1->count(); ++i)
        static_cast<PageScroll*>(SSTab1->widget(i))
            ->beginBelow(SSTab1->tabBar()->sizeHint().height());
    static_cast<TabControl*>(SSTab1)->setStatusPanel(statusPanel);
}
