/*
 * Checks the arithmetic that lays out panels and sensor cells against figures worked out
 * beforehand. The tests call grid::compute with a channel count and a sensor count, then compare
 * the widths, lefts, tops and step it returns. Slots ending in _data fill the tables that QFETCH
 * reads by column name, so names and types must agree on both sides. The geometry is held in float
 * and most figures in double, hence the tolerances.
 */
#include "measure/GridGeometry.h"

#include <QTest>

using FloatList = QList<double>;

class TestGridGeometry : public QObject {
    Q_OBJECT
  private slots:
    // Panels share a width of 14375 and the gaps share 1000, split into channels + 1 parts. Four
    // channels give panels of 3593.75 and gaps of 200, so the second panel starts at 200 + 3593.75
    // + 200 = 3993.75.
    void workedLayouts_data() {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("sensors");
        QTest::addColumn<double>("panelWidth");
        QTest::addColumn<FloatList>("panelLefts");
        QTest::addColumn<double>("step");
        QTest::addColumn<FloatList>("columnLefts");
        const double step21 = 6315.0 / 21;
        QTest::newRow("1,40") << 1 << 40 << 14375.0 << FloatList{500} << step21
                              << FloatList{420, 7607.5};
        QTest::newRow("4,40") << 4 << 40 << 3593.75 << FloatList{200, 3993.75, 7787.5, 11581.25}
                              << step21 << FloatList{420, 2216.875};
        FloatList tenLefts{1000.0 / 11, 1619.318};
        // Two lefts are already listed, so this starts at 2. The rounded step drifts by less than
        // 0.001 over eight additions, inside the 0.01 allowed.
        for (int i = 2; i < 10; ++i) tenLefts << tenLefts.last() + 1528.409;
        QTest::newRow("10,40") << 10 << 40 << 1437.5 << tenLefts << step21
                               << FloatList{420, 1138.75};
        FloatList eight;
        for (int c = 0; c < 8; ++c) eight << 420 + c * 179.6875;
        QTest::newRow("10,160") << 10 << 160 << 1437.5 << tenLefts << step21 << eight;
        QTest::newRow("1,6") << 1 << 6 << 14375.0 << FloatList{500} << 6315.0 / 7 << FloatList{420};
    }
    void workedLayouts() {
        QFETCH(int, channels);
        QFETCH(int, sensors);
        QFETCH(double, panelWidth);
        QFETCH(FloatList, panelLefts);
        QFETCH(double, step);
        QFETCH(FloatList, columnLefts);
        const grid::Geometry g = grid::compute(channels, sensors);
        QCOMPARE(g.panelWidth, float(panelWidth));
        QCOMPARE(int(g.panelLefts.size()), panelLefts.size());
        for (int i = 0; i < panelLefts.size(); ++i)
            QVERIFY2(qAbs(g.panelLefts[i] - panelLefts[i]) < 0.01, qPrintable(QString::number(i)));
        QVERIFY(qAbs(g.step - step) < 0.001);
        QCOMPARE(g.columns, columnLefts.size());
        // Cell c * 20 is the top of column c; column 0 is probed at its second cell instead.
        for (int c = 0; c < columnLefts.size(); ++c)
            QVERIFY(qAbs(g.cellLeft(c * 20 + (c == 0 ? 1 : 0)) - columnLefts[c]) < 0.001);
    }

    // The step is 6315 over the rows plus one, with rows capped at 20. Cell 18 of 19 lies at 19 *
    // 315.75 = 5999.25, while cell 20 of 21 starts again at one step.
    void rowsRunDownInColumnsOfTwenty_data() {
        QTest::addColumn<int>("sensors");
        QTest::addColumn<int>("cell");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("left");
        QTest::newRow("19: last cell") << 19 << 18 << 5999.25 << 420.0;
        QTest::newRow("20: last cell") << 20 << 19 << 20 * 6315.0 / 21 << 420.0;
        QTest::newRow("21: second column, top row") << 21 << 20 << 6315.0 / 21 << 420 + 14375.0 / 2;
        QTest::newRow("6: second cell") << 6 << 1 << 2 * 6315.0 / 7 << 420.0;
    }
    void rowsRunDownInColumnsOfTwenty() {
        QFETCH(int, sensors);
        QFETCH(int, cell);
        QFETCH(double, top);
        QFETCH(double, left);
        const grid::Geometry g = grid::compute(1, sensors);
        QVERIFY2(qAbs(g.cellTop(cell) - top) < 0.01, qPrintable(QString::number(g.cellTop(cell))));
        QVERIFY(qAbs(g.cellLeft(cell) - left) < 0.01);
    }

    void stepDivisor() {
        QCOMPARE(grid::compute(1, 19).step, 315.75f);
        QVERIFY(qAbs(grid::compute(1, 20).step - 6315.0 / 21) < 0.001);
        QCOMPARE(grid::compute(1, 1).columns, 1);
    }

    void noChannelsShowsNoPanelButKeepsDesignWidth() {
        const grid::Geometry g = grid::compute(0, 40);
        QVERIFY(g.panelLefts.empty());
        QCOMPARE(g.panelWidth, 1395.0f);
        QCOMPARE(g.columnWidth, 1395.0f / 2);
    }

    void unusableCountsDoNotBreakTheArithmetic() {
        // Start-up refuses such counts; the geometry must still not divide
        // by zero or index past the ten groups.
        QCOMPARE(int(grid::compute(12, 6).panelLefts.size()), 10);
        // A divisor of sensors + 1 would be zero here without a lower bound.
        const grid::Geometry g = grid::compute(1, -1);
        QVERIFY(std::isfinite(g.step));
        QCOMPARE(g.columns, 1);
    }

    void firstCellTops() {
        // Groups count from 1, so group 4 reads index 3 and expects 360.
        const QList<int> expected = {300, 300, 300, 360, 300, 300, 240, 300, 360, 300};
        for (int grp = 1; grp <= 10; ++grp)
            QCOMPARE(grid::firstCellTop(grp), float(expected[grp - 1]));
    }
};

QTEST_APPLESS_MAIN(TestGridGeometry)
#include "tst_gridgeometry.moc"
