// Opens COM4 with the serial control as a user without special rights: run
// as root, it first becomes nobody. Prints lastError() when opening fails.
// Exit code: 0 opened, 1 not opened, 77 could not give up root.
#include "link/PortNames.h"
#include "link/SerialPort.h"

#include <QCoreApplication>
#include <cstdio>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

int main(int argc, char* argv[]) {
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
            setuid(nobody->pw_uid) != 0 || setuid(0) == 0)
            return 77;
    }
    QCoreApplication app(argc, argv);
    SerialPort port;
    if (port.open(deviceForPort(4), 9600) == Port::Opening::Open) return 0;
    std::fputs(port.lastError().toUtf8().constData(), stdout);
    return 1;
}
