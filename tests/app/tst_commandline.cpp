// The tool's command line, answered on the terminal with no display at all:
// a window built by mistake would make the program abort.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Starts the built tool as a separate process for each command line and compares its exit code,
// stdout and stderr with what is expected. run() gives the tool an environment without a display
// and with a temporary home, which the tests share and which must stay empty after each answered
// command line. A run that crashes or hangs comes back with exit code -1, so it fails the
// comparison that follows.
class TestCommandLine : public QObject {
    Q_OBJECT
    QTemporaryDir home;

    // -1 stays when the tool did not end by itself, and matches no exit code expected here.
    struct Run {
        int exitCode = -1;
        QString out, err;
    };
    Run run(const QStringList& arguments, const QProcessEnvironment& extra = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // XDG_DATA_HOME goes as well, so that the data folder is derived from HOME and not from
        // the tester's own settings.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_DATA_HOME"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), home.path());
        // Added last, so a test can put back a variable removed above, as the one for
        // XDG_DATA_HOME does.
        for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
        QProcess tool;
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(KT9100_TOOL), arguments);
        Run result;
        // An abort counts as a crash exit, not a normal one, so it ends here just as ten seconds
        // without an end do.
        if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit) {
            tool.kill();
            tool.waitForFinished();
            return result;
        }
        result.exitCode = tool.exitCode();
        result.out = QString::fromLocal8Bit(tool.readAllStandardOutput());
        result.err = QString::fromLocal8Bit(tool.readAllStandardError());
        return result;
    }

  private slots:
    void answeredOnTheTerminal_data() {
        const QString version = QStringLiteral("kt9100tool " KT9100_VERSION "\n");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // what stdout holds ("=" first: all it holds)
        QTest::addColumn<QString>("err");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "KT9100_COM<n>"
                                << "";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "Usage: "
                            << "";
        QTest::newRow("--help-all") << QStringList{"--help-all"} << 0 << "-platform"
                                    << "";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "=" + version << "";
        QTest::newRow("-v") << QStringList{"-v"} << 0 << "=" + version << "";
        QTest::newRow("after a Qt option")
            << QStringList{"-platform", "offscreen", "--version"} << 0 << "=" + version << "";
        // "=" with nothing after it demands an empty stdout: a refusal goes to stderr alone.
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "="
                                        << "bogus";
        QTest::newRow("stray argument") << QStringList{"COM4"} << 2 << "="
                                        << "COM4";
    }
    void answeredOnTheTerminal() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Run r = run(arguments);
        QCOMPARE(r.exitCode, exitCode);
        // mid(1) takes off the mark, so the rest must match to the last character; without the
        // mark, containing the text is enough.
        if (out.startsWith(QLatin1Char('=')))
            QCOMPARE(r.out, out.mid(1));
        else
            QVERIFY2(r.out.contains(out), qPrintable(r.out));
        QVERIFY2(r.err.contains(err), qPrintable(r.err));
        // A refusal must also say where help is to be found.
        if (exitCode != 0) QVERIFY2(r.err.contains(QStringLiteral("--help")), qPrintable(r.err));
        // Answering prepares no program folder.
        QVERIFY(QDir(home.path()).isEmpty());
    }

    void helpNamesThePerUserDataFolder() {
        // The line end in the expected text pins the whole path, so a longer folder name would not
        // pass.
        const Run r = run({QStringLiteral("--help")});
        QVERIFY2(r.out.contains(home.path() + QStringLiteral("/.local/share/kt9100\n")),
                 qPrintable(r.out));
        // Holds just this one variable; run() lays it over the system's environment.
        QProcessEnvironment xdg;
        xdg.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        const Run moved = run({QStringLiteral("--help")}, xdg);
        QVERIFY2(moved.out.contains(home.filePath(QStringLiteral("data/kt9100\n"))),
                 qPrintable(moved.out));
    }
};

// Needs no display for the test itself, as it creates no GUI application.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
