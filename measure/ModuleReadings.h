// What reading the modules of the bus has gathered: each module's latest
// readings by channel, and how it has answered. The grid shows one module
// from here, and the overview of every module is a view of it.
#pragma once

#include "core/Readings.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <map>
#include <optional>

struct ModuleStatus {
    int address = 0;
    QDateTime lastWholeReply;  // invalid: none yet
    int replyMs = -1;          // of that reply
    int channelsAnswering = 0; // in its latest walk (so far, mid-pass)
    int sensorsRead = 0;       // of those channels' readings
    int notWired = 0, notIdentified = 0;             // of those
    std::optional<double> lowest, highest;           // degrees, of its latest readings
    int timeouts = 0, crcErrors = 0, exceptions = 0; // since start
    bool silent = false;                             // its latest walk found it not answering
    bool hasFaults() const { return silent || timeouts || crcErrors || exceptions; }
};

class ModuleReadings {
  public:
    enum class Fault { Timeout, CrcError, Exception };

    // The modules of the bus, in order, and where the list comes from.
    void setModules(const QList<int>& addresses, const QString& source);
    const QList<int>& modules() const { return m_modules; }
    const QString& source() const { return m_source; }

    // A walk reaches the module: its channels answering count anew.
    void walkBegins(int address);
    void answered(int address, int channel, const QList<Reading>& readings, const QDateTime& at,
                  int replyMs);
    void fault(int address, Fault fault);
    // It did not answer its first channel: the walk went on without it.
    void silent(int address);

    // The latest readings of a channel (1..10); empty when none came yet.
    QList<Reading> latest(int address, int channel) const;
    ModuleStatus status(int address) const;

  private:
    struct Entry {
        ModuleStatus status;
        std::array<QList<Reading>, 10> channels;
        std::array<bool, 10> answeredThisWalk{};
    };
    Entry& entry(int address);

    QList<int> m_modules;
    QString m_source;
    std::map<int, Entry> m_entries;
};
