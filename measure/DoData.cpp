// A reply of temperature registers into one group of the value grid.
#include "measure/Measurement.h"

#include "core/Crc16.h"
#include "core/Readings.h"

#include "ui/ValueCell.h"

// Only the reply's length is tested here, so passChannelEnded hands on whole outcomes only, and it
// sets m_replyMs first because the module record takes the delay from there. A short reply, a
// channel outside 1 to 10 or an empty decode changes nothing.
void Measurement::DoData(const QByteArray& reply, std::uint8_t channel, std::uint8_t count) {
    if (reply.size() < kShortestReading) return;
    const QList<Reading> values = decodeReadingValues(reply, count);
    if (channel < 1 || channel > 10) return;
    // Through an unsigned byte, so that an address above 127 does not turn negative.
    const int address = std::uint8_t(reply[0]);
    const QVector<ValueCell*>& cells = (*m_c.txtValue)[channel - 1];
    // The smaller count bounds grid, record and signal alike: 8 values for 6 cells keep the first
    // 6.
    const int shown = int(qMin<qsizetype>(values.size(), cells.size()));
    if (shown <= 0) return;
    // Read once, so the module record and the signal carry the same time.
    const QDateTime now = m_engine.clock().wallTime();
    m_modules.answered(address, channel, values.mid(0, shown), now, m_replyMs);
    emit modulesChanged();
    // Walking the bus, the grid shows one module: the others' readings are
    // kept for it, and for the log and the chart.
    if (showsModule(address)) {
        // Only what changes is touched: a cell repaints for a new text or
        // colour.
        for (int k = 0; k < shown; ++k) {
            ValueCell* cell = cells[k];
            const QString text = shownReadingText(values[k]);
            if (cell->text() != text) cell->setText(text);
            cell->setTextColour(Qt::black);
        }
    }
    emit readingsShown({now, address, channel, values.mid(0, shown)});
}

// Books a time-out, CRC error or exception reply against the module. Any other outcome, a good
// reply included, returns before the signal and leaves the record as it was.
void Measurement::noteFault(int address, const RequestEngine::Outcome& outcome) {
    using End = RequestEngine::Outcome::End;
    if (outcome.end == End::TimedOut)
        m_modules.fault(address, ModuleReadings::Fault::Timeout);
    else if (outcome.end == End::Answered && outcome.reply.verdict == ReplyVerdict::CrcError)
        m_modules.fault(address, ModuleReadings::Fault::CrcError);
    else if (outcome.end == End::Answered && outcome.reply.verdict == ReplyVerdict::Exception)
        m_modules.fault(address, ModuleReadings::Fault::Exception);
    else
        return;
    emit modulesChanged();
}

void Measurement::setAllModules(bool on) {
    m_allModules = on;
    // The flag is already set here, so showModule also refills the grid. An empty list keeps the
    // shown module.
    if (on && !m_modules.modules().contains(m_shownModule) && !m_modules.modules().isEmpty())
        showModule(m_modules.modules().first());
}

void Measurement::setModuleList(const QList<int>& addresses, const QString& source) {
    m_modules.setModules(addresses, source);
    if (m_allModules && !addresses.contains(m_shownModule) && !addresses.isEmpty())
        showModule(addresses.first());
    emit modulesChanged();
}

// The signal goes out only for a new address, but while walking the bus the cells are refilled
// even for the same one. With 2 readings kept for 4 cells, the last two become empty and red.
void Measurement::showModule(int address) {
    const bool changed = address != m_shownModule;
    m_shownModule = address;
    if (changed) emit shownModuleChanged(address);
    if (!m_allModules) return;
    for (int c = 1; c <= qMin(m_channelCount, 10); ++c) {
        const QList<Reading> latest = m_modules.latest(address, c);
        const QVector<ValueCell*>& cells = (*m_c.txtValue)[c - 1];
        const int n = qMin<int>(m_sensorsPerChannel, cells.size());
        for (int k = 0; k < n; ++k) {
            // A channel not read yet shows as one cleared for its request.
            const bool have = k < latest.size();
            cells[k]->setText(have ? shownReadingText(latest[k]) : QString());
            cells[k]->setTextColour(have ? QColor(Qt::black) : QColor(Qt::red));
        }
    }
}

// Channels past the tenth have no group and are passed over, so callers need not check the range.
void Measurement::colourGroup(int group, const QColor& colour, bool clearText) {
    if (group < 1 || group > 10) return;
    const QVector<ValueCell*>& cells = (*m_c.txtValue)[group - 1];
    const int n = qMin<int>(m_sensorsPerChannel, cells.size());
    for (int k = 0; k < n; ++k) {
        cells[k]->setTextColour(colour);
        if (clearText && !cells[k]->text().isEmpty()) cells[k]->clear();
    }
}
