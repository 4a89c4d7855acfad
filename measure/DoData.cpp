// A reply of temperature registers into one group of the value grid.
#include "measure/Measurement.h"

#include "link/Crc16.h"
#include "measure/Readings.h"

#include <QLineEdit>

void Measurement::DoData(const QByteArray& reply, std::uint8_t channel, std::uint8_t count) {
    if (reply.size() < kShortestReading) return;
    m_engine.status().setStateText(replyText(reply));
    const QList<Reading> values = decodeReadingValues(reply, count);
    if (channel < 1 || channel > 10) return;
    const QVector<QLineEdit*>& cells = (*m_c.txtValue)[channel - 1];
    const int shown = int(qMin<qsizetype>(values.size(), cells.size()));
    for (int k = 0; k < shown; ++k) {
        QLineEdit* cell = cells[k];
        const QString text = readingText(values[k]);
        if (cell->text() != text) cell->setText(text);
        // Changing a palette re-polishes the widget: only when it differs.
        if (cell->palette().color(QPalette::Text) != Qt::black) {
            QPalette p = cell->palette();
            p.setColor(QPalette::Text, Qt::black);
            cell->setPalette(p);
        }
    }
    if (shown > 0)
        emit readingsShown({m_engine.clock().wallTime(), int(std::uint8_t(reply[0])), channel,
                            values.mid(0, shown)});
}

void Measurement::colourGroup(int group, const QColor& colour, bool clearText) {
    if (group < 1 || group > 10) return;
    const QVector<QLineEdit*>& cells = (*m_c.txtValue)[group - 1];
    const int n = qMin<int>(m_sensorsPerChannel, cells.size());
    for (int k = 0; k < n; ++k) {
        QPalette p = cells[k]->palette();
        p.setColor(QPalette::Text, colour);
        cells[k]->setPalette(p);
        if (clearText) cells[k]->clear();
    }
}
