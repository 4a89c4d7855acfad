// A reply of temperature registers into one group of the value grid.
#include "measure/Measurement.h"

#include "link/Crc16.h"
#include "measure/Readings.h"

#include "ui/ValueCell.h"

void Measurement::DoData(const QByteArray& reply, std::uint8_t channel, std::uint8_t count) {
    if (reply.size() < kShortestReading) return;
    m_engine.status().setStateText(replyText(reply));
    const QList<Reading> values = decodeReadingValues(reply, count);
    if (channel < 1 || channel > 10) return;
    const QVector<ValueCell*>& cells = (*m_c.txtValue)[channel - 1];
    const int shown = int(qMin<qsizetype>(values.size(), cells.size()));
    // Only what changes is touched: a cell repaints for a new text or colour.
    for (int k = 0; k < shown; ++k) {
        ValueCell* cell = cells[k];
        const QString text = readingText(values[k]);
        if (cell->text() != text) cell->setText(text);
        cell->setTextColour(Qt::black);
    }
    if (shown > 0)
        emit readingsShown({m_engine.clock().wallTime(), int(std::uint8_t(reply[0])), channel,
                            values.mid(0, shown)});
}

void Measurement::colourGroup(int group, const QColor& colour, bool clearText) {
    if (group < 1 || group > 10) return;
    const QVector<ValueCell*>& cells = (*m_c.txtValue)[group - 1];
    const int n = qMin<int>(m_sensorsPerChannel, cells.size());
    for (int k = 0; k < n; ++k) {
        cells[k]->setTextColour(colour);
        if (clearText && !cells[k]->text().isEmpty()) cells[k]->clear();
    }
}
