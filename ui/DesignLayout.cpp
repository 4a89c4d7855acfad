/*
 * Builds named Qt controls at places converted from twips to pixels, fits label text around boxes,
 * draws lamp pictures and puts work off until a window has painted. Panels, boxes and buttons come
 * from one template; labels are built apart because they may size themselves to their text. The
 * parent passed in owns the control.
 */
#include "ui/DesignLayout.h"

#include "ui/BoxRules.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <utility>

namespace design {

namespace {

// A control of the design: its text, its name, its place.
template <class W>
W* placed(QWidget* parent, const QString& name, const QString& text, const QRect& where) {
    auto* w = new W(text, parent);
    w->setObjectName(name);
    w->setGeometry(where);
    return w;
}

// Watches the window's events until its first paint, then runs the work kSettleMs later; the
// fallback timer covers a window that has not painted within a second. It is a child of `owner`,
// so the work does not run once the owner is destroyed.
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
            // Later paints within the settling time must not start a second timer.
            m_window->removeEventFilter(this);
            m_fallback.stop();
            // Once the frame is on the screen and the first events are in.
            QTimer::singleShot(kSettleMs, this, &AfterFirstPaint::run);
        }
        // The event is only watched: returning true would keep the window from painting.
        return false;
    }

  private:
    void run() {
        m_window->removeEventFilter(this);
        m_fallback.stop();
        // The member is emptied before the call, so running again, even from within the work, does
        // nothing.
        if (m_work) std::exchange(m_work, nullptr)();
    }

    QWidget* m_window;
    std::function<void()> m_work;
    QTimer m_fallback;
};

} // namespace

void afterFirstPaint(QWidget* window, QObject* owner, std::function<void()> work) {
    new AfterFirstPaint(window, owner, std::move(work));
}

QFont unshapedFont(QFont f) {
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

QGroupBox* panel(QWidget* parent, const QString& name, const QString& caption, double x, double y,
                 double w, double h) {
    return placed<QGroupBox>(parent, name, caption, twipRect(x, y, w, h));
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, double x, double y,
              double w, double h) {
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

QLabel* labelBefore(QWidget* parent, const QString& name, const QString& text, double boxLeft,
                    double y) {
    // Built at x = 0 first, because its width is known only once it has sized itself to the text.
    // With the box at pixel 100 and a label 40 wide, it moves to 56, leaving 4 pixels free.
    auto* l = label(parent, name, text, 0, y);
    l->move(px(boxLeft) - l->width() - 4, px(y) + 2);
    return l;
}

QLineEdit* box(QWidget* parent, const QString& name, const QString& text, double x, double y,
               double w, Qt::Alignment align, double h) {
    auto* b = placed<QLineEdit>(parent, name, text, twipRect(x, y, w, h));
    b->setAlignment(align | Qt::AlignVCenter);
    return b;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, double x, double y,
                    double w, double h) {
    return placed<QPushButton>(parent, name, text, twipRect(x, y, w, h));
}

void fitAroundBoxes(QLabel* label, const QList<QWidget*>& boxes) {
    // A single ordinary space stays part of a piece; one typographic space is already a gap.
    static const QRegularExpression gap(
        QStringLiteral("\\s{2,}|[\\x{2000}-\\x{200A}\\x{3000}][\\s\\x{2000}-\\x{200A}\\x{3000}]*"));
    const QStringList pieces = label->text().split(gap, Qt::SkipEmptyParts);
    if (pieces.isEmpty() || boxes.isEmpty()) return;
    const QFontMetrics fm = label->fontMetrics();
    constexpr int kClearance = 3; // pixels between a box and the text beside it
    const int firstEnd = boxes.first()->x() - kClearance;
    const int first = fm.horizontalAdvance(pieces.first());
    // This comes before the loop because the later starts are measured from the label's final x.
    if (label->x() + first > firstEnd) label->move(firstEnd - first, label->y());
    QString text = pieces.first();
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        // Piece i starts 3 pixels after box i-1, counted from the label's own left edge: a box
        // whose right() is 149 and a label at 20 give 150 + 3 - 20 = 133. Padding goes by whole
        // spaces, so a piece may begin slightly later.
        const int start = (i - 1 < boxes.size() ? boxes[i - 1]->geometry().right() + 1 : 0) +
                          kClearance - label->x();
        text += QStringLiteral("  ");
        while (fm.horizontalAdvance(text) < start) text += QLatin1Char(' ');
        text += pieces[i];
    }
    label->setText(text);
    label->resize(fm.horizontalAdvance(text) + 2, label->height());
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
    // The half-pixel inset keeps the one-pixel outline inside the pixmap.
    p.drawEllipse(QRectF(0.5, 0.5, w - 1.0, h - 1.0));
    return pm;
}

void caption(QLineEdit* box, const QString& text) {
    box->setProperty(boxes::kCaptionProperty, text);
}

} // namespace design
