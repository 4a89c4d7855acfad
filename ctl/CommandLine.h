// The command line of kt9100ctl: the commands and their options as tables,
// the parser that checks every value against them before anything is
// opened, and the help texts made from the same tables.
#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace ctl {

enum class Format { Table, Csv, Json };

// How a value is checked: a whole number in [min, max], a list of them
// separated by commas, one of a few words, or any text.
enum class ValueKind { Whole, WholeList, Choice, Text };

struct ValueRule {
    ValueKind kind = ValueKind::Text;
    long long min = 0;
    long long max = 0;
    QStringList choices;         // for Choice
    const char* range = nullptr; // a Whole's range in words (to translate), when refused
};

struct OptionEntry {
    QChar shortName;   // null: none
    QString longName;  // also the key its value is kept under
    QString valueName; // empty: a flag
    ValueRule value;
    QString help;
    bool required = false;
};

struct ArgumentEntry {
    QString name; // as the synopsis shows it, also its key
    ValueRule value;
    QString help;
};

enum class CommandId {
    Ports,
    Read,
    Pass,
    Watch,
    Search,
    SerialsRead,
    SerialsWrite,
    ReadIn,
    AddressGet,
    AddressSet,
    BaudSet,
    Scan,
};

struct CommandEntry {
    CommandId id;
    QStringList words; // "serials", "write"
    QList<ArgumentEntry> arguments;
    QList<OptionEntry> options; // its own, beside the line options
    QString summary;            // one line for the list of commands
    QString description;        // for its --help
    bool usesLine = true;       // opens the port
};

const QList<CommandEntry>& commands();
const QList<OptionEntry>& lineOptions();

// What the command line asked for; every value given has passed its check.
struct Invocation {
    const CommandEntry* command = nullptr;
    // A first word of several commands ("serials") and no second one.
    QList<const CommandEntry*> group;
    bool help = false;
    bool version = false;
    QMap<QString, long long> numbers; // whole-number options and arguments
    QMap<QString, QList<long long>> lists;
    QMap<QString, QString> texts; // text and choice values
    QSet<QString> flags;

    bool has(const QString& key) const {
        return numbers.contains(key) || lists.contains(key) || texts.contains(key) ||
               flags.contains(key);
    }
    std::optional<long long> number(const QString& key) const {
        const auto it = numbers.constFind(key);
        return it == numbers.constEnd() ? std::nullopt : std::optional<long long>(*it);
    }
    Format format() const;
};

struct Parsed {
    Invocation invocation;
    QString error; // set: bad usage, one line without the program's name
    bool ok() const { return error.isEmpty(); }
};

// `arguments` without the program's name.
Parsed parseCommandLine(const QStringList& arguments);

QString generalHelp();
QString commandHelp(const CommandEntry& command);
// The help of every command that begins with the same first word.
QString groupHelp(const QList<const CommandEntry*>& group);
// "read CHANNEL [-n SENSORS] [--log]"
QString synopsis(const CommandEntry& command);
// "read", "serials write": how messages name the command.
QString commandName(const CommandEntry& command);

} // namespace ctl
