// The Debian package, built from this build with CPack into a folder of its
// own and looked into with dpkg-deb: the programs, the desktop entry, its
// icons, manual pages and bash completion, and dependencies taken from the
// binaries.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <algorithm>

// Builds the .deb once in initTestCase, unpacks it under a temporary folder and keeps its control
// fields as text; the tests after that read or run what is there and none changes it, so their
// order does not matter. root and control are the shared state and stay empty until the set-up has
// filled them. Paths to packaged files start at root, so the unpacked copy is checked and not one
// installed on the machine. Without dpkg-deb or dpkg-shlibdeps the set-up skips, and Qt Test then
// runs none of the tests.
class TestPackage : public QObject {
    Q_OBJECT
    QTemporaryDir work;
    QString root; // the package's files, unpacked
    QString control;

    // Returns standard output, or an empty array on failure, so a caller can take empty for
    // failure only when the program prints something on success. Failure covers a program that
    // cannot start, one that outlives timeoutMs, a crash and a non-zero exit code.
    static QByteArray runOk(const QString& program, const QStringList& arguments,
                            int timeoutMs = 30000) {
        QProcess p;
        p.start(program, arguments);
        if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0) {
            qWarning("%s %s failed: %s", qPrintable(program), qPrintable(arguments.join(' ')),
                     p.readAllStandardError().constData());
            p.kill();
            p.waitForFinished();
            return QByteArray();
        }
        return p.readAllStandardOutput();
    }
    QByteArray file(const QString& path) const {
        QFile f(root + QLatin1Char('/') + path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Key=value lines of the desktop entry's one group.
    QMap<QString, QString> desktopKeys() const {
        QMap<QString, QString> keys;
        const QString text =
            QString::fromUtf8(file(QStringLiteral("usr/share/applications/kt9100tool.desktop")));
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            // Splits at the first '=' only, so a value may hold more of them: "Exec=a b=c" gives
            // "Exec" and "a b=c". The group header and blank lines have no '=' and are dropped, as
            // is a line that starts with one; a key met twice keeps the last value.
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0) keys.insert(line.left(eq), line.mid(eq + 1));
        }
        return keys;
    }

  private slots:
    void initTestCase() {
        const QString dpkgDeb = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
        if (dpkgDeb.isEmpty()) QSKIP("dpkg-deb is not installed");
        if (QStandardPaths::findExecutable(QStringLiteral("dpkg-shlibdeps")).isEmpty())
            QSKIP("dpkg-shlibdeps (dpkg-dev) is not installed");
        QVERIFY(work.isValid());
        // -B sends the package to the temporary folder, away from the build. CPack reports its
        // progress on standard output, so empty output means failure here. Packing gets two
        // minutes in place of the usual 30 seconds.
        QVERIFY(!runOk(QStringLiteral(KT9100_CPACK),
                       {"-G", "DEB", "--config", KT9100_CPACK_CONFIG, "-B", work.path()}, 120000)
                     .isEmpty());
        const QStringList debs = QDir(work.path()).entryList({"*.deb"}, QDir::Files);
        QCOMPARE(debs.size(), 1);
        const QString deb = work.filePath(debs[0]);
        // Debian names the file name_version_architecture.deb. The underscore after the version
        // makes the match exact: for 1.2, "kt9100tool_1.2_amd64.deb" passes and
        // "kt9100tool_1.20_amd64.deb" does not.
        QVERIFY2(debs[0].startsWith(QStringLiteral("kt9100tool_" KT9100_VERSION "_")),
                 qPrintable(debs[0]));
        root = work.filePath(QStringLiteral("root"));
        runOk(dpkgDeb, {"-x", deb, root});
        control = QString::fromUtf8(runOk(dpkgDeb, {"-f", deb}));
        QVERIFY(!control.isEmpty());
    }

    void files_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("executable");
        QTest::newRow("tool") << "usr/bin/kt9100tool" << true;
        QTest::newRow("simulator") << "usr/bin/kt9100-sim" << true;
        QTest::newRow("command line") << "usr/bin/kt9100ctl" << true;
        QTest::newRow("desktop entry") << "usr/share/applications/kt9100tool.desktop" << false;
        QTest::newRow("svg icon") << "usr/share/icons/hicolor/scalable/apps/kt9100tool.svg"
                                  << false;
        QTest::newRow("tool manual") << "usr/share/man/man1/kt9100tool.1.gz" << false;
        QTest::newRow("simulator manual") << "usr/share/man/man1/kt9100-sim.1.gz" << false;
        QTest::newRow("command-line manual") << "usr/share/man/man1/kt9100ctl.1.gz" << false;
        QTest::newRow("bash completion")
            << "usr/share/bash-completion/completions/kt9100ctl" << false;
        QTest::newRow("English translation")
            << "usr/share/kt9100/translations/kt9100_en.qm" << false;
        QTest::newRow("gateway service")
            << "usr/lib/systemd/system/kt9100-gateway@.service" << false;
        QTest::newRow("gateway settings example")
            << "usr/share/doc/kt9100/examples/gateway-example.conf" << false;
    }
    void files() {
        QFETCH(QString, path);
        QFETCH(bool, executable);
        const QFileInfo info(root + QLatin1Char('/') + path);
        QVERIFY2(info.isFile(), qPrintable(path));
        QCOMPARE(info.isExecutable(), executable);
    }

    void onlyTheProgramsInBin() {
        // entryList sorts by name, so the expected names stand in that order, '-' before the
        // letters; an extra or missing entry fails.
        QCOMPARE(QDir(root + QStringLiteral("/usr/bin"))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"kt9100-sim", "kt9100ctl", "kt9100tool"}));
        // The .set files, such as comm.set, hold settings and belong nowhere in the package.
        QDirIterator all(root, {"*.set"}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY2(!all.hasNext(), qPrintable(all.hasNext() ? all.next() : QString()));
    }

    void thePackagedToolRuns() {
        QCOMPARE(runOk(root + QStringLiteral("/usr/bin/kt9100tool"), {"--version"}),
                 QByteArray("kt9100tool " KT9100_VERSION "\n"));
    }

    // Over ssh, with no display at all.
    void thePackagedCommandLineRuns() {
        QProcess p;
        // Only the child's copy of the environment is changed. QT_QPA_PLATFORM goes too, since a
        // value such as offscreen, set for the test run, would hide a need for a display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        p.setProcessEnvironment(env);
        p.start(root + QStringLiteral("/usr/bin/kt9100ctl"), {"--version"});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.readAllStandardOutput(), QByteArray("kt9100ctl " KT9100_VERSION "\n"));
        QCOMPARE(p.exitCode(), 0);
    }

    void theCompletionIsForTheCommandLine() {
        const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
        if (bash.isEmpty()) QSKIP("bash is not installed");
        const QString script =
            root + QStringLiteral("/usr/share/bash-completion/completions/kt9100ctl");
        // bash -c takes the first argument after the command as $0, so the path needs no quoting
        // of its own and may hold spaces. complete -p prints the registration and fails when there
        // is none, which makes out empty.
        const QByteArray out =
            runOk(bash, {"-c", "source \"$0\" && complete -p kt9100ctl", script});
        QVERIFY2(out.contains("-F _kt9100ctl kt9100ctl"), out.constData());
    }

    void desktopEntry_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // empty: any text that is there
        QTest::newRow("type") << "Type"
                              << "Application";
        QTest::newRow("exec") << "Exec"
                              << "kt9100tool";
        QTest::newRow("icon") << "Icon"
                              << "kt9100tool";
        QTest::newRow("categories") << "Categories"
                                    << "Utility;Electronics;";
        QTest::newRow("terminal") << "Terminal"
                                  << "false";
        QTest::newRow("name") << "Name"
                              << "";
        QTest::newRow("name zh") << "Name[zh_CN]"
                                 << "";
        QTest::newRow("comment") << "Comment"
                                 << "";
        QTest::newRow("comment zh") << "Comment[zh_CN]"
                                    << "";
        // The window's class, for docks to find the entry's icon.
        QTest::newRow("window class") << "StartupWMClass"
                                      << "kt9100";
    }
    void desktopEntry() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QMap<QString, QString> entry = desktopKeys();
        // Looking up a missing key in a const map gives an empty string, so presence is checked
        // first to report the missing key by name.
        QVERIFY2(entry.contains(key), qPrintable(key));
        if (value.isEmpty())
            QVERIFY(!entry[key].trimmed().isEmpty());
        else
            QCOMPARE(entry[key], value);
        // A translated key needs at least one character from the main block of Chinese ideographs,
        // U+4E00 to U+9FFF, so English text copied into it fails.
        if (key.endsWith(QStringLiteral("[zh_CN]"))) {
            const QString text = entry[key];
            QVERIFY2(
                std::any_of(text.begin(), text.end(),
                            [](QChar c) { return c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff; }),
                qPrintable(text));
        }
    }

    void desktopEntryIsValid() {
        const QString validate =
            QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validate.isEmpty())
            QSKIP("desktop-file-validate (desktop-file-utils) is not installed");
        // Started directly and not through runOk because the validator's findings come on standard
        // output, which runOk drops on failure.
        QProcess p;
        p.start(validate, {root + QStringLiteral("/usr/share/applications/kt9100tool.desktop")});
        QVERIFY(p.waitForFinished());
        QVERIFY2(p.exitCode() == 0, p.readAllStandardOutput().constData());
    }

    void pictureIcons_data() {
        QTest::addColumn<int>("size");
        for (int size : {48, 64, 128, 256}) QTest::addRow("%dx%d", size, size) << size;
    }
    void pictureIcons() {
        QFETCH(int, size);
        const QByteArray png =
            file(QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/kt9100tool.png").arg(size));
        // A PNG starts with this 8-byte signature, then a 4-byte chunk length and the chunk type
        // at byte 12; width follows at 16 and height at 20, both big-endian. A missing file is
        // empty and fails on the signature.
        QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
        // Width and height are the first two fields of the IHDR chunk.
        QCOMPARE(png.mid(12, 4), QByteArray("IHDR"));
        QCOMPARE(qFromBigEndian<quint32>(png.constData() + 16), quint32(size));
        QCOMPARE(qFromBigEndian<quint32>(png.constData() + 20), quint32(size));
    }

    void manualPages_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("tool") << "kt9100tool"
                              << "KT9100TOOL";
        QTest::newRow("simulator") << "kt9100-sim"
                                   << "KT9100-SIM";
        QTest::newRow("command line") << "kt9100ctl"
                                      << "KT9100CTL";
    }
    void manualPages() {
        QFETCH(QString, page);
        QFETCH(QString, title);
        const QString gz = root + QStringLiteral("/usr/share/man/man1/%1.1.gz").arg(page);
        const QString text = QString::fromUtf8(runOk(QStringLiteral("gzip"), {"-dc", gz}));
        QVERIFY2(text.startsWith(QStringLiteral(".TH %1 1 ").arg(title)),
                 qPrintable(text.left(80)));
        QVERIFY(text.contains(QStringLiteral("%1 " KT9100_VERSION).arg(page)));
        // A left-over @NAME@ placeholder of the kind CMake fills in would show up as '@', so the
        // pages may not use that character for anything else.
        QVERIFY(!text.contains(QLatin1Char('@')));
        const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
        // Without groff the checks above still count, so the row passes instead of being skipped.
        if (groff.isEmpty()) return;
        // Renders without a single warning.
        QProcess render;
        // -ww turns on every warning and -z drops the formatted page, so what groff has to say
        // comes on standard error alone.
        render.start(groff, {"-man", "-Tutf8", "-ww", "-z"});
        render.write(text.toUtf8());
        // groff reads its input to the end; without the close it would wait and waitForFinished
        // would time out.
        render.closeWriteChannel();
        QVERIFY(render.waitForFinished());
        QCOMPARE(QString::fromUtf8(render.readAllStandardError()), QString());
        QCOMPARE(render.exitCode(), 0);
    }

    void dependenciesComeFromTheBinaries() {
        QString depends;
        // mid(9) skips "Depends: ". Matching from the line start keeps out Pre-Depends; a missing
        // field leaves depends empty and the checks below fail.
        for (const QString& line : control.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("Depends: "))) depends = line.mid(9);
        qInfo("Depends: %s", qPrintable(depends));
        // The name must open the field or follow a comma and have a minimum version: "libc6 (>=
        // 2.34)" matches, "libc6-dev (>= 2.34)" does not. escape() is needed for libstdc++6, whose
        // plus signs would otherwise be operators.
        for (const char* library : {"libqt6core6", "libqt6gui6", "libqt6widgets6",
                                    "libqt6serialport6", "libc6", "libstdc++6"})
            QVERIFY2(depends.contains(QRegularExpression(
                         QStringLiteral("(^|, )%1 \\(>= ")
                             .arg(QRegularExpression::escape(QString::fromLatin1(library))))),
                     qPrintable(depends));
        QVERIFY2(depends.contains(QStringLiteral("fonts-")), qPrintable(depends));
    }

    // Qt's own Chinese for its dialogs and buttons.
    // The gateway runs the packaged program as a user of its own in dialout,
    // its options from the instance's settings file and no shell between.
    void theGatewayService() {
        const QString unit = QString::fromUtf8(
            file(QStringLiteral("usr/lib/systemd/system/kt9100-gateway@.service")));
        // Each text ends in a line feed so that the value must end there too: "User=kt9100\n" does
        // not match a line "User=kt9100x". systemd replaces %i with the instance name, the part
        // after the @.
        for (const char* line :
             {"ExecStart=/usr/bin/kt9100ctl --config /etc/kt9100/gateway-%i.conf watch\n",
              "User=kt9100\n", "SupplementaryGroups=dialout\n", "Restart=on-failure\n"})
            QVERIFY2(unit.contains(QString::fromLatin1(line)), line);
        QVERIFY(!unit.contains(QLatin1String("/bin/sh")));
        QVERIFY2(control.contains(QRegularExpression(QStringLiteral("Depends:.*adduser"))),
                 qPrintable(control));
    }

    void qtTranslationsAreRecommended() {
        QString recommends;
        // mid(12) skips "Recommends: ". A missing field leaves the text empty and fails below.
        for (const QString& line : control.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("Recommends: "))) recommends = line.mid(12);
        QVERIFY2(recommends.contains(QStringLiteral("qt6-translations-l10n")),
                 qPrintable(recommends));
    }
};

// The test itself gets only a QCoreApplication, so it needs no display.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
