// The program folder: the executable's folder while the program may write
// there, otherwise the per-user data folder, prepared at the first start.
#include "core/SettingsFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using settings::FolderSources;

// Each case hands settings::setFolderSources two candidate folders, a list of installed folders
// and a fixed answer to the write check, then asks the settings functions for paths and looks on
// disk for what was created. init runs before every test and every data row, so exe and data name
// a fresh pair of paths of which only exe exists. The sources must be set before the first path is
// asked for, because that first question settles the choice. The last test stands apart and tries
// the real write check on folders of different modes.
class TestProgramFolder : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString exe;  // the executable's folder
    QString data; // the per-user data folder, not there yet
    // Not reset between tests, so folder names under the shared temporary directory do not repeat:
    // the first test works in "1", the next in "2".
    int round = 0;

    // The lambda takes writable by value, so the result stays valid after this call. It gives the
    // same answer for whatever folder it is asked about.
    FolderSources sources(bool writable, const QStringList& installed = {}) {
        return {exe, data, installed, [writable](const QString&) { return writable; }};
    }
    // A file that cannot be opened reads as empty, so a comparison with expected text fails for a
    // missing file as it does for an empty one.
    static QByteArray content(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The parent folder must exist already. A failed QVERIFY leaves only this helper: the test is
    // marked failed, but its caller runs on.
    static void put(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

  private slots:
    void init() {
        const QString base = dir.filePath(QString::number(++round));
        exe = base + QStringLiteral("/bin");
        data = base + QStringLiteral("/home/.local/share/kt9100");
        QVERIFY(QDir().mkpath(exe));
    }

    void choice_data() {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QStringList>("installed"); // relative to the test's folder
        QTest::addColumn<bool>("dataFolder");
        QTest::newRow("a build or a copy on a stick") << true << QStringList() << false;
        QTest::newRow("read-only executable folder") << false << QStringList() << true;
        // Root may write into /usr/bin: an installed program still must not.
        QTest::newRow("installed, run by root") << true << QStringList{"bin"} << true;
        // "x" does not match, so the search has to go on to the second entry. That one becomes
        // <base>/bin/../bin/../bin/, which is exe only once the path is resolved; comparing the
        // strings would miss it.
        QTest::newRow("installed, other spelling")
            << true << QStringList{"x", "bin/../bin/"} << true;
        // <base>/usr/bin also ends in "bin" but is another folder, so comparing the last name
        // alone would be wrong.
        QTest::newRow("installed elsewhere") << true << QStringList{"usr/bin"} << false;
    }
    void choice() {
        QFETCH(bool, writable);
        QFETCH(QStringList, installed);
        QFETCH(bool, dataFolder);
        // "bin" turns into <base>/bin/../bin, so even the plain row is spelt differently from exe.
        for (QString& folder : installed) folder = exe + QStringLiteral("/../") + folder;
        settings::setFolderSources(sources(writable, installed));
        const QString expected = dataFolder ? data : exe;
        QCOMPARE(settings::programFolder(), expected);
        QCOMPARE(settings::commPath(), expected + QStringLiteral("/comm.set"));
        QCOMPARE(settings::modulePath(), expected + QStringLiteral("/ModSet.set"));
        QCOMPARE(settings::serialNumberFolder(), expected + QStringLiteral("/txt"));
        QCOMPARE(settings::logFolder(), expected + QStringLiteral("/logs"));
        // Both subfolders are expected whichever folder was chosen, unlike the default files,
        // which the executable's folder does not get.
        QVERIFY(QFileInfo(expected + QStringLiteral("/txt")).isDir());
        QVERIFY(QFileInfo(expected + QStringLiteral("/logs")).isDir());
    }

    void firstStartPreparesTheDataFolder() {
        settings::setFolderSources(sources(false));
        QCOMPARE(settings::programFolder(), data);
        QCOMPARE(content(data + QStringLiteral("/comm.set")), QByteArray("4,9600\r\n"));
        QCOMPARE(content(data + QStringLiteral("/ModSet.set")), QByteArray("1,1,40,1\r\n"));
        QVERIFY(QFileInfo(data + QStringLiteral("/txt")).isDir());
        QVERIFY(QFileInfo(data + QStringLiteral("/logs")).isDir());
        QVERIFY(QDir(exe).isEmpty());
    }

    void laterStartsKeepWhatWasSaved() {
        QVERIFY(QDir().mkpath(data));
        put(data + QStringLiteral("/comm.set"), "7,19200\r\n");
        put(data + QStringLiteral("/ModSet.set"), "not a record");
        settings::setFolderSources(sources(false));
        QCOMPARE(settings::programFolder(), data);
        QCOMPARE(content(data + QStringLiteral("/comm.set")), QByteArray("7,19200\r\n"));
        // A damaged file is start-up's to report, not this folder's to replace.
        QCOMPARE(content(data + QStringLiteral("/ModSet.set")), QByteArray("not a record"));
    }

    void aMissingFileGetsItsDefault() {
        QVERIFY(QDir().mkpath(data));
        put(data + QStringLiteral("/comm.set"), "7,19200\r\n");
        settings::setFolderSources(sources(false));
        // Called for its effect on disk. The folder exists already, so this shows that defaults
        // are decided file by file and not by whether the folder is new.
        settings::programFolder();
        QCOMPARE(content(data + QStringLiteral("/ModSet.set")), QByteArray("1,1,40,1\r\n"));
    }

    void theExecutableFolderGetsNoDefaults() {
        // The build writes them there; a bare copy reports them missing.
        settings::setFolderSources(sources(true));
        QCOMPARE(settings::programFolder(), exe);
        QVERIFY(!QFile::exists(exe + QStringLiteral("/comm.set")));
        QVERIFY(!QFile::exists(exe + QStringLiteral("/ModSet.set")));
        QVERIFY(!QFileInfo::exists(data));
    }

    void decidedOncePerRun() {
        bool writable = true;
        // Captured by reference, unlike in sources(): a second check during commPath() would see
        // false and move the answer to data.
        settings::setFolderSources(
            {exe, data, {}, [&writable](const QString&) { return writable; }});
        QCOMPARE(settings::programFolder(), exe);
        writable = false; // a stick turned read-only while running
        QCOMPARE(settings::commPath(), exe + QStringLiteral("/comm.set"));
    }

    void aDataFolderThatCannotBeMade() {
        // A regular file where the parent folder should be makes creation fail for root too, which
        // a folder without write permission would not.
        put(dir.filePath(QStringLiteral("file")), "x");
        data = dir.filePath(QStringLiteral("file/kt9100"));
        QString error;
        QVERIFY(!settings::prepareDataFolder(data, &error));
        QVERIFY2(error.contains(data), qPrintable(error));

        settings::setFolderSources(sources(false));
        // Has to come before the call that warns. The path is escaped because it serves as a
        // pattern, where its dots would match any character.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(data)));
        QCOMPARE(settings::programFolder(), data);
        // The unusable folder is still returned above, so the trouble shows again here, as one
        // problem for the unreadable comm.set.
        const settings::Record r = settings::readRecord(
            settings::commPath(), QStringLiteral("comm.set"), settings::commFields);
        QCOMPARE(r.problems.size(), 1);
    }

    void writableCheck_data() {
        QTest::addColumn<int>("mode"); // -1: the folder does not exist
        QTest::addColumn<bool>("writable");
        // False where the row's result does not hold for root, whom mode bits do not keep from
        // writing.
        QTest::addColumn<bool>("asRootToo");
        QTest::newRow("writable") << 0755 << true << true;
        QTest::newRow("read-only") << 0555 << false << false;
        QTest::newRow("missing") << -1 << false << true;
    }
    void writableCheck() {
        QFETCH(int, mode);
        QFETCH(bool, writable);
        QFETCH(bool, asRootToo);
        if (!asRootToo && geteuid() == 0) QSKIP("root may write into any folder");
        const QString folder = dir.filePath(QStringLiteral("mode%1").arg(round));
        if (mode >= 0) {
            QVERIFY(QDir().mkpath(folder));
            // The mode is set after mkpath, since the mode of a newly made folder depends on the
            // umask.
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)), 0);
        }
        QCOMPARE(settings::folderIsWritable(folder), writable);
        if (mode >= 0) ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
