#include "link/TrafficLog.h"

#include "link/Crc16.h"

#include <QIODevice>

namespace {

const char* const kHeaders[TrafficLog::ColCount] = {"时间", "方向",         "数据",
                                                    "长度", "应答用时(ms)", "说明"};

// "02 03 94 C8": the request text without its closing space.
QString hexPairs(const QByteArray& bytes) {
    QString text = requestText(bytes);
    text.chop(1);
    return text;
}

QString noteFor(ReplyNote note) {
    switch (note.kind) {
    case ReplyNote::Ok:
        return QString();
    case ReplyNote::CrcError:
        return QStringLiteral("CRC 校验错误");
    case ReplyNote::Exception:
        return QStringLiteral("异常 %1：%2")
            .arg(FormatHex(note.exceptionCode), exceptionMeaning(note.exceptionCode));
    case ReplyNote::Incomplete:
        return QStringLiteral("应答不完整");
    }
    return QString();
}

} // namespace

QString csvField(const QString& field) {
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) &&
        !field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r')))
        return field;
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

TrafficLog::TrafficLog(QObject* parent) : QAbstractTableModel(parent) {
    monotonic_.start();
    clock_ = [this] { return TrafficInstant{monotonic_.elapsed(), QDateTime::currentDateTime()}; };
}

void TrafficLog::setClock(TrafficClock clock) {
    clock_ = std::move(clock);
}

TrafficLog::Open TrafficLog::close() {
    const Open was = open_;
    open_ = Open::None;
    return was;
}

TrafficLog::Row TrafficLog::sent(const QByteArray& frame, bool probe) {
    // A request recorded over one still open ended neither way.
    if (close() == Open::Request) ++counts_.otherEnds;
    const TrafficInstant at = clock_();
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
    open_ = probe ? Open::Probe : Open::Request;
    append(std::move(row));
}

void TrafficLog::recordNotWritten(const QByteArray& frame, const QString& reason, bool probe) {
    Row row = sent(frame, probe);
    if (!probe) ++counts_.otherEnds;
    row.note = QStringLiteral("未写出：") + reason;
    append(std::move(row));
}

namespace {

QString withHint(QString note, const QString& hint) {
    if (hint.isEmpty()) return note;
    return note.isEmpty() ? hint : note + QStringLiteral("；") + hint;
}

} // namespace

void TrafficLog::recordReply(const QByteArray& reply, ReplyNote note, const QString& hint,
                             qint64 replyMs) {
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
    Row row = received(reply, clock_(), true, withHint(noteFor(note), hint));
    if (replyMs >= 0) row.sinceRequestMs = replyMs;
    append(std::move(row));
}

void TrafficLog::recordTimeout(const QByteArray& partial, const QString& hint, bool portClosed) {
    if (close() == Open::Request) ++(portClosed ? counts_.otherEnds : counts_.timeouts);
    const QString what = portClosed ? QStringLiteral("端口已关闭：") : QStringLiteral("超时：");
    Row row = received(partial, clock_(), false,
                       withHint(what + (partial.isEmpty() ? QStringLiteral("无应答")
                                                          : QStringLiteral("应答不完整")),
                                hint));
    append(std::move(row));
}

void TrafficLog::recordStray(const QByteArray& bytes, const QString& note) {
    ++counts_.stray;
    append(received(bytes, clock_(), false,
                    QStringLiteral("多余字节：") +
                        (note.isEmpty() ? QStringLiteral("没有等待应答的请求") : note)));
}

void TrafficLog::recordEcho(const QByteArray& bytes) {
    ++counts_.echoes;
    append(received(bytes, clock_(), false, QStringLiteral("回显：所发请求本身")));
}

TrafficLog::Row TrafficLog::received(const QByteArray& bytes, const TrafficInstant& at,
                                     bool toRequest, QString note) const {
    Row row;
    row.wall = at.wall;
    // A flood of stray bytes keeps its length but not all its bytes: the
    // longest reply of any request is 1,285 bytes.
    row.bytes = bytes.size() > TrafficLog::kMaxBytesShown
                    ? hexPairs(bytes.left(TrafficLog::kMaxBytesShown)) + QStringLiteral(" …")
                    : hexPairs(bytes);
    row.length = int(bytes.size());
    row.note = std::move(note);
    if (toRequest && lastRequestMs_ >= 0) row.sinceRequestMs = at.monotonicMs - lastRequestMs_;
    return row;
}

void TrafficLog::append(Row row) {
    row.time = row.wall.toString(QStringLiteral("HH:mm:ss.zzz"));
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
    counts_ = TrafficCounts();
    if (open_ == Open::Request) counts_.requests = 1;
    if (open_ == Open::Probe) counts_.probes = 1;
    emit countsChanged();
}

bool TrafficLog::writeCsv(QIODevice& out) const {
    QString line;
    for (int c = 0; c < ColCount; ++c) {
        if (c) line += QLatin1Char(',');
        line += QString::fromUtf8(kHeaders[c]);
    }
    line += QLatin1String("\r\n");
    if (out.write("\xEF\xBB\xBF") < 0 || out.write(line.toUtf8()) < 0) return false;
    for (const Row& row : rows_) {
        line.clear();
        line += csvField(row.wall.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
        line += row.sent ? QStringLiteral(",发,") : QStringLiteral(",收,");
        line += csvField(row.bytes);
        line += QLatin1Char(',') + QString::number(row.length) + QLatin1Char(',');
        if (row.sinceRequestMs >= 0) line += QString::number(row.sinceRequestMs);
        line += QLatin1Char(',');
        line += csvField(row.note);
        line += QLatin1String("\r\n");
        if (out.write(line.toUtf8()) < 0) return false;
    }
    return true;
}

int TrafficLog::rowCount(const QModelIndex& parent) const {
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
    // The whole frame, where the column is too narrow for it.
    if (role == Qt::ToolTipRole && index.column() == ColBytes && !row.bytes.isEmpty())
        return row.bytes;
    if (role != Qt::DisplayRole) return QVariant();
    switch (index.column()) {
    case ColTime:
        return row.time;
    case ColDirection:
        return row.sent ? QStringLiteral("发") : QStringLiteral("收");
    case ColBytes:
        return row.bytes;
    case ColLength:
        return row.length;
    case ColSinceRequest:
        return row.sinceRequestMs >= 0 ? QVariant(row.sinceRequestMs) : QVariant();
    case ColNote:
        return row.note;
    }
    return QVariant();
}

QVariant TrafficLog::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColCount)
        return QVariant();
    return QString::fromUtf8(kHeaders[section]);
}
