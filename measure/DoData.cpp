// A reply of temperature registers into one group of the value grid.
#include "app/frmMain.h"

#include "link/Crc16.h"
#include "measure/Readings.h"

#include <QLineEdit>
#include <QPlainTextEdit>

void frmMain::DoData(const QByteArray& reply, std::uint8_t channel, std::uint8_t count) {
    if (reply.size() < kShortestReading) return;
    setStateText(replyText(reply));
    const QStringList texts = decodeReadings(reply, count);
    if (channel < 1 || channel > 10) return;
    const QVector<QLineEdit*>& cells = txtValue[channel - 1];
    for (int k = 0; k < texts.size() && k < cells.size(); ++k) {
        QLineEdit* cell = cells[k];
        if (cell->text() != texts[k]) cell->setText(texts[k]);
        // Changing a palette re-polishes the widget: only when it differs.
        if (cell->palette().color(QPalette::Text) != Qt::black) {
            QPalette p = cell->palette();
            p.setColor(QPalette::Text, Qt::black);
            cell->setPalette(p);
        }
    }
}
