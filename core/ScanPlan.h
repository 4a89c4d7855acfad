// Finding the modules on the line when neither their addresses nor their
// baud rates are known: one register read at every address of a range, at
// each rate ticked. The plan and the judging of replies are plain
// functions; BusScanner (link/BusScan.h) runs a plan on the line.
#pragma once

#include "core/ReplyCheck.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace busscan {

constexpr int kFirstAddress = 1;
constexpr int kLastAddress = 247;
inline constexpr std::array<int, 4> kRates{4800, 9600, 14400, 19200};

// Register 1 of channel 1 (its first sensor): address 03 01 01 00 01 CRC.
QByteArray probeFrame(std::uint8_t address);
constexpr int kProbeReplyLength = 7; // address 03 02 value CRC

// How long a probe at `baud` waits for its reply after the write: the line
// time of request and reply and what a module may take to answer.
int probeWaitMs(int baud);

// Every address from first to last at one rate, then at the next.
struct Plan {
    int first = kFirstAddress;
    int last = kLastAddress;
    QList<int> rates;
};

struct Probe {
    std::uint8_t address = 0;
    int baud = 0;
};

int probeCount(const Plan& plan);
Probe probeAt(const Plan& plan, int index);
// The waits of the probes from `index` on: what is left of the scan when
// no module answers.
qint64 remainingMs(const Plan& plan, int index);

// The plan the dialog's fields give, or the message that names the field
// and what it holds.
struct PlanCheck {
    std::optional<Plan> plan;
    QString problem;
};
PlanCheck checkPlan(const QString& fromText, const QString& toText, const QList<int>& tickedRates);

// What answered a probe of `address`: the reading, or the exception reply;
// nothing when no module at that address did.
std::optional<QString> answerText(std::uint8_t address, const CheckedReply& reply);

struct Found {
    int address = 0;
    int baud = 0;
    int replyMs = 0;
    QString answer;
};

// "地址 7，19200 bps，剩余约 3 秒"
QString progressText(const Probe& probe, qint64 remainingMs);

} // namespace busscan
