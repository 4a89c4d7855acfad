// The pages' controls at their design places. Positions are twips (15 to a
// pixel at 96 dpi) relative to the containing panel; each subsystem builds
// its own panels with these.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QtGlobal>
#include <functional>

class QColor;
class QFont;
class QGroupBox;
class QLabel;
class QLineEdit;
class QObject;
class QPixmap;
class QPushButton;
class QWidget;

namespace design {

inline int px(double twips) {
    return qRound(twips / 15.0);
}

inline QRect twipRect(double x, double y, double w, double h) {
    return {px(x), px(y), px(w), px(h)};
}

// Where the pages end: the status panel stands below, on every page.
constexpr double kStatusPanelTop = 9120;

// Hex digits and readings need no text shaping; skipping it makes the
// texts that change with every reply several times cheaper to lay out.
QFont unshapedFont(QFont f);

QGroupBox* panel(QWidget* parent, const QString& name, const QString& caption, double x, double y,
                 double w, double h);
// Sized to its text when no width is given.
QLabel* label(QWidget* parent, const QString& name, const QString& text, double x, double y,
              double w = 0, double h = 0);
// A label standing just left of the control at `boxLeft`.
QLabel* labelBefore(QWidget* parent, const QString& name, const QString& text, double boxLeft,
                    double y);
QLineEdit* box(QWidget* parent, const QString& name, const QString& text, double x, double y,
               double w = 495, Qt::Alignment align = Qt::AlignLeft, double h = 270);
QPushButton* button(QWidget* parent, const QString& name, const QString& text, double x, double y,
                    double w, double h);
// A label whose gaps hold boxes set into it ("将地址 [ ] 改为 [ ]"): its
// pieces are laid out anew for the font in use, each after the box before
// it, with as many spaces as that takes; the label moves left when its
// first piece would run under the first box. The gaps of the text as
// written (two spaces or more, or typographic spaces) only say where the
// boxes stand.
void fitAroundBoxes(QLabel* label, const QList<QWidget*>& boxes);
// Runs `work` once, for `owner`, after `window` has been painted for the
// first time (so that the first frame does not wait for it), or after a
// second when the window is not shown by then.
void afterFirstPaint(QWidget* window, QObject* owner, std::function<void()> work);
// A round lamp of `colour`, lit from the upper left.
QPixmap lamp(const QColor& colour, int w, int h);
// Names a box with no label left of it, in messages, by the nearest label
// the operator sees.
void caption(QLineEdit* box, const QString& text);

} // namespace design
