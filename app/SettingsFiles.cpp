/*
 * Turns a one-line settings file into range-checked numbers and writes such a line back. Reading
 * passes the file's first bytes to the parser, which checks every field against its table entry
 * and returns values and complaints together, so one bad field does not cost the others. Callers
 * pick values by position, which ties them to the order of the field tables. Writing does no range
 * check; a limit applies only when the file is next read.
 */
#include "app/SettingsFiles.h"

#include "app/NumberText.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

namespace settings {

// Limits must stay within qint16, because parseRecord casts to it after the range check. Names are
// read as UTF-8.
const QList<Field> commFields = {
    {"串口号", -32768, 32767},
    {"波特率", -32768, 32767},
};

// The grid has ten groups and a channel holds at most 160 sensors; a file
// edited by hand beyond these would give a grid that cannot be built.
const QList<Field> moduleFields = {
    {"设备地址", -32768, 32767},
    {"通道数", -32768, 10},
    {"每个通道支持传感器数", 1, 160},
    {"模块总数", -32768, 32767},
};

// Taken from the executable's folder, not the working directory, so the QCoreApplication must
// exist before the call.
QString commPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/comm.set");
}
QString modulePath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/ModSet.set");
}

namespace {

// One empty entry per field, so even an unreadable file gives a record that can be indexed up to
// fields.size().
Record noValues(const QList<Field>& fields) {
    Record record;
    for (int i = 0; i < fields.size(); ++i) record.values.append(std::nullopt);
    return record;
}

} // namespace

Record readRecord(const QString& path, const QString& fileName, const QList<Field>& fields) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Record record = noValues(fields);
        record.problems.append(QStringLiteral("无法读取 %1：%2").arg(fileName, file.errorString()));
        return record;
    }
    return parseRecord(file.read(kRecordBytesRead), fileName, fields);
}

Record parseRecord(const QByteArray& content, const QString& fileName, const QList<Field>& fields) {
    Record record = noValues(fields);

    // One record on the first line; a field ends at a comma or the line end.
    QByteArray line = content;
    // "4,9600\r\n" loses its line end here and splits into "4" and "9600"; without the CR step the
    // last field would keep a stray '\r'. Empty content still splits into one empty part, so only
    // the fields after the first count as absent.
    const qsizetype end = line.indexOf('\n');
    if (end >= 0) line.truncate(end);
    if (line.endsWith('\r')) line.chop(1);
    const QList<QByteArray> parts = line.split(',');

    for (int i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        const QString where = QStringLiteral("%1 第%2项（%3）")
                                  .arg(fileName)
                                  .arg(i + 1)
                                  .arg(QString::fromUtf8(f.name));
        if (i >= parts.size()) {
            record.problems.append(QStringLiteral("%1 缺失").arg(where));
            continue;
        }
        const QByteArray text = parts[i];
        const std::optional<long long> v = numtext::parseWhole(text.toStdString());
        const QString shown = QString::fromLocal8Bit(text.trimmed());
        if (!v) {
            // Both texts go in by one arg call, so a "%1" inside the file's own text is not taken
            // for a placeholder.
            record.problems.append(QStringLiteral("%1 的内容“%2”不是整数").arg(where, shown));
        } else if (*v < f.min || *v > f.max) {
            record.problems.append(QStringLiteral("%1 的值 %2 超出范围 %3 到 %4")
                                       .arg(where, shown)
                                       .arg(f.min)
                                       .arg(f.max));
        } else {
            // Reached only within the limits: 70000 as port number exceeds 32767, gets a complaint
            // and leaves its entry empty.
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
    // Written aside and renamed, so a failed write keeps the old settings.
    QSaveFile file(path);
    // The order matters: commit, which replaces the old file, runs only after opening and writing
    // succeeded.
    if (!file.open(QIODevice::WriteOnly) || file.write(recordText(values)) < 0 || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace settings
