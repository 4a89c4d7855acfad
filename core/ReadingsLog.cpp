#include "core/ReadingsLog.h"

#include "core/CsvText.h"
#include "core/SettingsFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <filesystem>
#include <system_error>

namespace {

bool fail(QString* error, const QString& path, const QString& reason) {
    if (error)
        *error = QCoreApplication::translate("ReadingsLog", "无法写入读数记录 %1：%2")
                     .arg(QDir::toNativeSeparators(path), reason);
    return false;
}

void appendField(QByteArray& row, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    if (!utf8.contains(',') && !utf8.contains('"') && !utf8.contains('\n') &&
        !utf8.contains('\r')) {
        row += utf8;
        return;
    }
    row += '"';
    row += QByteArray(utf8).replace('"', "\"\"");
    row += '"';
}

} // namespace

QString readingsTimeText(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    const int offsetMin = local.offsetFromUtc() / 60;
    const int away = offsetMin < 0 ? -offsetMin : offsetMin;
    // Always +HH:MM, +00:00 included, so that every row has one width.
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           (offsetMin < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2")
               .arg(away / 60, 2, 10, QLatin1Char('0'))
               .arg(away % 60, 2, 10, QLatin1Char('0'));
}

QByteArray readingsCsvHeader() {
    return QByteArrayLiteral("time,address,channel,sensor,value,status\r\n");
}

QByteArray readingsCsvRows(const ShownReadings& shown) {
    // Everything before the sensor is the same on every row of a reply.
    const QByteArray lead = readingsTimeText(shown.time).toLatin1() + ',' +
                            QByteArray::number(shown.address) + ',' +
                            QByteArray::number(shown.channel) + ',';
    QByteArray rows;
    rows.reserve(shown.readings.size() * (lead.size() + 16));
    for (qsizetype k = 0; k < shown.readings.size(); ++k) {
        const Reading& reading = shown.readings[k];
        rows += lead;
        rows += QByteArray::number(k + 1);
        rows += ',';
        if (reading.isDegrees()) {
            rows += readingText(reading).toLatin1(); // as the cell shows it: two decimals
            rows += ',';
        } else {
            rows += ',';
            appendField(rows, readingText(reading));
        }
        rows += "\r\n";
    }
    return rows;
}

ReadingsLog::ReadingsLog(const QString& folder)
    : m_folder(folder), m_freeSpace([](const QString& f) {
          const QStorageInfo disk(f);
          return disk.isValid() ? disk.bytesAvailable() : qint64(-1);
      }) {}

bool ReadingsLog::enoughSpace(const QString& path, const QDateTime& at, QString* error) {
    // Before each day's file, and every 10 minutes: a look at the disk costs
    // more than a reply's rows.
    const bool due = !m_spaceCheckedAt.isValid() ||
                     qAbs(m_spaceCheckedAt.msecsTo(at)) >= kFreeSpaceCheckMs ||
                     !QFileInfo::exists(path);
    if (!due) return true;
    m_spaceCheckedAt = at;
    const qint64 free = m_freeSpace(m_folder);
    if (free < 0 || free >= kMinFreeBytes) return true;
    m_spaceCheckedAt = QDateTime(); // started again, it looks again
    if (error)
        *error = QCoreApplication::translate(
                     "ReadingsLog",
                     "读数记录已停止：文件夹 %1 所在磁盘仅剩 %2 MB 可用空间（不足 %3 MB）。")
                     .arg(QDir::toNativeSeparators(m_folder))
                     .arg(double(free) / 1e6, 0, 'f', 1)
                     .arg(kMinFreeBytes / 1000 / 1000);
    return false;
}

QString ReadingsLog::defaultFolder() {
    return settings::logFolder();
}

QString ReadingsLog::fileName(const QDate& day) {
    return QStringLiteral("readings-%1.csv").arg(day.toString(QStringLiteral("yyyy-MM-dd")));
}

QString ReadingsLog::filePath(const QDate& day) const {
    return m_folder + QLatin1Char('/') + fileName(day);
}

bool ReadingsLog::append(const ShownReadings& shown, QString* error) {
    if (shown.readings.isEmpty()) return true;
    if (!shown.time.isValid())
        return fail(error, m_folder, QCoreApplication::translate("ReadingsLog", "读数没有时间"));
    const QString path = filePath(shown.time.toLocalTime().date());
    const int key = shown.address * 16 + shown.channel;
    if (m_intervalSeconds > 0) {
        const auto last = m_lastWritten.constFind(key);
        // Either way: a wall clock set back does not stop the log.
        if (last != m_lastWritten.cend() &&
            qAbs(last->msecsTo(shown.time)) < qint64(m_intervalSeconds) * 1000)
            return true;
    }
    if (!enoughSpace(path, shown.time, error)) return false;

    // Made anew whenever it is missing, e.g. removed while logging.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(m_folder.toStdU16String()), ec);
    if (ec) return fail(error, m_folder, QString::fromLocal8Bit(ec.message()));

    // Appending keeps the rows of one reply together even if a second
    // instance of the tool logs into the same folder. Never a FIFO or a
    // device: rows would vanish, and a full pipe would hold the tool.
    QFile file;
    QString why;
    if (!settings::openRegularForAppend(file, path, &why)) return fail(error, path, why);
    const qint64 sizeBefore = file.size();
    QByteArray out;
    if (sizeBefore == 0) {
        out = QByteArray(kCsvByteOrderMark) + readingsCsvHeader();
    } else {
        // A file cut off mid-row (power lost while writing) must not glue
        // that row to the next one.
        char last = '\n';
        if (file.seek(sizeBefore - 1) && file.getChar(&last) && last != '\n') out = "\r\n";
    }
    out += readingsCsvRows(shown);
    // On after a short write (a disk that fills up): the next write gives
    // the system's reason.
    qint64 done = 0;
    for (qint64 n = 0; done < out.size(); done += n)
        if ((n = file.write(out.constData() + done, out.size() - done)) <= 0) break;
    if (done != out.size()) {
        const QString reason = file.errorString();
        // No half rows: a full disk leaves the file as it was.
        if (!file.isSequential()) file.resize(sizeBefore);
        return fail(error, path, reason);
    }
    if (m_intervalSeconds > 0) m_lastWritten.insert(key, shown.time);
    return true;
}
