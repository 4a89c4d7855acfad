// The live trend chart: the readings taken since start, one line per chosen
// sensor, over a span that follows the newest readings. A window of its own,
// never modal; it keeps taking readings while hidden.
#pragma once

#include "core/ShownReadings.h"
#include "measure/TrendSeries.h"

#include <memory>

#include <QTimer>
#include <QWidget>
#include <map>
#include <optional>

class QChart;
class QChartView;
class QComboBox;
class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QValueAxis;

class TrendWindow : public QWidget {
    Q_OBJECT
  public:
    // Its own top-level window; `parent` only ties their lifetimes.
    explicit TrendWindow(QWidget* parent = nullptr);
    // On readings gathered before the window was made; further ones go to
    // the same store through addReadings().
    explicit TrendWindow(TrendSeries& store, QWidget* parent = nullptr);

    // One checked reply's readings. Cheap while the window is hidden: the
    // chart is redrawn when shown, and at most once every kRedrawMs.
    void addReadings(const ShownReadings& shown);

    const TrendSeries& store() const { return *m_store; }

    // A redraw of ten long series costs a few milliseconds: once a second
    // keeps up with a cycle and costs under 1% of the line time it reads.
    static constexpr int kRedrawMs = 1000;
    // The shortest time axis, so that a first reading has room.
    static constexpr qint64 kShortestAxisMs = 10'000;
    // How near a line the mouse must be for its reading to show.
    static constexpr int kHoverPixels = 6;

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private slots:
    void redraw(); // invoked by name by the benchmark

  private:
    bool drawn() const;
    void scheduleRedraw(int delayMs);
    void listSensors(const QList<TrendKey>& fresh);
    void relabel();
    void chartItem(QListWidgetItem* item);
    void fitDegrees(double low, double high);
    // The reading of the line under the mouse, at `at` in the chart view's
    // viewport, as a tool tip; none near: the tip goes.
    void hoverAt(const QPoint& at);
    void savePicture();

    std::unique_ptr<TrendSeries> m_ownStore;
    TrendSeries* m_store;
    QChart* m_chart;
    QChartView* m_view;
    QDateTimeAxis* m_timeAxis;
    QValueAxis* m_degreeAxis;
    QComboBox* cboTrendSpan;
    QListWidget* lstTrendSensors;
    QPushButton* cmdTrendSavePng;
    QLabel* lblTrendSaved; // what became of the last "保存图片"
    // The list's rows, in order: with several modules, a heading row before
    // each module's sensors.
    struct Row {
        int address = 0;
        std::optional<TrendKey> key; // none: the module's heading
        bool operator<(const Row& other) const;
    };
    QList<Row> m_rows;
    void insertRow(const Row& row);
    std::map<TrendKey, QLineSeries*> m_charted;
    std::map<TrendKey, int> m_looks; // each charted line's colour and style
    bool m_labelsWithAddress = false;
    QTimer m_redrawTimer;
    QString m_saveFolder; // of the last save; the program folder until then
};
