/*
 * Turns the arguments typed after kt9100ctl into a checked Invocation, and builds the help texts
 * from the same tables, so that help and parser agree. commands() and lineOptions() hold one row
 * for each command or option, with a rule for its value. parseCommandLine() first sorts the
 * arguments into options and plain words, then finds the command from the words, and only then
 * checks options, arguments and required options against that command's row. Values land in the
 * Invocation under an option's long name or an argument's name. The tables are built once and stay
 * put, because an Invocation points into them.
 */
#include "ctl/CommandLine.h"

#include "ctl/Output.h"
#include "ctl/Text.h"

#include "core/NumberText.h"
#include "core/ShownField.h"

#include <QRegularExpression>

namespace ctl {

namespace {

// Both ends belong to the range. With no range text of its own, a value outside it gets
// checkValue()'s general message, "out of range 1 to 10" for kChannel.
ValueRule whole(long long min, long long max) {
    return {ValueKind::Whole, min, max, {}, {}};
}

// Module addresses as the module takes them: 250 is every module's.
const ValueRule kModuleAddress = {
    ValueKind::Whole, 1, 249, {}, QT_TRANSLATE_NOOP("kt9100ctl", "a module address is 1 to 249")};
// Wider than kModuleAddress by the one address 250: a request may go to it, but a module cannot be
// given it and scan does not take it.
const ValueRule kRequestAddress = {
    ValueKind::Whole,
    1,
    250,
    {},
    QT_TRANSLATE_NOOP("kt9100ctl", "a module address is 1 to 249, or 250 for any module")};
// Serves for a channel number and for a count of channels alike: CHANNEL, --channels and the
// --count of search.
const ValueRule kChannel = whole(1, 10);
// Likewise a position on a channel and a count of sensors or serial numbers.
const ValueRule kSensors = whole(1, 160);
// The upper end is one day: 24 * 3600 * 1000 ms. 0 is allowed and means no waiting between passes
// or writes.
const ValueRule kIntervalMs = whole(0, 86'400'000);

// The empty value name is what makes an option a flag: takesValue() and the help go by it. The
// empty rule is not consulted, since a flag's name goes into Invocation::flags without passing
// checkValue().
OptionEntry flag(const QString& name, const QString& help) {
    return {QChar(), name, QString(), {}, help};
}

// Shared by read, pass and watch, so that the option has one name, one kind and one help text in
// all three. The same holds for the other option functions below that several commands use.
OptionEntry logOption() {
    return flag(QStringLiteral("log"),
                QStringLiteral("also append the readings to the readings log of the program "
                               "folder (logs/readings-YYYY-MM-DD.csv), as the window's 记录数据"));
}

// The range is not written in the help text: optionHelp() puts ", 0 to 32767" in front of "
// (default", so that wording has to stay as it is for the range to land there.
OptionEntry logIntervalOption() {
    return {QChar(), QStringLiteral("log-interval"), QStringLiteral("SECONDS"), whole(0, 32767),
            QStringLiteral("with --log: a channel's readings go into the log once so many seconds "
                           "have gone since its last ones there, as the window's 记录间隔 "
                           "(default: ModSet.set, else 0: every pass); below 200 MB free on "
                           "its disk the log stops")};
}

// -n is also the short form of --count in search and in serials read. That works because -n takes
// a value in each of them; a command that made -n a flag would break takesValue(), which answers
// before the command is known.
OptionEntry sensorsOption() {
    return {QLatin1Char('n'), QStringLiteral("sensors"), QStringLiteral("SENSORS"), kSensors,
            QStringLiteral("sensors a channel, from the first (default: ModSet.set)")};
}

// Unlike --count of search, this one starts at channel 1, so its number is also the last channel
// read.
OptionEntry channelsOption() {
    return {QChar(), QStringLiteral("channels"), QStringLiteral("N"), kChannel,
            QStringLiteral("channels 1 to N (default: ModSet.set)")};
}

// A plain flag; how many modules it covers comes from --modules, which the parser accepts without
// it as well, as no rule here ties two options together.
OptionEntry allModulesOption() {
    return flag(QStringLiteral("all-modules"),
                QStringLiteral("every module of ModSet.set in turn: --address and the module "
                               "count after it, as 巡检全部模块; one that gives no byte to its "
                               "first channel is passed over for the rest of the pass"));
}

// A count, not an address, though its upper end is the highest module address. Its sum with
// --address is not looked at here.
OptionEntry modulesOption() {
    return {QChar(), QStringLiteral("modules"), QStringLiteral("COUNT"), whole(1, 249),
            QStringLiteral("with --all-modules: so many modules from --address on "
                           "(default: ModSet.set)")};
}

// The gateway's: pass and watch publish to an MQTT broker.
QList<OptionEntry> mqttOptions() {
    // The URL and the two file names are kept as typed; their form is not examined here. Only
    // --mqtt-queue has a number range.
    return {
        {QChar(),
         QStringLiteral("mqtt"),
         QStringLiteral("URL"),
         {},
         QStringLiteral("also publish every reading to an MQTT broker, retained, QoS 1: "
                        "mqtt://[USER@]HOST[:PORT]/PREFIX, or mqtts:// for TLS; topics "
                        "PREFIX/ADDRESS/CHANNEL/SENSOR, PREFIX/ADDRESS/pass and PREFIX/status")},
        {QChar(),
         QStringLiteral("mqtt-ca"),
         QStringLiteral("FILE"),
         {},
         QStringLiteral("with mqtts://: the certificate authority (PEM) that signed the broker's "
                        "certificate (default: the system's)")},
        {QChar(),
         QStringLiteral("mqtt-password-file"),
         QStringLiteral("FILE"),
         {},
         QStringLiteral("the login's password, the file's first line (default: the environment "
                        "variable KT9100_MQTT_PASSWORD)")},
        {QChar(), QStringLiteral("mqtt-queue"), QStringLiteral("MESSAGES"), whole(1, 100'000'000),
         QStringLiteral("messages kept while the broker is away; when full the oldest make way "
                        "(default: a day's at one pass a minute)")},
    };
}

// pass and watch also publish to MQTT brokers.
QList<CommandEntry> withMqttOptions(QList<CommandEntry> table) {
    // The table came by value, so the rows are changed in place and handed back. Appending puts
    // the MQTT options last in the help of both commands.
    for (CommandEntry& c : table)
        if (c.id == CommandId::Pass || c.id == CommandId::Watch) c.options += mqttOptions();
    return table;
}

// The value is found under the key "CHANNEL" in Invocation::numbers, so renaming the argument
// changes the key as well as the help.
ArgumentEntry channelArgument() {
    return {QStringLiteral("CHANNEL"), kChannel, QStringLiteral("channel 1 to 10")};
}

// The order of the rows is the order of the general help and of the commands named for an
// incomplete one such as "serials". An option name used in several rows must take a value in all
// of them or in none. Descriptions carry their own line ends, as commandHelp() prints them as they
// stand; summaries and option help have none, as helpLine() wraps them.
QList<CommandEntry> makeCommands() {
    const QString interval = QStringLiteral("MS");
    return {
        {CommandId::Ports,
         {QStringLiteral("ports")},
         {},
         {flag(QStringLiteral("all"),
               QStringLiteral("all of COM1 to COM25, also those whose device does not exist"))},
         QStringLiteral("the serial ports and what the system knows of them"),
         QStringLiteral(
             "Lists COM1 to COM25 as the window's port list offers them: the device each stands\n"
             "for (KT9100_COM<n>, otherwise /dev/ttyS<n-1>) and what the system knows of it.\n"
             "Without --all only ports whose device exists, or that the environment maps."),
         false},
        {CommandId::Read,
         {QStringLiteral("read")},
         {channelArgument()},
         {sensorsOption(), logOption(), logIntervalOption()},
         QStringLiteral("temperatures of one channel"),
         QStringLiteral(
             "Reads the temperatures of one channel, one row a sensor in the readings log's\n"
             "columns; a sensor's status (未接线, 未识别) as the grid shows it.")},
        {CommandId::Pass,
         {QStringLiteral("pass")},
         {},
         {channelsOption(), sensorsOption(), allModulesOption(), modulesOption(), logOption(),
          logIntervalOption()},
         QStringLiteral("temperatures of every channel in use, once"),
         QStringLiteral("Reads channels 1 to N one after the other, as the window's all-channel\n"
                        "pass, one row a sensor.")},
        {CommandId::Watch,
         {QStringLiteral("watch")},
         {},
         {{QChar(), QStringLiteral("interval"), interval, kIntervalMs,
           QStringLiteral("pass k starts k intervals after the first, on a schedule that does "
                          "not drift (default 1000; 0: back to back)")},
          channelsOption(),
          sensorsOption(),
          {QChar(), QStringLiteral("cycles"), QStringLiteral("COUNT"), whole(1, 1'000'000'000),
           QStringLiteral("end after so many passes (default: until interrupted)")},
          allModulesOption(),
          modulesOption(),
          logOption(),
          logIntervalOption()},
         QStringLiteral("passes over the channels until interrupted"),
         QStringLiteral(
             "Repeats the pass until Ctrl-C (SIGINT) or SIGTERM, printing one row a reading as\n"
             "it comes (--format json: one object a line). An interruption ends the pass after\n"
             "the request under way and says on stderr what was read. A port that goes away\n"
             "is waited for (said once on stderr) and the passes go on once it is back.")},
        {CommandId::Search,
         {QStringLiteral("search")},
         {channelArgument()},
         {{QLatin1Char('n'), QStringLiteral("count"), QStringLiteral("CHANNELS"), kChannel,
           QStringLiteral("channels to search from CHANNEL on (default 1)")}},
         QStringLiteral("the module searches channels for sensors"),
         QStringLiteral("Lets the module search its channels for sensors and store their serial\n"
                        "numbers, as 自动搜索; prints how many each channel has. The module\n"
                        "takes up to 5 s a channel.")},
        {CommandId::SerialsRead,
         {QStringLiteral("serials"), QStringLiteral("read")},
         {channelArgument()},
         {{QLatin1Char('n'), QStringLiteral("count"), QStringLiteral("N"), kSensors,
           QStringLiteral("serial numbers to read, from position 1"), true},
          {QChar(),
           QStringLiteral("save"),
           QStringLiteral("FILE"),
           {},
           QStringLiteral("save them to FILE in the window's serial-number file format")}},
         QStringLiteral("serial numbers the module stores for a channel"),
         QStringLiteral("Reads the serial numbers stored for a channel, as 读序列号; an\n"
                        "implausible one is marked, and column check says whether byte 8 is\n"
                        "the CRC-8 of the first seven. --save writes the file 保存序列号\n"
                        "writes, which 从文件导入 and 'serials write' read.")},
        {CommandId::SerialsWrite,
         {QStringLiteral("serials"), QStringLiteral("write")},
         {{QStringLiteral("FILE"),
           {},
           QStringLiteral("a serial-number file, as the window saves it")},
          channelArgument()},
         {{QChar(), QStringLiteral("interval"), interval, kIntervalMs,
           QStringLiteral("at least this long from one write to the next (default 0)")},
          flag(QStringLiteral("force"),
               QStringLiteral("write entries whose check byte is wrong all the same"))},
         QStringLiteral("writes a file's serial numbers to a channel, each verified"),
         QStringLiteral(
             "Writes entry k of FILE to position k of CHANNEL, one after the other, as\n"
             "自动导入. A write counts only when the serial number the module then holds is\n"
             "the one written; every other entry is named on stderr. The whole file is\n"
             "checked before the first write: an entry whose check byte (byte 8) is not the\n"
             "CRC-8 of its first seven bytes is refused unless --force, and entries that\n"
             "appear twice are named. Ctrl-C ends after the write under way.")},
        {CommandId::ReadIn,
         {QStringLiteral("readin")},
         {channelArgument(), {QStringLiteral("POSITION"), kSensors, QStringLiteral("1 to 160")}},
         {},
         QStringLiteral("the module stores the sensor attached at a position"),
         QStringLiteral("Lets the module identify the sensor attached at POSITION of CHANNEL and\n"
                        "store its serial number, as 手动读入.")},
        {CommandId::AddressGet,
         {QStringLiteral("address"), QStringLiteral("get")},
         {},
         {},
         QStringLiteral("the address of the module on the line"),
         QStringLiteral("Asks the address every module answers (250) for the module's own\n"
                        "address, as 读取地址. Only one module may be on the line.")},
        {CommandId::AddressSet,
         {QStringLiteral("address"), QStringLiteral("set")},
         {{QStringLiteral("NEW"), kModuleAddress, QStringLiteral("the new address, 1 to 249")}},
         {},
         QStringLiteral("gives the module at --address a new address"),
         QStringLiteral("Gives the module at --address (default: ModSet.set) the address NEW,\n"
                        "then reads it back there and says what it now answers to.")},
        {CommandId::BaudSet,
         {QStringLiteral("baud"), QStringLiteral("set")},
         {{QStringLiteral("CODE"), whole(1, 4),
           QStringLiteral("the new baud code: 1 4800, 2 9600, 3 19200, 4 19200")}},
         {{QChar(), QStringLiteral("current"), QStringLiteral("CODE"), whole(1, 4),
           QStringLiteral("the module's code now (default: that of --baud)")}},
         QStringLiteral("gives the module on the line a new baud code"),
         QStringLiteral(
             "Sends the module on the line its new baud code, then reads it back at the new\n"
             "rate, and at the old one if it does not answer there, and says what it now\n"
             "answers to. Nothing is saved: give the new rate with --baud from then on.")},
        {CommandId::Scan,
         {QStringLiteral("scan")},
         {},
         {{QChar(), QStringLiteral("from"), QStringLiteral("A"), kModuleAddress,
           QStringLiteral("first address (default 1)")},
          {QChar(), QStringLiteral("to"), QStringLiteral("B"), kModuleAddress,
           QStringLiteral("last address (default 247)")},
          {QChar(),
           QStringLiteral("rates"),
           QStringLiteral("LIST"),
           {ValueKind::WholeList, 50, 4'000'000, {}, {}},
           QStringLiteral("rates to try in this order (default 4800,9600,14400,19200)")}},
         QStringLiteral("finds modules of unknown address and rate"),
         QStringLiteral(
             "Reads channel 1's first sensor at every address from A to B, at one rate after\n"
             "the other, as 搜索模块; each probe waits the line time and 50 ms. Lists every\n"
             "module that answers. Ctrl-C ends after the probe under way."),
         true},
    };
}

// The options shared between commands; lineOptionsOf() cuts the list down for a command without a
// line. Their short letters must differ from those in the command rows, where n is in use.
// --version is not here: the parser and the general help handle it by hand.
QList<OptionEntry> makeLineOptions() {
    return {
        {QLatin1Char('p'),
         QStringLiteral("port"),
         QStringLiteral("PORT"),
         {},
         QStringLiteral("COMn as the window maps it, a device path, or a serial device server as "
                        "tcp://HOST:PORT (default: comm.set)")},
        {QLatin1Char('b'), QStringLiteral("baud"), QStringLiteral("RATE"), whole(50, 4'000'000),
         QStringLiteral("line speed (default: comm.set)")},
        {QLatin1Char('a'), QStringLiteral("address"), QStringLiteral("ADDR"), kRequestAddress,
         QStringLiteral("the module's address, 250 for any (default: ModSet.set)")},
        {QChar(), QStringLiteral("timeout"), QStringLiteral("MS"), whole(1, 32767),
         QStringLiteral("the module's time to answer, beyond the line time (default: comm.set, "
                        "else 3000)")},
        flag(QStringLiteral("echo"),
             QStringLiteral(
                 "the adapter hands every request back (RS-485 echo; default: comm.set)")),
        flag(QStringLiteral("no-echo"), QStringLiteral("it does not")),
        {QLatin1Char('v'),
         QStringLiteral("verbose"),
         QString(),
         {},
         QStringLiteral("every frame in hex on stderr, as the traffic monitor shows it")},
        {QChar(),
         QStringLiteral("format"),
         QStringLiteral("FORMAT"),
         {ValueKind::Choice, 0, 0, {"table", "csv", "json"}, {}},
         QStringLiteral("table (default), csv or json")},
        {QChar(),
         QStringLiteral("lang"),
         QStringLiteral("LANG"),
         {ValueKind::Choice, 0, 0, {"zh", "en"}, {}},
         QStringLiteral("the language of the messages, zh or en (default: the window's, as "
                        "chosen on its about page, else the locale's)")},
        {QChar(),
         QStringLiteral("config"),
         QStringLiteral("FILE"),
         {},
         QStringLiteral("options from FILE, one 'NAME = VALUE' a line (a gateway's "
                        "/etc/kt9100/gateway-NAME.conf); the command line's own win")},
        {QLatin1Char('h'), QStringLiteral("help"), QString(), {}, QStringLiteral("this help")},
    };
}

// Typed text may be long or hold line ends; shown::field() cuts it at 100 characters and shows
// control characters as pictures, so an error message stays on one short line.
QString quoted(const QString& text) {
    return QLatin1Char('\'') + shown::field(text) + QLatin1Char('\'');
}

// The value's check; empty when it passes, else what is wrong with it.
QString checkValue(const QString& name, const ValueRule& rule, const QString& text,
                   Invocation& into, const QString& key) {
    // Checks one number, for a single value and for each item of a list. It returns the message,
    // or an empty text with the number in out; on a fault out is left alone.
    const auto wholeIn = [&](const QString& item, long long& out) -> QString {
        // A missing result can mean no number or one too large for long long. The digits tell them
        // apart: "12x" is not a whole number, while twenty nines in a row are a number out of
        // range.
        const std::optional<long long> v = numtext::parseWhole(item.toStdString());
        const bool digits =
            QRegularExpression(QStringLiteral("^\\s*-?[0-9]+\\s*$")).match(item).hasMatch();
        if (!v && !digits) return Texts::tr("%1 %2 is not a whole number").arg(name, quoted(item));
        // A rule's own range text goes first, as it can say more than two limits: --address 300 is
        // answered with "a module address is 1 to 249, or 250 for any module". The table holds
        // only the marked source text, so it is translated here, in the language in force when the
        // message is made.
        if ((!v || *v < rule.min || *v > rule.max) && rule.range)
            return Texts::tr("%1 %2 is out of range: %3")
                .arg(name, quoted(item), Texts::tr(rule.range));
        if (!v || *v < rule.min || *v > rule.max)
            return Texts::tr("%1 %2 is out of range %3 to %4")
                .arg(name, quoted(item))
                .arg(rule.min)
                .arg(rule.max);
        // Reached only by a number that was parsed and lies within the range, so callers need no
        // second check.
        out = *v;
        return QString();
    };
    switch (rule.kind) {
    case ValueKind::Whole: {
        long long v = 0;
        const QString problem = wholeIn(text, v);
        // Stored only when it passed. An option given twice has both values checked, and the later
        // one replaces the earlier.
        if (problem.isEmpty()) into.numbers.insert(key, v);
        return problem;
    }
    case ValueKind::WholeList: {
        QList<long long> values;
        // split() keeps empty items, so the stray comma in "4800,,9600" reaches wholeIn() as an
        // empty item instead of vanishing unseen.
        for (const QString& item : text.split(QLatin1Char(','))) {
            long long v = 0;
            const QString problem = wholeIn(item, v);
            if (!problem.isEmpty()) return problem;
            values.append(v);
        }
        // The list goes in as a whole once every item has passed, in the order typed and with
        // repeats kept; scan's --rates relies on the order.
        into.lists.insert(key, values);
        return QString();
    }
    case ValueKind::Choice:
        // The comparison is exact, so "CSV" is refused where "csv" is taken. The message fills its
        // places in one arg() call, which leaves a "%1" inside the typed text as it is.
        if (!rule.choices.contains(text))
            return Texts::tr("%1 %2 is not one of %3")
                .arg(name, quoted(text), rule.choices.join(QStringLiteral(", ")));
        into.texts.insert(key, text);
        return QString();
    case ValueKind::Text:
        // "--port=" arrives here as a value that is present but empty, which is not the same as an
        // option left out, so it is refused.
        if (text.isEmpty()) return Texts::tr("%1 is empty").arg(name);
        into.texts.insert(key, text);
        return QString();
    }
    // Every case above returns; this is reached only by a kind that the switch does not list.
    return QString();
}

// An option as typed, before the command says what it means.
struct Given {
    QString spelling; // "-n", "--sensors"
    // Null when the option was typed in its long form. Lookups test this to choose which of the
    // two names to compare, so just one of them is set.
    QChar shortName;
    QString longName;
    // Unset for a flag, which is how the checks tell a flag from a value. An empty text is still a
    // value.
    std::optional<QString> value;
};

// Whether any command's option of that name takes a value: the same name
// does so everywhere, so the words can be told from values before the
// command is known.
std::optional<bool> takesValue(QChar shortName, const QString& longName) {
    // A null short name means a search by long name. Without that test, options that have no
    // letter would all match each other.
    const auto matches = [&](const OptionEntry& o) {
        return shortName.isNull() ? o.longName == longName : o.shortName == shortName;
    };
    // The first row that matches decides, so rows of the same name must agree on whether they take
    // a value.
    for (const OptionEntry& o : lineOptions())
        if (matches(o)) return !o.valueName.isEmpty();
    for (const CommandEntry& c : commands())
        for (const OptionEntry& o : c.options)
            if (matches(o)) return !o.valueName.isEmpty();
    // No table knows the name. "version" and V end up here too, so the parser deals with them
    // before it asks.
    return std::nullopt;
}

// The long names `typed` names as getopt_long reads it: itself, else every
// name it abbreviates; the same name means the same in every command.
QStringList longNamesFor(const QString& typed) {
    // Added by hand because no table holds it; without it "--version" and "--vers" would be
    // unknown.
    QStringList names{QStringLiteral("version")};
    for (const OptionEntry& o : lineOptions()) names << o.longName;
    for (const CommandEntry& c : commands())
        for (const OptionEntry& o : c.options) names << o.longName;
    // Names that several commands share, such as "interval", must count once, or every
    // abbreviation of them would look ambiguous.
    names.removeDuplicates();
    // An exact name wins over longer ones that begin with it: "--log" is not ambiguous with
    // "--log-interval", nor "--mqtt" with "--mqtt-ca".
    if (names.contains(typed)) return {typed};
    QStringList found;
    // "--=x" has an empty name, which every name begins with. It is reported as unknown rather
    // than as ambiguous between all of them.
    if (typed.isEmpty()) return found;
    for (const QString& n : names)
        if (n.startsWith(typed)) found << n;
    // The ambiguity message lists the names in alphabetical order: "--co" gives --config, --count.
    // Names of all commands take part, since the command is not yet known.
    found.sort();
    return found;
}

// A negative number is a word, not a bundle of short options, so "-5" as a channel gets a message
// about its range. No option may therefore have a digit as its letter.
bool looksNegative(const QString& arg) {
    return QRegularExpression(QStringLiteral("^-[0-9]")).match(arg).hasMatch();
}

// The four spaces are the width of "-p, ", so long names line up whether or not there is a letter.
QString optionTitle(const OptionEntry& o) {
    QString title = o.shortName.isNull()
                        ? QStringLiteral("    --%1").arg(o.longName)
                        : QStringLiteral("-%1, --%2").arg(o.shortName).arg(o.longName);
    if (!o.valueName.isEmpty()) title += QLatin1Char(' ') + o.valueName;
    return title;
}

// The help with the value's range before its default: "line speed, 50 to
// 4000000 (default: comm.set)".
QString optionHelp(const OptionEntry& o) {
    // Lists and choices keep their help as written; their text has to name what they take.
    if (o.value.kind != ValueKind::Whole) return o.help;
    const QString range = QStringLiteral(", %1 to %2").arg(o.value.min).arg(o.value.max);
    // Without a default the range goes at the end: "serial numbers to read, from position 1"
    // becomes "serial numbers to read, from position 1, 1 to 160".
    const qsizetype at = o.help.indexOf(QStringLiteral(" (default"));
    return at < 0 ? o.help + range : o.help.left(at) + range + o.help.mid(at);
}

// Counted in terminal columns, not characters, as the help holds Chinese words.
constexpr int kHelpWidth = 79;

// "  title   text", the text beginning at `column` (on the next line when the
// title is longer) and wrapped at kHelpWidth.
QString helpLine(const QString& title, const QString& text, int column) {
    // The title needs two spaces after it before the column. At column 28 it may have 24
    // characters: "    --log-interval SECONDS" has 26, so its text starts on the next line. An
    // empty title leaves just the indent, as the command summaries use it.
    QString out = QStringLiteral("  ") + title;
    if (title.isEmpty())
        out = QString(column, QLatin1Char(' '));
    else if (out.size() + 2 > column)
        out += QLatin1Char('\n') + QString(column, QLatin1Char(' '));
    else
        out += QString(column - out.size(), QLatin1Char(' '));
    int used = column;
    bool first = true;
    // Lines break only at spaces, and runs of spaces shrink to one, so a text passed here cannot
    // keep its own alignment.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int width = displayWidth(word);
        // The 1 is the space before the word: from column 70 a word of 8 still fits (79), one of 9
        // does not. The first word of a line is not tested, so a word too wide for any line
        // overruns instead of leaving an empty line before it.
        if (!first && used + 1 + width > kHelpWidth) {
            out += QLatin1Char('\n') + QString(column, QLatin1Char(' '));
            used = column;
            first = true;
        }
        if (!first) {
            out += QLatin1Char(' ');
            ++used;
        }
        out += word;
        used += width;
        first = false;
    }
    return out + QLatin1Char('\n');
}

QString optionLines(const QList<OptionEntry>& options) {
    QString text;
    for (const OptionEntry& o : options) text += helpLine(optionTitle(o), optionHelp(o), 28);
    return text;
}

// What differs between the systems is where the program folder falls back to and what COMn stands
// for; keep both branches in step when the files or their fields change.
QString filesText() {
#ifdef Q_OS_WIN
    return QStringLiteral(
        "Defaults come from comm.set (port, baud rate, time-out, echo) and ModSet.set\n"
        "(address, channels, sensors per channel) in the window's program folder: the\n"
        "executable's folder while it is writable and not where the installer put it,\n"
        "otherwise %APPDATA%\\kt9100. COMn is Windows' own port COMn.\n");
#else
    return QStringLiteral(
        "Defaults come from comm.set (port, baud rate, time-out, echo) and ModSet.set\n"
        "(address, channels, sensors per channel) in the window's program folder: the\n"
        "executable's folder while it is writable and not where the package installs\n"
        "it, otherwise ~/.local/share/kt9100. COMn is the device named by the\n"
        "environment variable KT9100_COM<n>, otherwise /dev/ttyS<n-1>.\n");
#endif
}

// The signal cases follow from the numbers: SIGINT is 2 and SIGTERM 15, hence 130 and 143.
QString exitText() {
    return QStringLiteral(
        "Exit status: 0 done; 1 the module answered with a fault or a check failed;\n"
        "2 bad usage, a bad file or output that could not be written; 3 no answer or\n"
        "no port, or the MQTT broker refused the login or did not take every reading;\n"
        "128+N a signal N ended the work before it was done (130 SIGINT, 143 SIGTERM).\n");
}

// The options of every command that this one takes: a command without a
// line has no use for the port, the rate or the module's address.
QList<OptionEntry> lineOptionsOf(const CommandEntry& command) {
    // Both the parser and commandHelp() use this list, so an option that the help leaves out is
    // also refused, with a message naming the command.
    QList<OptionEntry> taken;
    for (const OptionEntry& o : lineOptions())
        if (command.usesLine || o.longName == QLatin1String("format") ||
            o.longName == QLatin1String("lang") || o.longName == QLatin1String("help"))
            taken << o;
    return taken;
}

} // namespace

const QList<CommandEntry>& commands() {
    // Built at the first call and unchanged until the program ends; Invocation::command and group
    // keep pointers to its rows. It copies constants of this file, so a call from another file's
    // static initializer could come too early.
    static const QList<CommandEntry> table = withMqttOptions(makeCommands());
    return table;
}

const QList<OptionEntry>& lineOptions() {
    static const QList<OptionEntry> table = makeLineOptions();
    return table;
}

// checkValue() lets only the three names in, so the last line stands for "table" and for no
// --format at all, where value() gives an empty text.
Format Invocation::format() const {
    const QString f = texts.value(QStringLiteral("format"));
    if (f == QLatin1String("csv")) return Format::Csv;
    if (f == QLatin1String("json")) return Format::Json;
    return Format::Table;
}

QString commandName(const CommandEntry& command) {
    return command.words.join(QLatin1Char(' '));
}

// A required option stands bare, the others in brackets: "serials read CHANNEL -n N [--save
// FILE]". The shared options are not listed; the usage line has [OPTIONS] for them.
QString synopsis(const CommandEntry& command) {
    QStringList parts{commandName(command)};
    for (const ArgumentEntry& a : command.arguments) parts << a.name;
    for (const OptionEntry& o : command.options) {
        QString part = o.shortName.isNull() ? QStringLiteral("--") + o.longName
                                            : QStringLiteral("-") + o.shortName;
        if (!o.valueName.isEmpty()) part += QLatin1Char(' ') + o.valueName;
        parts << (o.required ? part : QLatin1Char('[') + part + QLatin1Char(']'));
    }
    return parts.join(QLatin1Char(' '));
}

QString generalHelp() {
    QString text = QStringLiteral(
        "Usage: kt9100ctl [OPTIONS] COMMAND [ARGUMENTS]\n\n"
        "KT9100 temperature acquisition modules on a serial line (MODBUS-RTU) from the\n"
        "command line: what the window does, with no display.\n\nCommands:\n");
    // Each command takes its synopsis on one line, unwrapped, and its summary below it, indented
    // by 8.
    for (const CommandEntry& c : commands())
        text += QStringLiteral("  %1\n").arg(synopsis(c)) + helpLine(QString(), c.summary, 8);
    text += QStringLiteral("\nOptions of every command:\n") + optionLines(lineOptions());
    // Written out here because --version is in no table.
    text += helpLine(QStringLiteral("-V, --version"), QStringLiteral("the program's version"), 28);
    text += QStringLiteral("\nOutput goes to stdout; errors, and with -v the frames, to stderr.\n"
                           "Long work shows its progress on stderr when that is a terminal.\n") +
            exitText() + filesText() +
            QStringLiteral("'kt9100ctl COMMAND --help' describes a command.\n");
    return text;
}

// The parts without content are left out with their headings, so a command without arguments shows
// none.
QString commandHelp(const CommandEntry& command) {
    QString text = QStringLiteral("Usage: kt9100ctl %1 [OPTIONS]\n\n%2\n")
                       .arg(synopsis(command), command.description);
    if (!command.arguments.isEmpty()) {
        text += QStringLiteral("\nArguments:\n");
        for (const ArgumentEntry& a : command.arguments) text += helpLine(a.name, a.help, 28);
    }
    if (!command.options.isEmpty())
        text += QStringLiteral("\nOptions:\n") + optionLines(command.options);
    // The list is the cut-down one of lineOptionsOf(), not the full one that generalHelp() prints.
    if (command.usesLine || command.id == CommandId::Ports)
        text +=
            QStringLiteral("\nOptions of every command:\n") + optionLines(lineOptionsOf(command));
    return text + QLatin1Char('\n') + exitText();
}

// For a first word that several commands share, as in "serials --help": the full help of each, a
// blank line between them. The pointers are those of Invocation::group and must not be null.
QString groupHelp(const QList<const CommandEntry*>& group) {
    QString text;
    for (const CommandEntry* c : group) {
        if (!text.isEmpty()) text += QLatin1Char('\n');
        text += commandHelp(*c);
    }
    return text;
}

// Expects the arguments without the program's name, as the first plain word is taken for the
// command. On a fault the result carries the message and whatever was filled in before it, so
// callers must look at error before they use the invocation.
Parsed parseCommandLine(const QStringList& arguments) {
    Parsed parsed;
    Invocation& inv = parsed.invocation;
    QList<Given> given;
    QStringList words;
    // Returns a copy of parsed with the message in it, so the command found so far goes along with
    // the error.
    const auto fail = [&parsed](const QString& error) {
        parsed.error = error;
        return parsed;
    };
    // A fault in the options is told once the command is known, naming it.
    QString optionError;

    for (qsizetype i = 0; i < arguments.size() && optionError.isEmpty(); ++i) {
        const QString& arg = arguments[i];
        // After "--" everything is a word, so a file whose name starts with a dash can be given as
        // an argument.
        if (arg == QLatin1String("--")) {
            words += arguments.mid(i + 1);
            break;
        }
        // A lone "-" counts as a word too, and so does an empty argument.
        if (!arg.startsWith(QLatin1Char('-')) || arg.size() < 2 || looksNegative(arg)) {
            words << arg;
            continue;
        }
        // The value of an option that takes one: what is attached, else the
        // next argument.
        const auto takeValue = [&](Given& g, const std::optional<QString>& attached) {
            // The next argument is taken whatever it looks like: in "--port --echo" the port is
            // "--echo". Taking it moves i on, so the outer loop does not see it again.
            if (attached)
                g.value = *attached;
            else if (i + 1 < arguments.size())
                g.value = arguments[++i];
            else
                optionError = Texts::tr("option %1 needs a value").arg(g.spelling);
        };
        if (arg.startsWith(QLatin1String("--"))) {
            const qsizetype eq = arg.indexOf(QLatin1Char('='));
            // For "--baud=9600" eq is 6, which gives the name "baud" and the value "9600". Only
            // the first "=" divides, so a value may hold more of them.
            const QString typed = arg.mid(2, eq < 0 ? -1 : eq - 2);
            std::optional<QString> attached;
            if (eq >= 0) attached = arg.mid(eq + 1);
            Given g;
            const QStringList matches = longNamesFor(typed);
            if (matches.size() != 1) {
                optionError =
                    matches.isEmpty()
                        ? Texts::tr("unknown option %1").arg(quoted(arg))
                        : Texts::tr("option %1 is ambiguous (%2)")
                              .arg(quoted(QStringLiteral("--") + typed),
                                   QStringLiteral("--") + matches.join(QStringLiteral(", --")));
                break;
            }
            // From here on the full name stands for what was typed, so messages and lookups see
            // "--sensors" even for "--sens".
            g.longName = matches.first();
            g.spelling = QStringLiteral("--") + g.longName;
            // Must come before the takesValue() call below, which knows nothing of this name and
            // would give an empty optional to dereference.
            if (g.longName == QLatin1String("version")) {
                if (attached) optionError = Texts::tr("option --version takes no value");
                inv.version = true;
                continue;
            }
            // Not empty here: apart from "version", longNamesFor() returns only names from the
            // tables that takesValue() searches.
            if (*takesValue(QChar(), g.longName)) {
                takeValue(g, attached);
            } else if (attached) {
                optionError = Texts::tr("option %1 takes no value").arg(quoted(arg));
            }
            if (!optionError.isEmpty()) break;
            // Noted at once, as "--help" without a command must be known before any command is
            // looked up. It also goes into given, where it passes as an ordinary flag.
            if (g.longName == QLatin1String("help")) inv.help = true;
            given << g;
            continue;
        }
        // Short options, several in one word ("-vn 2", "-vn2"); one that
        // takes a value takes the rest of the word, or the next argument.
        for (qsizetype k = 1; k < arg.size() && optionError.isEmpty(); ++k) {
            Given g;
            g.shortName = arg[k];
            g.spelling = QStringLiteral("-") + g.shortName;
            if (g.shortName == QLatin1Char('V')) {
                inv.version = true;
                continue;
            }
            const std::optional<bool> valued = takesValue(g.shortName, QString());
            if (!valued) {
                optionError = Texts::tr("unknown option %1").arg(quoted(g.spelling));
                break;
            }
            if (*valued) {
                std::optional<QString> attached;
                if (k + 1 < arg.size()) attached = arg.mid(k + 1);
                takeValue(g, attached);
                // The rest of the word was the value, so its characters must not be read as
                // further options.
                k = arg.size();
            }
            if (!optionError.isEmpty()) break;
            if (g.shortName == QLatin1Char('h')) inv.help = true;
            given << g;
        }
    }

    // The command: the longest run of first words that names one.
    for (const CommandEntry& c : commands())
        if (words.mid(0, c.words.size()) == c.words &&
            (!inv.command || c.words.size() > inv.command->words.size()))
            inv.command = &c;
    // Scanning stopped at the fault, so only words before it count: "read --bogus" is told as
    // read's fault, "--bogus read" without a command's name.
    if (!optionError.isEmpty())
        return fail(inv.command ? commandName(*inv.command) + QStringLiteral(": ") + optionError
                                : optionError);
    if (!inv.command) {
        if (words.isEmpty()) {
            // Asking for help or the version needs no command; the caller sees the flags and a
            // null command.
            if (inv.help || inv.version) return parsed;
            return fail(Texts::tr("no command given"));
        }
        // A known first word with a missing or wrong second one: "serials foo" gives "serials
        // needs one of: read, write". One-word commands cannot get here, as the search above would
        // have found them.
        for (const CommandEntry& c : commands())
            if (c.words.size() > 1 && c.words.first() == words.first()) inv.group << &c;
        if (inv.group.isEmpty())
            return fail(Texts::tr("unknown command %1").arg(quoted(words.first())));
        // The caller finds the group filled and the command null, which is the case groupHelp()
        // serves.
        if (inv.help) return parsed;
        QStringList seconds;
        for (const CommandEntry* c : inv.group) seconds << c->words.last();
        return fail(Texts::tr("%1 needs one of: %2")
                        .arg(words.first(), seconds.join(QStringLiteral(", "))));
    }
    // Refers to the row in the static table, so it stays good when parsed is copied or returned.
    const CommandEntry& command = *inv.command;
    const QString name = commandName(command);
    // What is left are the command's arguments.
    words = words.mid(command.words.size());

    // entry below points into this local copy, so it must not be kept beyond the function.
    const QList<OptionEntry> allowed = command.options + lineOptionsOf(command);
    for (const Given& g : given) {
        // The row supplies the long name for a short option: "-n 4" is stored as "sensors" for
        // pass and as "count" for search.
        const OptionEntry* entry = nullptr;
        for (const OptionEntry& o : allowed)
            if (g.shortName.isNull() ? o.longName == g.longName : o.shortName == g.shortName)
                entry = &o;
        // The option exists, but in another command, as in "read --cycles 3". This is told even
        // when help was asked for.
        if (!entry) return fail(Texts::tr("%1: %2 is no option of %1").arg(name, g.spelling));
        // With --help the values are not checked, so a wrong one does not stand between the user
        // and the help.
        if (inv.help) continue;
        if (!g.value) {
            // Opposite flags: the last one given holds, as a script that
            // appends its own choice to a default expects.
            if (entry->longName == QLatin1String("echo"))
                inv.flags.remove(QStringLiteral("no-echo"));
            // "--echo --no-echo" leaves just "no-echo" in the set. With neither given both are
            // absent, so a caller can tell "not said" from "no".
            if (entry->longName == QLatin1String("no-echo"))
                inv.flags.remove(QStringLiteral("echo"));
            inv.flags.insert(entry->longName);
            continue;
        }
        // The message names the option as it was given, "-n", while the value is stored under the
        // long name, so both forms lead to the same key.
        const QString problem =
            checkValue(g.spelling, entry->value, *g.value, inv, entry->longName);
        if (!problem.isEmpty()) return fail(name + QStringLiteral(": ") + problem);
    }
    // Before the argument checks, or "read --help" would fail for its missing CHANNEL.
    if (inv.help) return parsed;

    // Arguments are matched by position and stored by name. Their names are in capitals and option
    // names in small letters, so the two cannot collide in the same maps.
    for (qsizetype k = 0; k < command.arguments.size(); ++k) {
        const ArgumentEntry& a = command.arguments[k];
        if (k >= words.size()) return fail(Texts::tr("%1: missing %2").arg(name, a.name));
        const QString problem = checkValue(a.name, a.value, words[k], inv, a.name);
        if (!problem.isEmpty()) return fail(name + QStringLiteral(": ") + problem);
    }
    // Tested after the loop, so a bad argument is told before a surplus one; the first surplus
    // word is the one quoted.
    if (words.size() > command.arguments.size())
        return fail(Texts::tr("%1: unexpected argument %2")
                        .arg(name, quoted(words[command.arguments.size()])));
    // Comes last, once the values given have passed. "serials read 1" ends here with "serials
    // read: missing -n N".
    for (const OptionEntry& o : command.options)
        if (o.required && !inv.has(o.longName))
            return fail(Texts::tr("%1: missing %2 %3")
                            .arg(name,
                                 o.shortName.isNull() ? QStringLiteral("--") + o.longName
                                                      : QStringLiteral("-") + o.shortName,
                                 o.valueName));
    return parsed;
}

} // namespace ctl
