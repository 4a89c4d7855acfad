// Where the save dialogs of the traffic monitor and the trend start: in the
// program folder, then in the folder of the last save; never in the
// executable's folder, which an installed tool may not write.
#include "app/TrafficWindow.h"
#include "core/SettingsFiles.h"
#include "link/TrafficLog.h"
#include "measure/TrendWindow.h"
#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestSaveFolders : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { Dialogs::interceptForTests(); }
    void cleanup() {
        settings::setFolderSources(settings::systemFolderSources());
        Dialogs::takeShown();
        Dialogs::takeStartPaths();
    }

    void startsInTheProgramFolderThenTheLastSaved_data() {
        QTest::addColumn<bool>("trend");
        QTest::newRow("traffic monitor") << false;
        QTest::newRow("trend picture") << true;
    }
    void startsInTheProgramFolderThenTheLastSaved() {
        QFETCH(bool, trend);
        // As installed: the executable's folder is one the package put it in.
        QTemporaryDir dir;
        const QString exe = QCoreApplication::applicationDirPath();
        const QString data = dir.filePath(QStringLiteral("home/.local/share/kt9100"));
        settings::setFolderSources({exe, data, {exe}, [](const QString&) { return true; }});

        TrafficLog log;
        log.recordRequest(QByteArray::fromHex("02030401000294C8"));
        std::unique_ptr<QWidget> window;
        if (trend) {
            auto* w = new TrendWindow;
            window.reset(w);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            w->addReadings(
                {QDateTime::currentDateTime(), 1, 1, {Reading{Reading::Status::Degrees, 2530}}});
        } else {
            window = std::make_unique<TrafficWindow>(&log);
        }
        auto* save = window->findChild<QPushButton*>(trend ? QStringLiteral("cmdTrendSavePng")
                                                           : QStringLiteral("cmdTrafficSave"));
        QVERIFY(save);
        const QString prefix = trend ? QStringLiteral("trend-") : QStringLiteral("traffic-");
        const auto startOfNextDialog = [&] {
            save->click(); // no name queued: cancelled
            const QStringList starts = Dialogs::takeStartPaths();
            return starts.size() == 1 ? starts[0]
                                      : QStringLiteral("<%1 dialogs>").arg(starts.size());
        };

        QString start = startOfNextDialog();
        QCOMPARE(QFileInfo(start).absolutePath(), data);
        QVERIFY2(QFileInfo(start).fileName().startsWith(prefix), qPrintable(start));

        // Saved elsewhere: the next dialog starts there.
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        Dialogs::setNextFileName(elsewhere + QStringLiteral("/saved"));
        save->click();
        QVERIFY(QFile::exists(elsewhere + QStringLiteral("/saved")));
        Dialogs::takeShown();
        Dialogs::takeStartPaths();
        QCOMPARE(QFileInfo(startOfNextDialog()).absolutePath(), elsewhere);

        // A save that failed moves it nowhere.
        Dialogs::setNextFileName(dir.filePath(QStringLiteral("no such folder/x")));
        save->click();
        QCOMPARE(Dialogs::takeShown().size(), 1);
        Dialogs::takeStartPaths();
        QCOMPARE(QFileInfo(startOfNextDialog()).absolutePath(), elsewhere);
        QVERIFY(Dialogs::takeShown().isEmpty());
    }
};

QTEST_MAIN(TestSaveFolders)
#include "tst_savefolders.moc"
