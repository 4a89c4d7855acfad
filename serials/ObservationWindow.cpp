#include "serials/ObservationWindow.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// A text document keeps each CR LF as one line break: where character
// `index` of the operations' text lies in the document.
int documentIndex(const QString& text, int index) {
    int folded = 0;
    for (int i = 0; i + 1 < index && i + 1 < text.size(); ++i)
        if (text[i] == QLatin1Char('\r') && text[i + 1] == QLatin1Char('\n')) ++folded;
    return index - folded;
}

QColor colourOf(serials::LogColour c) {
    switch (c) {
    case serials::LogColour::Blue:
        return QColor(0, 0, 255);
    case serials::LogColour::Red:
        return QColor(255, 0, 0);
    case serials::LogColour::Black:
        break;
    }
    return QColor(0, 0, 0);
}

} // namespace

ObservationWindow::ObservationWindow(QTextEdit* txtSn, QTextEdit* txtShowID)
    : m_txtSn(txtSn), m_txtShowID(txtShowID) {}

void ObservationWindow::show(const serials::LogText& log) {
    if (log.bold) m_bold = *log.bold;
    const int base = log.append ? int(m_text.size()) : 0;
    const QString added = QString::fromStdString(log.text);
    m_text = log.append ? m_text + added : added;
    render();
    QTextCursor cursor(m_txtSn->document());
    for (const serials::LogFormat& f : log.formats) {
        const int from = documentIndex(m_text, base + int(f.from));
        const int to = documentIndex(m_text, base + int(f.to));
        if (to <= from) continue;
        cursor.setPosition(from);
        cursor.setPosition(qMin(to, m_txtSn->document()->characterCount() - 1),
                           QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setForeground(colourOf(f.colour));
        format.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
        cursor.mergeCharFormat(format);
    }
}

void ObservationWindow::clear() {
    m_text.clear();
    render();
}

void ObservationWindow::render() {
    // The default format of the whole text: black, bold by the setting.
    QTextCharFormat format;
    format.setForeground(QColor(0, 0, 0));
    format.setFontWeight(m_bold ? QFont::Bold : QFont::Normal);
    m_txtSn->setCurrentCharFormat(format);
    m_txtSn->setPlainText(m_text);
    QTextCursor all(m_txtSn->document());
    all.select(QTextCursor::Document);
    all.setCharFormat(format);
}

void ObservationWindow::setLineNumbers(const std::string& text) {
    m_txtShowID->setPlainText(QString::fromStdString(text));
}

void ObservationWindow::showLineNumbers(bool shown) {
    m_txtShowID->setVisible(shown);
}
