// Where a window of its own opens: beside the main window, not over it.
#pragma once

#include <QRect>

class QWidget;

namespace placement {

// The frame rectangle for a window of frame size `size`, given the main
// window's frame `main` and the available geometry of its screen: to the
// right of the main window where the screen has room, else to its left,
// else where it covers as little of it as can be. Always on the screen,
// shrunk to it when larger.
QRect beside(const QRect& main, const QSize& size, const QRect& screen);

// Moves `window` (and shrinks it, when larger than the screen) beside
// `main` on the screen `main` is on.
void placeBeside(QWidget* window, const QWidget* main);

// A window of its own, shown and in front; opened beside the main window,
// so that it covers nothing the operator is working with.
void bringUp(QWidget* window, const QWidget* main);

} // namespace placement
