// The record of every frame written to and read from the line since start,
// as a table for the traffic window and for saving as CSV.
#pragma once

#include "core/ReplyCheck.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>

class QIODevice;

// How a reply turned out, as the receiver judged it.
struct ReplyNote {
    enum Kind { Ok, CrcError, Exception, Incomplete };
    Kind kind = Ok;
    std::uint8_t exceptionCode = 0; // for Exception only

    static ReplyNote ok() { return {Ok, 0}; }
    static ReplyNote crcError() { return {CrcError, 0}; }
    static ReplyNote exception(std::uint8_t code) { return {Exception, code}; }
    static ReplyNote incomplete() { return {Incomplete, 0}; }
};

// The meaning of a MODBUS exception code, e.g. 0x02 -> "非法数据地址".

// One CSV field, quoted (quotes doubled) only where a comma, quote or line
// end would break the record.
QString csvField(const QString& field);

// When a frame was seen. The gap since the request comes from the monotonic
// reading, so a wall clock that is set or jumps never shows a false delay;
// the wall time only labels the row.
struct TrafficInstant {
    qint64 monotonicMs = 0;
    QDateTime wall;
};
using TrafficClock = std::function<TrafficInstant()>;

// Counted since start or the last clear; they go on counting past the rows
// the log keeps. Every request ends once: requests = replies + timeouts +
// otherEnds, and one more while its reply is awaited. Scan probes are
// counted on their own and in none of these.
struct TrafficCounts {
    qint64 requests = 0;
    qint64 replies = 0;    // requests answered in time, whatever the reply's note
    qint64 crcErrors = 0;  // of the replies
    qint64 exceptions = 0; // of the replies
    qint64 timeouts = 0;
    qint64 otherEnds = 0;   // not written whole, or the port closed before a reply
    qint64 lateReplies = 0; // after the request's time-out: no request's end, never decoded
    qint64 stray = 0;       // bytes no request asked for
    qint64 echoes = 0;       // requests handed back by the line itself
    qint64 probes = 0;       // the bus scan's
    qint64 probeReplies = 0; // probes answered in time
};

class TrafficLog : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { ColTime, ColDirection, ColBytes, ColLength, ColSinceRequest, ColNote, ColCount };
    static constexpr int kMaxRows = 10000;      // the oldest row goes first
    static constexpr int kMaxBytesShown = 1300; // of one row; its length stays true

    explicit TrafficLog(QObject* parent = nullptr);

    // Replaces the clock that stamps the rows (tests use a fixed one).
    void setClock(TrafficClock clock);

    // Each adds one row stamped by the clock; `hint`, when given, follows
    // the row's note. Hints and reasons come as their Chinese source, as
    // the CSV keeps them (the engine's and the reply check's, marked for
    // translation there); the list shows them translated. A request ends with the first reply,
    // time-out or other end recorded after it.
    void recordRequest(const QByteArray& frame, bool probe = false);
    // Handed to an open port that did not take it whole.
    void recordNotWritten(const QByteArray& frame, const QString& reason, bool probe = false);
    // `replyMs`: from the write of the request to the reply's last byte,
    // as the sender measured it; -1: since the last request recorded.
    void recordReply(const QByteArray& reply, ReplyNote note, const QString& hint = QString(),
                     qint64 replyMs = -1);
    // No whole reply came in time, or (`portClosed`) the port closed before
    // it could; `partial` is what did come, if anything. The row has no
    // reply time: the wait was the tool's, not the module's.
    void recordTimeout(const QByteArray& partial, const QString& hint = QString(),
                       bool portClosed = false);
    // Bytes no request asked for; `note` says why, when it is not that no
    // request was waiting.
    void recordStray(const QByteArray& bytes, const QString& note = QString());
    // The request's own bytes, handed back by the line (RS-485 echo);
    // `hint` when the echo setting is off.
    void recordEcho(const QByteArray& bytes, const QString& hint = QString());
    // A reply to a request that had timed out: counted as late, ending no
    // request (another may be awaited meanwhile), never decoded; `replyMs`
    // from the write of the request it answers (-1: none shown).
    void recordLate(const QByteArray& bytes, qint64 replyMs = -1);

    // Empties the rows and the counts; a request whose reply is awaited
    // stays counted and keeps its time, so its reply still adds up and
    // shows its delay.
    void clear();

    const TrafficCounts& counts() const { return counts_; }
    // A request (or probe) recorded and not yet ended.
    bool awaiting() const { return open_ != Open::None; }

    // UTF-8 with a byte-order mark (so spreadsheets on Windows read the
    // Chinese texts), a header row, CR LF line ends; the time column also
    // carries the date. Returns false when the device refused a write.
    bool writeCsv(QIODevice& out) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // A row's note: as the CSV keeps it, and as the list shows it.
    struct Note {
        QString source;
        QString shown;
    };

  signals:
    void countsChanged();

  private:
    struct Row {
        QDateTime wall;
        QString time;  // the list's time text, built once
        QString bytes; // hex pairs, built once
        Note note;
        int length = 0;
        qint64 sinceRequestMs = -1; // -1: not a reply to a request
        bool sent = false;
    };

    enum class Open { None, Request, Probe };
    void append(Row row);
    // Ends the open request, if any, and says what it was.
    Open close();
    // The row of a request handed to the port, counted.
    Row sent(const QByteArray& frame, bool probe);
    Row received(const QByteArray& bytes, const TrafficInstant& at, bool toRequest,
                 Note note) const;

    QElapsedTimer monotonic_;
    TrafficClock clock_;
    std::deque<Row> rows_;
    TrafficCounts counts_;
    qint64 lastRequestMs_ = -1; // -1: none recorded yet
    Open open_ = Open::None;
};
