#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <initializer_list>

namespace placement {

namespace {

qint64 overlap(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

} // namespace

QRect beside(const QRect& main, const QSize& size, const QRect& screen) {
    const int w = qMin(size.width(), screen.width());
    const int h = qMin(size.height(), screen.height());
    const auto onScreenX = [&](int x) {
        return qBound(screen.left(), x, screen.x() + screen.width() - w);
    };
    const auto onScreenY = [&](int y) {
        return qBound(screen.top(), y, screen.y() + screen.height() - h);
    };
    const int top = onScreenY(main.top());
    const int right = main.x() + main.width(); // the first column right of it
    if (right + w <= screen.x() + screen.width()) return QRect(right, top, w, h);
    if (main.x() - w >= screen.x()) return QRect(main.x() - w, top, w, h);
    // No room on either side: at a side, level with it, below or above,
    // wherever it covers least of the main window; right before left.
    QRect best;
    qint64 least = -1;
    for (int x : {onScreenX(right), onScreenX(main.x() - w)})
        for (int y : {top, onScreenY(main.y() + main.height()), onScreenY(main.y() - h)}) {
            const QRect r(x, y, w, h);
            const qint64 covered = overlap(r, main);
            if (least < 0 || covered < least) {
                least = covered;
                best = r;
            }
        }
    return best;
}

bool keepOnScreen(QWidget* window, const QRect& screen) {
    const QRect frame = window->frameGeometry();
    const int x = qBound(screen.left(), frame.x(), screen.x() + screen.width() - frame.width());
    const int y = qBound(screen.top(), frame.y(), screen.y() + screen.height() - frame.height());
    // Too large to fit: its top left on the screen, the title bar first.
    const QPoint to(qMax(x, screen.left()), qMax(y, screen.top()));
    if (to == frame.topLeft()) return false;
    window->move(to);
    return true;
}

namespace {

// Checks a window against the screen once it has been shown, when the
// window manager has framed it, and once more when it has settled.
class OnScreenGuard : public QObject {
  public:
    static constexpr const char* kName = "onScreenGuard";

    OnScreenGuard(QWidget* window, const QRect& screen)
        : QObject(window), m_window(window), m_screen(screen) {
        setObjectName(QString::fromLatin1(kName));
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        m_window->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { keepOnScreen(m_window, m_screen); });
        QTimer::singleShot(kSettleMs, this, [this] {
            keepOnScreen(m_window, m_screen);
            deleteLater();
        });
        return false;
    }

  private:
    // Long enough for a window manager to frame and place it.
    static constexpr int kSettleMs = 500;
    QWidget* m_window;
    QRect m_screen;
};

} // namespace

void placeBeside(QWidget* window, const QWidget* main) {
    const QScreen* screen = main->screen();
    if (!screen) return;
    // The window's own frame is not known before it is first shown: it
    // gets the main window's.
    const QSize frame = main->frameGeometry().size() - main->geometry().size();
    const QSize size = window->size() + frame;
    const QRect available = screen->availableGeometry();
    const QRect r = beside(main->frameGeometry(), size, available);
    if (r.size() != size) window->resize(r.size() - frame);
    window->move(r.topLeft()); // a window's position is its frame's
    // One guard a showing: an earlier one's checks are over.
    for (QObject* old : window->findChildren<QObject*>(QString::fromLatin1(OnScreenGuard::kName),
                                                       Qt::FindDirectChildrenOnly))
        delete old;
    new OnScreenGuard(window, available);
}

void bringUp(QWidget* window, const QWidget* main) {
    if (!window->isVisible()) placeBeside(window, main);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace placement
