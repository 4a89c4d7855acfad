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
#include <cstdio>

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
};

using Row = QStringList;

// How many columns of a terminal the text takes: East Asian wide
// characters take two.
int displayWidth(const QString& text);

QByteArray csvLine(const Row& cells);
QByteArray jsonObject(const QList<Column>& columns, const Row& cells);

// The whole output of rows collected.
QByteArray render(Format format, const QList<Column>& columns, const QList<Row>& rows);

class RowStream {
  public:
    RowStream(Format format, QList<Column> columns, std::FILE* out);
    // The header goes out with the first row.
    void row(const Row& cells);

  private:
    Format m_format;
    QList<Column> m_columns;
    QList<int> m_widths; // the table's, fixed before the first row
    std::FILE* m_out;
    bool m_started = false;
};

inline QString flagText(bool on) {
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace ctl
