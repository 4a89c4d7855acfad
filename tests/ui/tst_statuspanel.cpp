// The status panel at the line's pace: its boxes and lamps hold every change
// at once, but a burst of changes is painted once a frame, not once each.
#include "ui/LineStatus.h"
#include "ui/StatusPanelView.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

namespace {

class PaintCount : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, e);
    }
};

struct Panel {
    QWidget window;
    LineStatus status;
    StatusPanel widgets;
    PaintCount commandPaints, statePaints, lampPaints;
    StatusPanelView* view = nullptr;

    Panel() {
        window.resize(400, 200);
        widgets.txtCommand = new QLineEdit(&window);
        widgets.txtState = new QPlainTextEdit(&window);
        widgets.txtState->move(0, 40);
        for (QLabel** lamp :
             {&widgets.imgConnected, &widgets.ImgYellow, &widgets.imgNotConnected}) {
            *lamp = new QLabel(QStringLiteral("o"), &window);
            (*lamp)->move(300, 0);
        }
        widgets.imgConnected->setObjectName(QStringLiteral("imgConnected"));
        widgets.ImgYellow->setObjectName(QStringLiteral("ImgYellow"));
        widgets.imgNotConnected->setObjectName(QStringLiteral("imgNotConnected"));
        view = new StatusPanelView(status, widgets, &window);
        widgets.txtCommand->installEventFilter(&commandPaints);
        widgets.txtState->viewport()->installEventFilter(&statePaints);
        for (QLabel* lamp : {widgets.imgConnected, widgets.ImgYellow, widgets.imgNotConnected})
            lamp->installEventFilter(&lampPaints);
        window.show();
    }
    QString frontLamp() const {
        QString front;
        for (const QObject* c : window.children())
            if (qobject_cast<const QLabel*>(c)) front = c->objectName();
        return front;
    }
};

} // namespace

class TestStatusPanel : public QObject {
    Q_OBJECT
  private slots:
    void firstChangeIsPaintedAtOnce() {
        Panel p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        const int before = p.commandPaints.paints;
        p.status.setCommandText(QStringLiteral("01 04 00 00 00 01 31 CA "));
        QCOMPARE(p.widgets.txtCommand->text(), QStringLiteral("01 04 00 00 00 01 31 CA "));
        QVERIFY(p.widgets.txtCommand->updatesEnabled());
        QTRY_VERIFY(p.commandPaints.paints > before);
    }

    void burstIsPaintedOnceAFrameWithEveryChangeHeldAtOnce() {
        Panel p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        const int before = p.commandPaints.paints;
        QElapsedTimer burst;
        burst.start();
        constexpr Lamp lamps[] = {Lamp::Yellow, Lamp::Connected, Lamp::NotConnected};
        constexpr const char* lampNames[] = {"ImgYellow", "imgConnected", "imgNotConnected"};
        for (int i = 0; i < 200; ++i) {
            const QString request = QStringLiteral("request %1").arg(i);
            const QString reply = QStringLiteral("reply %1").arg(i);
            p.status.setCommandText(request);
            p.status.setStateText(reply);
            p.status.showLamp(lamps[i % 3]);
            QCOMPARE(p.widgets.txtCommand->text(), request);
            QCOMPARE(p.widgets.txtState->toPlainText(), reply);
            QCOMPARE(p.frontLamp(), QString::fromLatin1(lampNames[i % 3]));
            QCoreApplication::processEvents();
        }
        const qint64 ms = burst.elapsed();
        // One paint at the start, then at most one at each frame's end.
        const int allowed = 2 + int(ms / StatusPanelView::kFrameMs);
        QVERIFY2(
            p.commandPaints.paints - before <= allowed,
            qPrintable(
                QStringLiteral("%1 paints in %2 ms").arg(p.commandPaints.paints - before).arg(ms)));

        // The last change is painted when its frame ends.
        p.status.setCommandText(QStringLiteral("last"));
        const int atLast = p.commandPaints.paints;
        QTRY_VERIFY(p.commandPaints.paints > atLast);
        QTRY_VERIFY(p.widgets.txtCommand->updatesEnabled() && p.widgets.txtState->updatesEnabled());
        QCOMPARE(p.widgets.txtCommand->text(), QStringLiteral("last"));
    }

    // A cycle writes the same request, gets the same answer and shows the
    // green lamp twice a request: every step is held and read back, but a
    // frame that ends showing what was painted before paints nothing.
    void unchangedFramesPaintNothing_data() {
        QTest::addColumn<bool>("newAnswers");
        QTest::newRow("same answer") << false;
        QTest::newRow("new answers") << true;
    }
    void unchangedFramesPaintNothing() {
        QFETCH(bool, newAnswers);
        Panel p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        const QString request = QStringLiteral("01 04 00 00 00 01 31 CA ");
        const int commands = p.commandPaints.paints, states = p.statePaints.paints,
                  lamps = p.lampPaints.paints;
        QElapsedTimer burst;
        burst.start();
        for (int i = 0; i < 100; ++i) {
            const QString answer = QStringLiteral(" 01 04 02 01 2C B8 %1")
                                       .arg(newAnswers ? i : 9, 2, 10, QLatin1Char('0'));
            p.status.setCommandText(QString());
            p.status.setStateText(QString());
            p.status.setCommandText(request);
            p.status.showLamp(Lamp::Connected);
            p.status.setStateText(QStringLiteral("…"));
            p.status.setStateText(answer);
            p.status.showLamp(Lamp::Connected);
            QCOMPARE(p.widgets.txtCommand->text(), request);
            QCOMPARE(p.widgets.txtState->toPlainText(), answer);
            QCOMPARE(p.frontLamp(), QStringLiteral("imgConnected"));
            QTest::qWait(5);
        }
        const qint64 frames = burst.elapsed() / StatusPanelView::kFrameMs;
        QTRY_VERIFY(p.widgets.txtCommand->updatesEnabled() && p.widgets.txtState->updatesEnabled());
        QTest::qWait(2 * StatusPanelView::kFrameMs);
        // The first step, after a quiet frame, is painted at once (and so
        // again where a busy machine left a frame quiet): a few paints, not
        // one a frame.
        QVERIFY(p.commandPaints.paints - commands <= 3);
        QVERIFY(p.lampPaints.paints - lamps <= 9);
        if (newAnswers)
            QVERIFY2(p.statePaints.paints - states >= frames / 2,
                     qPrintable(QStringLiteral("%1 paints in %2 frames")
                                    .arg(p.statePaints.paints - states)
                                    .arg(frames)));
        else
            QVERIFY(p.statePaints.paints - states <= 3);
    }

    // The lamp that comes to the front in a held frame is painted at its end.
    void heldLampChangeIsPainted() {
        Panel p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        p.status.showLamp(Lamp::Connected); // painted at once
        p.status.showLamp(Lamp::Yellow);    // held
        QCOMPARE(p.frontLamp(), QStringLiteral("ImgYellow"));
        const int lamps = p.lampPaints.paints;
        QTRY_VERIFY(p.lampPaints.paints > lamps);
        QVERIFY(p.widgets.ImgYellow->updatesEnabled());
    }
};

QTEST_MAIN(TestStatusPanel)
#include "tst_statuspanel.moc"
