// Conversions between the Qt test tables and the standard types of the
// serial-number core.
#pragma once

#include "core/SerialNumber.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <span>
#include <string>

inline std::span<const std::uint8_t> bytesOf(const QByteArray& a) {
    return {reinterpret_cast<const std::uint8_t*>(a.constData()), std::size_t(a.size())};
}

inline serials::SerialNumber serialFromHex(const char* hex) {
    const QByteArray b = QByteArray::fromHex(hex);
    serials::SerialNumber s{};
    std::copy_n(bytesOf(b).begin(), std::min<std::size_t>(s.size(), std::size_t(b.size())),
                s.begin());
    return s;
}

inline QString q(const std::string& s) {
    return QString::fromStdString(s);
}

inline std::string s(const QString& text) {
    return text.toStdString();
}

inline QByteArray frameOf(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// The observation window's text without the check's line that ends a whole
// read, an import or a read-in when it names something: what the lines the
// window always shows are compared with.
inline QString withoutCheckLine(const QString& text) {
    const qsizetype at = text.lastIndexOf(QStringLiteral("\r\n"), text.size() - 3);
    const QString last = text.mid(at < 0 ? 0 : at + 2);
    if (!text.endsWith(QStringLiteral("\r\n")) ||
        !(last.startsWith(QStringLiteral("校验字节错误")) ||
          last.startsWith(QStringLiteral("重复："))))
        return text;
    return text.left(at < 0 ? 0 : at + 2);
}
