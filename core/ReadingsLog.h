// The readings log: every reading the grid shows, appended to one CSV file
// a day (readings-YYYY-MM-DD.csv, UTF-8) in a folder of its own.
#pragma once

#include "core/ShownReadings.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>

// The first line of every day's file.
QByteArray readingsCsvHeader();

// A reading's time as the log and kt9100ctl write it: local time with
// milliseconds and its offset from UTC, "2027-01-03T18:49:36.964+08:00".
// The first 23 characters are what files of earlier versions held.
QString readingsTimeText(const QDateTime& time);

// One row per text: local time with milliseconds and offset, address, channel, sensor
// from 1, then the degrees as shown or, for a status word, an empty value
// and the word itself.
QByteArray readingsCsvRows(const ShownReadings& shown);

class ReadingsLog {
  public:
    // Files go into `folder`, which is made when it is missing.
    explicit ReadingsLog(const QString& folder = defaultFolder());

    static QString defaultFolder(); // <program folder>/logs
    static QString fileName(const QDate& day);

    QString folder() const { return m_folder; }
    QString filePath(const QDate& day) const;

    // Appends the reply's rows to the file of its local day in one write,
    // the header first when that file is new or empty; a reply without
    // values writes nothing. On failure nothing
    // is added and `error` is a message for the operator naming the file
    // and the system's reason.
    bool append(const ShownReadings& shown, QString* error = nullptr);

    // How often the log takes a pass, in seconds: a channel's reply is
    // written once this long has gone since the last one written of that
    // module and channel; 0 (the default) writes every reply.
    void setIntervalSeconds(int seconds) { m_intervalSeconds = seconds < 0 ? 0 : seconds; }
    int intervalSeconds() const { return m_intervalSeconds; }

    // Below this free space on the log's disk the log stops: an unattended
    // run must not fill the disk.
    static constexpr qint64 kMinFreeBytes = 200LL * 1000 * 1000;
    // How often the free space is looked at, besides before each day's file.
    static constexpr qint64 kFreeSpaceCheckMs = 10 * 60 * 1000;
    // Bytes free for the folder's disk, -1 when the system does not tell;
    // tests give a fixture.
    using FreeSpace = std::function<qint64(const QString& folder)>;
    void setFreeSpace(FreeSpace freeSpace) { m_freeSpace = std::move(freeSpace); }

  private:
    bool enoughSpace(const QString& path, const QDateTime& at, QString* error);

    QString m_folder;
    int m_intervalSeconds = 0;
    QHash<int, QDateTime> m_lastWritten; // by address * 16 + channel
    FreeSpace m_freeSpace;
    QDateTime m_spaceCheckedAt;
};
