// What the settings files do differently on Linux and on Windows, one file
// per platform: SettingsFiles_posix.cpp and SettingsFiles_win.cpp.
#pragma once

#include <QString>
#include <QStringList>

namespace settings {

// Folders an installer recorded for the installed programs (none on Linux,
// where the package's folders are built in).
QStringList installerRecordedFolders();

// Why what `path` names is no regular file, for the message; empty for a
// regular file or a name that does not exist yet.
QString notRegularFile(const QString& path);

} // namespace settings
