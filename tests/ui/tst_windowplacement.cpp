// Windows of their own open beside the main window, not over it: the rule
// on a table of screens and main windows, and the real windows on a wide
// offscreen screen.
#include "FakeWindow.h"

#include "app/TrafficWindow.h"
#include "device/ScanWindow.h"
#include "measure/ModulesWindow.h"
#include "measure/TrendWindow.h"
#include "ui/Dialogs.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

// Checks where a second window goes relative to the main one: touching its right side if there is
// room, else its left, then below or above, and otherwise where it covers least, always whole on
// the screen. The table tests placement::beside() as plain arithmetic on rectangles. The other
// tests show real windows: one pushed off the screen must come back, and those opened by the main
// window's buttons must lie beside it, also after it has moved. They need the wide screen that
// main() configures before the application exists.
class TestWindowPlacement : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { Dialogs::interceptForTests(); }
    // Empties the list of intercepted messages so that none carries over into the next test.
    void cleanup() { Dialogs::takeShown(); }

    void beside_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("placed");
        // The main window is 1051 x 741 pixels.
        QTest::newRow("room on the right") << QRect(0, 0, 2560, 1440) << QRect(100, 100, 1051, 741)
                                           << QSize(960, 480) << QRect(1151, 100, 960, 480);
        // 1051 + 960 = 2011, exactly the screen's width: a window that ends on the edge still
        // counts as fitting.
        QTest::newRow("right edge exactly") << QRect(0, 0, 2011, 1080) << QRect(0, 0, 1051, 741)
                                            << QSize(960, 480) << QRect(1051, 0, 960, 480);
        // On the right it would end at 2551 + 960 = 3511, beyond 2560, so it goes left, at 1500 -
        // 960 = 540.
        QTest::newRow("room on the left only")
            << QRect(0, 0, 2560, 1440) << QRect(1500, 100, 1051, 741) << QSize(960, 480)
            << QRect(540, 100, 960, 480);
        QTest::newRow("second screen, right of the first")
            << QRect(1920, 0, 2560, 1440) << QRect(2000, 50, 1051, 741) << QSize(960, 480)
            << QRect(3051, 50, 960, 480);
        // Level with the main window it would end at 600 + 480 = 1080, so it is raised to 1040 -
        // 480 = 560.
        QTest::newRow("beside but kept above the task bar")
            << QRect(0, 0, 2560, 1040) << QRect(100, 600, 1051, 741) << QSize(960, 480)
            << QRect(1151, 560, 960, 480);
        // Neither side has 960 pixels free, but 741 + 300 = 1041 fits below. From the main
        // window's right edge, 1486, it is pulled left to 1920 - 960 = 960 to stay on the screen.
        QTest::newRow("no room beside: below")
            << QRect(0, 0, 1920, 1080) << QRect(435, 0, 1051, 741) << QSize(960, 300)
            << QRect(960, 741, 960, 300);
        QTest::newRow("no room beside: above")
            << QRect(0, 0, 1920, 1080) << QRect(435, 339, 1051, 741) << QSize(960, 300)
            << QRect(960, 39, 960, 300);
        // Covering the main window either way: the side and height that
        // cover least of it.
        QTest::newRow("small screen, least covered on the right")
            << QRect(0, 0, 1366, 768) << QRect(157, 13, 1051, 741) << QSize(960, 480)
            << QRect(406, 288, 960, 480);
        // At the left edge 960 - 300 = 660 columns of the main window are covered; at the right
        // edge it would be 1351 - 406 = 945. At the bottom 466 rows are covered, against 467 at
        // the top.
        QTest::newRow("small screen, least covered on the left")
            << QRect(0, 0, 1366, 768) << QRect(300, 13, 1051, 741) << QSize(960, 480)
            << QRect(0, 288, 960, 480);
        QTest::newRow("main window partly off the screen")
            << QRect(0, 0, 1920, 1080) << QRect(1500, -200, 1051, 741) << QSize(960, 480)
            << QRect(540, 0, 960, 480);
        QTest::newRow("larger than the screen: shrunk to it")
            << QRect(0, 0, 1280, 720) << QRect(100, 0, 1051, 741) << QSize(2000, 900)
            << QRect(0, 0, 1280, 720);
    }
    void beside() {
        QFETCH(QRect, screen);
        QFETCH(QRect, main);
        QFETCH(QSize, size);
        const QRect placed = placement::beside(main, size, screen);
        // Compares with the column "placed", which the local variable of the same name stands
        // against.
        QTEST(placed, "placed");
        QVERIFY(screen.contains(placed));
    }

    // A window that lands partly off the screen as it is shown (a window
    // manager framing it around the place asked for) is moved back whole.
    void aWindowShownOffTheScreenIsMovedBack() {
        QWidget main;
        main.resize(400, 300);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QWidget window(nullptr, Qt::Window);
        window.resize(300, 200);
        placement::placeBeside(&window, &main);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect screen = main.screen()->availableGeometry();
        // The title bar pushed above the screen, as it was seen.
        window.move(window.x(), screen.top() - 30);
        // The test has not called keepOnScreen() itself, so placeBeside() must go on watching the
        // window after it is shown.
        QTRY_VERIFY(screen.contains(window.frameGeometry()));
        // An area starting 50 pixels lower forces a move, reported by true. The second call below
        // finds the window already inside and must return false.
        QVERIFY(placement::keepOnScreen(&window, QRect(screen.x(), screen.y() + 50, 2000, 2000)));
        QCOMPARE(window.frameGeometry().top(), screen.y() + 50);
        QVERIFY(!placement::keepOnScreen(&window, screen));
    }

    void windowsOpenBesideTheMainWindow_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("traffic monitor") << "cmdTraffic";
        QTest::newRow("trend chart") << "cmdTrend";
        QTest::newRow("modules overview") << "cmdModules";
        QTest::newRow("bus scan") << "cmdScan";
    }
    void windowsOpenBesideTheMainWindow() {
        QFETCH(QString, button);
        FakeWindow f;
        frmMain& w = *f.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect screen = w.screen()->availableGeometry();
        // Room is needed on the right for the first opening and on the left for the second.
        QVERIFY2(screen.width() >= 3 * w.frameGeometry().width(),
                 "the screen is too narrow for the test");
        // Hidden windows are in this list too, so the search below finds only a window that the
        // click itself created.
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        w.findChild<QPushButton*>(button)->click();
        QWidget* opened = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (!before.contains(t) && t->isVisible()) opened = t;
        QVERIFY(opened);
        QVERIFY(QTest::qWaitForWindowExposed(opened));
        QVERIFY2(!opened->frameGeometry().intersects(w.frameGeometry()),
                 qPrintable(QStringLiteral("%1 over the main window").arg(opened->objectName())));
        QVERIFY(screen.contains(opened->frameGeometry()));
        // To the right: there is room there.
        QCOMPARE(opened->frameGeometry().left(), w.frameGeometry().right() + 1);

        // Closed, the main window moved, and opened again: beside it again.
        opened->close();
        // Leaves 10 pixels free on the right, so the second opening has to choose the left side.
        w.move(screen.x() + screen.width() - w.frameGeometry().width() - 10, screen.top());
        QTRY_COMPARE(w.frameGeometry().right(), screen.right() - 10);
        w.findChild<QPushButton*>(button)->click();
        // The pointer from the first opening is used again: closing must only hide the window, and
        // the button must show that same one.
        QVERIFY(opened->isVisible());
        QVERIFY(!opened->frameGeometry().intersects(w.frameGeometry()));
        QCOMPARE(opened->frameGeometry().right(), w.frameGeometry().left() - 1);
    }
};

// A wide offscreen screen, so that there is room beside the main window.
int main(int argc, char** argv) {
    // Lives until main() returns, so the configuration file is there when the platform plugin
    // reads it.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 3840,
                       "height": 2160, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
        return 1;
    file.close();
    // Must be set before QApplication is constructed, because that is when the platform plugin is
    // loaded and reads its screens.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    TestWindowPlacement test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowplacement.moc"
