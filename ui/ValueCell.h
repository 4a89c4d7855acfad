// A value cell of the grid: a text box that, while nobody edits it, paints
// itself as a plain framed box with its text, in the colour the grid gives
// it. A grid of 1,600 cells is repainted for every reply: the style's
// line-edit panel costs several times what the text does.
#pragma once

#include <QColor>
#include <QLineEdit>
#include <QStaticText>

class ValueCell : public QLineEdit {
    Q_OBJECT
  public:
    explicit ValueCell(const QString& text, QWidget* parent = nullptr);

    // The text colour: a repaint, as a new text is. The palette, which
    // costs a re-polish to change, takes it only while the box is edited.
    void setTextColour(const QColor& colour);
    QColor textColour() const { return m_colour; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    QColor m_colour = Qt::black;
    QStaticText m_shown; // laid out once for each text
};
