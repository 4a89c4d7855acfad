// Where "下一个" and the batch timer go next: the stepping rules on the
// position box, the channel's size and the import count, without a window.
#pragma once

#include <QtGlobal>
#include <optional>
#include <string>
#include <string_view>

namespace serials {

// Shown translated in the context "BatchWrite".
inline constexpr const char* kAlreadyLastMessage =
    QT_TRANSLATE_NOOP("BatchWrite", "已是最后一个了");
inline constexpr const char* kNothingImportedMessage =
    QT_TRANSLATE_NOOP("BatchWrite", "请按正确的格式，先导入正确的传感器序列号");
inline constexpr const char* kBatchEndMessage = QT_TRANSLATE_NOOP("BatchWrite", "操作结束");

// Next never goes past position 101, whatever the channel holds.
constexpr int kNextLastStart = 100;

enum class NextAction {
    AlreadyLast,     // show kAlreadyLastMessage (OK and Cancel), nothing else
    BadPosition,     // the position box holds no number 0 or more: report it, nothing else
    PastChannel,     // the box goes back to "1", nothing written
    NothingImported, // show kNothingImportedMessage (OK)
    Write,           // fill the byte boxes from entry `position` and write it
};

struct NextStep {
    NextAction action = NextAction::BadPosition;
    std::optional<std::string> positionBox; // new text of txtObjSensorid; unset: keep
    int position = 0;                       // the entry and position to write
};

NextStep nextStep(std::string_view positionBox, int sensorsPerChannel, int importCount);

enum class TickAction {
    Stop,  // stop the batch first, then show kBatchEndMessage (OK and Cancel)
    Skip,  // nothing written this tick
    Write, // fill the byte boxes from entry `position` and write it; on any
           // failure there, stop as for Stop
};

struct TickStep {
    TickAction action = TickAction::Stop;
    std::optional<std::string> positionBox; // new text of txtObjSensorid; unset: keep
    int position = 0;
};

TickStep batchTick(std::string_view positionBox, int sensorsPerChannel, int importCount);

enum class StartAction {
    NothingImported, // show kNothingImportedMessage; the batch does not start
    BadInterval,     // the interval box holds no number 1 to 2147483647 ms: report it
    Start,           // run the timer at intervalMs
};

struct BatchStart {
    StartAction action = StartAction::BadInterval;
    int intervalMs = 0;
};

// After the position box has been set to "0" and the window emptied.
BatchStart batchStart(int importCount, std::string_view intervalBox);

} // namespace serials
