// The status panel at the line's pace: its boxes and lamps hold every change
// at once, but a burst of changes is painted once a frame, not once each.
#include "link/LineStatus.h"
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
    PaintCount commandPaints;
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
};

QTEST_MAIN(TestStatusPanel)
#include "tst_statuspanel.moc"
