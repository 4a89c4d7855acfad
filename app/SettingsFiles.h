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

// ModSet.set's values, as start-up uses them.
struct ModuleSettings {
    qint16 DeviceAddress = 0;
    qint16 ChannelCount = 0;
    qint16 SensorsPerChannel = 6;
    qint16 ModuleCount = 0;
};

QString commPath();   // <program folder>/comm.set
QString modulePath(); // <program folder>/ModSet.set

struct Record {
    // One entry per field asked for; empty where the field was unusable.
    QList<std::optional<qint16>> values;
    // One line per unusable field (or for the file as a whole), naming the
    // file and the field, for the operator.
    QStringList problems;
};

// The fields of a settings file's text: each ends at a comma or a line
// end; a UTF-8 byte-order mark at the start is skipped.
QList<QByteArray> recordFields(QByteArray text);

// Reads the first fields.size() fields of the file at `path`; `fileName` is
// how the messages name it.
Record readRecord(const QString& path, const QString& fileName, const QList<Field>& fields);

// The record's text: the values joined by commas, then CR LF.
QByteArray recordText(const QList<long long>& values);

// Replaces the whole file with one record. On failure returns false and
// leaves the old file as it was; `error` says why.
bool writeRecord(const QString& path, const QList<long long>& values, QString* error);

} // namespace settings
