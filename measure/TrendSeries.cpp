/*
 * Keeps a time-ordered list of points for each sensor and picks from it what the chart draws or a
 * hover names. add() registers new sensors first, because they lower the limit all series share,
 * then thins a series that has reached it and appends the point. Drawing and hovering use binary
 * searches, so they depend on add() never letting times fall. A NaN in y marks a gap, which
 * thinning and drawing treat as the end of a run.
 */
#include "measure/TrendSeries.h"

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Only y is NaN: a gap has a real time and is sorted and searched like a reading.
bool isGap(const QPointF& p) {
    return std::isnan(p.y());
}

bool earlier(const QPointF& p, double x) {
    return p.x() < x;
}

// The oldest half of a full series, every pair down to one point, a gap
// winning: for what the gentler thinning cannot shrink.
void halveOldestPairs(QList<QPointF>& series) {
    const qsizetype n = series.size();
    const qsizetype half = n / 2;
    QPointF* p = series.data();
    qsizetype w = 0;
    // Written in place: w never passes the pair being read.
    for (qsizetype i = 0; i < half; i += 2) {
        QPointF keep = p[i];
        // With an odd half the last point has no partner and stands alone. The pair 21.0, NaN
        // becomes NaN, so the break survives.
        if (i + 1 < half && isGap(p[i + 1])) keep = p[i + 1];
        // Neighbouring pairs can both come down to a gap; one is enough to break the line.
        if (isGap(keep) && w > 0 && isGap(p[w - 1])) continue;
        p[w++] = keep;
    }
    for (qsizetype i = half; i < n; ++i) {
        // Matters at the seam, where the thinned half may now end in a gap just as the newer half
        // begins with one.
        if (isGap(p[i]) && w > 0 && isGap(p[w - 1])) continue;
        p[w++] = p[i];
    }
    series.resize(w);
}

// Thins the oldest half of a full series: between gaps, every four
// readings (or three at a run's end) keep their lowest and highest, in time
// order, so no peak and no break in the line is lost. Runs of one or two
// readings between gaps cannot shrink so: then every pair goes to one.
void thinOldestHalf(QList<QPointF>& series) {
    const qsizetype n = series.size();
    const qsizetype half = n / 2;
    QPointF* p = series.data();
    qsizetype w = 0;
    // Written in place: w never passes the stretch being read.
    qsizetype i = 0;
    while (i < half) {
        if (isGap(p[i])) {
            if (w == 0 || !isGap(p[w - 1])) p[w++] = p[i];
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < half && end - i < 4 && !isGap(p[end])) ++end;
        // One or two readings have nothing between their extremes to drop, so they are copied as
        // they are.
        if (end - i < 3) {
            while (i < end) p[w++] = p[i++];
            continue;
        }
        qsizetype lo = i, hi = i;
        // Readings 20, 23, 19, 21 give hi = 1 and lo = 2 and leave 23, then 19. Equal readings
        // leave lo == hi, so one point is kept.
        for (qsizetype k = i; k < end; ++k) {
            if (p[k].y() < p[lo].y()) lo = k;
            if (p[k].y() > p[hi].y()) hi = k;
        }
        const QPointF first = p[std::min(lo, hi)], second = p[std::max(lo, hi)];
        p[w++] = first;
        if (lo != hi) p[w++] = second;
        i = end;
    }
    // Nothing was dropped, so each point was copied onto itself and the series is still intact for
    // the coarser pass.
    if (w == half) return halveOldestPairs(series);
    for (qsizetype k = half; k < n; ++k) {
        if (isGap(p[k]) && w > 0 && isGap(p[w - 1])) continue;
        p[w++] = p[k];
    }
    series.resize(w);
}

} // namespace

QString trendKeyLabel(const TrendKey& key, bool withAddress) {
    return withAddress ? QCoreApplication::translate("TrendSeries", "地址%1 通道%2-传感器%3")
                             .arg(key.address)
                             .arg(key.channel)
                             .arg(key.sensor)
                       : QCoreApplication::translate("TrendSeries", "通道%1-传感器%2")
                             .arg(key.channel)
                             .arg(key.sensor);
}

QString trendPointText(const TrendKey& key, const QPointF& point, bool withAddress) {
    const QString time = QDateTime::fromMSecsSinceEpoch(qint64(point.x()))
                             .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return QStringLiteral("%1\n%2\n%3 °C")
        .arg(time, trendKeyLabel(key, withAddress), QString::number(point.y(), 'f', 2));
}

// Thinning needs at least four points to make room.
TrendSeries::TrendSeries(qsizetype maxPerSensor, qsizetype maxInAll)
    : m_maxPerSensor(std::max<qsizetype>(4, maxPerSensor)),
      m_maxInAll(std::max<qsizetype>(4, maxInAll)) {}

qsizetype TrendSeries::pointsPerSensorLimit() const {
    // With the default limits, up to 40 sensors may keep 100000 points each; 50 sensors get
    // 4000000 / 50 = 80000. The divisor is at least 1 so that an empty store does not divide by
    // zero.
    const qsizetype shared = m_maxInAll / std::max<qsizetype>(1, m_sensorCount);
    // A maximum set below the minimum lowers the floor too, as std::clamp needs its low bound not
    // above its high one.
    const qsizetype floor = std::min(kMinPointsPerSensor, m_maxPerSensor);
    return std::clamp(shared, floor, m_maxPerSensor);
}

QList<TrendKey> TrendSeries::add(const ShownReadings& shown) {
    QList<TrendKey> fresh;
    if (!shown.time.isValid() || shown.readings.isEmpty()) return fresh;
    const double x = double(shown.time.toMSecsSinceEpoch());
    m_addresses.insert(shown.address);
    std::vector<QList<QPointF>>& sensors = m_channels[{shown.address, shown.channel}];
    const auto n = size_t(shown.readings.size());
    // The vector only grows: a shorter reply leaves the history of the further sensors alone.
    if (sensors.size() < n) {
        for (size_t k = sensors.size(); k < n; ++k)
            fresh.append({shown.address, shown.channel, int(k) + 1});
        // Must come before the resize, which would make the difference zero, and before the limit
        // is worked out from the count.
        m_sensorCount += qsizetype(n - sensors.size());
        sensors.resize(n);
    }
    const qsizetype limit = pointsPerSensorLimit();
    for (size_t k = 0; k < n; ++k) {
        const Reading& reading = shown.readings[qsizetype(k)];
        QList<QPointF>& series = sensors[k];
        if (!reading.isDegrees() && !series.isEmpty() && isGap(series.last())) continue;
        // A loop, since new sensors may have pushed the limit far below the present size. It ends
        // because the limit is at least 4, and a series that long loses a point or more in each
        // pass.
        while (series.size() >= limit) {
            const qsizetype before = series.size();
            thinOldestHalf(series);
            m_pointCount -= before - series.size();
        }
        // A clock set back must not unsort the series: the searches rely
        // on rising times.
        const double at = series.isEmpty() ? x : std::max(x, series.last().x());
        series.append({at, reading.isDegrees() ? reading.degrees()
                                               : std::numeric_limits<double>::quiet_NaN()});
        ++m_pointCount;
        m_newest = std::max(m_newest, at);
    }
    return fresh;
}

QList<TrendKey> TrendSeries::keys() const {
    QList<TrendKey> keys;
    keys.reserve(m_sensorCount);
    // The map is ordered by address, then channel, so the keys come out in TrendKey order without
    // sorting.
    for (const auto& [where, sensors] : m_channels)
        for (size_t k = 0; k < sensors.size(); ++k)
            keys.append({where.first, where.second, int(k) + 1});
    return keys;
}

const QList<QPointF>* TrendSeries::find(const TrendKey& key) const {
    const auto it = m_channels.find({key.address, key.channel});
    if (it == m_channels.end() || key.sensor < 1 || size_t(key.sensor) > it->second.size())
        return nullptr;
    // Points into the stored list, whose contents the next add() may change.
    return &it->second[size_t(key.sensor) - 1];
}

QList<QPointF> TrendSeries::points(const TrendKey& key) const {
    const QList<QPointF>* s = find(key);
    return s ? *s : QList<QPointF>();
}

std::optional<std::pair<double, double>> TrendSeries::timeSpan() const {
    // Until a point is stored, m_newest is minus infinity and no use as a time.
    if (m_pointCount == 0) return std::nullopt;
    double oldest = m_newest;
    for (const auto& [where, sensors] : m_channels)
        for (const QList<QPointF>& s : sensors)
            if (!s.isEmpty()) oldest = std::min(oldest, s.first().x());
    return std::pair{oldest, m_newest};
}

QList<QPointF> TrendSeries::pointsToDraw(const TrendKey& key, double from, double to,
                                         int columns) const {
    QList<QPointF> out;
    const QList<QPointF>* s = find(key);
    if (!s || s->isEmpty() || to < from) return out;
    auto begin = std::lower_bound(s->begin(), s->end(), from, earlier);
    // The point before the left edge may be a gap, in which case no line enters from that side.
    if (begin != s->begin()) --begin;
    // The search looks for the first time above `to`, so a point exactly at `to` is inside and the
    // extra one lies beyond it.
    auto end = std::lower_bound(begin, s->end(), std::nextafter(to, HUGE_VAL), earlier);
    if (end != s->end()) ++end;

    QList<QPointF> picked;
    // Few enough points are passed on unreduced. The test for to == from also keeps the division
    // below from being by zero.
    if (columns <= 0 || end - begin <= 2 * qsizetype(columns) || to == from) {
        picked = QList<QPointF>(begin, end);
    } else {
        picked.reserve(4 * qsizetype(columns) + 4);
        const double perColumn = columns / (to - from);
        qint64 column = 0;
        bool open = false;
        QPointF low, high;
        const auto close = [&] {
            if (!open) return;
            open = false;
            if (low.x() == high.x()) {
                picked.append(low);
            } else if (low.x() < high.x()) {
                picked.append(low);
                picked.append(high);
            } else {
                picked.append(high);
                picked.append(low);
            }
        };
        for (auto it = begin; it != end; ++it) {
            if (isGap(*it)) {
                // The open column is written out first so its readings stay ahead of the gap.
                // Readings after the gap start afresh, even in the same pixel column.
                close();
                if (picked.isEmpty() || !isGap(picked.last())) picked.append(*it);
                continue;
            }
            // For 0 to 1000 ms over 100 columns, 250 ms falls in column 25. The point left of the
            // edge gets a negative column: at -5 ms floor gives -1, where truncation would mix it
            // into column 0.
            const auto c = qint64(std::floor((it->x() - from) * perColumn));
            if (!open || c != column) {
                close();
                column = c;
                low = high = *it;
                open = true;
            } else if (it->y() < low.y()) {
                low = *it;
            } else if (it->y() > high.y()) {
                high = *it;
            }
        }
        close();
    }

    out.reserve(picked.size() + 8);
    for (qsizetype i = 0; i < picked.size(); ++i) {
        const QPointF& p = picked[i];
        out.append(p);
        // The ends of the list count as gaps: NaN, 21.5, NaN becomes NaN, 21.5, 21.5, NaN.
        const bool lone = !isGap(p) && (i == 0 || isGap(picked[i - 1])) &&
                          (i + 1 == picked.size() || isGap(picked[i + 1]));
        if (lone) out.append(p);
    }
    return out;
}

std::optional<QPointF> TrendSeries::readingNear(const TrendKey& key, double x) const {
    const QList<QPointF>* s = find(key);
    if (!s) return std::nullopt;
    const auto at = std::lower_bound(s->begin(), s->end(), x, earlier);
    auto after = at;
    while (after != s->end() && isGap(*after)) ++after;
    auto before = at;
    while (before != s->begin()) {
        --before;
        if (!isGap(*before)) break;
    }
    // The backward search can stop at the first point while that is still a gap, so it is checked
    // again. When there was nothing to step back to, before equals at and is not read.
    const bool hasBefore = before != at && !isGap(*before);
    const bool hasAfter = after != s->end();
    // A tie goes to the earlier reading: for x = 1000, 900 wins over 1100.
    if (hasBefore && (!hasAfter || x - before->x() <= after->x() - x)) return *before;
    if (hasAfter) return *after;
    return std::nullopt;
}
