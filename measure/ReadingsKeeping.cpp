/*
 * Takes shown readings through one entry point, keep(), which stores each for the trend and then
 * logs it if the box is ticked. The store belongs to this object and the chart only refers to it,
 * so readings gathered before the chart is first opened are there when it is.
 */
#include "measure/ReadingsKeeping.h"

#include "core/ReadingsLog.h"
#include "measure/TrendSeries.h"
#include "measure/TrendWindow.h"
#include "ui/Dialogs.h"
#include "ui/WindowPlacement.h"

#include <QCheckBox>
#include <QPushButton>

ReadingsKeeping::ReadingsKeeping(const ReadingsKeepingControls& controls, int logIntervalSeconds,
                                 QObject* parent)
    : QObject(parent), m_c(controls), m_log(std::make_unique<ReadingsLog>()),
      m_store(std::make_unique<TrendSeries>()) {
    m_log->setIntervalSeconds(logIntervalSeconds);
    connect(m_c.cmdTrend, &QPushButton::clicked, this, &ReadingsKeeping::openChart);
}

ReadingsKeeping::~ReadingsKeeping() {
    // Null if the chart was never opened or its parent window has already destroyed it; the delete
    // then does nothing.
    delete m_chart; // before the store it draws
}

void ReadingsKeeping::setLogInterval(int seconds) {
    m_log->setIntervalSeconds(seconds);
}

void ReadingsKeeping::keep(const ShownReadings& shown) {
    // The chart adds to this same store and schedules its redraw, so adding here as well would
    // store every point twice.
    if (m_chart)
        m_chart->addReadings(shown);
    else
        m_store->add(shown);
    if (!m_c.chkLogReadings->isChecked()) return;
    QString error;
    if (m_log->append(shown, &error)) return;
    // One message; the grid goes on without the log.
    m_c.chkLogReadings->setChecked(false);
    Dialogs::message(m_c.chkLogReadings->window(), error, tr("系统提示"), QMessageBox::Ok,
                     QMessageBox::Warning);
}

void ReadingsKeeping::openChart() {
    QWidget* main = m_c.cmdTrend->window();
    if (!m_chart) m_chart = new TrendWindow(*m_store, main);
    placement::bringUp(m_chart, main);
}
