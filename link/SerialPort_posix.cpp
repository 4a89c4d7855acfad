#include "link/SerialPort_platform.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace serialport {

namespace {

// QSerialPort reports a port in use (locked, or opened exclusively) as a
// permission error too; only the device's own mode says which it was.
bool permissionsForbid(const QString& device) {
    const QByteArray path = QFile::encodeName(device);
    return ::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// Debian gives serial devices to the group dialout; a device whose group
// may read and write it names the group to join itself.
QString groupToJoin(const QString& device) {
    struct stat st {};
    if (::stat(QFile::encodeName(device).constData(), &st) == 0 && st.st_gid != 0 &&
        (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP))
        if (const group* g = ::getgrgid(st.st_gid)) return QString::fromLocal8Bit(g->gr_name);
    return QStringLiteral("dialout");
}

} // namespace

bool lineHungUp(const QSerialPort& port) {
    pollfd p{int(port.handle()), POLLIN, 0};
    return ::poll(&p, 1, 0) < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

QString openFailureText(const QSerialPort& port, const QString& device) {
    if (port.error() == QSerialPort::PermissionError && permissionsForbid(device)) {
        const QString group = groupToJoin(device);
        return QCoreApplication::translate(
                   "SerialPort",
                   "当前用户没有使用 %1 的权限（%2）。在 Debian 上，串口设备归 %3 "
                   "组使用：请执行 sudo adduser $USER %3 加入该组，然后注销并重新登录。")
            .arg(device, port.errorString(), group);
    }
    return port.errorString();
}

} // namespace serialport
