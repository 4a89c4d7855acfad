// The observation window of page "传感器操作": a log of text lines, each
// ended by CR LF, replaced whole by every operation that writes to it, with
// a bold setting carried from one operation to the next and colour and
// boldness by character range. Beside it, the line-number column.
#pragma once

#include "core/SerialLog.h"

#include <QString>
#include <string>

class QTextEdit;

class ObservationWindow {
  public:
    ObservationWindow(QTextEdit* txtSn, QTextEdit* txtShowID);

    // Replaces the text (or appends to it) as `log` says: the whole text in
    // the default format (black, bold when the bold setting is on), then
    // the ranges of `log`.
    void show(const serials::LogText& log);
    void clear();
    // The text as the operations built it, CR LF line ends and all.
    QString text() const { return m_text; }
    bool bold() const { return m_bold; }

    void setLineNumbers(const std::string& text);
    void showLineNumbers(bool shown);

  private:
    void render();

    QTextEdit* m_txtSn;
    QTextEdit* m_txtShowID;
    QString m_text;
    bool m_bold = false;
};
