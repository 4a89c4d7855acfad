// Finding the modules on the line when neither their addresses nor their
// baud rates are known: one register read at every address of a range, at
// each rate ticked. The plan and the judging of replies are plain
// functions; BusScanner runs a plan on the link, one probe at a time.
#pragma once

#include "link/ReplyCheck.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class Link;

namespace busscan {

constexpr int kFirstAddress = 1;
constexpr int kLastAddress = 247;
inline constexpr std::array<int, 4> kRates{4800, 9600, 14400, 19200};

// What a module may take to answer, beyond the line time of request and
// reply.
constexpr int kAllowanceMs = 50;

// Register 1 of channel 1 (its first sensor): address 03 01 01 00 01 CRC.
QByteArray probeFrame(std::uint8_t address);
constexpr int kProbeReplyLength = 7; // address 03 02 value CRC

// How long a probe at `baud` waits for its reply after the write.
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

class BusScanner : public QObject {
    Q_OBJECT
  public:
    enum class End { Completed, Stopped, PortClosed };

    explicit BusScanner(Link& link, QObject* parent = nullptr);

    // What the window does as a scan starts (true) and ends (false): hold
    // the other senders off and let them go again.
    void setHoldOff(std::function<void(bool scanning)> holdOff);

    bool portOpen() const;
    // Scans on the open port; false, with nothing sent, when the port is
    // closed or a scan runs already.
    bool start(const busscan::Plan& plan);
    // Ends the scan as soon as the probe under way has ended.
    void stop();
    bool running() const { return m_running; }

  signals:
    // Before each probe; `done` probes of `total` have ended.
    void probing(int done, int total, const busscan::Probe& probe, qint64 remainingMs);
    void found(const busscan::Found& found);
    // The port is back at the rate it had; `done` probes have been sent.
    void finished(BusScanner::End end, int done);

  private:
    void step();
    void finish(End end);

    Link& m_link;
    std::function<void(bool)> m_holdOff;
    busscan::Plan m_plan;
    int m_next = 0;
    int m_savedBaud = 0;
    bool m_running = false;
    bool m_stopAsked = false;
    QTimer m_stepTimer;
};
