// The points behind the trend chart: every sensor seen since start, charted
// or not, so a sensor ticked later shows its history. Memory stays bounded:
// a full series is thinned, oldest first, each stretch of four readings
// down to its lowest and highest, so no peak is lost.
#pragma once

#include "core/ShownReadings.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <cmath>
#include <compare>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

struct TrendKey {
    int address = 0;
    int channel = 0;
    int sensor = 0; // from 1
    auto operator<=>(const TrendKey&) const = default;
};

// "通道c-传感器s", with the address in front when several modules were read.
QString trendKeyLabel(const TrendKey& key, bool withAddress);

// What hovering a point shows: its time, sensor and value.
QString trendPointText(const TrendKey& key, const QPointF& point, bool withAddress);

class TrendSeries {
  public:
    static constexpr qsizetype kMaxPointsPerSensor = 100000;
    // 16 bytes a point: about 61 MiB in all, however many sensors there
    // are, and room for the lists' growth within a day's 200 MB.
    static constexpr qsizetype kMaxPointsInAll = 4000000;
    // Below this a series is never thinned, even with very many sensors.
    static constexpr qsizetype kMinPointsPerSensor = 1000;

    explicit TrendSeries(qsizetype maxPerSensor = kMaxPointsPerSensor,
                         qsizetype maxInAll = kMaxPointsInAll);

    // One point per text: x is the time in milliseconds since the epoch, y
    // the degrees or NaN where a status word breaks the line (one NaN for
    // a run of them). Returns the sensors seen for the first time.
    QList<TrendKey> add(const ShownReadings& shown);

    QList<TrendKey> keys() const; // in order
    bool severalAddresses() const { return m_addresses.size() > 1; }
    QList<QPointF> points(const TrendKey& key) const;
    qsizetype pointCount() const { return m_pointCount; }
    // The most points a series keeps with the sensors seen so far.
    qsizetype pointsPerSensorLimit() const;

    // Time span of everything stored; nothing while empty.
    std::optional<std::pair<double, double>> timeSpan() const;

    // The points to draw between two times for a plot `columns` pixels
    // wide: one point on either side so the line runs to the edges, at
    // most a lowest and a highest reading per column (a reduced view keeps
    // every peak), gaps kept, and a reading alone between gaps doubled so
    // it shows as a dot.
    QList<QPointF> pointsToDraw(const TrendKey& key, double from, double to, int columns) const;

    // The stored reading nearest in time to `x`, skipping gaps.
    std::optional<QPointF> readingNear(const TrendKey& key, double x) const;

  private:
    const QList<QPointF>* find(const TrendKey& key) const;
    void append(QList<QPointF>& series, const QPointF& point);

    qsizetype m_maxPerSensor;
    qsizetype m_maxInAll;
    // By address and channel, then by sensor - 1: a reply's values go to
    // one vector without a look-up each.
    std::map<std::pair<int, int>, std::vector<QList<QPointF>>> m_channels;
    std::set<int> m_addresses;
    qsizetype m_sensorCount = 0;
    qsizetype m_pointCount = 0;
    double m_newest = -HUGE_VAL;
};
