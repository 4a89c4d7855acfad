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
// `main` on the screen `main` is on. Until it has been shown a while, it is
// also kept whole on that screen once its frame is known: a window manager
// that puts the frame around the place asked for would push the title bar
// above the screen.
void placeBeside(QWidget* window, const QWidget* main);

// Moves `window` so that its frame lies whole on `screen` (an available
// geometry), as far as it fits; whether it moved.
bool keepOnScreen(QWidget* window, const QRect& screen);

// A window of its own, shown and in front; opened beside the main window,
// so that it covers nothing the operator is working with.
void bringUp(QWidget* window, const QWidget* main);

} // namespace placement
