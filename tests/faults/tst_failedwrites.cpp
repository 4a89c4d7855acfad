// Files that cannot be written, and files that are no serial-number files.
// The tests may run as root, whom permissions do not stop, so each failure
// is made real another way: a path whose parent is a regular file, a file
// replaced by a directory, /dev/full behind a symbolic link, and a disk
// that fills up (a file-size limit on this process, which the system
// enforces for root too). A failed save says so, names the file and the
// system's reason, and leaves the old file whole; the tool goes on. The
// files are real; the line is in-process, on a clock the test moves on.
#include "FakeWindow.h"
#include "Fifo.h"
#include "ProgramFolder.h"
#include "TickGaps.h"
#include "WindowTest.h"

#include "app/TrafficWindow.h"
#include "core/SettingsFiles.h"
#include "core/ReadingsLog.h"
#include "measure/TrendWindow.h"
#include "serials/ObservationWindow.h"
#include "serials/SerialReading.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace WindowTest;

namespace {

// Each save test takes a row of what is written and what goes wrong, builds the obstacle from real
// files, saves through the window's own button, checks the message and the disk, then clears the
// obstacle and saves again. CommSet, ModSet and SerialFile belong to the first save test,
// TrafficCsv and TrendPng to the monitor's. The log and import tests use neither enum, but share
// the program folder and the recorded dialogs, which takeShown() empties. State left by one row
// would reach the next, so init() and cleanup() reset both around each.
enum Target { CommSet, ModSet, SerialFile, TrafficCsv, TrendPng };
// FileIsADirectory is used by the first save test only and LinkToDevice by the monitor's only; the
// other two causes are common to both.
enum Cause { FileIsADirectory, ParentIsAFile, DiskFills, LinkToDevice };

// While it lives, no file of this process grows past `bytes`: writes beyond
// fail with "File too large", as on a disk that has filled up.
class FileSizeLimit {
  public:
    // Only the soft limit is lowered. The hard limit stays as it was, because a process without
    // privileges may raise its soft limit up to the hard one again but could not undo a lowered
    // hard limit, and the destructor has to undo this.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit holds for the whole process, Qt and the test's own writes included, so the object
    // must live no longer than the save under test.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_before); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit m_before{};
};

// A file that cannot be opened reads as empty, so an absent file and an empty one look alike here.
// Comparing with content that is not empty catches both.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces what the file held. The file is closed and its buffer flushed when f goes out of scope,
// so a caller can look at the path from outside right after the call.
bool writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// Leftovers of a save written aside: "comm.set.Ab12Cd" and the like.
QStringList asideFiles(const QString& path) {
    // The pattern asks for a dot after the full name, so "comm.set.*" finds "comm.set.Ab12Cd" but
    // not "comm.set" itself. Hidden files count too. Where the parent is a regular file there is
    // no folder to list, and the result is empty.
    const QFileInfo target(path);
    return QDir(target.absolutePath())
        .entryList({target.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
}

// The program folder below a regular file, from now on, as a program folder
// that can no longer be written to.
void programFolderBelowAFile(const QString& file) {
    // isWritable says yes to whatever folder it is asked about, although nothing can be created
    // below a regular file. The failure is thus left to the save itself. The sources stay in force
    // until the test or cleanup() puts the system's back.
    settings::FolderSources sources;
    sources.executableFolder = file + QStringLiteral("/kt9100");
    sources.isWritable = [](const QString&) { return true; };
    settings::setFolderSources(sources);
}

// The log of the day the line's clock is on: readings carry its time.
QString logFile(const FakeWindow& f) {
    // The date is taken from the line's clock at each call, not from the computer's, so the path
    // follows the test's time if that passes midnight.
    return ProgramFolder::path(QStringLiteral("logs/")) +
           ReadingsLog::fileName(f.clock.wallTime().date());
}

} // namespace

class TestFailedWrites : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        Dialogs::interceptForTests();
        // A write past the file-size limit fails with EFBIG instead of
        // ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
    }
    void init() {
        // The folder sources go back first, because the paths removed next are worked out from
        // them.
        settings::setFolderSources(settings::systemFolderSources());
        // A row of the log test can leave "logs" as a folder or as a regular file.
        // removeRecursively() does nothing to a regular file and QFile::remove() does not take a
        // folder, so both are called.
        QDir(ProgramFolder::path(QStringLiteral("logs"))).removeRecursively();
        QFile::remove(ProgramFolder::path(QStringLiteral("logs")));
        Dialogs::takeShown();
    }
    // Qt Test calls this after a failed row as well, so a program folder moved below a regular
    // file does not reach the next row.
    void cleanup() { settings::setFolderSources(settings::systemFolderSources()); }

    void failedSaveKeepsTheOldFile_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("cause");
        const struct {
            Target target;
            const char* name;
        } targets[] = {
            {CommSet, "comm.set"}, {ModSet, "ModSet.set"}, {SerialFile, "serial numbers"}};
        const struct {
            Cause cause;
            const char* name;
        } causes[] = {{FileIsADirectory, "file replaced by a directory"},
                      {ParentIsAFile, "parent folder is a regular file"},
                      {DiskFills, "disk fills up"}};
        // Three targets by three causes give nine rows. The enums travel as int, the type of the
        // columns, and the test casts them back for its switches.
        for (const auto& t : targets)
            for (const auto& c : causes)
                QTest::addRow("%s, %s", t.name, c.name) << int(t.target) << int(c.cause);
    }
    void failedSaveKeepsTheOldFile() {
        QFETCH(int, target);
        QFETCH(int, cause);
        FakeWindow f("1,4,4,1\r\n");
        frmMain& w = *f.window;
        QTemporaryDir dir;
        const QString plainFile = dir.filePath(QStringLiteral("plain"));
        QVERIFY(writeFile(plainFile, "a regular file\n"));

        // What the save writes, and where.
        QString name;
        // oldContent is what the disk holds before the failing save, and newContent what the
        // second save must leave, byte for byte. The window's fields are set to the new values
        // before the obstacle is put up, so both saves try to write the same thing.
        QByteArray oldContent, newContent;
        std::function<void()> save;
        switch (Target(target)) {
        case CommSet:
            name = QStringLiteral("comm.set");
            oldContent = "4,9600\r\n";
            newContent = "4,19200,3000,0\r\n";
            WindowTest::find<QComboBox>(w, QStringLiteral("Combo2"))
                ->setCurrentIndex(WindowTest::find<QComboBox>(w, QStringLiteral("Combo2"))
                                      ->findText(QStringLiteral("19200")));
            // Kept as a function because it runs twice, once against the obstacle and once after
            // it is gone.
            save = [&] { WindowTest::find<QPushButton>(w, QStringLiteral("cmdCom"))->click(); };
            break;
        case ModSet:
            name = QStringLiteral("ModSet.set");
            oldContent = "1,4,4,1\r\n";
            newContent = "1,2,4,1\r\n";
            WindowTest::find<QLineEdit>(w, QStringLiteral("txtChnnelNum"))
                ->setText(QStringLiteral("2"));
            save = [&] { WindowTest::find<QPushButton>(w, QStringLiteral("cmdSaveSet"))->click(); };
            break;
        case SerialFile: {
            name = QStringLiteral("sn.txt");
            oldContent = "1\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n";
            // The save writes what a whole read returned.
            WindowTest::find<QLineEdit>(w, QStringLiteral("TXTsensorID"))
                ->setText(QStringLiteral("2"));
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadSensorID"))->click();
            // The reading must have ended before the obstacle is built: its result is what the
            // save writes, and the expected content is taken from it below.
            QVERIFY(f.runUntil([&] { return !w.engine()->busy(); }));
            QCOMPARE(w.observation()->text().count(QStringLiteral("\r\n")), 2 + 2);
            const QStringList lines = w.observation()->text().split(QStringLiteral("\r\n"));
            newContent = "2\r\n";
            for (int k = 2; k <= 3; ++k) newContent += lines[k].left(25).toLatin1() + "\r\n";
            QCOMPARE(newContent.size(), 3 + 2 * 27);
            break;
        }
        case TrafficCsv:
        case TrendPng:
            QFAIL("the windows' saves have a test of their own");
        }
        // The serial-number file goes wherever the file dialog says, so a path in the temporary
        // folder will do. The two settings files have fixed names in the program folder.
        QString path = target == SerialFile ? dir.filePath(name) : ProgramFolder::path(name);
        if (cause == ParentIsAFile) {
            path = plainFile + QStringLiteral("/kt9100/") + name;
            // For the settings files the whole program folder has to move, since no dialog asks
            // for their path. This comes after the window was made, so only what it does from now
            // on meets the bad folder.
            if (target != SerialFile) programFolderBelowAFile(plainFile);
        } else {
            ProgramFolder::put(name, QByteArray()); // none from an earlier row
            // The path may hold a file or a folder from an earlier row; each of these two calls
            // removes one kind and leaves the other alone.
            QFile::remove(path);
            QDir(path).removeRecursively();
        }
        // This function could not be made in the switch, where the path was not yet known. It
        // holds path by reference, so the second save goes to the path as corrected further down.
        // The dialog's answer is given anew before each click.
        if (target == SerialFile)
            save = [&] {
                Dialogs::setNextFileName(path);
                WindowTest::find<QPushButton>(w, QStringLiteral("cmdSaveSn"))->click();
            };
        // The folder is not empty, so "kept" shows afterwards that the save did not clear it away
        // to make room for its file.
        if (cause == FileIsADirectory) {
            QVERIFY(QDir().mkpath(path));
            QVERIFY(writeFile(path + QStringLiteral("/kept"), oldContent));
        }
        // The old file has to be written before the limit is set, or the limit would stop this
        // write too.
        if (cause == DiskFills) QVERIFY(writeFile(path, oldContent));

        {
            // Room for a few bytes more than the old file, not for the new.
            std::optional<FileSizeLimit> limit;
            // The limit is a size counted from the start of a file. Three bytes are fewer than the
            // shortest new content, the nine of "1,2,4,1\r\n", so each of the three saves runs
            // into it. A file that is already longer keeps its bytes, since only writing is
            // stopped. The limit ends with this block, before the later save that must succeed.
            if (cause == DiskFills) limit.emplace(3);
            save();
        }
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        const QString& message = shown[0].text;
        QVERIFY2(message.contains(name), qPrintable(message));
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        // The system's reason follows the name.
        const QString reason = message.section(QStringLiteral("："), -1);
        // "Unknown error" is Qt's text for a device that has recorded no error. Finding it would
        // mean that the message was not made from the failure itself.
        QVERIFY2(!reason.isEmpty() && !reason.contains(QStringLiteral("Unknown error")),
                 qPrintable(message));
        switch (Cause(cause)) {
        case FileIsADirectory:
            QVERIFY(QFileInfo(path).isDir());
            QCOMPARE(readFile(path + QStringLiteral("/kept")), oldContent);
            break;
        case ParentIsAFile:
            QCOMPARE(readFile(plainFile), QByteArray("a regular file\n"));
            break;
        case DiskFills:
            QCOMPARE(readFile(path), oldContent);
            break;
        // Named so that the switch covers the whole enum; no row of this test has this cause.
        case LinkToDevice:
            QFAIL("a link to a device is a cause of the windows' saves only");
        }
        QCOMPARE(asideFiles(path), QStringList());
        // The tool goes on: the port still answers.
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        QVERIFY(f.runUntil([&] { return !w.engine()->busy(); }));
        QCOMPARE(WindowTest::find<QLineEdit>(w, QStringLiteral("txtCurrentAdd"))->text(),
                 QStringLiteral("1"));

        // The cause gone, the same save writes the new content.
        if (cause == ParentIsAFile) {
            // The program folder must be back before the path is asked for again, because
            // ProgramFolder::path() is to give the ordinary place now.
            settings::setFolderSources(settings::systemFolderSources());
            path = target == SerialFile ? dir.filePath(name) : ProgramFolder::path(name);
        }
        // The folder still holds "kept", so it has to be removed with its content before a file
        // can take its name.
        if (cause == FileIsADirectory) QVERIFY(QDir(path).removeRecursively());
        save();
        // Whether a successful save says anything is not checked here; the recorded messages are
        // only cleared.
        Dialogs::takeShown();
        QCOMPARE(readFile(path), newContent);
        // The program folder is shared by the rows, so the settings just saved there are put back
        // to the old ones for the windows that follow.
        if (target == CommSet) ProgramFolder::put(name, "4,9600\r\n");
        if (target == ModSet) ProgramFolder::put(name, "1,4,4,1\r\n");
    }

    // The traffic monitor's CSV and the trend's picture: written whole or
    // not at all, and reported as saved only when they are.
    void failedMonitorSaveKeepsTheOldFile_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("cause");
        const struct {
            Target target;
            const char* name;
        } targets[] = {{TrafficCsv, "traffic CSV"}, {TrendPng, "trend picture"}};
        const struct {
            Cause cause;
            const char* name;
        } causes[] = {{ParentIsAFile, "parent folder is a regular file"},
                      {DiskFills, "disk fills up"},
                      {LinkToDevice, "a link to /dev/full"}};
        for (const auto& t : targets)
            for (const auto& c : causes)
                QTest::addRow("%s, %s", t.name, c.name) << int(t.target) << int(c.cause);
    }
    void failedMonitorSaveKeepsTheOldFile() {
        QFETCH(int, target);
        QFETCH(int, cause);
        FakeWindow f("1,2,3,1\r\n");
        frmMain& w = *f.window;
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))
            ->click(); // readings to chart, frames to list
        // The pass must be complete before the windows are opened, so that there are frames for
        // the CSV and readings for the picture.
        QVERIFY(f.settle());
        // The two windows are of different classes; the rest of the test needs only a widget to
        // wait for and a button to press.
        QWidget* window = nullptr;
        QPushButton* save = nullptr;
        if (target == TrafficCsv) {
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdTraffic"))->click();
            window = WindowTest::find<TrafficWindow>(w, QStringLiteral("frmTraffic"));
            save = window->findChild<QPushButton*>(QStringLiteral("cmdTrafficSave"));
        } else {
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdTrend"))->click();
            window = WindowTest::find<TrendWindow>(w, QStringLiteral("frmTrend"));
            save = window->findChild<QPushButton*>(QStringLiteral("cmdTrendSavePng"));
        }
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(save);

        QTemporaryDir dir;
        const QString plainFile = dir.filePath(QStringLiteral("plain"));
        QVERIFY(writeFile(plainFile, "a regular file\n"));
        const QByteArray oldContent = "an older file, whole\r\n";
        QString path = dir.filePath(target == TrafficCsv ? QStringLiteral("traffic.csv")
                                                         : QStringLiteral("trend.png"));
        switch (Cause(cause)) {
        case ParentIsAFile:
            // Here the regular file is itself the parent of the target, so the system refuses the
            // path as "not a directory", for root as well.
            path = plainFile + QStringLiteral("/") + QFileInfo(path).fileName();
            break;
        case DiskFills:
            QVERIFY(writeFile(path, oldContent));
            break;
        case LinkToDevice:
            // /dev/full opens like any file, but a write to it fails with "No space left on
            // device". The failure therefore comes while writing, or when the buffer is flushed,
            // and not on opening.
            QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
            break;
        default:
            break;
        }
        {
            std::optional<FileSizeLimit> limit;
            // The old file has 22 bytes, so the limit is 25. The old content would fit, the new
            // does not: a PNG takes 33 bytes for its signature and header chunk alone.
            if (cause == DiskFills) limit.emplace(oldContent.size() + 3);
            Dialogs::setNextFileName(path);
            save->click();
        }
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        const QString& message = shown[0].text;
        QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
        // "已保存" means "saved". A failed save must not say it, not even beside the reason.
        QVERIFY2(!message.contains(QStringLiteral("已保存")), qPrintable(message));
        const QString reason = message.section(QStringLiteral("："), -1);
        QVERIFY2(!reason.isEmpty() && !reason.contains(QStringLiteral("Unknown error")),
                 qPrintable(message));
        switch (Cause(cause)) {
        case ParentIsAFile:
            QCOMPARE(readFile(plainFile), QByteArray("a regular file\n"));
            break;
        case DiskFills:
            QCOMPARE(readFile(path), oldContent);
            break;
        case LinkToDevice: {
            // A save that moves a finished file onto the path would put a regular file where the
            // link was; the link must still be there.
            QCOMPARE(QFileInfo(path).symLinkTarget(), QStringLiteral("/dev/full"));
            struct stat st {};
            // Root could even replace the device that the link points to, so the test makes sure
            // that /dev/full is still a character device.
            QVERIFY(::stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode));
            break;
        }
        default:
            break;
        }
        QCOMPARE(asideFiles(path), QStringList());

        // The cause gone, the same save writes the whole file.
        if (cause == ParentIsAFile) path = dir.filePath(QFileInfo(path).fileName());
        // With the link left in place the second save would meet the full device again.
        if (cause == LinkToDevice) QVERIFY(QFile::remove(path));
        Dialogs::setNextFileName(path);
        save->click();
        const QList<Dialogs::Shown> after = Dialogs::takeShown();
        // The two windows differ on success: the traffic monitor confirms the save with a message,
        // the trend window stays silent.
        if (target == TrafficCsv) {
            QCOMPARE(after.size(), 1);
            QVERIFY2(after[0].text.contains(QStringLiteral("已保存")), qPrintable(after[0].text));
            // The CSV begins with the UTF-8 byte order mark, and more than two line ends mean that
            // it holds more than a heading and one row.
            QVERIFY(readFile(path).startsWith("\xEF\xBB\xBF"));
            QVERIFY(readFile(path).count("\r\n") > 2);
        } else {
            QVERIFY(after.isEmpty());
            QVERIFY(!QImage(path, "PNG").isNull());
        }
    }

    void failedLogWriteTurnsTheLogOffOnce_data() {
        // The numbers are the cases of the test's switch. Number 3 has no case there, because its
        // obstacle is a size limit set just around the second pass.
        QTest::addColumn<int>("cause");
        QTest::newRow("logs folder replaced by a regular file") << 0;
        QTest::newRow("day's file replaced by a directory") << 1;
        QTest::newRow("day's file a link to /dev/full") << 2;
        QTest::newRow("disk fills up in the middle of a row") << 3;
        QTest::newRow("day's file a FIFO") << 4;
        QTest::newRow("day's file a link to /dev/null") << 5;
    }
    void failedLogWriteTurnsTheLogOffOnce() {
        QFETCH(int, cause);
        // Declared before the window so that it is destroyed after it, also when a check ends the
        // test early.
        std::optional<Fifo> fifo;
        FakeWindow f("1,2,3,1\r\n");
        frmMain& w = *f.window;
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkLogReadings"))->setChecked(true);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(f.settle());
        const QByteArray logged = readFile(logFile(f));
        // One heading line and a row for each reading, two channels of three sensors: 1 + 2 * 3 =
        // 7. The bytes are kept to show later that the failed pass changed nothing in them.
        QCOMPARE(logged.count("\r\n"), 1 + 2 * 3);

        const QString logs = ProgramFolder::path(QStringLiteral("logs"));
        switch (cause) {
        case 0:
            QVERIFY(QDir(logs).removeRecursively());
            QVERIFY(writeFile(logs, "not a folder"));
            break;
        case 1:
            QVERIFY(QFile::remove(logFile(f)));
            QVERIFY(QDir().mkpath(logFile(f)));
            break;
        case 2:
            QVERIFY(QFile::remove(logFile(f)));
            QVERIFY(QFile::link(QStringLiteral("/dev/full"), logFile(f)));
            break;
        case 4:
            QVERIFY(QFile::remove(logFile(f)));
            // The day's file was removed first, since a FIFO can only be made under a name that is
            // free.
            fifo.emplace(logFile(f));
            QVERIFY(fifo->isValid());
            break;
        case 5:
            QVERIFY(QFile::remove(logFile(f)));
            // Writes to /dev/null succeed and vanish, so no write error would ever turn the log
            // off. Only looking at what kind of file it is can do so.
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), logFile(f)));
            break;
        }
        {
            // Room for half a row more.
            std::optional<FileSizeLimit> limit;
            // The pass has six rows to add, but only 20 bytes fit after those already there. The
            // file must then equal its earlier bytes exactly, so a piece of a row that did get
            // through has to be taken off again.
            if (cause == 3) limit.emplace(rlim_t(logged.size() + 20));
            WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
            QVERIFY(f.settle());
        }
        // The grid goes on; the log is off, said once, with the reason.
        for (int c = 0; c < 2; ++c) QVERIFY(!WindowTest::valueCell(w, c, 2)->text().isEmpty());
        // The log unticks its own box, so the operator can see that it is off, and ticking it
        // again is what restarts it.
        QVERIFY(!WindowTest::find<QCheckBox>(w, QStringLiteral("chkLogReadings"))->isChecked());
        QList<Dialogs::Shown> shown = Dialogs::takeShown();
        // One message for the whole pass, although it had six readings to log.
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(QStringLiteral("logs")), qPrintable(shown[0].text));
        QVERIFY2(!shown[0].text.contains(QStringLiteral("Unknown error")),
                 qPrintable(shown[0].text));
        // Named with what it is, before it was opened: nothing waited.
        if (cause == 4) {
            QVERIFY2(shown[0].text.endsWith(QStringLiteral("是命名管道（FIFO），不是普通文件")),
                     qPrintable(shown[0].text));
            // Opening a FIFO for writing blocks until someone opens it for reading, which would
            // hold up the window. The check of the file's kind has to come before the opening.
            QVERIFY(!fifo->waitedOut());
        }
        if (cause == 5)
            QVERIFY2(shown[0].text.endsWith(QStringLiteral("是设备，不是普通文件")),
                     qPrintable(shown[0].text));
        // No half rows.
        if (cause == 3) QCOMPARE(readFile(logFile(f)), logged);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(f.settle());
        // With the log off, a further pass must not try the file again or repeat the message.
        QVERIFY(Dialogs::takeShown().isEmpty());

        // The cause gone and the log ticked again, readings are appended.
        if (cause == 0) QVERIFY(QFile::remove(logs));
        if (cause == 1) QVERIFY(QDir(logFile(f)).removeRecursively());
        if (cause == 2 || cause == 5) QVERIFY(QFile::remove(logFile(f)));
        // Does nothing in the rows that made no FIFO, so it needs no condition.
        fifo.reset();
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkLogReadings"))->setChecked(true);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOnceDo1"))->click();
        QVERIFY(f.settle());
        QVERIFY(Dialogs::takeShown().isEmpty());
        const int rows = readFile(logFile(f)).count("\r\n");
        // After a filled disk the old file is still there and the last pass adds to it without a
        // second heading: 1 + 6 + 6 = 13 lines. The failed pass and the one made while the log was
        // off are in neither count. In the other rows the file starts anew, with 1 + 6 = 7.
        QCOMPARE(rows, cause == 3 ? 1 + 2 * 2 * 3 : 1 + 2 * 3);
    }

    void importOfHugeOrGarbageFiles_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<qint64>("size");  // the rest up to here is zeros, left sparse
        QTest::addColumn<int>("imported"); // the import count afterwards; -1: unchanged
        QTest::addColumn<bool>("message");
        constexpr qint64 hundredMB = 100'000'000;
        // A fixed seed gives the same garbage in each run, so a failure can be repeated.
        QRandomGenerator random(11);
        QByteArray garbage(256 * 1024, Qt::Uninitialized);
        for (char& c : garbage) c = char(random.bounded(256));
        QByteArray longLine = "1\r\n";
        while (longLine.size() < 2 * 1024 * 1024) longLine += "28 A1 B2 C3 D4 00 00 5F ";
        QTest::newRow("100 MB of zeros") << QByteArray() << hundredMB << -1 << true;
        QTest::newRow("100 MB: two serial numbers, then zeros")
            << QByteArray("2\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n\"28 A1 B2 C3 D4 00 00 60\"\r\n")
            << hundredMB << 2 << false;
        QTest::newRow("100 MB: a count, then one line of megabytes")
            << longLine << hundredMB << 1 << false;
        QTest::newRow("binary garbage") << garbage << qint64(garbage.size()) << -1 << true;
        // "128\r\n" is five bytes, hence the size of garbage.size() + 5. The count read from the
        // first line stands at 128 afterwards although the rest brings the message; garbage
        // without such a line leaves the old count.
        QTest::newRow("a count, then binary garbage")
            << QByteArray("128\r\n") + garbage << qint64(garbage.size() + 5) << 128 << true;
    }
    void importOfHugeOrGarbageFiles() {
        QFETCH(QByteArray, head);
        QFETCH(qint64, size);
        QFETCH(int, imported);
        QFETCH(bool, message);
        FakeWindow f("1,1,16,1\r\n");
        frmMain& w = *f.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("import.txt"));
        {
            // The block closes the file before the window reads it. The f in here is the file and
            // hides the FakeWindow of the same name. resize() lengthens the file with zeros
            // without writing them, so 100 MB cost next to no time or disk space.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(head), head.size());
            QVERIFY(f.resize(size));
        }
        QCOMPARE(QFileInfo(path).size(), size);
        // Taken before the import, for the rows that expect the count to stay as it was.
        const std::int16_t countBefore = w.serialReading()->importState().count;

        // Made before the click, so that the time the import keeps the event loop from ticking is
        // measured as well.
        TickGaps gaps;
        Dialogs::setNextFileName(path);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenFile"))->click();
        // Until the window has shown the result and ticked on.
        const int ticks = gaps.ticks();
        // The further ticks show that the event loop runs again, and let the gap around the click
        // end before the longest one is read. No gap may reach half a second, whatever the size of
        // the file.
        QTRY_VERIFY(gaps.ticks() >= ticks + 5);
        QVERIFY2(gaps.longestMs() < 500, qPrintable(QString::number(gaps.longestMs())));

        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), message ? 1 : 0);
        if (message) {
            QVERIFY(shown[0].text.startsWith(QStringLiteral("输入的文件数据格式有误！请检查")));
            // The message may quote only a little of the file. One line of garbage can be very
            // long, and a zero character in it could cut the text short where it is shown.
            QVERIFY(shown[0].text.size() < 200);
            QVERIFY2(!shown[0].text.contains(QChar(0)), qPrintable(shown[0].text.toUtf8().toHex()));
        }
        QCOMPARE(int(w.serialReading()->importState().count),
                 imported < 0 ? countBefore : imported);
        // What the window lists is text, whatever the file held.
        QVERIFY(!w.observation()->text().contains(QChar(0)));
    }
};

// Makes the QApplication that widgets need and runs the test slots. The moc output is included
// below because the class is declared in this source file and not in a header.
QTEST_MAIN(TestFailedWrites)
#include "tst_failedwrites.moc"
