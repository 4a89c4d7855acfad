#include "ui/WindowPlacement.h"

#include <QScreen>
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

void placeBeside(QWidget* window, const QWidget* main) {
    const QScreen* screen = main->screen();
    if (!screen) return;
    // The window's own frame is not known before it is first shown: it
    // gets the main window's.
    const QSize frame = main->frameGeometry().size() - main->geometry().size();
    const QSize size = window->size() + frame;
    const QRect r = beside(main->frameGeometry(), size, screen->availableGeometry());
    if (r.size() != size) window->resize(r.size() - frame);
    window->move(r.topLeft()); // a window's position is its frame's
}

void bringUp(QWidget* window, const QWidget* main) {
    if (!window->isVisible()) placeBeside(window, main);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace placement
