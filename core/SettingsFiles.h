// The one-line settings files in the program folder: comm.set (port number,
// baud rate) and ModSet.set (device address, channels, sensors per channel,
// module count). Fields are decimal whole numbers separated by commas; the
// line ends in CR LF.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace settings {

// The folder that holds comm.set, ModSet.set, txt/ and logs/: the
// executable's folder while the program may write there (a build, the demo,
// a copy on a stick), otherwise the per-user data folder
// (~/.local/share/kt9100), which is prepared at the first start. Decided
// once per run; all paths of the program's files come from here.
QString programFolder();
// The folder programFolder() decides on, with nothing made or prepared in
// it: for kt9100ctl, whose run refused for a missing file leaves no trace.
QString findProgramFolder();
QString serialNumberFolder(); // <program folder>/txt
QString logFolder();          // <program folder>/logs

// What the program folder is chosen from. An installed program writes
// nothing beside itself, even when run by root, who may write anywhere.
struct FolderSources {
    QString executableFolder;
    QString dataFolder;
    QStringList installedBinFolders; // where the package or an install puts it
    std::function<bool(const QString&)> isWritable;
};
FolderSources systemFolderSources();
// Where the Debian package or the Windows installer puts the executable.
QStringList installedBinFolders();
// Tests give their own sources; the next programFolder() decides anew.
void setFolderSources(const FolderSources& sources);

// access(W_OK) on Unix: the permission bits, read-only mounts and ACLs; on
// Windows whether a file can be made there.
bool folderIsWritable(const QString& folder);
QString chooseProgramFolder(const FolderSources& sources);
// Creates the data folder with txt/ and logs/ and puts the default
// comm.set and ModSet.set in it where they are missing; never overwrites.
bool prepareDataFolder(const QString& folder, QString* error);

struct Field {
    // As the operator knows it, for messages: the Chinese source, which
    // messages translate in the context "SettingsFiles".
    const char* name;
    int min;
    int max;
    // Fields added after the first versions: a file of an earlier version
    // stops before them or holds something else there, and that is no
    // fault: the field keeps its default.
    bool optional = false;
};

// Fields of each file in order, with the values start-up accepts. comm.set
// carries after the port and rate the response time-out in milliseconds and
// the RS-485 echo setting (0 or 1); earlier versions read the first two
// fields and ignore the rest.
extern const QList<Field> commFields;
extern const QList<Field> moduleFields;

// ModSet.set's values, as start-up uses them.
struct ModuleSettings {
    qint16 DeviceAddress = 0;
    qint16 ChannelCount = 0;
    qint16 SensorsPerChannel = 6;
    qint16 ModuleCount = 0;
    // After the four fields of earlier versions: the cycles and the pass at
    // the line's pace (0 or 1), written only when on.
    qint16 LineSpeed = 0;
    // Then how often the readings log takes a pass, in seconds (0: every
    // pass), written only when not 0, the line speed before it then as 0 or 1.
    qint16 LogInterval = 0;
};

QString commPath();   // <program folder>/comm.set
QString modulePath(); // <program folder>/ModSet.set

struct Record {
    // One entry per field asked for; empty where the field was unusable.
    QList<std::optional<qint16>> values;
    // One line per unusable field (or for the file as a whole), naming the
    // file and the field, for the operator, in the interface's language.
    QStringList problems;
};

// The fields of a settings file's text: each ends at a comma or a line
// end; a UTF-8 byte-order mark at the start is skipped. The first
// `lineFields` fields may run over line ends, as the first versions read
// them; what follows them is taken only from the file's first line, so
// that a field of a later version never comes from a line that follows.
QList<QByteArray> recordFields(QByteArray text, qsizetype lineFields);

// How many fields of `fields` every version reads: those before the first
// optional one.
qsizetype requiredFieldCount(const QList<Field>& fields);

// comm.set's fields before the server's, and the record's fields with the
// server's: what start-up and kt9100ctl read of the file.
constexpr qsizetype kCommServerField = 4;
QList<QByteArray> commRecordFields(const QByteArray& text);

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

// At most `maxBytes` of the file at `path`, when it is a regular file (or a
// symbolic link to one). A FIFO, a device or a folder is refused before it
// is opened, so that nothing waits; `error` then names what it is, or
// gives the system's reason when the file cannot be read.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* error);

// Opens the file at `path` to append to it, made when missing, when it is a
// regular file (or a symbolic link to one). A FIFO, a device or a folder is
// refused before it is opened, and the opening never waits; `error` then
// names what it is, or gives the system's reason.
bool openRegularForAppend(QFile& file, const QString& path, QString* error);

// Replaces the whole file with `bytes`, written aside and renamed into
// place. On failure returns false and leaves the old file as it was;
// `error` gives the system's reason.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* error);

} // namespace settings
