// The main window's size: the design size first, resizable down to what a
// laptop's screen leaves, each page scrolling in a smaller window while the
// status panel stays in view; and the value grid's labels wide enough for
// their numbers.
#include "FakeWindow.h"
#include "WindowTest.h"

#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

using namespace WindowTest;

namespace {

QScrollArea* pageScroll(const frmMain& w, int page) {
    return qobject_cast<QScrollArea*>(
        WindowTest::find<QTabWidget>(w, QStringLiteral("SSTab1"))->widget(page));
}

QRect within(const QWidget* c, const QWidget* ancestor) {
    return {c->mapTo(ancestor, QPoint(0, 0)), c->size()};
}

// Every page's controls, the service ones included.
void showEverything(frmMain& w) {
    WindowTest::find<QCheckBox>(w, QStringLiteral("chkService"))->setChecked(true);
    w.show();
}

} // namespace

class TestWindowLayout : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { Dialogs::interceptForTests(); }
    void cleanup() { Dialogs::takeShown(); }

    void designSizeFirstResizableDownToTheMinimum() {
        FakeWindow f;
        frmMain& w = *f.window;
        QCOMPARE(w.size(), QSize(1051, 741));
        QCOMPARE(w.minimumSize(), QSize(1024, 700));
        QVERIFY(w.maximumWidth() > 1051 && w.maximumHeight() > 741);
        w.show();
        w.resize(800, 600);
        QTRY_COMPARE(w.size(), QSize(1024, 700));
        w.resize(1200, 800);
        QTRY_COMPARE(w.size(), QSize(1200, 800));
        QCOMPARE(WindowTest::find<QTabWidget>(w, QStringLiteral("SSTab1"))->size(),
                 QSize(1200, 800));
    }

    void everyControlIsReachableAtTheMinimum() {
        FakeWindow f;
        frmMain& w = *f.window;
        w.resize(1024, 700);
        showEverything(w);
        QTRY_COMPARE(w.size(), QSize(1024, 700));
        const QWidget* status = find<QWidget>(w, QStringLiteral("Frame1(0)"));
        for (int p = 0; p < WindowTest::find<QTabWidget>(w, QStringLiteral("SSTab1"))->count();
             ++p) {
            WindowTest::find<QTabWidget>(w, QStringLiteral("SSTab1"))->setCurrentIndex(p);
            QScrollArea* scroll = pageScroll(w, p);
            QVERIFY(scroll);
            QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible() &&
                        scroll->verticalScrollBar()->isVisible());
            QVERIFY(scroll->horizontalScrollBar()->maximum() > 0);
            QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
            // The pages end where the status panel begins, which is whole
            // in the window.
            QVERIFY(within(scroll, &w).bottom() < within(status, &w).top());
            QWidget* page = scroll->findChild<QWidget*>(QStringLiteral("SSTab1Page%1").arg(p));
            QVERIFY(page);
            const QWidget* viewport = scroll->viewport();
            // The view begins below the tab bar, which clips what scrolls
            // up: nothing shows beside the tabs. Their two pixels of base
            // line may lie over it, where the design puts the first panel.
            QVERIFY(within(viewport, &w).top() >=
                    within(WindowTest::find<QTabWidget>(w, QStringLiteral("SSTab1"))->tabBar(), &w)
                            .bottom() -
                        2);
            const QList<QWidget*> controls = page->findChildren<QWidget*>();
            QVERIFY(controls.size() > 5);
            for (QWidget* c : controls) {
                if (!c->isVisibleTo(page)) continue;
                const QString name = c->objectName();
                QVERIFY2(page->rect().contains(within(c, page)), qPrintable(name));
                // Scrolled to, a control smaller than the view is seen whole.
                if (c->width() > viewport->width() || c->height() > viewport->height()) continue;
                scroll->ensureWidgetVisible(c, 0, 0);
                QVERIFY2(viewport->rect().contains(within(c, viewport)), qPrintable(name));
            }
        }
        for (const char* n : {"Label7", "txtCommand", "cmdTraffic", "txtState"})
            QVERIFY2(w.rect().contains(within(find<QWidget>(w, QString::fromLatin1(n)), &w)), n);
    }

    void designSizeNeedsNoScrollBar() {
        FakeWindow f;
        frmMain& w = *f.window;
        showEverything(w);
        QCOMPARE(w.size(), QSize(1051, 741));
        for (int p = 0; p < WindowTest::find<QTabWidget>(w, QStringLiteral("SSTab1"))->count();
             ++p) {
            WindowTest::find<QTabWidget>(w, QStringLiteral("SSTab1"))->setCurrentIndex(p);
            QScrollArea* scroll = pageScroll(w, p);
            // The view is the whole page's place below the tab bar: no bar
            // takes from it.
            QTRY_COMPARE(scroll->viewport()->width(), scroll->width());
            QCOMPARE(within(scroll->viewport(), scroll).bottom(), scroll->height() - 1);
            QVERIFY(!scroll->horizontalScrollBar()->isVisible());
            QVERIFY(!scroll->verticalScrollBar()->isVisible());
        }
        // Everything at its design place relative to the tab control.
        QCOMPARE(find<QWidget>(w, QStringLiteral("Frame1(0)"))->geometry(),
                 QRect(8, 608, 1025, 121));
        QCOMPARE(
            find<QWidget>(w, QStringLiteral("Frame17"))
                ->mapTo(WindowTest::find<QTabWidget>(w, QStringLiteral("SSTab1")), QPoint(0, 0)),
            QPoint(24, 344));
        QCOMPARE(
            find<QWidget>(w, QStringLiteral("Frame16"))
                ->mapTo(WindowTest::find<QTabWidget>(w, QStringLiteral("SSTab1")), QPoint(0, 0)),
            QPoint(448, 328));
    }

    void gridLabelsFitTheirNumbers_data() {
        QTest::addColumn<QByteArray>("modset");
        QTest::newRow("1 channel of 160") << QByteArray("1,1,160,1\r\n");
        QTest::newRow("4 channels of 40") << QByteArray("1,4,40,1\r\n");
        QTest::newRow("10 channels of 160") << QByteArray("1,10,160,1\r\n");
    }
    void gridLabelsFitTheirNumbers() {
        QFETCH(QByteArray, modset);
        FakeWindow f(modset);
        frmMain& w = *f.window;
        for (int g = 0; g < 10; ++g) {
            QCOMPARE(WindowTest::groupLabels(w, g).size(), WindowTest::groupCells(w, g).size());
            for (int k = 0; k < WindowTest::groupLabels(w, g).size(); ++k) {
                const QLabel* l = WindowTest::valueLabel(w, g, k);
                const QLineEdit* cell = WindowTest::valueCell(w, g, k);
                const QString where = l->objectName() + QLatin1Char(' ') + l->text();
                QCOMPARE(l->text(), QStringLiteral("%1#").arg(k + 1));
                QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width(),
                         qPrintable(where));
                // In its cell's row; as designed, 20 pixels left of its cell,
                // unless its number needs more room: then it ends where the
                // design ends it, short of its cell, and starts further left.
                if (k > 0) QCOMPARE(l->y(), cell->y());
                QCOMPARE(l->height(), 17);
                const int designWidth = g == 9 ? 25 : 17;
                if (l->width() == designWidth) {
                    QCOMPARE(l->x(), cell->x() - 20);
                } else {
                    QVERIFY2(l->width() > designWidth, qPrintable(where));
                    QVERIFY2(l->x() + l->width() <= qMin(cell->x(), cell->x() - 20 + designWidth),
                             qPrintable(where));
                }
                QVERIFY2(l->x() >= 0, qPrintable(where));
            }
        }
    }
};

QTEST_MAIN(TestWindowLayout)
#include "tst_windowlayout.moc"
