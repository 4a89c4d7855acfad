/*
 * Keeps one entry per module address, made the first time something is recorded for it. walkBegins
 * clears the counts of the walk, after which answered, fault and silent record what each request
 * brought. Readings, the last reply and the fault counts stay from one walk to the next. The list
 * of modules is separate from the entries, so replacing it discards no readings.
 */
#include "measure/ModuleReadings.h"

void ModuleReadings::setModules(const QList<int>& addresses, const QString& source) {
    m_modules = addresses;
    m_source = source;
}

ModuleReadings::Entry& ModuleReadings::entry(int address) {
    Entry& e = m_entries[address];
    e.status.address = address;
    return e;
}

// The readings themselves stay, so the grid and the lowest and highest still have values while the
// new walk is under way.
void ModuleReadings::walkBegins(int address) {
    Entry& e = entry(address);
    e.answeredThisWalk.fill(false);
    e.status.channelsAnswering = 0;
    // Counted with the channels: mid-pass, what this walk has read so far.
    e.status.sensorsRead = e.status.notWired = e.status.notIdentified = 0;
    e.status.silent = false;
}

void ModuleReadings::answered(int address, int channel, const QList<Reading>& readings,
                              const QDateTime& at, int replyMs) {
    // Tested before entry(), so a channel out of range does not create an entry either.
    if (channel < 1 || channel > 10) return;
    Entry& e = entry(address);
    e.channels[std::size_t(channel - 1)] = readings;
    // Tested before the flag is set: a channel that answers twice in one walk is counted once.
    if (!e.answeredThisWalk[std::size_t(channel - 1)]) ++e.status.channelsAnswering;
    e.answeredThisWalk[std::size_t(channel - 1)] = true;
    e.status.lastWholeReply = at;
    e.status.replyMs = replyMs;
    e.status.silent = false;
    // The sensors of the channels that answered this walk, as the channels
    // answering are counted; the lowest and highest of the latest readings
    // of every channel, as the grid shows the module. Here, not for every
    // cell of the overview.
    ModuleStatus& s = e.status;
    s.sensorsRead = s.notWired = s.notIdentified = 0;
    s.lowest.reset();
    s.highest.reset();
    // Everything is summed afresh from the stored readings, so a channel's new reply replaces its
    // old share. If channel 2 still holds 12.50 from an earlier walk, that may be the lowest
    // although its sensors are not counted yet.
    for (std::size_t c = 0; c < e.channels.size(); ++c) {
        for (const Reading& r : e.channels[c]) {
            if (e.answeredThisWalk[c]) {
                ++s.sensorsRead;
                if (r.status == Reading::Status::NotWired) ++s.notWired;
                if (r.status == Reading::Status::NotIdentified) ++s.notIdentified;
            }
            // A reading that is no temperature must not enter the extremes; with no temperature at
            // all, both stay empty.
            if (!r.isDegrees()) continue;
            s.lowest = s.lowest ? std::min(*s.lowest, r.degrees()) : r.degrees();
            s.highest = s.highest ? std::max(*s.highest, r.degrees()) : r.degrees();
        }
    }
}

void ModuleReadings::fault(int address, Fault fault) {
    ModuleStatus& s = entry(address).status;
    switch (fault) {
    case Fault::Timeout:
        ++s.timeouts;
        break;
    case Fault::CrcError:
        ++s.crcErrors;
        break;
    case Fault::Exception:
        ++s.exceptions;
        break;
    }
}

void ModuleReadings::silent(int address) {
    entry(address).status.silent = true;
}

QList<Reading> ModuleReadings::latest(int address, int channel) const {
    const auto it = m_entries.find(address);
    if (it == m_entries.end() || channel < 1 || channel > 10) return {};
    return it->second.channels[std::size_t(channel - 1)];
}

// Looks up with find, as latest does, because asking about a module must not create an entry. An
// unknown module gets default figures under its own address.
ModuleStatus ModuleReadings::status(int address) const {
    const auto it = m_entries.find(address);
    if (it != m_entries.end()) return it->second.status;
    ModuleStatus none;
    none.address = address;
    return none;
}
