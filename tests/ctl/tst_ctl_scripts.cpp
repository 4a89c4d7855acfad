// kt9100ctl as a script meets it, through the real binary: the status of
// work a signal cut short and the summary of what was done, output that
// cannot be written, a port that is none, what the messages say of a line
// that closed or a reply from another station, the language, options as getopt_long reads them, and
// the schedule of watch's passes.
#include "CtlProcess.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

using namespace ctltest;

namespace {

// The same serial number each time: written all the same with --force.
QByteArray serialFile(int count) {
    // The first line holds the number of entries and each entry stands in quotes on its own line,
    // all ended by CRLF: serialFile(20) gives "20" and then 20 equal lines.
    QByteArray file = QByteArray::number(count) + "\r\n";
    for (int k = 0; k < count; ++k) file += "\"28 A1 B2 C3 D4 00 00 5F\"\r\n";
    return file;
}

// The last line on stderr that is no frame (-v).
QString lastMessage(const QByteArray& err) {
    // Empty parts are dropped, so the newline that ends the output makes no last line of its own.
    const QStringList lines = QString::fromUtf8(err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Counts down with the signed qsizetype: with no lines it starts at -1 and the body is never
    // entered. With an unsigned index it would wrap round.
    for (qsizetype k = lines.size() - 1; k >= 0; --k)
        if (lines[k].startsWith(QStringLiteral("kt9100ctl: "))) return lines[k];
    // No message at all gives a null string, which no summary pattern matches, so the caller's
    // check fails and shows it.
    return QString();
}

} // namespace

// Runs the real command against the simulator, or with no simulator where the run must fail before
// it gets an answer, and checks exit status, stdout and stderr as a shell script would see them.
// Qt Test calls a slot's _data twin first and then the slot once for each row; QFETCH finds the
// columns by name and type, so the two must agree. Each slot builds its own Sim and Ctl, and no
// row depends on another.
class TestCtlScripts : public QObject {
    Q_OBJECT

  private slots:
    void aSignalEndsWorkNotDone_data();
    void aSignalEndsWorkNotDone();
    void outputThatCannotBeWritten_data();
    void outputThatCannotBeWritten();
    void noPortWhateverNamedIt_data();
    void noPortWhateverNamedIt();
    void whatTheLineDid_data();
    void whatTheLineDid();
    void optionsAsGetoptLongReadsThem_data();
    void optionsAsGetoptLongReadsThem();
    void theLanguageTheWindowWouldSpeak_data();
    void theLanguageTheWindowWouldSpeak();
    void watchKeepsItsSchedule();
    void timesCarryTheirOffset();
    void aRefusedRunMakesNoFolders();
};

// The summaries leave room for what goes on between the request that triggers the signal and its
// handling, so their counts are patterns and not fixed numbers.
void TestCtlScripts::aSignalEndsWorkNotDone_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("simArguments");
    QTest::addColumn<int>("framesFirst"); // requests sent before the signal
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("twice");      // SIGTERM after it
    QTest::addColumn<QString>("summary"); // the last message, a pattern
    // Holds back each reply by 150 ms, so the pass of four channels is still under way when the
    // signal comes.
    const QStringList slow{"--delay", "150"};
    // The underscore is needed: signals is a macro in Qt's headers.
    const QList<std::pair<const char*, int>> signals_{{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}};
    for (const auto& [name, number] : signals_) {
        const QString s = QString::fromLatin1(name);
        // No --cycles here, so only the signal ends the run. With two channels a pass, the third
        // request falls in the second pass if each channel takes one request.
        QTest::newRow(qPrintable("watch, " + s))
            << QStringList{"watch", "--channels", "2", "-n", "4", "--interval", "0"}
            << QStringList{} << 3 << number << false
            << "^kt9100ctl: watch: interrupted: \\d+ pass(es)? done, \\d+ readings$";
        // Sent once the second of four requests is out. Two channels of four sensors make 8
        // readings; if the third request got out before the signal was handled, three make 12.
        QTest::newRow(qPrintable("pass, " + s))
            << QStringList{"pass", "--channels", "4", "-n", "4"} << slow << 2 << number << false
            << "^kt9100ctl: pass: interrupted: [23] of 4 channels read, (8|12) readings$";
        // A single rate keeps the total at 247 probes. The signal comes after the second, long
        // before the scan could end by itself.
        QTest::newRow(qPrintable("scan, " + s))
            << QStringList{"scan", "--rates", "4800"} << QStringList{} << 2 << number << false
            << "^kt9100ctl: scan: interrupted: \\d+ of 247 probes done, 0 found$";
        // The 20 in the pattern is the count given to serialFile() in the test below; change both
        // together. The 200 ms between entries leaves most of the batch unsent when the signal
        // comes.
        QTest::newRow(qPrintable("serials write, " + s))
            << QStringList{"serials", "write", "batch.txt", "1", "--interval", "200", "--force"}
            << QStringList{} << 2 << number << false
            << "^kt9100ctl: serials write: interrupted: \\d+ of 20 entries sent, \\d+ verified$";
    }
    // The second does not wait for the probe under way.
    QTest::newRow("scan, SIGINT, then SIGTERM")
        << QStringList{"scan", "--rates", "4800"} << QStringList{} << 2 << SIGINT << true
        << "^kt9100ctl: scan: interrupted: again, ending now$";
}

// Waits until -v has shown enough requests, sends the signal, then checks the status and the
// closing message. The status follows the shell's rule of 128 plus the signal's number: 130 for
// SIGINT, 143 for SIGTERM.
void TestCtlScripts::aSignalEndsWorkNotDone() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, simArguments);
    QFETCH(int, framesFirst);
    QFETCH(int, signal);
    QFETCH(bool, twice);
    QFETCH(QString, summary);
    Sim sim(simArguments);
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    ctl.put(QStringLiteral("batch.txt"), serialFile(20));
    // -v puts the frames on stderr, where the " Tx " lines tell how far the work has got; CSV
    // gives stdout a header that can be checked.
    std::unique_ptr<QProcess> p = ctl.start(arguments + QStringList{"-v", "--format", "csv"});
    QByteArray err;
    // qWaitFor runs the event loop while it waits, so the process's output keeps coming in. A
    // fixed sleep could signal before the work began or after it was done.
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Reading takes the bytes out of the process's buffer, so they are gathered here and
            // joined below with what finish() returns.
            err += p->readAllStandardError();
            return err.count(" Tx ") >= framesFirst;
        },
        10000));
    ::kill(pid_t(p->processId()), signal);
    // Two of one signal may come as one.
    if (twice) ::kill(pid_t(p->processId()), SIGTERM);
    const Run r = Ctl::finish(*p);
    err += r.err;
    // Both pending at once, either may be handled first.
    if (twice)
        QVERIFY2(r.exit == 128 + SIGINT || r.exit == 128 + SIGTERM,
                 qPrintable(QString::number(r.exit)));
    else
        QCOMPARE(r.exit, 128 + signal);
    // Frames from -v may stand among the messages, so the summary is looked for by its prefix and
    // not taken as the last line of all.
    const QString said = lastMessage(err);
    QVERIFY2(QRegularExpression(summary).match(said).hasMatch(), qPrintable(said));
    // What was done is printed, its header first.
    QVERIFY2(r.out.startsWith(csvRows(r.out).value(0).join(',').toUtf8()), r.out.constData());
}

// Covers stdout on a full device, stdout closed before the start, and the two other files a run
// may write, the log and the --save file.
void TestCtlScripts::outputThatCannotBeWritten_data() {
    QTest::addColumn<QStringList>("arguments");
    // Left empty in the last two rows, where it is not stdout that fails.
    QTest::addColumn<QString>("stdoutTo"); // a file, or "closed"
    QTest::addColumn<QString>("message");
    // /dev/full accepts being opened and fails each write with ENOSPC, so the error shows up only
    // when output is written or flushed.
    const QString full =
        QStringLiteral("cannot write the output to stdout: No space left on device");
    // The text of EBADF, which a write to a closed descriptor gives.
    const QString closed = QStringLiteral("cannot write the output to stdout: Bad file descriptor");
    QTest::newRow("read > /dev/full") << QStringList{"read", "1", "-n", "2"} << "/dev/full" << full;
    // Without --cycles the watch has no end of its own: it finishes here only because the failed
    // write stops it.
    QTest::newRow("watch > /dev/full")
        << QStringList{"watch", "--channels", "1", "-n", "2", "--interval", "0"} << "/dev/full"
        << full;
    QTest::newRow("help > /dev/full") << QStringList{"--help"} << "/dev/full" << full;
    QTest::newRow("read >&-") << QStringList{"read", "1", "-n", "2"} << "closed" << closed;
    // The session's own words, in the run's language.
    QTest::newRow("read > /dev/full, in Chinese")
        << QStringList{"read", "1", "-n", "2", "--lang", "zh"} << "/dev/full"
        << "kt9100ctl: read: 无法将输出写入标准输出：";
    QTest::newRow("watch >&-") << QStringList{"watch", "--cycles", "2"} << "closed" << closed;
    // The test puts a plain file named logs where the folder belongs, so the folder cannot be
    // made. Only that name is looked for in the message.
    QTest::newRow("a log that cannot be written")
        << QStringList{"read", "1", "-n", "2", "--log"} << ""
        << "logs";
    // The folder nowhere is not made by the test, so the file in it cannot be created.
    QTest::newRow("a --save file that cannot be written")
        << QStringList{"serials", "read", "1", "-n", "2", "--save", "nowhere/saved.txt"} << ""
        << "cannot save nowhere/saved.txt";
}

void TestCtlScripts::outputThatCannotBeWritten() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, stdoutTo);
    QFETCH(QString, message);
    Sim sim;
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    // Written for every row, though it matters only to the one with --log.
    ctl.put(QStringLiteral("logs"), "a file where the log's folder would be");
    // In this case bash closes its stdout and then, by exec, becomes the command, which it gets as
    // $0 with the arguments in $@. The process that finishes is thus the command itself, and its
    // status is not passed through a shell.
    const bool closed = stdoutTo == QLatin1String("closed");
    // As a shell runs it with >&-.
    std::unique_ptr<QProcess> p =
        closed ? ctl.start(arguments, QString(), {"bash", "-c", "exec \"$0\" \"$@\" >&-"})
               : ctl.start(arguments, stdoutTo);
    const Run r = Ctl::finish(*p);
    // Any failure status will do here; the message checked next is what tells the cases apart.
    QVERIFY2(r.exit != 0 && r.exit != -1, qPrintable(QString::number(r.exit)));
    QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
}

// Status 3 whether -p or comm.set named it, and a path that is no
// terminal named for what it is.
void TestCtlScripts::noPortWhateverNamedIt_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("message");
    QTest::newRow("-p") << QStringList{"-p", "/nonexistent/ttyKT", "address", "get"} << 3
                        << "kt9100ctl: address get: no port /nonexistent/ttyKT: the device does "
                           "not exist";
    // COM26 is the first number past the range the message names.
    QTest::newRow("no such COM") << QStringList{"read", "1", "-p", "COM26"} << 3
                                 << "kt9100ctl: read: no port COM26: the window offers COM1 to "
                                    "COM25";
    // Names no port in its arguments, so COM4 comes from comm.set, and the message gives both the
    // COM name and the path behind it.
    QTest::newRow("comm.set")
        << QStringList{"address", "get"} << 3
        << "kt9100ctl: address get: no port COM4 (/nonexistent/ttyKT): the device does not exist";
    // A relative path to a file that does exist, so the refusal must come from the kind of file
    // and not from its absence.
    QTest::newRow("a file that is no serial device")
        << QStringList{"-p", "ModSet.set", "address", "get"} << 3
        << "kt9100ctl: address get: no port ModSet.set: it is a regular file, not a serial device";
    // Opened, it would wait for a writer.
    QTest::newRow("a FIFO") << QStringList{"-p", "fifo", "address", "get"} << 3
                            << "kt9100ctl: address get: no port fifo: it is a FIFO, not a serial "
                               "device";
    // /dev/null is a character device, as a serial port is, so only a check for a terminal tells
    // them apart.
    QTest::newRow("a device that is no terminal")
        << QStringList{"-p", "/dev/null", "address", "get"} << 3
        << "kt9100ctl: address get: no port /dev/null: it is a device that is no terminal, not a "
           "serial device";
}

void TestCtlScripts::noPortWhateverNamedIt() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exit);
    QFETCH(QString, message);
    Ctl ctl;
    ctl.setCom4(QStringLiteral("/nonexistent/ttyKT"));
    // Made for every row, though only one names it; a failure here stops the test before the
    // command is run.
    QVERIFY(::mkfifo(QFile::encodeName(ctl.path(QStringLiteral("fifo"))).constData(), 0600) == 0);
    // The limit of 10 s matters for the FIFO: a run that blocked in opening it would otherwise
    // hold up the test.
    const Run r = ctl.run(arguments, 10000);
    QCOMPARE(r.exit, exit);
    // Not even a header may be on stdout when the port was refused.
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.errLines().size(), 1);
    QVERIFY2(r.errLines().first().startsWith(message), r.err.constData());
}

// In each pattern the milliseconds are the only capturing group, since the test reads captured(1);
// the brackets round the COM4 path are escaped for that reason.
void TestCtlScripts::whatTheLineDid_data() {
    QTest::addColumn<QStringList>("simArguments");
    QTest::addColumn<bool>("dropped"); // SIGUSR1 once the request is heard
    QTest::addColumn<QString>("message");
    // Port 0 lets the system choose a free one, so the pattern takes any number. The delay of 2500
    // ms leaves time to drop the connection while the reply is still owed.
    QTest::newRow("the server closes")
        << QStringList{"--tcp", "0", "--delay", "2500"} << true
        << "read: channel 1 of module 1 on tcp://127.0.0.1:\\d+: the server closed the connection "
           "(\\d+) ms after the request$";
    QTest::newRow("the line hangs up")
        << QStringList{"--delay", "2500"} << true
        << "read: channel 1 of module 1 on COM4 \\(.*\\): the line hung up (\\d+) ms after the "
           "request$";
    // The answer carries address 9 where 1 was asked. It must not be taken for the module's own,
    // but is shown in the message, its bytes starting 09 03.
    QTest::newRow("a foreign station")
        << QStringList{"--foreign-station", "9"} << false
        << "read: channel 1 of module 1 on COM4 \\(.*\\): a reply came from station 9, not 1: "
           "09 03 .*; no reply of its own in (\\d+) ms$";
}

void TestCtlScripts::whatTheLineDid() {
    QFETCH(QStringList, simArguments);
    QFETCH(bool, dropped);
    QFETCH(QString, message);
    Sim sim(simArguments);
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    const QStringList port = sim.link().startsWith(QStringLiteral("tcp://"))
                                 ? QStringList{"-p", sim.link()}
                                 : QStringList{};
    std::unique_ptr<QProcess> p = ctl.start(port + QStringList{"read", "1", "-n", "2"});
    if (dropped) {
        // The signal must not come before the simulator has the request: the command would then
        // meet a dead line with no request to count the milliseconds from.
        QVERIFY(sim.waitForRequests(1));
        sim.signal(SIGUSR1);
    }
    const Run r = Ctl::finish(*p);
    QCOMPARE(r.exit, 3);
    QCOMPARE(r.errLines().size(), 1);
    const QRegularExpressionMatch said =
        QRegularExpression(QStringLiteral("^kt9100ctl: ") + message).match(r.errLines().first());
    QVERIFY2(said.hasMatch(), r.err.constData());
    // Long before the reply's time-out, when the line went.
    if (dropped) QVERIFY2(said.captured(1).toInt() < 2500, r.err.constData());
}

void TestCtlScripts::optionsAsGetoptLongReadsThem_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("rows");    // CSV rows after the header
    QTest::addColumn<bool>("frames"); // -v took effect
    // In a bundle the last letter may take a value: v stands alone and n takes the next argument,
    // 2.
    QTest::newRow("bundled, value apart") << QStringList{"read", "1", "-vn", "2"} << 2 << true;
    // What follows n in the same word is its value, so this asks for 3 sensors.
    QTest::newRow("bundled, value attached") << QStringList{"read", "1", "-vn3"} << 3 << true;
    QTest::newRow("--opt=value") << QStringList{"read", "1", "--sensors=4"} << 4 << false;
    // getopt_long takes a shortened long name as long as it fits one option only.
    QTest::newRow("abbreviated") << QStringList{"read", "1", "--sens", "2", "--verb"} << 2 << true;
    // After -- the 1 can only be an operand, here the channel to read.
    QTest::newRow("-- ends the options") << QStringList{"read", "-n", "2", "--", "1"} << 2 << false;
}

void TestCtlScripts::optionsAsGetoptLongReadsThem() {
    QFETCH(QStringList, arguments);
    QFETCH(int, rows);
    QFETCH(bool, frames);
    Sim sim;
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    // The format comes before the command's name and is itself shortened, so each row also tests
    // an option in that place.
    const Run r = ctl.run(QStringList{"--form=csv"} + arguments);
    QCOMPARE(r.exit, 0);
    // One line more than the readings, for the header: -vn3 gives 4 lines.
    QCOMPARE(csvRows(r.out).size(), 1 + rows);
    // Checked both ways: frames must be absent when -v was not given.
    QCOMPARE(r.err.contains(" Tx "), frames);
    for (const char* version : {"-V", "--vers"}) {
        const Run v = ctl.run({version});
        QCOMPARE(v.exit, 0);
        QCOMPARE(v.out, QByteArray("kt9100ctl " KT9100_VERSION "\n"));
    }
}

// LANG sets the language unless --lang or the choice kept in language.set says otherwise. The last
// two rows show that errors in the options and in the port are translated too.
void TestCtlScripts::theLanguageTheWindowWouldSpeak_data() {
    QTest::addColumn<QString>("lang");          // LANG
    QTest::addColumn<QByteArray>("remembered"); // language.set, when not empty
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");  // the whole line after "kt9100ctl: read: "
    const QStringList noRate{"read", "1"}; // comm.set holds no rate
    // %1 is replaced in the test by the path of comm.set, which is known only once Ctl exists.
    const QString english =
        QStringLiteral("comm.set (%1): comm.set field 2 (Baud rate) is missing; "
                       "give --baud");
    const QString chinese =
        QStringLiteral("comm.set（%1）：comm.set 第2项（波特率） 缺失；请给出 --baud");
    QTest::newRow("en_US") << "en_US.UTF-8" << QByteArray() << noRate << english;
    QTest::newRow("zh_CN") << "zh_CN.UTF-8" << QByteArray() << noRate << chinese;
    QTest::newRow("zh_CN, --lang en")
        << "zh_CN.UTF-8" << QByteArray() << noRate + QStringList{"--lang", "en"} << english;
    QTest::newRow("en_US, --lang zh")
        << "en_US.UTF-8" << QByteArray() << noRate + QStringList{"--lang=zh"} << chinese;
    QTest::newRow("zh_CN, English chosen in the window")
        << "zh_CN.UTF-8" << QByteArray("en\r\n") << noRate << english;
    QTest::newRow("zh_CN, bad usage")
        << "zh_CN.UTF-8" << QByteArray() << QStringList{"read", "1", "--frob"}
        << "未知选项 '--frob'（参见“kt9100ctl read --help”）";
    // -b supplies the rate that comm.set lacks, so the run gets as far as the port and fails
    // there.
    QTest::newRow("zh_CN, no serial device")
        << "zh_CN.UTF-8" << QByteArray()
        << QStringList{"read", "1", "-p", "ModSet.set", "-b", "9600"}
        << "没有串口 ModSet.set：它是普通文件，不是串口设备";
}

void TestCtlScripts::theLanguageTheWindowWouldSpeak() {
    QFETCH(QString, lang);
    QFETCH(QByteArray, remembered);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    Ctl ctl;
    // Only the first field, the port; field 2, the rate, is left out on purpose to bring about the
    // error.
    ctl.put(QStringLiteral("comm.set"), "4\r\n");
    if (!remembered.isEmpty()) ctl.put(QStringLiteral("language.set"), remembered);
    ctl.setEnv(QStringLiteral("LANG"), lang);
    const Run r = ctl.run(arguments);
    // The one row whose message opens with the Chinese for "no serial port" ends with 3, as a port
    // that cannot be used; the others are errors of usage or settings and end with 2.
    QCOMPARE(r.exit, message.startsWith(QStringLiteral("没有串口")) ? 3 : 2);
    // Compares the whole list, so a second line on stderr fails as well. arg() is called only
    // where there is a %1, since it warns when it finds none.
    QCOMPARE(r.errLines(),
             QStringList{QStringLiteral("kt9100ctl: read: ") +
                         (message.contains(QLatin1String("%1"))
                              ? message.arg(QDir::toNativeSeparators(ctl.path("comm.set")))
                              : message)});
}

// Each pass is due a whole number of intervals after the first: none left
// out, none twice. How close to its due time it starts is bench_watch's.
void TestCtlScripts::watchKeepsItsSchedule() {
    // One channel with one sensor makes one CSV row a pass, so row k is pass k.
    Sim sim({"--channels", "1", "--sensors", "1"});
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    constexpr int kIntervalMs = 100, kCycles = 20;
    const Run r =
        ctl.run({"watch", "--interval", QString::number(kIntervalMs), "--cycles",
                 QString::number(kCycles), "--channels", "1", "-n", "1", "--format", "csv"});
    QCOMPARE(r.exit, 0);
    const QList<QStringList> rows = csvRows(r.out);
    // A header and 20 rows; the count alone would not show a pass made in the wrong interval,
    // which the slots below do.
    QCOMPARE(rows.size(), 1 + kCycles);
    const QDateTime first = QDateTime::fromString(rows[1][0], Qt::ISODateWithMs);
    QVERIFY2(first.isValid(), qPrintable(rows[1][0]));
    // A pass starts when it is due or later, never before: the slots count
    // from the earliest due time the passes allow, so that a busy machine
    // making one pass late (the first among them) moves no pass into
    // another's slot.
    QList<qint64> offsets; // from the first pass's, less the intervals before
    // Starts at 1 to step over the header in rows[0].
    for (int k = 1; k <= kCycles; ++k) {
        const QDateTime at = QDateTime::fromString(rows[k][0], Qt::ISODateWithMs);
        QVERIFY2(at.isValid(), qPrintable(rows[k][0]));
        // A pass exactly on schedule after the first gives 0: pass 3 stamped 204 ms after the
        // first gives 204 - 200 = 4. If the first was late, those after it come out negative.
        offsets << first.msecsTo(at) - qint64(k - 1) * kIntervalMs;
    }
    // The smallest offset stands for the true schedule. With a first pass 30 ms late and the rest
    // on time, the offsets are 0, -30, -30 and so on, and due is -30.
    const qint64 due = *std::min_element(offsets.cbegin(), offsets.cend());
    for (int k = 1; k <= kCycles; ++k) {
        // Never less than k - 1, as due is the minimum. The late first pass above gets 30 / 100 +
        // 0 = 0.3, still slot 0; pass 5 running 110 ms behind gets 1.1 + 4 = 5.1 and fails, its
        // slot being 4. If an interval is skipped, every later pass fails likewise.
        const double slot = double(offsets[k - 1] - due) / kIntervalMs + (k - 1);
        QVERIFY2(int(std::floor(slot)) == k - 1,
                 qPrintable(QStringLiteral("pass %1 at slot %2").arg(k).arg(slot)));
    }
}

void TestCtlScripts::timesCarryTheirOffset() {
    Sim sim;
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    // Shanghai is at +08:00 all year, so the expected offset does not depend on the date or on the
    // machine's own zone.
    ctl.setEnv(QStringLiteral("TZ"), QStringLiteral("Asia/Shanghai"));
    const Run r = ctl.run({"read", "1", "-n", "1", "--format", "csv", "--log"});
    QCOMPARE(r.exit, 0);
    const QString time = csvRows(r.out).value(1).value(0);
    // 29 characters are the date and time with milliseconds, 23, and the offset, 6; a time without
    // its milliseconds would be shorter.
    QVERIFY2(time.endsWith(QStringLiteral("+08:00")) && time.size() == 29, qPrintable(time));
    const QDir logs(ctl.path(QStringLiteral("logs")));
    const QStringList files = logs.entryList({"readings-*.csv"});
    QCOMPARE(files.size(), 1);
    // The log must hold the very time printed on stdout, followed by address, channel and sensor,
    // all 1 here.
    QVERIFY(ctl.get(QStringLiteral("logs/") + files.first()).contains(time.toUtf8() + ",1,1,1,"));
    const Run json = ctl.run({"read", "1", "-n", "1", "--format", "json"});
    // The closing quote after the offset shows that the time is a JSON string that ends with it.
    QVERIFY2(json.out.contains("+08:00\""), json.out.constData());
}

void TestCtlScripts::aRefusedRunMakesNoFolders() {
    Ctl ctl;
    // With comm.set gone and no -p, nothing names a port, so the run is refused with status 2
    // before any work.
    QFile::remove(ctl.path(QStringLiteral("comm.set")));
    const Run r = ctl.run({"read", "1"});
    QCOMPARE(r.exit, 2);
    QVERIFY2(r.err.contains("give --port"), r.err.constData());
    // Folders that a run may create for its files; a refused run has nothing to put in them.
    for (const char* folder : {"logs", "txt"})
        QVERIFY2(!QFileInfo::exists(ctl.path(QString::fromLatin1(folder))), folder);
    QVERIFY(QDir(ctl.path(QStringLiteral("home"))).isEmpty());
}

// Sets up a QCoreApplication, whose event loop QProcess and qWaitFor need, without asking for a
// display.
QTEST_GUILESS_MAIN(TestCtlScripts)
#include "tst_ctl_scripts.moc"
