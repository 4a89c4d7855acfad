/*
 * Tests the trend store on its own and then the window that charts it. The store tests feed
 * made-up readings into a TrendSeries and compare its points, written out by describe(), with the
 * expected text. The window tests pass the same kind of readings to a TrendWindow, find its
 * widgets by object name and check the list, lines, axes, tooltip and saved picture. One test
 * drives the main window against a simulated module instead. Nearly all times count in seconds
 * from one fixed start, so expected values can be written by hand.
 */
#include "FakeWindow.h"
#include "ReadingValues.h"
#include "WindowTest.h"

#include "measure/TrendSeries.h"
#include "measure/TrendWindow.h"

#include "ui/Dialogs.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QValueAxis>
#include <cmath>
#include <unistd.h>

namespace {

// A fixed local time: the hover test compares tooltips with 2024-05-01 12:00:00 and 12:00:03, so
// changing this start means changing those texts too.
const QDateTime t0(QDate(2024, 5, 1), QTime(12, 0, 0));

// Builds one reply of a module. The position in texts gives the sensor, counted from 1: reading(0,
// 2, {"1.00", "2.00"}) feeds sensors 1 and 2 of channel 2 at address 1.
ShownReadings reading(qint64 secondsAfterStart, int channel, const QStringList& texts,
                      int address = 1) {
    return {t0.addSecs(secondsAfterStart), address, channel, readingsOf(texts)};
}

// The x value the store and the chart use: milliseconds since the epoch, as a double.
double x(qint64 secondsAfterStart) {
    return double(t0.addSecs(secondsAfterStart).toMSecsSinceEpoch());
}

// "25.30@0 gap@3 ...": y and seconds after the start, for readable failures.
QString describe(const QList<QPointF>& points) {
    // A y of NaN is how a gap is stored, so it is printed as a word. Times go back from
    // milliseconds to seconds after the start: a point 3000 ms after it ends in @3. Values are
    // rounded to two decimals, like the readings that are fed in.
    QStringList parts;
    for (const QPointF& p : points)
        parts << (std::isnan(p.y()) ? QStringLiteral("gap") : QString::number(p.y(), 'f', 2)) +
                     '@' + QString::number((p.x() - x(0)) / 1000);
    return parts.join(' ');
}

// Gives null when no series has the name, or when the one that has it is not a line series;
// callers that use the result directly rely on the line being there.
QLineSeries* seriesNamed(const QChart* chart, const QString& name) {
    for (QAbstractSeries* s : chart->series())
        if (s->name() == name) return qobject_cast<QLineSeries*>(s);
    return nullptr;
}

QStringList seriesNames(const QChart* chart) {
    QStringList names;
    for (const QAbstractSeries* s : chart->series()) names << s->name();
    return names;
}

// Tells a missing series from one without points: the first gives "<no series>", the second an
// empty string. readingsTakenWhileHiddenShowLater() depends on that difference.
QString drawn(const QChart* chart, const QString& name) {
    const QLineSeries* s = seriesNamed(chart, name);
    return s ? describe(s->points()) : QStringLiteral("<no series>");
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the test it is named after. The temporary folder is shared by the two picture tests, which
// use different paths in it, and is removed with this object.
class TestTrend : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

  private slots:
    // Runs once before all tests, so that no message box or file dialog can wait for a user.
    void initTestCase() { Dialogs::interceptForTests(); }
    // Runs after each test and each data row, and drops what was shown, so that a message from one
    // test is not counted in the next.
    void cleanup() { Dialogs::takeShown(); }

    // --- the store -------------------------------------------------------

    void keepsEverySensorSeen() {
        TrendSeries s;
        // add() returns just the keys it meets for the first time. The third call below repeats
        // sensors 1 and 2 of channel 2, so only sensor 3 comes back. A key is address, channel,
        // sensor.
        QCOMPARE(s.add(reading(0, 2, {"1.00", "2.00"})), (QList<TrendKey>{{1, 2, 1}, {1, 2, 2}}));
        QCOMPARE(s.add(reading(0, 1, {"3.00"})), (QList<TrendKey>{{1, 1, 1}}));
        QCOMPARE(s.add(reading(3, 2, {"1.50", "2.50", "3.50"})), (QList<TrendKey>{{1, 2, 3}}));
        // Keys come out sorted, not in order of arrival: channel 1 was added after channel 2 but
        // stands first.
        QCOMPARE(s.keys(), (QList<TrendKey>{{1, 1, 1}, {1, 2, 1}, {1, 2, 2}, {1, 2, 3}}));
        QCOMPARE(describe(s.points({1, 2, 2})), QStringLiteral("2.00@0 2.50@3"));
        QVERIFY(!s.severalAddresses());
        // The same channel and sensor number at another address is a sensor of its own, with its
        // own points.
        s.add(reading(6, 1, {"3.00"}, 7));
        QVERIFY(s.severalAddresses());
        QCOMPARE(describe(s.points({7, 1, 1})), QStringLiteral("3.00@6"));
    }

    void statusWordsBreakTheLine_data() {
        QTest::addColumn<QStringList>("texts"); // sensor 1, one every 3 s
        QTest::addColumn<QString>("points");
        QTest::newRow("one status word")
            << QStringList{"25.30", "未接线", "26.00"} << "25.30@0 gap@3 26.00@6";
        // Readings come at 0, 3, 6, 9 and 12 s. The three status words in the middle leave one gap
        // at the time of the first, 3 s, and the next value stands at 12 s.
        QTest::newRow("a run is one gap")
            << QStringList{"25.30", "未接线", "未识别", "未接线", "26.00"}
            << "25.30@0 gap@3 26.00@12";
        QTest::newRow("starts and ends unwired")
            << QStringList{"未接线", "-1.05", "未接线"} << "gap@0 -1.05@3 gap@6";
    }
    void statusWordsBreakTheLine() {
        QFETCH(QStringList, texts);
        QFETCH(QString, points);
        TrendSeries s;
        for (int i = 0; i < texts.size(); ++i) s.add(reading(3 * i, 1, {texts[i]}));
        QCOMPARE(describe(s.points({1, 1, 1})), points);
    }

    void aFullSeriesIsThinnedOldestFirst() {
        TrendSeries s;
        // Goes 5000 readings past the limit for one sensor, so that thinning has to take place.
        const int n = TrendSeries::kMaxPointsPerSensor + 5000;
        // One object is reused for all the readings. The placeholder text only makes the list one
        // element long, so that readings[0] can be overwritten in the loop.
        ShownReadings r = reading(0, 1, {QString()});
        for (int i = 0; i < n; ++i) {
            r.time = t0.addSecs(3 * qint64(i));
            r.readings[0] = readingOf(QString::number(i % 1000) + ".00");
            s.add(r);
        }
        const QList<QPointF> p = s.points({1, 1, 1});
        // The upper bound keeps memory in check; the lower one makes sure that thinning does not
        // throw away far more than it must. It also keeps the index size - 40000 below from going
        // negative.
        QVERIFY(p.size() <= 100000);
        QVERIFY(p.size() >= 70000);
        QCOMPARE(s.pointCount(), p.size());
        // The loop below counts from the end: the last point, p[size - 1], must be reading n - 1,
        // the one before it reading n - 2, and so on for 40000 points. One missing among them
        // would shift all earlier times.
        QCOMPARE(p.first().x(), x(0)); // the whole history is still spanned
        // The newest readings are all there, one every 3 s.
        for (qsizetype i = p.size() - 40000; i < p.size(); ++i)
            QCOMPARE(p[i].x(), x(3 * qint64(n - (p.size() - i))));
        // The times fed in all differ, so thinning may neither repeat a point nor change the
        // order.
        for (qsizetype i = 1; i < p.size(); ++i) QVERIFY(p[i - 1].x() < p[i].x());
    }

    // Whatever is thinned, two readings never end up joined across a
    // status word that lay between them.
    void thinningKeepsEveryGap_data() {
        QTest::addColumn<int>("gapEvery");
        QTest::newRow("every 7th unwired") << 7;
        QTest::newRow("every 3rd unwired") << 3;
        QTest::newRow("every other unwired") << 2;
    }
    void thinningKeepsEveryGap() {
        QFETCH(int, gapEvery);
        // A limit of 16 points against 500 readings forces thinning again and again, also over
        // stretches that were thinned before.
        TrendSeries s(16);
        QList<double> gapTimes;
        for (int i = 0; i < 500; ++i) {
            const bool gap = i % gapEvery == 0;
            if (gap) gapTimes << x(i);
            s.add(reading(i, 1, {gap ? QStringLiteral("未接线") : QStringLiteral("20.00")}));
            // Checked after every add, because the limit has to hold at all times and not just at
            // the end.
            QVERIFY(s.points({1, 1, 1}).size() <= 16);
        }
        const QList<QPointF> p = s.points({1, 1, 1});
        for (qsizetype i = 1; i < p.size(); ++i) {
            // Next to a gap the line is already broken, so only pairs of neighbouring readings
            // matter.
            if (std::isnan(p[i - 1].y()) || std::isnan(p[i].y())) continue;
            // With every 7th reading unwired there is a gap time at 7 s. Neighbours at 6 s and 8 s
            // would draw a line across it, since 6 < 7 < 8, and the test would fail.
            for (double g : gapTimes)
                QVERIFY2(!(p[i - 1].x() < g && g < p[i].x()), qPrintable(describe(p)));
        }
    }

    // Thinning keeps each stretch's lowest and highest reading: a peak of
    // long ago is still there.
    void thinningKeepsPeaks() {
        TrendSeries s(64);
        for (int i = 0; i < 2000; ++i) {
            // Ordinary values run through 20, 21 and 22, so the single 80 and the single -10 are
            // the extremes. Both lie early among the 2000 readings and so have been through many
            // rounds of thinning by the end.
            const QString v = i == 100   ? QStringLiteral("80.00")
                              : i == 777 ? QStringLiteral("-10.00")
                                         : QString::number(20 + i % 3) + QStringLiteral(".00");
            s.add(reading(i, 1, {v}));
        }
        const QList<QPointF> p = s.points({1, 1, 1});
        QVERIFY(p.size() <= 64);
        double lowest = 1e9, highest = -1e9;
        for (const QPointF& point : p) {
            lowest = std::min(lowest, point.y());
            highest = std::max(highest, point.y());
        }
        QCOMPARE(highest, 80.0);
        QCOMPARE(lowest, -10.0);
        for (qsizetype i = 1; i < p.size(); ++i) QVERIFY(p[i - 1].x() < p[i].x());
    }

    void sensorsShareTheMemory() {
        // The first limit is for one sensor, the second for all together. Ten sensors with 3000
        // readings each stay below 5000 apiece but would make 30000 points, so only the shared
        // limit of 20000 can cause the thinning. The lower bound guards against dropping more than
        // about half.
        TrendSeries s(5000, 20000);
        for (int i = 0; i < 3000; ++i)
            s.add(reading(i, 1, QStringList(10, QStringLiteral("20.00"))));
        QVERIFY(s.pointCount() <= 20000);
        QVERIFY(s.pointCount() > 10000);
    }

    void clockSetBackKeepsTimesRising() {
        TrendSeries s;
        s.add(reading(60, 1, {"1.00"}));
        // This reading is stamped a minute before the one already stored. It is kept, but moved up
        // to the newest time, 60 s, so that times never fall along the line.
        s.add(reading(0, 1, {"2.00"}));
        QCOMPARE(describe(s.points({1, 1, 1})), QStringLiteral("1.00@60 2.00@60"));
    }

    void pointsToDraw_data() {
        QTest::addColumn<QStringList>("texts"); // one a second from the start
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("points");
        const QStringList ramp{"1.00", "2.00", "3.00", "4.00", "5.00", "6.00", "7.00", "8.00"};
        // Asked for 3 to 5 s, the store also gives the points at 2 s and 6 s, so that the line
        // runs on to both edges of the chart instead of stopping short.
        QTest::newRow("one point either side")
            << ramp << 3 << 5 << 100 << "3.00@2 4.00@3 5.00@4 6.00@5 7.00@6";
        QTest::newRow("all") << ramp << 0 << 7 << 100
                             << "1.00@0 2.00@1 3.00@2 4.00@3 5.00@4 6.00@5 7.00@6 8.00@7";
        // A line needs two points to be visible, so a reading with gaps on both sides is given
        // twice. The readings at 4 s and 5 s have each other and stay single.
        QTest::newRow("a lone reading is doubled into a dot")
            << QStringList{"1.00", "未接线", "2.00", "未接线", "3.00", "4.00"} << 0 << 5 << 100
            << "1.00@0 1.00@0 gap@1 2.00@2 2.00@2 gap@3 3.00@4 4.00@5";
        // Two columns over 8 s are 4 s wide each. The first holds 5, 9, 1, 5 and leaves the 9 at 1
        // s and the 1 at 2 s; the second holds 5, 5, 5, 7 and leaves the first 5 and the 7. The
        // points stay in order of time, whichever of the two extremes comes first.
        QTest::newRow("reduced to lowest and highest per column, peaks kept")
            << QStringList{"5.00", "9.00", "1.00", "5.00", "5.00", "5.00", "5.00", "7.00"} << 0 << 8
            << 2 << "9.00@1 1.00@2 5.00@4 7.00@7";
        // The gap splits the first column: 5 and 9 before it are reduced apart from the 1 after
        // it. That 1 is alone in its part of the column but is not doubled, because the line goes
        // on to the 5 at 4 s.
        QTest::newRow("reduced, gaps kept")
            << QStringList{"5.00", "9.00", "未接线", "1.00", "5.00", "5.00", "5.00", "7.00"} << 0
            << 8 << 2 << "5.00@0 9.00@1 gap@2 1.00@3 5.00@4 7.00@7";
    }
    void pointsToDraw() {
        QFETCH(QStringList, texts);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, columns);
        QFETCH(QString, points);
        TrendSeries s;
        for (int i = 0; i < texts.size(); ++i) s.add(reading(i, 1, {texts[i]}));
        QCOMPARE(describe(s.pointsToDraw({1, 1, 1}, x(from), x(to), columns)), points);
    }

    void readingNearSkipsGaps() {
        TrendSeries s;
        const QStringList texts{"1.00", "未接线", "未识别", "2.00"};
        for (int i = 0; i < texts.size(); ++i) s.add(reading(10 * i, 1, {texts[i]}));
        // Readings lie at 0 s and 30 s with only status words between. From 12 s the first is
        // nearer, 12 s against 18 s, although a gap lies closer still; from 21 s the second is, 9
        // s against 21 s. A time past the end gives the last reading, and a sensor never seen
        // gives nothing.
        QCOMPARE(describe({*s.readingNear({1, 1, 1}, x(12))}), QStringLiteral("1.00@0"));
        QCOMPARE(describe({*s.readingNear({1, 1, 1}, x(21))}), QStringLiteral("2.00@30"));
        QCOMPARE(describe({*s.readingNear({1, 1, 1}, x(99))}), QStringLiteral("2.00@30"));
        QVERIFY(!s.readingNear({1, 9, 1}, x(0)));
    }

    // --- the window ------------------------------------------------------

    void listsSensorsAndChartsTheFirstOfEachChannel() {
        TrendWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.objectName(), QStringLiteral("frmTrend"));
        QVERIFY(!w.isModal());
        w.addReadings(reading(0, 2, {"1.00", "2.00"}));
        w.addReadings(reading(0, 1, {"3.00", "4.00"}));
        auto* list = w.findChild<QListWidget*>(QStringLiteral("lstTrendSensors"));
        QVERIFY(list);
        QStringList items, checked;
        for (int i = 0; i < list->count(); ++i) {
            items << list->item(i)->text();
            if (list->item(i)->checkState() == Qt::Checked) checked << list->item(i)->text();
        }
        QCOMPARE(items,
                 (QStringList{"通道1-传感器1", "通道1-传感器2", "通道2-传感器1", "通道2-传感器2"}));
        // A new channel starts with only its first sensor ticked, and the chart holds exactly the
        // ticked ones.
        QCOMPARE(checked, (QStringList{"通道1-传感器1", "通道2-传感器1"}));
        const QChart* chart = w.findChild<QChartView*>()->chart();
        QStringList names = seriesNames(chart);
        // Channel 2 was read first, so the order of the series need not be that of the list;
        // sorting compares just the names.
        names.sort();
        QCOMPARE(names, checked);

        // A second module: the list is grouped by module under headings,
        // and the address tells the lines apart.
        w.addReadings(reading(3, 1, {"5.00"}, 9));
        // Seven rows: a heading and four sensors for address 1, then a heading and one sensor for
        // address 9. The labels of the sensors listed before change as well, now that the address
        // is needed.
        QCOMPARE(list->item(0)->text(), QStringLiteral("模块 1"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("地址1 通道1-传感器1"));
        QCOMPARE(list->item(5)->text(), QStringLiteral("模块 9"));
        QCOMPARE(list->item(6)->text(), QStringLiteral("地址9 通道1-传感器1"));
        QCOMPARE(list->count(), 7);
        QVERIFY(seriesNamed(chart, QStringLiteral("地址9 通道1-传感器1")));
    }

    // Every line shown looks different: the same sensor of two modules,
    // and, once the ten colours are taken, a line style of its own.
    void everyLineHasAColourOrStyleOfItsOwn() {
        TrendWindow w;
        w.addReadings(reading(0, 1, {"1.00", "2.00"}, 1));
        w.addReadings(reading(0, 2, {"1.00", "2.00"}, 1));
        w.addReadings(reading(0, 1, {"1.00", "2.00"}, 3));
        auto* list = w.findChild<QListWidget*>(QStringLiteral("lstTrendSensors"));
        // Only sensor rows can be ticked; the module headings lack the flag and are passed over.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->flags() & Qt::ItemIsUserCheckable)
                list->item(i)->setCheckState(Qt::Checked);
        // The first three replies give six lines, and channels 3 to 8 of address 3 add one each.
        // That makes twelve, two more than there are colours.
        for (int c = 3; c <= 8; ++c) {
            w.addReadings(reading(1, c, {"1.00"}, 3));
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->flags() & Qt::ItemIsUserCheckable)
                    list->item(i)->setCheckState(Qt::Checked);
        }
        const QChart* chart = w.findChild<QChartView*>()->chart();
        QStringList looks;
        for (QAbstractSeries* a : chart->series()) {
            const QPen pen = static_cast<QLineSeries*>(a)->pen();
            // Colour and pen style together make up the look, so two lines may share a colour if
            // their styles differ.
            looks << pen.color().name() + QLatin1Char('/') + QString::number(int(pen.style()));
        }
        QCOMPARE(looks.size(), 12);
        QCOMPARE(QSet<QString>(looks.begin(), looks.end()).size(), 12);
        const auto lookOf = [&](const QString& name) {
            const QPen pen = seriesNamed(chart, name)->pen();
            return pen.color().name() + QLatin1Char('/') + QString::number(int(pen.style()));
        };
        QVERIFY(lookOf(QStringLiteral("地址1 通道1-传感器1")) !=
                lookOf(QStringLiteral("地址3 通道1-传感器1")));
    }

    void seriesFollowTheReadingsWithGaps() {
        TrendWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QStringList texts{"25.30", "25.40", "未接线", "26.00"};
        for (int i = 0; i < texts.size(); ++i) w.addReadings(reading(3 * i, 1, {texts[i], "7.00"}));
        const QChart* chart = w.findChild<QChartView*>()->chart();
        // Retried while events run, because the points are not there as soon as addReadings()
        // returns. The last reading stands alone after the gap and is therefore drawn twice.
        QTRY_COMPARE(drawn(chart, QStringLiteral("通道1-传感器1")),
                     QStringLiteral("25.30@0 25.40@3 gap@6 26.00@9 26.00@9"));

        // Ticked later: its whole history shows.
        auto* list = w.findChild<QListWidget*>(QStringLiteral("lstTrendSensors"));
        list->item(1)->setCheckState(Qt::Checked);
        QTRY_COMPARE(drawn(chart, QStringLiteral("通道1-传感器2")),
                     QStringLiteral("7.00@0 7.00@3 7.00@6 7.00@9"));
        list->item(0)->setCheckState(Qt::Unchecked);
        // Compared at once, without retrying: unticking has to take the series off the chart
        // straight away.
        QCOMPARE(seriesNames(chart), QStringList{"通道1-传感器2"});
    }

    void readingsTakenWhileHiddenShowLater() {
        TrendWindow w;
        w.addReadings(reading(0, 1, {"1.00"}));
        w.addReadings(reading(3, 1, {"2.00"}));
        const QChart* chart = w.findChild<QChartView*>()->chart();
        // Gives any waiting redraw its chance to run. The series must exist by now but have no
        // points, as a hidden window does not draw; showing it brings in both readings.
        QCoreApplication::processEvents();
        QCOMPARE(drawn(chart, QStringLiteral("通道1-传感器1")), QString());
        w.show();
        QTRY_COMPARE(drawn(chart, QStringLiteral("通道1-传感器1")),
                     QStringLiteral("1.00@0 2.00@3"));
    }

    void axesFollowTheNewestAndFitTheData() {
        TrendWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (int i = 0; i <= 30; ++i) // half an hour, 20 to 23 degrees
            w.addReadings(reading(60 * i, 1, {QString::number(20 + i / 10.0, 'f', 2)}));
        const QChart* chart = w.findChild<QChartView*>()->chart();
        auto* time = qobject_cast<QDateTimeAxis*>(chart->axes(Qt::Horizontal).value(0));
        auto* degrees = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
        QVERIFY(time && degrees);
        QTRY_COMPARE(time->max(), t0.addSecs(30 * 60));
        QCOMPARE(time->min(), t0.addSecs(20 * 60)); // ten minutes, the first span
        // The last ten minutes hold 22.0 to 23.0 degrees, so the axis must cover these. A height
        // below 5 degrees shows that it fits the visible data.
        QVERIFY(degrees->min() <= 22.0 && degrees->max() >= 23.0);
        QVERIFY(degrees->max() - degrees->min() < 5);

        auto* span = w.findChild<QComboBox*>(QStringLiteral("cboTrendSpan"));
        QCOMPARE(span->count(), 3);
        span->setCurrentIndex(2); // everything
        QTRY_COMPARE(time->min(), t0);
        // With the whole half hour in view the degrees start at 20.0, so the vertical axis has to
        // grow along with the time axis.
        QVERIFY(degrees->min() <= 20.0 && degrees->max() >= 23.0);
        span->setCurrentIndex(1); // an hour, of which half an hour gathered
        QTRY_COMPARE(time->min(), t0);
    }

    void timeAxisFitsWhatHasBeenGathered_data() {
        QTest::addColumn<QList<int>>("seconds"); // the readings, after the start
        QTest::addColumn<int>("span");           // the list's entry
        QTest::addColumn<int>("from");           // the axis, seconds after the start
        QTest::addColumn<int>("to");
        QList<int> quarterHour, halfHour;
        for (int s = 0; s <= 900; s += 60) quarterHour << s;
        for (int s = 0; s <= 1800; s += 60) halfHour << s;
        // A single reading would give an axis of no length, so it runs for 10 s from that reading.
        // From 12 s gathered, as in the next row, the data alone sets the length.
        QTest::newRow("one reading: the shortest axis") << QList<int>{0} << 0 << 0 << 10;
        QTest::newRow("first seconds") << QList<int>{0, 5, 12} << 0 << 0 << 12;
        QTest::newRow("less than ten minutes") << QList<int>{0, 60, 240} << 0 << 0 << 240;
        // 900 s gathered less the 600 s of the first span puts the left edge at 300 s.
        QTest::newRow("more than ten minutes: the span slides") << quarterHour << 0 << 300 << 900;
        QTest::newRow("an hour, half gathered") << halfHour << 1 << 0 << 1800;
        QTest::newRow("everything") << quarterHour << 2 << 0 << 900;
    }
    void timeAxisFitsWhatHasBeenGathered() {
        QFETCH(QList<int>, seconds);
        QFETCH(int, span);
        QFETCH(int, from);
        QFETCH(int, to);
        TrendWindow w;
        // The span is chosen before any reading arrives, so the axis has to follow it from the
        // first reading on.
        w.findChild<QComboBox*>(QStringLiteral("cboTrendSpan"))->setCurrentIndex(span);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (int s : seconds) w.addReadings(reading(s, 1, {QStringLiteral("21.50")}));
        const QChart* chart = w.findChild<QChartView*>()->chart();
        auto* time = qobject_cast<QDateTimeAxis*>(chart->axes(Qt::Horizontal).value(0));
        QTRY_COMPARE(time->max(), t0.addSecs(to));
        QCOMPARE(time->min(), t0.addSecs(from));
    }

    void timeAxisOnTheWindowsClock() {
        // The pass on the line's clock: the chart runs from the first
        // reading taken to the newest, not over ten minutes.
        FakeWindow f("1,2,4,1\r\n", sim::ModuleConfig{1, 2, 4, 1});
        frmMain& w = *f.window;
        // The trend window is opened before the measuring starts, so it gets the same readings as
        // the list below and its first time must match.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdTrend"))->click();
        QList<QDateTime> shown; // when each reply's readings were taken
        connect(w.measurement(), &Measurement::readingsShown, this,
                [&](const ShownReadings& r) { shown << r.time; });
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtTimerSet(%1)").arg(1))
            ->setText(QStringLiteral("6000"));
        WindowTest::find<QPushButton>(w, QStringLiteral("CmdReadDataCircle"))->click();
        QVERIFY(f.runUntil([&] { return shown.size() >= 6; }, 20000));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdStopCircle"))->click();
        // The run is left to finish before first and last are taken, so that a late reply cannot
        // move the axis after the times were noted.
        QVERIFY(f.settle());
        const QDateTime first = shown.first(), last = shown.last();
        // A condition for the checks below: on a shorter run the shortest axis would apply, and
        // its end would lie after the last reading.
        QVERIFY(first.msecsTo(last) > TrendWindow::kShortestAxisMs);
        auto* time = qobject_cast<QDateTimeAxis*>(
            WindowTest::find<TrendWindow>(w, QStringLiteral("frmTrend"))
                ->findChild<QChartView*>()
                ->chart()
                ->axes(Qt::Horizontal)
                .value(0));
        QTRY_COMPARE(time->max(), last);
        QCOMPARE(time->min(), first);
    }

    void hoverShowsTimeSensorAndValue() {
        TrendWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.addReadings(reading(0, 1, {"25.30"}));
        w.addReadings(reading(3, 1, {"-1.05"}));
        auto* view = w.findChild<QChartView*>();
        QChart* chart = view->chart();
        QLineSeries* s = seriesNamed(chart, QStringLiteral("通道1-传感器1"));
        QVERIFY(s);
        QTRY_COMPARE(drawn(chart, s->name()), QStringLiteral("25.30@0 -1.05@3"));
        QWidget* viewport = view->viewport();
        // Turns a time and a temperature into a pixel of the viewport, by way of the chart and the
        // scene. It uses the axes as they are at the moment of the call, so it is called only
        // after the points have been drawn.
        const auto pixel = [&](double seconds, double degrees) {
            return view->mapFromScene(chart->mapToScene(
                chart->mapToPosition(QPointF(x(0) + 1000 * seconds, degrees), s)));
        };
        // The mouse really moved over a point of the line.
        QTest::mouseMove(viewport, pixel(3, -1.05));
        QTRY_COMPARE(QToolTip::text(),
                     QStringLiteral("2024-05-01 12:00:03\n通道1-传感器1\n-1.05 °C"));
        // The mouse at rest: Qt's help event comes (after about 0.7 s) and
        // the tip stays, as it does a reading later.
        QHelpEvent rest(QEvent::ToolTip, pixel(3, -1.05), viewport->mapToGlobal(pixel(3, -1.05)));
        QCoreApplication::sendEvent(viewport, &rest);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("2024-05-01 12:00:03\n通道1-传感器1\n-1.05 °C"));
        // The new reading lies inside the 10 s axis and has the same value as the last, so the
        // position held in the help event still points at the reading of 3 s.
        w.addReadings(reading(4, 1, {"-1.05"}));
        QTRY_COMPARE(drawn(chart, s->name()), QStringLiteral("25.30@0 -1.05@3 -1.05@4"));
        QCoreApplication::sendEvent(viewport, &rest);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("2024-05-01 12:00:03\n通道1-传感器1\n-1.05 °C"));
        // Over the line between the two readings, nearer the first in time.
        QTest::mouseMove(viewport, pixel(1, 25.30 + (-1.05 - 25.30) / 3));
        QTRY_COMPARE(QToolTip::text(),
                     QStringLiteral("2024-05-01 12:00:00\n通道1-传感器1\n25.30 °C"));
        // Away from every line: no tip.
        QTest::mouseMove(viewport, pixel(3, 25.30));
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void savesThePicture() {
        TrendWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.addReadings(reading(0, 1, {"25.30"}));
        const QString file = dir.filePath(QStringLiteral("trend.png"));
        Dialogs::setNextFileName(file);
        w.findChild<QPushButton*>(QStringLiteral("cmdTrendSavePng"))->click();
        QImage saved(file, "PNG");
        // The picture has the full resolution of the screen: a view 400 wide at a pixel ratio of 2
        // is saved 800 wide.
        QCOMPARE(saved.size(), w.findChild<QChartView*>()->size() * w.devicePixelRatio());
        // A successful save opens no message box; the label in the window is the only sign of it.
        QVERIFY(Dialogs::takeShown().isEmpty());
        // Said in the window, with the whole name as its tip.
        auto* said = w.findChild<QLabel*>(QStringLiteral("lblTrendSaved"));
        QVERIFY(said);
        QCOMPARE(said->text(), QStringLiteral("已保存图片：trend.png"));
        QCOMPARE(said->toolTip(), QDir::toNativeSeparators(file));

        Dialogs::setNextFileName(QString()); // cancelled
        w.findChild<QPushButton*>(QStringLiteral("cmdTrendSavePng"))->click();
        QVERIFY(Dialogs::takeShown().isEmpty());

        // A cancelled save is neither a success nor a failure, so the label still names the last
        // picture saved.
        QCOMPARE(said->text(), QStringLiteral("已保存图片：trend.png"));
    }

    void aFailedSaveNamesTheFileAndTheCause() {
        TrendWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.addReadings(reading(0, 1, {"25.30"}));
        // A folder the user may not write to; root may write anywhere, so
        // for root a folder that does not exist.
        const bool root = ::geteuid() == 0;
        const QString folder =
            dir.filePath(root ? QStringLiteral("no-such-folder") : QStringLiteral("read-only"));
        if (!root) {
            QVERIFY(QDir().mkpath(folder));
            // Reading and entering stay allowed, so the folder can still be looked into below;
            // only creating a file in it fails.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        const QString file = folder + QStringLiteral("/trend.png");
        Dialogs::setNextFileName(file);
        w.findChild<QPushButton*>(QStringLiteral("cmdTrendSavePng"))->click();
        // Write permission is given back before the checks, because a failed check leaves the
        // function at once and would skip it.
        if (!root)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        const QString name = QDir::toNativeSeparators(file);
        // The message has to give the whole path in the system's own notation, while the label
        // further down gives only the file name.
        QVERIFY2(shown[0].text.startsWith(QStringLiteral("无法保存图片 %1：").arg(name)),
                 qPrintable(shown[0].text));
        // The system's reason follows the name.
        QVERIFY2(shown[0].text.size() > QStringLiteral("无法保存图片 %1：").arg(name).size(),
                 qPrintable(shown[0].text));
        // A failed save must not leave an empty or half-written file behind.
        QVERIFY(!QFileInfo::exists(file));
        auto* said = w.findChild<QLabel*>(QStringLiteral("lblTrendSaved"));
        QCOMPARE(said->text(), QStringLiteral("图片未保存：trend.png"));
    }
};

// Supplies main() with the application object that the widgets need. The include after it brings
// in the code moc generates for TestTrend, which is needed here because a class with Q_OBJECT is
// defined in a .cpp file.
QTEST_MAIN(TestTrend)
#include "tst_trend.moc"
