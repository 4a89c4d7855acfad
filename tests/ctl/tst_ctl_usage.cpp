// kt9100ctl's command line: the help of each command, bad usage and bad
// files refused with status 2 and one line on stderr before anything is
// sent, the defaults the settings files give, and the manual page and bash
// completion that describe the same commands. It needs no display: it
// links neither Qt Gui nor Widgets.
#include "CtlProcess.h"

#include <QFileInfo>
#include <QStandardPaths>

using namespace ctltest;

namespace {

const QString kAddressRead = QStringLiteral("FA 25 02 00 00 01 99 FE");

QByteArray fileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What bash completes for the words typed, the last one being completed.
QStringList completions(const QStringList& words) {
    QStringList arguments{"-c",
                          "source \"$0\"; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); "
                          "_kt9100ctl; printf '%s\\n' \"${COMPREPLY[@]}\"",
                          QStringLiteral(KT9100_COMPLETION)};
    QProcess bash;
    bash.start(QStringLiteral("bash"), arguments + words);
    bash.waitForFinished();
    return QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The long options a command's --help lists.
QStringList helpOptions(const QByteArray& help) {
    QStringList options;
    const QRegularExpression option(QStringLiteral("^  (?:-\\w, |    )(--[\\w-]+)"),
                                    QRegularExpression::MultilineOption);
    for (auto it = option.globalMatch(QString::fromUtf8(help)); it.hasNext();)
        options << it.next().captured(1);
    return options;
}

} // namespace

class TestCtlUsage : public QObject {
    Q_OBJECT

  private slots:
    void helpNamesEveryCommand_data();
    void helpNamesEveryCommand();
    void commandHelp_data();
    void commandHelp();
    void badUsageSendsNothing_data();
    void badUsageSendsNothing();
    void settingsGiveTheDefaults_data();
    void settingsGiveTheDefaults();
    void theManualDescribesEveryCommandAndOption();
    void theCompletionOffersEveryCommandAndOption();
    void noDisplayLibraries();
};

void TestCtlUsage::helpNamesEveryCommand_data() {
    QTest::addColumn<QString>("synopsis");
    for (const char* s :
         {"ports", "read CHANNEL [-n SENSORS]", "pass [--channels N]",
          "watch [--interval MS] [--channels N]", "search CHANNEL [-n CHANNELS]",
          "serials read CHANNEL -n N [--save FILE]", "serials write FILE CHANNEL [--interval MS]",
          "readin CHANNEL POSITION", "address get", "address set NEW", "baud set CODE",
          "scan [--from A] [--to B] [--rates LIST]"})
        QTest::newRow(s) << QString::fromLatin1(s);
}

void TestCtlUsage::helpNamesEveryCommand() {
    QFETCH(QString, synopsis);
    Ctl ctl;
    QVERIFY(ctl.ok());
    const Run r = ctl.run({"--help"});
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.err, QByteArray());
    QVERIFY2(QString::fromUtf8(r.out).contains(QStringLiteral("\n  ") + synopsis),
             r.out.constData());
    // Help prepares no program folder.
    QVERIFY(!QFileInfo::exists(ctl.path("logs")));
    QVERIFY(QDir(ctl.path("home")).isEmpty());
}

void TestCtlUsage::commandHelp_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("usage");
    QTest::newRow("read")
        << QStringList{"read", "--help"}
        << "Usage: kt9100ctl read CHANNEL [-n SENSORS] [--log] [--log-interval SECONDS]";
    // Arguments missing or wrong do not stand in the way of the help.
    QTest::newRow("serials write, -h first")
        << QStringList{"-h", "serials", "write"}
        << "Usage: kt9100ctl serials write FILE CHANNEL [--interval MS]";
    QTest::newRow("bad value") << QStringList{"read", "99", "-n", "x", "--help"}
                               << "Usage: kt9100ctl read CHANNEL";
    QTest::newRow("a group") << QStringList{"address", "--help"} << "Usage: kt9100ctl address get";
    QTest::newRow("scan") << QStringList{"scan", "--help"}
                          << "Usage: kt9100ctl scan [--from A] [--to B] [--rates LIST]";
    QTest::newRow("version") << QStringList{"--version"} << "kt9100ctl " KT9100_VERSION "\n";
}

void TestCtlUsage::commandHelp() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, usage);
    Ctl ctl;
    const Run r = ctl.run(arguments);
    QCOMPARE(r.exit, 0);
    QVERIFY2(QString::fromUtf8(r.out).startsWith(usage), r.out.constData());
    QCOMPARE(r.err, QByteArray());
}

void TestCtlUsage::badUsageSendsNothing_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("file"); // put as file.txt first, when not null
    QTest::addColumn<QString>("message"); // what the one line on stderr says
    const auto row = [&](const char* name, const QStringList& args, const char* message,
                         const QByteArray& file = QByteArray()) {
        QTest::newRow(name) << args << file << QString::fromUtf8(message);
    };
    row("no command", {}, "no command given");
    row("unknown command", {"frobnicate"}, "unknown command 'frobnicate'");
    row("a group alone", {"serials"}, "serials needs one of: read, write");
    row("channel missing", {"read"}, "read: missing CHANNEL");
    row("channel above 10", {"read", "11"}, "read: CHANNEL '11' is out of range 1 to 10");
    row("channel 0", {"read", "0"}, "CHANNEL '0' is out of range 1 to 10");
    row("channel negative", {"read", "-3"}, "CHANNEL '-3' is out of range 1 to 10");
    row("channel beyond any number", {"read", "99999999999999999999"},
        "CHANNEL '99999999999999999999' is out of range");
    row("channel not a number", {"read", "one"}, "CHANNEL 'one' is not a whole number");
    row("channel with a fraction", {"read", "1.5"}, "CHANNEL '1.5' is not a whole number");
    row("sensors above 160", {"read", "1", "-n", "161"}, "-n '161' is out of range 1 to 160");
    row("sensors not a number", {"read", "1", "--sensors=ten"}, "--sensors 'ten' is not a whole");
    row("value missing", {"read", "1", "--timeout"}, "read: option --timeout needs a value");
    row("time-out 0", {"read", "1", "--timeout", "0"}, "--timeout '0' is out of range 1 to");
    row("address 0", {"read", "1", "-a", "0"},
        "-a '0' is out of range: a module address is 1 to 249, or 250 for any module");
    row("address 251, abbreviated", {"read", "1", "--addr=251"},
        "--address '251' is out of range: a module address is 1 to 249, or 250 for any module");
    row("baud not a number", {"pass", "-b", "fast"}, "-b 'fast' is not a whole number");
    row("count missing", {"serials", "read", "1"}, "serials read: missing -n N");
    row("unknown option", {"read", "1", "--frob"}, "read: unknown option '--frob'");
    row("another command's option", {"read", "1", "--interval", "5"},
        "read: --interval is no option of read");
    row("a flag with a value", {"read", "1", "--log=yes"}, "option '--log=yes' takes no value");
    row("log interval without the log", {"read", "1", "--log-interval", "60"},
        "read: --log-interval needs --log");
    row("log interval above 32767", {"read", "1", "--log", "--log-interval", "32768"},
        "read: --log-interval '32768' is out of range 0 to 32767");
    row("extra argument", {"readin", "1", "2", "3"}, "readin: unexpected argument '3'");
    row("position above 160", {"readin", "1", "161"}, "POSITION '161' is out of range 1 to 160");
    row("new address 250", {"address", "set", "250"},
        "NEW '250' is out of range: a module address is 1 to 249");
    row("baud code 5", {"baud", "set", "5"}, "CODE '5' is out of range 1 to 4");
    row("a rate without a baud code", {"baud", "set", "2", "-b", "14400"},
        "baud set: 14400 bps has no baud code; give --current");
    row("format", {"read", "1", "--format", "xml"},
        "--format 'xml' is not one of table, csv, json");
    row("scan range reversed", {"scan", "--from", "9", "--to", "3"}, "--from 9 is above --to 3");
    row("scan rate not a number", {"scan", "--rates", "9600,fast"},
        "--rates 'fast' is not a whole");
    row("scan address 250", {"scan", "--to", "250"},
        "--to '250' is out of range: a module address is 1 to 249");
    row("an ambiguous abbreviation", {"watch", "--c", "3"},
        "watch: option '--c' is ambiguous (--channels, --config, --count, --current, --cycles)");
    row("a bundled short option without its value", {"read", "1", "-vn"},
        "read: option -n needs a value");
    row("an unknown short option in a bundle", {"read", "1", "-vq"}, "read: unknown option '-q'");
    row("search past channel 10", {"search", "9", "-n", "3"},
        "search: channels 9 to 11: a module has channels 1 to 10");
    row("no serial-number file", {"serials", "write", "missing.txt", "1"},
        "serials write: cannot read missing.txt: ");
    row("a folder for a file", {"serials", "write", "home", "1"},
        "serials write: cannot read home");
    row("count no number", {"serials", "write", "file.txt", "1"}, "file.txt: ", "x\r\n\"28\"\r\n");
    row("count 0", {"serials", "write", "file.txt", "1"},
        "file.txt holds no serial numbers (its count is 0)", "0\r\n");
    row("fewer entries than the count", {"serials", "write", "file.txt", "1"},
        "file.txt: ", "3\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n");
    row("an entry of seven bytes", {"serials", "write", "file.txt", "1"},
        "file.txt: entry 2 \"28 A1 B2 C3 D5 00 00\" has fewer than eight bytes",
        "2\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n\"28 A1 B2 C3 D5 00 00\"\r\n");
    row("a part that is no byte", {"serials", "write", "file.txt", "1"},
        "file.txt: entry 1 \"28 A1 ZZ C3 D4 00 00 5F\": byte 3 \"ZZ\" is no hexadecimal byte",
        "1\r\n\"28 A1 ZZ C3 D4 00 00 5F\"\r\n");
}

void TestCtlUsage::badUsageSendsNothing() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    Sim sim;
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    if (!file.isNull()) ctl.put(QStringLiteral("file.txt"), file);
    const Run r = ctl.run(arguments);
    QCOMPARE(r.exit, 2);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.errLines().size(), 1);
    const QString line = r.errLines().first();
    QVERIFY2(line.startsWith(QStringLiteral("kt9100ctl: ")), qPrintable(line));
    QVERIFY2(line.contains(message), qPrintable(line));
    // The line is there: what the module heard after the refused command is
    // only the request of the next one.
    QCOMPARE(ctl.run({"address", "get"}).exit, 0);
    QVERIFY(sim.waitForRequests(1));
    QCOMPARE(sim.requests(), QStringList{kAddressRead});
}

void TestCtlUsage::settingsGiveTheDefaults_data() {
    QTest::addColumn<QByteArray>("comm"); // null: no such file
    QTest::addColumn<QByteArray>("modset");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("message"); // on stderr; empty: nothing
    QTest::addColumn<QString>("heard");   // the request the module heard, if any
    const QByteArray none;
    QTest::newRow("both files") << QByteArray("4,9600\r\n") << QByteArray("1,4,3,1\r\n")
                                << QStringList{"read", "2"} << 0 << ""
                                << "01 03 02 01 00 03 55 B3";
    QTest::newRow("comm.set missing, all given")
        << none << none
        << QStringList{"read", "1", "-p", "COM4", "-b", "9600", "-a", "1", "-n", "2"} << 0 << ""
        << "01 03 01 01 00 02 94 37";
    QTest::newRow("comm.set missing")
        << none << QByteArray("1,4,3,1\r\n") << QStringList{"read", "1"} << 2 << "read: comm.set ("
        << "";
    QTest::newRow("comm.set without a rate")
        << QByteArray("4\r\n") << QByteArray("1,4,3,1\r\n") << QStringList{"read", "1"} << 2
        << "comm.set field 2 (Baud rate) is missing; give --baud"
        << "";
    QTest::newRow("comm.set, rate not a number")
        << QByteArray("4,fast\r\n") << QByteArray("1,4,3,1\r\n") << QStringList{"read", "1"} << 2
        << "give --baud"
        << "";
    QTest::newRow("comm.set, port 30")
        << QByteArray("30,9600\r\n") << QByteArray("1,4,3,1\r\n") << QStringList{"read", "1"} << 2
        << "Port number 30 is out of range 1 to 25; give --port"
        << "";
    QTest::newRow("comm.set, bad time-out")
        << QByteArray("4,9600,soon\r\n") << QByteArray("1,4,3,1\r\n") << QStringList{"read", "1"}
        << 2 << "give --timeout"
        << "";
    QTest::newRow("ModSet.set, address 300")
        << QByteArray("4,9600\r\n") << QByteArray("300,4,3,1\r\n") << QStringList{"read", "1"} << 2
        << "ModSet.set ("
        << "";
    QTest::newRow("ModSet.set, address 300, given")
        << QByteArray("4,9600\r\n") << QByteArray("300,4,3,1\r\n")
        << QStringList{"read", "1", "-a", "1"} << 0 << ""
        << "01 03 01 01 00 03 55 F7";
    QTest::newRow("ModSet.set missing, not needed")
        << QByteArray("4,9600\r\n") << none << QStringList{"address", "get"} << 0 << ""
        << "FA 25 02 00 00 01 99 FE";
    QTest::newRow("ModSet.set missing, sensors needed")
        << QByteArray("4,9600\r\n") << none << QStringList{"read", "1", "-a", "1"} << 2
        << "give --sensors"
        << "";
}

void TestCtlUsage::settingsGiveTheDefaults() {
    QFETCH(QByteArray, comm);
    QFETCH(QByteArray, modset);
    QFETCH(QStringList, arguments);
    QFETCH(int, exit);
    QFETCH(QString, message);
    QFETCH(QString, heard);
    Sim sim;
    QVERIFY(sim.ready());
    Ctl ctl;
    ctl.setCom4(sim.link());
    QFile::remove(ctl.path("comm.set"));
    QFile::remove(ctl.path("ModSet.set"));
    if (!comm.isNull()) ctl.put(QStringLiteral("comm.set"), comm);
    if (!modset.isNull()) ctl.put(QStringLiteral("ModSet.set"), modset);
    const Run r = ctl.run(arguments);
    QCOMPARE(r.exit, exit);
    if (message.isEmpty()) {
        QCOMPARE(r.err, QByteArray());
    } else {
        QCOMPARE(r.errLines().size(), 1);
        QVERIFY2(r.errLines().first().contains(message), r.err.constData());
    }
    if (!heard.isEmpty()) {
        QVERIFY(sim.waitForRequests(1));
        QCOMPARE(sim.requests(), QStringList{heard});
    }
}

void TestCtlUsage::theManualDescribesEveryCommandAndOption() {
    const QString manual = QString::fromUtf8(fileText(QStringLiteral(KT9100_CTL_MANUAL)));
    QVERIFY(!manual.isEmpty());
    Ctl ctl;
    const QByteArray help = ctl.run({"--help"}).out;
    const QRegularExpression command(QStringLiteral("^  ([a-z]+(?: (?:get|set|read|write))?)"),
                                     QRegularExpression::MultilineOption);
    int commands = 0;
    for (auto it = command.globalMatch(QString::fromUtf8(help)); it.hasNext(); ++commands) {
        const QString words = it.next().captured(1);
        QVERIFY2(manual.contains(QStringLiteral("\\fB%1\\fR").arg(words)), qPrintable(words));
        const QByteArray own = ctl.run(words.split(' ') + QStringList{"--help"}).out;
        for (const QString& option : helpOptions(own)) {
            const QString roff = QString(option).replace(QLatin1Char('-'), QStringLiteral("\\-"));
            QVERIFY2(manual.contains(roff), qPrintable(words + QLatin1Char(' ') + option));
        }
    }
    QCOMPARE(commands, 12);
}

void TestCtlUsage::theCompletionOffersEveryCommandAndOption() {
    if (QStandardPaths::findExecutable(QStringLiteral("bash")).isEmpty())
        QSKIP("bash is not installed");
    Ctl ctl;
    QCOMPARE(completions({"kt9100ctl", "se"}), (QStringList{"search", "serials"}));
    QCOMPARE(completions({"kt9100ctl", "serials", ""}), (QStringList{"read", "write"}));
    QCOMPARE(completions({"kt9100ctl", "-p", "COM4", "read", "1", "--format", ""}),
             (QStringList{"table", "csv", "json"}));
    QVERIFY(completions({"kt9100ctl", "-p", ""}).contains(QStringLiteral("COM25")));
    for (const QStringList& words : QList<QStringList>{{"ports"},
                                                       {"read"},
                                                       {"pass"},
                                                       {"watch"},
                                                       {"search"},
                                                       {"serials", "read"},
                                                       {"serials", "write"},
                                                       {"readin"},
                                                       {"address", "get"},
                                                       {"address", "set"},
                                                       {"baud", "set"},
                                                       {"scan"}}) {
        const QStringList offered =
            completions(QStringList{"kt9100ctl"} + words + QStringList{"--"});
        for (const QString& option : helpOptions(ctl.run(words + QStringList{"--help"}).out))
            QVERIFY2(offered.contains(option), qPrintable(words.join(' ') + ' ' + option));
    }
}

void TestCtlUsage::noDisplayLibraries() {
    const QString ldd = QStandardPaths::findExecutable(QStringLiteral("ldd"));
    if (ldd.isEmpty()) QSKIP("ldd is not installed");
    QProcess p;
    p.start(ldd, {QStringLiteral(KT9100_CTL)});
    QVERIFY(p.waitForFinished());
    const QByteArray libraries = p.readAllStandardOutput();
    QVERIFY2(libraries.contains("libQt6Core"), libraries.constData());
    QVERIFY2(libraries.contains("libQt6SerialPort"), libraries.constData());
    QVERIFY2(!libraries.contains("libQt6Gui"), libraries.constData());
    QVERIFY2(!libraries.contains("libQt6Widgets"), libraries.constData());
}

QTEST_GUILESS_MAIN(TestCtlUsage)
#include "tst_ctl_usage.moc"
