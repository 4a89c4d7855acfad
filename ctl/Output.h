// What a command prints on stdout: rows of named columns, as an aligned
// table, CSV (the readings log's quoting and CR LF line ends) or JSON. A
// command's rows are printed once it has ended; a stream (watch) prints
// each row as it comes.
#pragma once

#include "ctl/CommandLine.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace ctl {

struct Column {
    enum class Type {
        Text,
        Number, // JSON: a number, or null when empty; the table aligns it right
        Flag,   // "yes" or "no"; JSON: true or false
    };
    QString name;
    Type type = Type::Text;
    int width = 0; // the least width in a streamed table
    // JSON's own key ("status_text" beside the code "status"), and the
    // formats that show the column: CSV keeps the log's columns and words.
    QString jsonName = QString();
    unsigned formats = kEveryFormat;

    static constexpr unsigned kTable = 1, kCsv = 2, kJson = 4, kEveryFormat = 7;
    bool shownIn(Format format) const;
};

using Row = QStringList;

// How many columns of a terminal the text takes: East Asian wide
// characters take two.
int displayWidth(const QString& text);

QByteArray csvLine(const Row& cells);
QByteArray jsonObject(const QList<Column>& columns, const Row& cells);

// The whole output of rows collected.
QByteArray render(Format format, const QList<Column>& columns, const QList<Row>& rows);

// Writes the bytes to stdout and flushes it: false, with `error` saying
// why, when not all of them reached it (a full disk, a closed pipe).
bool writeOut(const QByteArray& bytes, QString* error);
// Why stdout cannot take the output at all (it is closed), or empty. On
// Linux the closed standard descriptors are taken by /dev/null first, so
// that no port or file opened later is written as if it were stdout
// (Output_posix.cpp; Output_win.cpp only looks).
QString unusableStdout();

class RowStream {
  public:
    RowStream(Format format, QList<Column> columns);
    // The bytes of one row; the header goes out with the first.
    QByteArray row(const Row& cells);

  private:
    Format m_format;
    QList<Column> m_allColumns;
    QList<Column> m_columns; // those the format shows
    QList<int> m_widths;     // the table's, fixed before the first row
    bool m_started = false;
};

inline QString flagText(bool on) {
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace ctl
