/*
 * Draws the cell from a cached static text while it lacks focus and leaves the painting to
 * QLineEdit while it has it. The text reaches the cache through textChanged; the colour is kept in
 * m_colour and copied to the palette only for the focused state, where QLineEdit reads it.
 */
#include "ui/ValueCell.h"

#include <QEvent>
#include <QPainter>

ValueCell::ValueCell(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
    // The cell paints every pixel of itself: nothing beneath it is painted
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Keeps a value that contains tags from being laid out as rich text.
    m_shown.setTextFormat(Qt::PlainText);
    m_shown.setPerformanceHint(QStaticText::AggressiveCaching);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_shown.setText(t);
        update();
    });
    // The base constructor set this text before the connection existed, so no signal carried it to
    // m_shown.
    m_shown.setText(text);
}

void ValueCell::setTextColour(const QColor& colour) {
    if (colour == m_colour) return;
    m_colour = colour;
    if (hasFocus()) {
        QPalette p = palette();
        p.setColor(QPalette::Text, colour);
        setPalette(p);
    }
    update();
}

void ValueCell::focusInEvent(QFocusEvent* event) {
    if (palette().color(QPalette::Text) != m_colour) {
        QPalette p = palette();
        p.setColor(QPalette::Text, m_colour);
        setPalette(p);
    }
    QLineEdit::focusInEvent(event);
}

void ValueCell::paintEvent(QPaintEvent* event) {
    // Being edited: the real line edit, cursor and selection and all.
    if (hasFocus()) return QLineEdit::paintEvent(event);
    QPainter painter(this);
    const QPalette& pal = palette();
    const QRect r = rect();
    painter.fillRect(
        r, pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base));
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    if (m_shown.text().isEmpty()) return;
    painter.setPen(m_colour);
    painter.setFont(font());
    const QSizeF size = m_shown.size();
    const QMargins m = textMargins();
    // In a cell 60 wide with no margins, text 20 wide starts at 20 when centred, 37 when
    // right-aligned and 3 otherwise.
    const qreal x = alignment() & Qt::AlignHCenter ? (r.width() - size.width()) / 2
                    : alignment() & Qt::AlignRight ? r.width() - size.width() - 3 - m.right()
                                                   : 3 + m.left();
    painter.drawStaticText(QPointF(x, (r.height() - size.height()) / 2), m_shown);
}
