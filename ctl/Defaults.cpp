#include "ctl/Defaults.h"
#include "ctl/Text.h"

#include "core/SettingsFiles.h"
#include "link/PortNames.h"
#include "link/TcpAddress.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <optional>

namespace ctl {

namespace {

// One settings file, read the first time a value of it is needed.
class SettingsFile {
  public:
    SettingsFile(QString name, std::function<QString()> path, const QList<settings::Field>& fields)
        : m_name(std::move(name)), m_path(std::move(path)), m_fields(fields) {}

    // The field's value; nothing for an optional field the file does not
    // hold (an earlier version's file), or with `error` saying why.
    std::optional<int> value(int field, const QString& option, QString* error) {
        load();
        if (const std::optional<qint16> v = m_record.values.value(field)) return *v;
        if (m_fields[field].optional && field >= m_written.size()) return std::nullopt;
        *error = Texts::tr("%1 (%2): %3; give %4")
                     .arg(m_name, QDir::toNativeSeparators(m_file),
                          m_record.problems.join(QStringLiteral("; ")), option);
        return std::nullopt;
    }
    // A value the file holds but the command cannot use.
    QString outOfRange(int field, int v, int min, int max, const QString& option) const {
        return Texts::tr("%1 (%2): %3 %4 is out of range %5 to %6; give %7")
            .arg(m_name, QDir::toNativeSeparators(m_file),
                 QCoreApplication::translate("SettingsFiles", m_fields[field].name))
            .arg(v)
            .arg(min)
            .arg(max)
            .arg(option);
    }

    // The fields as the file has them; none when it cannot be read.
    const QList<QByteArray>& written() {
        load();
        return m_written;
    }
    const QString& file() {
        load();
        return m_file;
    }

  private:
    void load() {
        if (m_loaded) return;
        m_loaded = true;
        m_file = m_path();
        QString why;
        const std::optional<QByteArray> content =
            settings::readRegularFile(m_file, settings::kRecordBytesRead, &why);
        m_record = content ? settings::parseRecord(*content, m_name, m_fields)
                           : settings::readRecord(m_file, m_name, m_fields);
        if (content)
            m_written = settings::recordFields(*content, settings::requiredFieldCount(m_fields));
    }

    QString m_name;
    std::function<QString()> m_path;
    const QList<settings::Field>& m_fields;
    bool m_loaded = false;
    QString m_file;
    settings::Record m_record;
    QList<QByteArray> m_written;
};

// The serial device server the window was last on: comm.set's field after
// the echo setting, empty when the window was on a serial port.
std::optional<QString> savedServer(SettingsFile& comm, QString* error) {
    constexpr int kServerField = 4;
    const QList<QByteArray>& fields = comm.written();
    if (fields.size() <= kServerField || fields[kServerField].trimmed().isEmpty())
        return std::nullopt;
    const QString text = QString::fromUtf8(fields[kServerField]).trimmed();
    QString problem;
    if (const std::optional<TcpAddress> address = parseTcpAddress(text, &problem))
        return address->text();
    // The window keeps a device chosen by its path there too.
    if (looksLikeDevicePath(text)) return QFile::decodeName(fields[kServerField].trimmed());
    *error = Texts::tr("comm.set (%1): field %2 (server) \"%3\" is no server address (%4); "
                       "give --port")
                 .arg(QDir::toNativeSeparators(comm.file()))
                 .arg(kServerField + 1)
                 .arg(text.left(40), problem);
    return std::nullopt;
}

bool usesAddress(CommandId id) {
    switch (id) {
    case CommandId::Read:
    case CommandId::Pass:
    case CommandId::Watch:
    case CommandId::Search:
    case CommandId::SerialsRead:
    case CommandId::SerialsWrite:
    case CommandId::ReadIn:
    case CommandId::AddressSet:
        return true;
    default:
        return false;
    }
}

bool usesChannels(CommandId id) {
    return id == CommandId::Pass || id == CommandId::Watch;
}

bool usesSensors(CommandId id) {
    return id == CommandId::Read || id == CommandId::Pass || id == CommandId::Watch;
}

} // namespace

Defaults resolveDefaults(const Invocation& inv) {
    Defaults d;
    const CommandEntry& command = *inv.command;
    // Found, not prepared: a refused run makes nothing in the program folder.
    const auto inFolder = [](const char* name) {
        return [name] {
            return settings::findProgramFolder() + QLatin1Char('/') + QLatin1String(name);
        };
    };
    SettingsFile comm(QStringLiteral("comm.set"), inFolder("comm.set"), settings::commFields);
    SettingsFile modset(QStringLiteral("ModSet.set"), inFolder("ModSet.set"),
                        settings::moduleFields);

    // Each value: the command line's, else the file's, checked as the
    // command line's would be.
    const auto take = [&d](SettingsFile& file, int field, const QString& option,
                           std::optional<long long> given, int min, int max, int& out) -> bool {
        if (given) {
            out = int(*given);
            return true;
        }
        const std::optional<int> v = file.value(field, option, &d.error);
        if (!d.error.isEmpty()) return false;
        if (!v) return true; // the built-in default stays
        if (*v < min || *v > max) {
            d.error = file.outOfRange(field, *v, min, max, option);
            return false;
        }
        out = *v;
        return true;
    };

    if (command.usesLine) {
        LineSettings& line = d.line;
        if (inv.texts.contains(QStringLiteral("port"))) {
            line.port = inv.texts.value(QStringLiteral("port"));
        } else if (const std::optional<QString> server = savedServer(comm, &d.error)) {
            line.port = *server;
        } else if (!d.error.isEmpty()) {
            return d;
        } else {
            int number = 0;
            if (!take(comm, 0, QStringLiteral("--port"), std::nullopt, 1, 25, number)) return d;
            line.port = QStringLiteral("COM%1").arg(number);
        }
        if (!take(comm, 1, QStringLiteral("--baud"), inv.number(QStringLiteral("baud")), 1, 32767,
                  line.baud))
            return d;
        if (!take(comm, 2, QStringLiteral("--timeout"), inv.number(QStringLiteral("timeout")), 1,
                  32767, line.timeoutMs))
            return d;
        if (inv.flags.contains(QStringLiteral("echo")) ||
            inv.flags.contains(QStringLiteral("no-echo"))) {
            line.echo = inv.flags.contains(QStringLiteral("echo"));
        } else {
            int echo = 0;
            if (!take(comm, 3, Texts::tr("--echo or --no-echo"), std::nullopt, 0, 1, echo))
                return d;
            line.echo = echo != 0;
        }
    }
    ModuleSettings& module = d.module;
    if (usesAddress(command.id) &&
        !take(modset, 0, QStringLiteral("--address"), inv.number(QStringLiteral("address")), 1, 250,
              module.address))
        return d;
    if (inv.number(QStringLiteral("address"))) module.address = int(*inv.number("address"));
    if (usesChannels(command.id) &&
        !take(modset, 1, QStringLiteral("--channels"), inv.number(QStringLiteral("channels")), 1,
              10, module.channels))
        return d;
    if (usesSensors(command.id) &&
        !take(modset, 2, QStringLiteral("--sensors"), inv.number(QStringLiteral("sensors")), 1, 160,
              module.sensors))
        return d;
    if (inv.flags.contains(QStringLiteral("log"))) {
        // As the window reads it: what an earlier version left there, or
        // none, leaves every pass logged.
        QString ignored;
        if (const std::optional<long long> given = inv.number(QStringLiteral("log-interval")))
            module.logIntervalSeconds = int(*given);
        else if (const std::optional<int> v =
                     modset.value(5, QStringLiteral("--log-interval"), &ignored))
            module.logIntervalSeconds = *v;
    }
    if (inv.flags.contains(QStringLiteral("all-modules"))) {
        // The last address a module may have; 250 is every module's.
        constexpr int kLastAddress = 249;
        if (!take(modset, 3, QStringLiteral("--modules"), inv.number(QStringLiteral("modules")), 1,
                  kLastAddress, module.modules))
            return d;
        if (module.address + module.modules - 1 > kLastAddress) {
            d.error = Texts::tr("--all-modules: %1 modules from address %2 on reach past "
                                "address %3; give a smaller --modules or --address")
                          .arg(module.modules)
                          .arg(module.address)
                          .arg(kLastAddress);
            return d;
        }
    } else if (inv.number(QStringLiteral("modules"))) {
        d.error = Texts::tr("--modules goes with --all-modules");
        return d;
    }
    return d;
}

} // namespace ctl
