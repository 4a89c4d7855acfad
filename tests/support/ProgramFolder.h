// The settings files beside the test executable, which is the program
// folder of a window built in the test.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>

namespace ProgramFolder {

inline QString path(const QString& name) {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

// A null content removes the file.
inline void put(const QString& name, const QByteArray& content) {
    QFile::remove(path(name));
    if (content.isNull()) return;
    QFile f(path(name));
    if (f.open(QIODevice::WriteOnly)) f.write(content);
}

inline QByteArray get(const QString& name) {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace ProgramFolder
