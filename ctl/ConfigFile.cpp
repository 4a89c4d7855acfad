#include "ctl/ConfigFile.h"

#include "ctl/CommandLine.h"
#include "ctl/Text.h"

#include "core/SettingsFiles.h"

#include <QDir>
#include <optional>

namespace ctl {

namespace {

constexpr qint64 kLongestConfig = 64 * 1024;

// Whether `name` is a long option, and whether it takes a value.
std::optional<bool> optionTakesValue(const QString& name) {
    if (name == QLatin1String("config") || name == QLatin1String("help")) return std::nullopt;
    for (const OptionEntry& o : lineOptions())
        if (o.longName == name) return !o.valueName.isEmpty();
    for (const CommandEntry& c : commands())
        for (const OptionEntry& o : c.options)
            if (o.longName == name) return !o.valueName.isEmpty();
    return std::nullopt;
}

std::optional<bool> yesNo(const QString& value) {
    const QString v = value.toLower();
    if (v == QLatin1String("yes") || v == QLatin1String("true") || v == QLatin1String("on") ||
        v == QLatin1String("1"))
        return true;
    if (v == QLatin1String("no") || v == QLatin1String("false") || v == QLatin1String("off") ||
        v == QLatin1String("0"))
        return false;
    return std::nullopt;
}

} // namespace

ConfigExpansion expandConfig(const QStringList& arguments) {
    ConfigExpansion out;
    std::optional<QString> path;
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("--")) {
            rest += arguments.mid(i);
            break;
        }
        std::optional<QString> given;
        if (arg == QLatin1String("--config")) {
            if (i + 1 >= arguments.size()) return {{}, Texts::tr("option --config needs a value")};
            given = arguments[++i];
        } else if (arg.startsWith(QLatin1String("--config="))) {
            given = arg.mid(9);
        }
        if (!given) {
            rest << arg;
            continue;
        }
        if (path) return {{}, Texts::tr("--config given twice")};
        path = *given;
    }
    if (!path) return {arguments, QString()};

    const QString shown = Texts::tr("--config '%1'").arg(QDir::toNativeSeparators(*path));
    QString why;
    const std::optional<QByteArray> content =
        settings::readRegularFile(*path, kLongestConfig, &why);
    if (!content) return {{}, Texts::tr("%1: %2").arg(shown, why)};
    QStringList fromFile;
    const QList<QByteArray> lines = content->split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = QString::fromUtf8(lines[n]).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QString where = Texts::tr("%1, line %2").arg(shown).arg(n + 1);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) return {{}, Texts::tr("%1: not NAME = VALUE").arg(where)};
        const QString name = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        const std::optional<bool> valued = optionTakesValue(name);
        if (!valued) return {{}, Texts::tr("%1: '%2' is no option of kt9100ctl").arg(where, name)};
        if (*valued) {
            if (value.isEmpty()) return {{}, Texts::tr("%1: %2 has no value").arg(where, name)};
            fromFile << QStringLiteral("--%1=%2").arg(name, value);
            continue;
        }
        const std::optional<bool> on = yesNo(value);
        if (!on)
            return {{}, Texts::tr("%1: %2 is a flag: yes or no, not '%3'").arg(where, name, value)};
        const QString negated = QStringLiteral("no-") + name;
        if (*on)
            fromFile << QStringLiteral("--") + name;
        else if (optionTakesValue(negated))
            fromFile << QStringLiteral("--") + negated;
    }
    out.arguments = fromFile + rest;
    return out;
}

} // namespace ctl
