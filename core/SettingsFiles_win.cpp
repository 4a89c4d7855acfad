#include "core/SettingsFiles.h"
#include "core/SettingsFiles_platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include <io.h>
#include <windows.h>

namespace settings {

namespace {

QString notARegularFile() {
    return QCoreApplication::translate("SettingsFiles", "不是普通文件");
}

// Windows has no FIFOs among files; a device name (NUL, COM1) or a pipe
// opens as a file would, and only its handle then says it is none.
bool onDisk(const QFile& file) {
    const intptr_t handle = ::_get_osfhandle(file.handle());
    return handle != -1 && ::GetFileType(HANDLE(handle)) == FILE_TYPE_DISK;
}

} // namespace

QStringList installerRecordedFolders() {
    // The installer records its folder for its uninstaller; a zip unpacked
    // anywhere else is a folder of its own.
    const QSettings installer(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\kt9100"),
                              QSettings::Registry64Format);
    const QString folder = installer.value(QStringLiteral("InstallDir")).toString();
    if (folder.isEmpty()) return {};
    return {QDir::fromNativeSeparators(folder)};
}

QString notRegularFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) return QCoreApplication::translate("SettingsFiles", "是文件夹，不是普通文件");
    if (info.exists() && !info.isFile()) return notARegularFile();
    return QString();
}

bool folderIsWritable(const QString& folder) {
    // Windows' read-only attribute says nothing of a folder's rights:
    // only a file made there does.
    QTemporaryFile probe(folder + QStringLiteral("/.kt9100-XXXXXX"));
    return probe.open();
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return std::nullopt;
    };
    if (const QString why = notRegularFile(path); !why.isEmpty()) return fail(why);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(file.errorString());
    if (!onDisk(file)) return fail(notARegularFile());
    QByteArray bytes = file.read(maxBytes);
    if (file.error() != QFileDevice::NoError) return fail(file.errorString());
    return bytes;
}

bool openRegularForAppend(QFile& file, const QString& path, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (const QString why = notRegularFile(path); !why.isEmpty()) return fail(why);
    file.setFileName(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return fail(file.errorString());
    if (!onDisk(file)) {
        file.close();
        return fail(notARegularFile());
    }
    return true;
}

} // namespace settings
