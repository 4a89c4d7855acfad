// Readings over time: every reading the grid shows goes to the trend
// chart's store, and to the readings log while "记录数据" is ticked;
// "趋势图" opens the chart.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class QCheckBox;
class QPushButton;
class ReadingsLog;
class TrendSeries;
class TrendWindow;
struct ShownReadings;

struct ReadingsKeepingControls {
    QCheckBox* chkLogReadings{};
    QPushButton* cmdTrend{};
};

class ReadingsKeeping : public QObject {
    Q_OBJECT
  public:
    // The log takes a pass every `logIntervalSeconds` (0: every pass).
    ReadingsKeeping(const ReadingsKeepingControls& controls, int logIntervalSeconds,
                    QObject* parent = nullptr);
    ~ReadingsKeeping() override;

    void keep(const ShownReadings& shown);
    void setLogInterval(int seconds);
    const TrendSeries& store() const { return *m_store; }
    const ReadingsLog& log() const { return *m_log; }

  private:
    void openChart();

    ReadingsKeepingControls m_c;
    std::unique_ptr<ReadingsLog> m_log;
    std::unique_ptr<TrendSeries> m_store;
    QPointer<TrendWindow> m_chart; // made when first opened
};
