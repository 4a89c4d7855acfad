#include "core/SettingsFiles.h"
#include "core/SettingsFiles_platform.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settings {

namespace {

QString notRegular(mode_t mode) {
    if (S_ISDIR(mode))
        return QCoreApplication::translate("SettingsFiles", "是文件夹，不是普通文件");
    if (S_ISFIFO(mode))
        return QCoreApplication::translate("SettingsFiles", "是命名管道（FIFO），不是普通文件");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QCoreApplication::translate("SettingsFiles", "是设备，不是普通文件");
    if (S_ISSOCK(mode))
        return QCoreApplication::translate("SettingsFiles", "是套接字，不是普通文件");
    return QCoreApplication::translate("SettingsFiles", "不是普通文件");
}

} // namespace

QStringList installerRecordedFolders() {
    return {};
}

QString notRegularFile(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return notRegular(st.st_mode);
    return QString();
}

bool folderIsWritable(const QString& folder) {
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return std::nullopt;
    };
    // Looked at before it is opened: opening a FIFO waits for a writer, and
    // opening a device may do something to it.
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) return fail(qt_error_string(errno));
    if (!S_ISREG(st.st_mode)) return fail(notRegular(st.st_mode));
    // Without waiting, and looked at again, in case it was swapped meanwhile.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(qt_error_string(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const QString why = S_ISREG(st.st_mode) ? qt_error_string(errno) : notRegular(st.st_mode);
        ::close(fd);
        return fail(why);
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    QByteArray bytes = file.read(maxBytes);
    if (file.error() != QFileDevice::NoError) return fail(file.errorString());
    return bytes;
}

bool openRegularForAppend(QFile& file, const QString& path, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QIODevice::OpenMode mode =
        QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered;
    // Looked at before it is opened: a FIFO takes what is written and holds
    // the writer once full, and a device (/dev/null behind a link) swallows
    // it; opening a device may do something to it.
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return fail(notRegular(st.st_mode));
    // Without waiting, and looked at again, in case it was swapped meanwhile.
    const int fd =
        ::open(name.constData(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return fail(qt_error_string(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const QString why = S_ISREG(st.st_mode) ? qt_error_string(errno) : notRegular(st.st_mode);
        ::close(fd);
        return fail(why);
    }
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    return true;
}

} // namespace settings
