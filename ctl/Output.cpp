/*
 * Turns rows of text cells into an aligned table, CSV or JSON, and puts finished bytes on stdout.
 * Rows travel one of two ways: render() takes them together and can measure them before it prints,
 * while RowStream formats them one by one with widths settled beforehand. Both ways first drop the
 * columns and cells the format does not show, then hand what is left to tableLine(), csvLine() or
 * jsonObject(), which match cells to columns by position alone. writeOut() stands apart from the
 * formatting and reports a failed write to its caller.
 */
#include "ctl/Output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ctl {

namespace {

// The bounds are inclusive. 传 is U+4F20, inside 0x2E80 to 0xA4CF, so it counts as wide; a
// character outside these ranges is taken as narrow.
bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// The fill is counted in terminal columns, not in characters or UTF-8 bytes: 传感器 is three
// characters and nine bytes but six columns wide, so a width of 8 adds two spaces. Text wider than
// `width` is neither cut nor filled.
QByteArray padded(const QString& text, int width, bool right) {
    const QByteArray fill(qMax(0, width - displayWidth(text)), ' ');
    return right ? fill + text.toUtf8() : text.toUtf8() + fill;
}

// `widths` needs an entry for each column; `cells` may be shorter, and the missing ones are blank.
// A last column that is not a number gets no fill, and trailing spaces are cut, so that lines do
// not end in blanks.
QByteArray tableLine(const QList<Column>& columns, const QList<int>& widths, const Row& cells) {
    QByteArray line;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const QString cell = c < cells.size() ? cells[c] : QString();
        const bool last = c + 1 == columns.size();
        const bool right = columns[c].type == Column::Type::Number;
        if (c) line += "  ";
        line += last && !right ? cell.toUtf8() : padded(cell, widths[c], right);
    }
    while (line.endsWith(' ')) line.chop(1);
    return line + '\n';
}

QByteArray jsonString(const QString& text) {
    // Escaped as text and encoded once, so that a surrogate pair stays one
    // character.
    QString out = QStringLiteral("\"");
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == '"')
            out += QLatin1String("\\\"");
        else if (c == '\\')
            out += QLatin1String("\\\\");
        else if (c == '\n')
            out += QLatin1String("\\n");
        else if (c == '\r')
            out += QLatin1String("\\r");
        else if (c == '\t')
            out += QLatin1String("\\t");
        else if (c < 0x20)
            out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
        else
            out += ch;
    }
    return (out + QLatin1Char('"')).toUtf8();
}

// Quotes are added only where a comma, a quote or a line break would otherwise split the field,
// and inner quotes are doubled: a"b,c becomes "a""b,c".
QByteArray csvField(const QString& field) {
    const QByteArray utf8 = field.toUtf8();
    if (!utf8.contains(',') && !utf8.contains('"') && !utf8.contains('\n') && !utf8.contains('\r'))
        return utf8;
    // replace() changes the array it is called on, so it works on a copy of the const `utf8`.
    return '"' + QByteArray(utf8).replace('"', "\"\"") + '"';
}

QStringList names(const QList<Column>& columns) {
    QStringList n;
    for (const Column& c : columns) n << c.name;
    return n;
}

// The columns and cells a format shows.
QList<Column> shownColumns(Format format, const QList<Column>& columns) {
    QList<Column> shown;
    for (const Column& c : columns)
        if (c.shownIn(format)) shown << c;
    return shown;
}

// Must pick by the same test and order as shownColumns(), so that cell k still belongs to column
// k. A short row is filled with empty cells, and surplus cells are dropped. Position is the only
// link: several columns may share a name, as the three called "status" do.
Row shownCells(Format format, const QList<Column>& columns, const Row& cells) {
    Row shown;
    for (qsizetype c = 0; c < columns.size(); ++c)
        if (columns[c].shownIn(format)) shown << (c < cells.size() ? cells[c] : QString());
    return shown;
}

} // namespace

// `formats` is a bit mask: kTable | kJson is 5, which shows the column in those two formats and
// hides it from CSV, whose bit is 2.
bool Column::shownIn(Format format) const {
    switch (format) {
    case Format::Table:
        return formats & kTable;
    case Format::Csv:
        return formats & kCsv;
    case Format::Json:
        return formats & kJson;
    }
    return false;
}

// toUcs4() joins surrogate pairs first, so a character above U+FFFF is measured once and not as
// two halves.
int displayWidth(const QString& text) {
    int width = 0;
    for (const char32_t c : text.toUcs4()) width += isWide(c) ? 2 : 1;
    return width;
}

QByteArray csvLine(const Row& cells) {
    QByteArray line;
    for (qsizetype c = 0; c < cells.size(); ++c) {
        if (c) line += ',';
        line += csvField(cells[c]);
    }
    return line + "\r\n";
}

// A number cell is copied without quotes or a check, so the caller must supply text that is a
// valid JSON number. Any flag cell other than "yes", an empty one too, becomes false.
QByteArray jsonObject(const QList<Column>& columns, const Row& cells) {
    QByteArray out = "{";
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const QString cell = c < cells.size() ? cells[c] : QString();
        if (c) out += ',';
        out +=
            jsonString(columns[c].jsonName.isEmpty() ? columns[c].name : columns[c].jsonName) + ':';
        switch (columns[c].type) {
        case Column::Type::Number:
            out += cell.isEmpty() ? QByteArray("null") : cell.toUtf8();
            break;
        case Column::Type::Flag:
            out += cell == QLatin1String("yes") ? "true" : "false";
            break;
        case Column::Type::Text:
            out += jsonString(cell);
            break;
        }
    }
    return out + '}';
}

QByteArray render(Format format, const QList<Column>& allColumns, const QList<Row>& allRows) {
    const QList<Column> columns = shownColumns(format, allColumns);
    QList<Row> rows;
    for (const Row& r : allRows) rows << shownCells(format, allColumns, r);
    QByteArray out;
    switch (format) {
    case Format::Csv:
        out = csvLine(names(columns));
        for (const Row& r : rows) out += csvLine(r);
        return out;
    case Format::Json:
        // One object a line inside the array: readable, and still one document.
        out = "[";
        // Two rows give "[", a line with the first object and a comma, a line with the second,
        // then "]" on its own line; no rows give "[]" on one line.
        for (qsizetype i = 0; i < rows.size(); ++i)
            out += (i ? ",\n" : "\n") + jsonObject(columns, rows[i]);
        return out + (rows.isEmpty() ? "]\n" : "\n]\n");
    case Format::Table: {
        // Each width starts at the header's and grows to the widest cell. Column::width plays no
        // part here, because all rows are known before the first line is written.
        QList<int> widths;
        for (const Column& c : columns) widths << displayWidth(c.name);
        for (const Row& r : rows)
            for (qsizetype c = 0; c < columns.size() && c < r.size(); ++c)
                widths[c] = std::max(widths[c], displayWidth(r[c]));
        out = tableLine(columns, widths, names(columns));
        for (const Row& r : rows) out += tableLine(columns, widths, r);
        return out;
    }
    }
    return out;
}

// `columns` has been moved from by the time m_columns is built, so that one reads m_allColumns.
// This relies on m_allColumns being declared before m_columns in the class.
RowStream::RowStream(Format format, QList<Column> columns)
    : m_format(format), m_allColumns(std::move(columns)),
      m_columns(shownColumns(format, m_allColumns)) {
    for (const Column& c : m_columns) m_widths << std::max(c.width, displayWidth(c.name));
}

// Takes a cell for each column given to the constructor, hidden ones included. JSON comes as one
// object a line with no array around it, since the end of a stream is not known. Without a row, no
// header is ever printed.
QByteArray RowStream::row(const Row& allCells) {
    const Row cells = shownCells(m_format, m_allColumns, allCells);
    QByteArray out;
    if (!m_started) {
        m_started = true;
        if (m_format == Format::Csv) out += csvLine(names(m_columns));
        if (m_format == Format::Table) out += tableLine(m_columns, m_widths, names(m_columns));
    }
    switch (m_format) {
    case Format::Csv:
        out += csvLine(cells);
        break;
    case Format::Json:
        out += jsonObject(m_columns, cells) + '\n';
        break;
    case Format::Table:
        out += tableLine(m_columns, m_widths, cells);
        break;
    }
    return out;
}

bool writeOut(const QByteArray& bytes, QString* error) {
    // Cleared so that an old error is not reported as the cause. If the failed write sets none,
    // the message falls back to EIO. ferror() also stays set after an earlier failure, so later
    // calls fail too.
    errno = 0;
    const std::size_t written =
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    // Flushed each time: a reader at the other end of a pipe sees each row
    // as it comes, and a failure is known before the exit.
    if (written == std::size_t(bytes.size()) && std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    *error = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
    return false;
}

} // namespace ctl
