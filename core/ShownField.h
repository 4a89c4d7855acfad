// A box or settings field as a message quotes it: its first
// shown::kFieldChars characters, "…" marking a cut, control characters as
// their pictures.
#pragma once

#include "core/ShownText.h"

#include <QByteArray>
#include <QString>

namespace shown {

QString field(const QString& text);
QString field(const QByteArray& bytes); // any bytes, read as UTF-8

} // namespace shown
