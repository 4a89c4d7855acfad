/*
 * Keeps the recorded traffic as rows of a table model, with running counters beside them, and
 * writes the rows out as CSV. Each record call builds a Row through sent or received, with its
 * note in two languages, and hands it to append, which limits the number of rows and tells the
 * views. open_ remembers whether a request or a probe still awaits its end; close() takes that
 * state away, so one exchange is counted as ended once. Times since the request are measured from
 * lastRequestMs_, which sent sets.
 */
#include "link/TrafficLog.h"

#include "core/Crc16.h"
#include "core/CsvText.h"

#include <QCoreApplication>
#include <QIODevice>

namespace {

// Indexed by column, so the order here is the order of the table and of the CSV. The macro only
// marks the texts: headerData translates them, writeCsv writes them as they stand.
const char* const kHeaders[TrafficLog::ColCount] = {
    QT_TRANSLATE_NOOP("TrafficLog", "时间"),         QT_TRANSLATE_NOOP("TrafficLog", "方向"),
    QT_TRANSLATE_NOOP("TrafficLog", "数据"),         QT_TRANSLATE_NOOP("TrafficLog", "长度"),
    QT_TRANSLATE_NOOP("TrafficLog", "应答用时(ms)"), QT_TRANSLATE_NOOP("TrafficLog", "说明")};

// "02 03 94 C8": the request text without its closing space.
QString hexPairs(const QByteArray& bytes) {
    QString text = requestText(bytes);
    text.chop(1);
    return text;
}

// Each note is made twice: as its Chinese source for the CSV, and in the
// interface's language for the monitor.
QString say(bool shown, const char* source) {
    return shown ? QCoreApplication::translate("TrafficLog", source) : QString::fromUtf8(source);
}

// The engine hands its notes over as their Chinese source, marked for
// translation in its own context or the reply check's; anything else (a
// system's error text) is shown as it came.
QString detail(bool shown, const QString& source) {
    if (!shown || source.isEmpty()) return source;
    // translate() gives its source back when a context has no entry, so an unchanged text means
    // trying the next context, and after the last one showing it as it came.
    const QByteArray utf8 = source.toUtf8();
    for (const char* context : {"RequestEngine", "ReplyCheck"}) {
        const QString translated = QCoreApplication::translate(context, utf8.constData());
        if (translated != source) return translated;
    }
    return source;
}

// A good reply has an empty note, which lets withHint show a hint alone, without a separator.
QString noteFor(ReplyNote note, bool shown) {
    switch (note.kind) {
    case ReplyNote::Ok:
        return QString();
    case ReplyNote::CrcError:
        return say(shown, QT_TRANSLATE_NOOP("TrafficLog", "CRC 校验错误"));
    case ReplyNote::Exception:
        return say(shown, QT_TRANSLATE_NOOP("TrafficLog", "异常 %1：%2"))
            .arg(FormatHex(note.exceptionCode), shown ? shownExceptionMeaning(note.exceptionCode)
                                                      : exceptionMeaning(note.exceptionCode));
    case ReplyNote::Incomplete:
        return say(shown, QT_TRANSLATE_NOOP("TrafficLog", "应答不完整"));
    }
    return QString();
}

TrafficLog::Note bothWays(const std::function<QString(bool shown)>& make) {
    // Both texts are made when the row is recorded, so the shown one stays in the language in use
    // at that moment.
    return {make(false), make(true)};
}

QString withHint(const QString& note, const QString& hint, bool shown) {
    // With no hint the note stands alone, with no note the hint does; with both they are joined by
    // the translatable pattern.
    if (hint.isEmpty()) return note;
    const QString said = detail(shown, hint);
    return note.isEmpty() ? said
                          : say(shown, QT_TRANSLATE_NOOP("TrafficLog", "%1；%2")).arg(note, said);
}

} // namespace

QString csvField(const QString& field) {
    // Quotes are added only where a comma, a quote or a line break would split the field: a,"b"
    // becomes "a,""b""".
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) &&
        !field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r')))
        return field;
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

TrafficLog::TrafficLog(QObject* parent) : QAbstractTableModel(parent) {
    // Durations come from the monotonic timer, so setting the system's clock changes the times
    // shown but not the time since the request.
    monotonic_.start();
    clock_ = [this] { return TrafficInstant{monotonic_.elapsed(), QDateTime::currentDateTime()}; };
}

void TrafficLog::setClock(TrafficClock clock) {
    clock_ = std::move(clock);
}

TrafficLog::Open TrafficLog::close() {
    // Reading and clearing together makes a second end of the same exchange find None: a reply
    // after a recorded timeout counts as late, not as a reply.
    const Open was = open_;
    open_ = Open::None;
    return was;
}

TrafficLog::Row TrafficLog::sent(const QByteArray& frame, bool probe) {
    // A request recorded over one still open ended neither way.
    if (close() == Open::Request) ++counts_.otherEnds;
    const TrafficInstant at = clock_();
    // The start from which received measures a reply; a probe or a frame that was not written
    // moves it too.
    lastRequestMs_ = at.monotonicMs;
    ++(probe ? counts_.probes : counts_.requests);
    Row row;
    row.wall = at.wall;
    row.bytes = hexPairs(frame);
    row.length = int(frame.size());
    row.sent = true;
    return row;
}

void TrafficLog::recordRequest(const QByteArray& frame, bool probe) {
    Row row = sent(frame, probe);
    // Set after sent, which closes whatever was open before; the other order would count this
    // request as ended at once.
    open_ = probe ? Open::Probe : Open::Request;
    append(std::move(row));
}

void TrafficLog::recordNotWritten(const QByteArray& frame, const QString& reason, bool probe) {
    Row row = sent(frame, probe);
    // sent has counted the request and nothing is left open, so its end is counted here; otherwise
    // requests would exceed the ends for good.
    if (!probe) ++counts_.otherEnds;
    row.note = bothWays([&reason](bool shown) {
        return say(shown, QT_TRANSLATE_NOOP("TrafficLog", "未写出：%1")).arg(detail(shown, reason));
    });
    append(std::move(row));
}

void TrafficLog::recordReply(const QByteArray& reply, ReplyNote note, const QString& hint,
                             qint64 replyMs) {
    // Check errors and exceptions are counted within the replies: a request answered with an
    // exception adds one to replies and one to exceptions. A probe's reply touches neither.
    switch (close()) {
    case Open::Request:
        ++counts_.replies;
        if (note.kind == ReplyNote::CrcError) ++counts_.crcErrors;
        if (note.kind == ReplyNote::Exception) ++counts_.exceptions;
        break;
    case Open::Probe:
        ++counts_.probeReplies;
        break;
    case Open::None: // its request ended before
        ++counts_.lateReplies;
        break;
    }
    Row row = received(reply, clock_(), true, bothWays([note, &hint](bool shown) {
                           return withHint(noteFor(note, shown), hint, shown);
                       }));
    // A time given by the caller, 0 included, replaces the one received measured: with the request
    // at 100 and this call at 180 the row would say 80, but a replyMs of 75 makes it 75.
    if (replyMs >= 0) row.sinceRequestMs = replyMs;
    append(std::move(row));
}

void TrafficLog::recordTimeout(const QByteArray& partial, const QString& hint, bool portClosed) {
    // Only an open request counts here; for a probe, or with nothing open, the row is added and
    // the state closed without a count.
    if (close() == Open::Request) ++(portClosed ? counts_.otherEnds : counts_.timeouts);
    const char* const what =
        portClosed ? (partial.isEmpty() ? QT_TRANSLATE_NOOP("TrafficLog", "端口已关闭：无应答")
                                        : QT_TRANSLATE_NOOP("TrafficLog", "端口已关闭：应答不完整"))
        : partial.isEmpty() ? QT_TRANSLATE_NOOP("TrafficLog", "超时：无应答")
                            : QT_TRANSLATE_NOOP("TrafficLog", "超时：应答不完整");
    append(received(partial, clock_(), false, bothWays([what, &hint](bool shown) {
                        return withHint(say(shown, what), hint, shown);
                    })));
}

void TrafficLog::recordStray(const QByteArray& bytes, const QString& note) {
    counts_.stray += bytes.size(); // bytes, as the counter's name says
    append(received(bytes, clock_(), false, bothWays([&note](bool shown) {
                        return note.isEmpty()
                                   ? say(shown, QT_TRANSLATE_NOOP("TrafficLog",
                                                                  "多余字节：没有等待应答的请求"))
                                   : say(shown, QT_TRANSLATE_NOOP("TrafficLog", "多余字节：%1"))
                                         .arg(detail(shown, note));
                    })));
}

void TrafficLog::recordEcho(const QByteArray& bytes, const QString& hint) {
    // open_ is left alone: an echo is not the answer, and the request goes on waiting for its
    // reply.
    ++counts_.echoes;
    append(received(bytes, clock_(), false, bothWays([&hint](bool shown) {
                        return withHint(
                            say(shown, QT_TRANSLATE_NOOP("TrafficLog", "回显：所发请求本身")), hint,
                            shown);
                    })));
}

void TrafficLog::recordLate(const QByteArray& bytes, qint64 replyMs) {
    // open_ stays as it is, since a newer request may be waiting by now. For the same reason
    // received is told not to measure: lastRequestMs_ may belong to that newer request, so a time
    // appears only if the caller gives one.
    ++counts_.lateReplies;
    Row row =
        received(bytes, clock_(), false, bothWays([](bool shown) {
                     return say(shown, QT_TRANSLATE_NOOP("TrafficLog",
                                                         "迟到应答：请求超时之后才到，未采用"));
                 }));
    if (replyMs >= 0) row.sinceRequestMs = replyMs;
    append(std::move(row));
}

TrafficLog::Row TrafficLog::received(const QByteArray& bytes, const TrafficInstant& at,
                                     bool toRequest, Note note) const {
    Row row;
    row.wall = at.wall;
    // A flood of stray bytes keeps its length but not all its bytes: the
    // longest reply of any request is 1,285 bytes.
    row.bytes = bytes.size() > TrafficLog::kMaxBytesShown
                    ? hexPairs(bytes.left(TrafficLog::kMaxBytesShown)) + QStringLiteral(" …")
                    : hexPairs(bytes);
    // The full size, even where the bytes shown above were cut.
    row.length = int(bytes.size());
    row.note = std::move(note);
    // A request at 1000 and a reply at 1042 give 42; a negative lastRequestMs_ means there is no
    // start to measure from.
    if (toRequest && lastRequestMs_ >= 0) row.sinceRequestMs = at.monotonicMs - lastRequestMs_;
    return row;
}

void TrafficLog::append(Row row) {
    row.time = row.wall.toString(QStringLiteral("HH:mm:ss.zzz"));
    // The oldest row goes first, in a remove step of its own, because views need each change
    // bracketed by its own begin and end calls. The insert position is read afterwards: in a full
    // log it is kMaxRows - 1.
    if (rows_.size() >= std::size_t(kMaxRows)) {
        beginRemoveRows(QModelIndex(), 0, 0);
        rows_.pop_front();
        endRemoveRows();
    }
    const int at = int(rows_.size());
    beginInsertRows(QModelIndex(), at, at);
    rows_.push_back(std::move(row));
    endInsertRows();
    emit countsChanged();
}

void TrafficLog::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
    // An exchange still open stays counted, so that its coming reply does not leave one reply
    // against no request. lastRequestMs_ is kept as well, and the reply's time is still right.
    counts_ = TrafficCounts();
    if (open_ == Open::Request) counts_.requests = 1;
    if (open_ == Open::Probe) counts_.probes = 1;
    emit countsChanged();
}

bool TrafficLog::writeCsv(QIODevice& out) const {
    QString line;
    for (int c = 0; c < ColCount; ++c) {
        if (c) line += QLatin1Char(',');
        line += QString::fromUtf8(kHeaders[c]); // as the CSV always had them
    }
    line += QLatin1String("\r\n");
    // The byte order mark has to be the first thing written. A failed write stops the export at
    // once and leaves in the device what was written before.
    if (out.write(kCsvByteOrderMark) < 0 || out.write(line.toUtf8()) < 0) return false;
    for (const Row& row : rows_) {
        line.clear();
        line += csvField(row.wall.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
        line += row.sent ? QStringLiteral(",发,") : QStringLiteral(",收,"); // never translated
        line += csvField(row.bytes);
        line += QLatin1Char(',') + QString::number(row.length) + QLatin1Char(',');
        // An unknown time leaves the cell empty, but its commas stay, so each row keeps six
        // fields.
        if (row.sinceRequestMs >= 0) line += QString::number(row.sinceRequestMs);
        line += QLatin1Char(',');
        // The source text, so the file reads the same whatever the interface's language.
        line += csvField(row.note.source);
        line += QLatin1String("\r\n");
        if (out.write(line.toUtf8()) < 0) return false;
    }
    return true;
}

int TrafficLog::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows; columnCount follows the
    // same rule.
    return parent.isValid() ? 0 : int(rows_.size());
}

int TrafficLog::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColCount;
}

QVariant TrafficLog::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return QVariant();
    const Row& row = rows_[std::size_t(index.row())];
    const bool number = index.column() == ColLength || index.column() == ColSinceRequest;
    if (role == Qt::TextAlignmentRole)
        return number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    // The whole frame, and the whole note (a hint runs long), where the
    // column is too narrow for it.
    if (role == Qt::ToolTipRole && index.column() == ColBytes && !row.bytes.isEmpty())
        return row.bytes;
    // A tooltip asked for any other column, or for an empty text, falls through to the role test
    // below and gives nothing.
    if (role == Qt::ToolTipRole && index.column() == ColNote && !row.note.shown.isEmpty())
        return row.note.shown;
    if (role != Qt::DisplayRole) return QVariant();
    switch (index.column()) {
    case ColTime:
        return row.time;
    case ColDirection:
        return row.sent ? tr("发") : tr("收");
    case ColBytes:
        return row.bytes;
    case ColLength:
        return row.length;
    case ColSinceRequest:
        // An empty QVariant leaves the cell blank, where the negative marker would show as a
        // number.
        return row.sinceRequestMs >= 0 ? QVariant(row.sinceRequestMs) : QVariant();
    case ColNote:
        return row.note.shown;
    }
    return QVariant();
}

QVariant TrafficLog::headerData(int section, Qt::Orientation orientation, int role) const {
    // The bounds test also guards the index into kHeaders below.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColCount)
        return QVariant();
    return tr(kHeaders[section]);
}
