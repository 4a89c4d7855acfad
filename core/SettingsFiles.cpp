#include "core/SettingsFiles.h"

#include "core/NumberText.h"
#include "core/ShownField.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "core/SettingsFiles_platform.h"

#ifndef KT9100_INSTALLED_BINDIRS
#define KT9100_INSTALLED_BINDIRS ""
#endif

namespace settings {

const QList<Field> commFields = {
    {QT_TRANSLATE_NOOP("SettingsFiles", "串口号"), -32768, 32767},
    // a speed of 0 or less opens no line
    {QT_TRANSLATE_NOOP("SettingsFiles", "波特率"), 1, 32767},
    {QT_TRANSLATE_NOOP("SettingsFiles", "应答超时"), 1, 32767, true},
    {QT_TRANSLATE_NOOP("SettingsFiles", "RS-485 回显"), 0, 1, true},
};

// The grid has ten groups and a channel holds at most 160 sensors; a file
// edited by hand beyond these would give a grid that cannot be built.
const QList<Field> moduleFields = {
    {QT_TRANSLATE_NOOP("SettingsFiles", "设备地址"), -32768, 32767},
    {QT_TRANSLATE_NOOP("SettingsFiles", "通道数"), -32768, 10},
    {QT_TRANSLATE_NOOP("SettingsFiles", "每个通道支持传感器数"), 1, 160},
    {QT_TRANSLATE_NOOP("SettingsFiles", "模块总数"), -32768, 32767},
    {QT_TRANSLATE_NOOP("SettingsFiles", "按线路速度"), 0, 1, true},
    {QT_TRANSLATE_NOOP("SettingsFiles", "记录间隔"), 0, 32767, true},
};

namespace {

std::optional<FolderSources> givenSources;
std::optional<QString> decidedFolder;

QString samePathForm(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

bool writeDefault(const QString& path, const QList<long long>& values, QString* error) {
    if (QFileInfo::exists(path)) return true;
    QString why;
    if (writeRecord(path, values, &why)) return true;
    if (error)
        *error = QCoreApplication::translate("SettingsFiles", "%1：%2")
                     .arg(QDir::toNativeSeparators(path), why);
    return false;
}

} // namespace

QStringList installedBinFolders() {
    QStringList folders =
        QStringLiteral(KT9100_INSTALLED_BINDIRS).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    folders << installerRecordedFolders();
    return folders;
}

FolderSources systemFolderSources() {
    return {QCoreApplication::applicationDirPath(),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
            installedBinFolders(), folderIsWritable};
}

void setFolderSources(const FolderSources& sources) {
    givenSources = sources;
    decidedFolder.reset();
}

QString chooseProgramFolder(const FolderSources& sources) {
    bool installed = false;
    for (const QString& bin : sources.installedBinFolders)
        installed = installed || samePathForm(sources.executableFolder) == samePathForm(bin);
    const auto isWritable = sources.isWritable ? sources.isWritable : folderIsWritable;
    if (!installed && isWritable(sources.executableFolder)) return sources.executableFolder;
    // No home to keep data in: the executable's folder is still the best
    // guess, and saving there reports its own failure.
    return sources.dataFolder.isEmpty() ? sources.executableFolder : sources.dataFolder;
}

bool prepareDataFolder(const QString& folder, QString* error) {
    for (const QString& sub : {QStringLiteral("txt"), QStringLiteral("logs")}) {
        if (!QDir().mkpath(folder + QLatin1Char('/') + sub)) {
            if (error)
                *error = QCoreApplication::translate("SettingsFiles", "无法创建文件夹 %1")
                             .arg(QDir::toNativeSeparators(folder + QLatin1Char('/') + sub));
            return false;
        }
    }
    // The same defaults as the build puts beside the executable.
    return writeDefault(folder + QStringLiteral("/comm.set"), {4, 9600}, error) &&
           writeDefault(folder + QStringLiteral("/ModSet.set"), {1, 1, 40, 1}, error);
}

QString programFolder() {
    if (decidedFolder) return *decidedFolder;
    const FolderSources sources = givenSources ? *givenSources : systemFolderSources();
    const QString folder = chooseProgramFolder(sources);
    if (folder == sources.dataFolder) {
        QString error;
        // Start-up then reports the settings files it cannot read.
        if (!prepareDataFolder(folder, &error)) qWarning("%s", qPrintable(error));
    } else {
        QDir(folder).mkpath(QStringLiteral("txt"));
        QDir(folder).mkpath(QStringLiteral("logs"));
    }
    decidedFolder = folder;
    return folder;
}

QString findProgramFolder() {
    if (decidedFolder) return *decidedFolder;
    return chooseProgramFolder(givenSources ? *givenSources : systemFolderSources());
}

QString serialNumberFolder() {
    return programFolder() + QStringLiteral("/txt");
}
QString logFolder() {
    return programFolder() + QStringLiteral("/logs");
}
QString commPath() {
    return programFolder() + QStringLiteral("/comm.set");
}
QString modulePath() {
    return programFolder() + QStringLiteral("/ModSet.set");
}

QList<QByteArray> recordFields(QByteArray text, qsizetype lineFields) {
    if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3); // a UTF-8 byte-order mark
    // A field ends at a comma or at a line end (CR LF, LF or CR).
    QList<QByteArray> fields;
    QByteArray field;
    bool pastFirstLine = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',' || c == '\n' || c == '\r') {
            fields.append(field);
            field.clear();
            // The later fields only from the file's first line.
            if (fields.size() >= lineFields && (c != ',' || pastFirstLine)) return fields;
            pastFirstLine = pastFirstLine || c != ',';
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            field += c;
        }
    }
    if (!field.isEmpty()) fields.append(field);
    return fields;
}

qsizetype requiredFieldCount(const QList<Field>& fields) {
    qsizetype n = 0;
    while (n < fields.size() && !fields[n].optional) ++n;
    return n;
}

QList<QByteArray> commRecordFields(const QByteArray& text) {
    return recordFields(text, requiredFieldCount(commFields));
}

namespace {

Record noValues(const QList<Field>& fields) {
    Record record;
    for (int i = 0; i < fields.size(); ++i) record.values.append(std::nullopt);
    return record;
}

} // namespace

Record readRecord(const QString& path, const QString& fileName, const QList<Field>& fields) {
    QString error;
    const std::optional<QByteArray> content = readRegularFile(path, kRecordBytesRead, &error);
    if (!content) {
        Record record = noValues(fields);
        record.problems.append(
            QCoreApplication::translate("SettingsFiles", "无法读取 %1：%2").arg(fileName, error));
        return record;
    }
    return parseRecord(*content, fileName, fields);
}

Record parseRecord(const QByteArray& content, const QString& fileName, const QList<Field>& fields) {
    Record record = noValues(fields);
    const QList<QByteArray> parts = recordFields(content, requiredFieldCount(fields));
    // The fields of later versions come from the first line only: what
    // follows it (a second line an earlier version left) is none of theirs.
    const qsizetype lineEnd = content.indexOf('\n') < 0 ? content.indexOf('\r')
                              : content.indexOf('\r') < 0
                                  ? content.indexOf('\n')
                                  : qMin(content.indexOf('\n'), content.indexOf('\r'));
    const qsizetype onFirstLine =
        lineEnd < 0 ? parts.size()
                    : recordFields(content.left(lineEnd), requiredFieldCount(fields)).size();

    for (int i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        // The field as the operator knows it, in the interface's language;
        // the file itself has no names.
        const QString number = QString::number(i + 1);
        const QString name = QCoreApplication::translate("SettingsFiles", f.name);
        if (i >= parts.size()) {
            if (!f.optional)
                record.problems.append(
                    QCoreApplication::translate("SettingsFiles", "%1 第%2项（%3） 缺失")
                        .arg(fileName, number, name));
            continue;
        }
        if (f.optional && i >= onFirstLine) continue;
        const QByteArray text = parts[i];
        const std::optional<long long> v = numtext::parseWhole(text.toStdString());
        // A field of the whole file's 4 KiB, NULs and all, would make a
        // message larger than the screen.
        const QString held = shown::field(text.trimmed());
        // Where a file of an earlier version holds something after its last
        // field on its line, a field of a later version is left at its
        // default, as that version ignores it.
        if (f.optional && (!v || *v < f.min || *v > f.max)) continue;
        if (!v) {
            record.problems.append(
                QCoreApplication::translate("SettingsFiles", "%1 第%2项（%3） 的内容“%4”不是整数")
                    .arg(fileName, number, name, held));
        } else if (*v < f.min || *v > f.max) {
            record.problems.append(QCoreApplication::translate(
                                       "SettingsFiles", "%1 第%2项（%3） 的值 %4 超出范围 %5 到 %6")
                                       .arg(fileName, number, name, held, QString::number(f.min),
                                            QString::number(f.max)));
        } else {
            record.values[i] = static_cast<qint16>(*v);
        }
    }
    return record;
}

QByteArray recordText(const QList<long long>& values) {
    QByteArray text;
    for (int i = 0; i < values.size(); ++i) {
        if (i) text += ',';
        text += QByteArray::number(values[i]);
    }
    return text + "\r\n";
}

bool writeRecord(const QString& path, const QList<long long>& values, QString* error) {
    return replaceFile(path, recordText(values), error);
}

bool replaceFile(const QString& path, const QByteArray& bytes, QString* error) {
    // The save would write beside what the name leads to and rename over
    // it: a FIFO or a device node (/dev/full behind a link) would be
    // replaced by a plain file.
    if (const QString why = notRegularFile(path); !why.isEmpty()) {
        if (error) *error = why;
        return false;
    }
    // Written aside and renamed, so a failed write keeps the old file.
    // Unbuffered and to the last byte: a buffered short write (a disk that
    // fills up) goes unnoticed by the commit, which then renames a cut-off
    // file into place; writing on after one gives the system's reason.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    for (qint64 done = 0; written && done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        written = n > 0;
        done += n;
    }
    if (written && file.commit()) return true;
    if (error) *error = file.errorString();
    return false;
}

} // namespace settings
