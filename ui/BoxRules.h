// The shared rule for boxes whose text becomes a frame byte: a box that
// holds no number, or a value that does not fit in a byte, is never sent;
// the operator is told which box and what it holds.
#pragma once

#include "core/NumberText.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

class QLineEdit;

namespace boxes {

// How messages name a box that has no label left of it, quotes included
// ("“定时时长(ms)”（单通道操作）"): the nearest label the operator sees.
inline constexpr char kCaptionProperty[] = "caption";

// The box as the operator knows it, for messages about what it holds: its
// caption, or the label left of it in quotes ("“通道号”"), or the panel it
// stands in; never its internal name.
QString describe(const QLineEdit* box);

// Several boxes into out[0], out[1], ...; `beforeMessage` runs before a bad
// box is reported (a message box lets timers tick: whoever must stop a
// cycle does so first).
bool readBytes(std::initializer_list<QLineEdit*> boxes, numtext::Rounding rounding,
               std::uint8_t* out, const std::function<void()>& beforeMessage = {});

std::optional<std::uint8_t> readByte(QLineEdit* box, numtext::Rounding rounding);

} // namespace boxes
