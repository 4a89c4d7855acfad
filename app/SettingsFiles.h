// The one-line settings files beside the executable: comm.set (port number,
// baud rate) and ModSet.set (device address, channels, sensors per channel,
// module count). Fields are decimal whole numbers separated by commas; the
// line ends in CR LF.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace settings {

struct Field {
    const char* name; // as the operator knows it, for messages
    int min;
    int max;
};

// Fields of each file in order, with the values start-up accepts.
extern const QList<Field> commFields;
extern const QList<Field> moduleFields;

QString commPath();   // <program folder>/comm.set
QString modulePath(); // <program folder>/ModSet.set

struct Record {
    // One entry per field asked for; empty where the field was unusable.
    QList<std::optional<qint16>> values;
    // One line per unusable field (or for the file as a whole), naming the
    // file and the field, for the operator.
    QStringList problems;
};

// Reads the first fields.size() fields of the file at `path`; `fileName` is
// how the messages name it.
Record readRecord(const QString& path, const QString& fileName, const QList<Field>& fields);

// How much of a file readRecord looks at: the record is one short line.
constexpr qint64 kRecordBytesRead = 4096;

// readRecord on bytes already read: the first fields.size() fields of the
// first line of `content`.
Record parseRecord(const QByteArray& content, const QString& fileName, const QList<Field>& fields);

// The record's text: the values joined by commas, then CR LF.
QByteArray recordText(const QList<long long>& values);

// Replaces the whole file with one record. On failure returns false and
// leaves the old file as it was; `error` says why.
bool writeRecord(const QString& path, const QList<long long>& values, QString* error);

} // namespace settings
