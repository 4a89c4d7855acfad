// kt9100ctl: the window's functions on the command line, for scripts and
// production lines; Qt Core and SerialPort only, so it runs with no display.
#include "ctl/CommandLine.h"
#include "ctl/ConfigFile.h"
#include "ctl/Console.h"
#include "ctl/Defaults.h"
#include "ctl/Jobs.h"
#include "ctl/LineOpen.h"
#include "ctl/Output.h"
#include "ctl/PortsCommand.h"
#include "ctl/Session.h"
#include "ctl/Text.h"

#include "core/Language.h"
#include "link/PortNames.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#ifndef KT9100_VERSION
#define KT9100_VERSION "0"
#endif

namespace {

// The help, the version, the ports: done once stdout has taken them.
int out(const QString& text) {
    QString why;
    if (ctl::writeOut(text.toUtf8(), &why)) return ctl::ExitDone;
    const QString line = ctl::Texts::tr("cannot write the output to stdout: %1").arg(why);
    std::fprintf(stderr, "kt9100ctl: %s\n", line.toUtf8().constData());
    return ctl::ExitUsage;
}

// The language the window would speak: --lang, else the one chosen on its
// about page, else the locale's; with kt9100ctl's own texts in it.
void setUpLanguage(const QStringList& arguments) {
    const QString given =
        ctl::parseCommandLine(arguments).invocation.texts.value(QStringLiteral("lang"));
    installLanguage(given.isEmpty() ? rememberedLanguage() : given);
    if (installedLanguage() == QLatin1String("zh")) addTranslation(QStringLiteral("kt9100ctl_zh"));
}

// One line on stderr, naming the command when there is one.
int fail(int exit, const ctl::Invocation& inv, const QString& text) {
    const QString command =
        inv.command ? ctl::commandName(*inv.command) + QStringLiteral(": ") : QString();
    QString line = command + text;
    line.replace(QLatin1Char('\n'), QStringLiteral("; "));
    std::fprintf(stderr, "kt9100ctl: %s\n", line.toUtf8().constData());
    return exit;
}

} // namespace

int main(int argc, char* argv[]) {
    // Before anything is opened, Qt's own descriptors included, so that
    // nothing opened takes stdout's place.
    const QString closedStdout = ctl::unusableStdout();
    ctl::prepareConsole();
    QCoreApplication app(argc, argv);
    // The same per-user data folder as the window: ~/.local/share/kt9100.
    QCoreApplication::setApplicationName(QStringLiteral("kt9100"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KT9100_VERSION));

    setUpLanguage(app.arguments().mid(1));
    const ctl::ConfigExpansion expanded = ctl::expandConfig(app.arguments().mid(1));
    if (!expanded.error.isEmpty()) {
        std::fprintf(stderr, "kt9100ctl: %s\n", expanded.error.toUtf8().constData());
        return ctl::ExitUsage;
    }
    // A --lang the file gives; then once more, for the messages in it.
    if (expanded.arguments != app.arguments().mid(1)) setUpLanguage(expanded.arguments);
    const ctl::Parsed parsed = ctl::parseCommandLine(expanded.arguments);
    const ctl::Invocation& inv = parsed.invocation;
    if (!parsed.ok()) {
        const QString help =
            inv.command ? QStringLiteral("kt9100ctl %1 --help").arg(ctl::commandName(*inv.command))
                        : QStringLiteral("kt9100ctl --help");
        const QString line = ctl::Texts::tr("%1 (see '%2')").arg(parsed.error, help);
        std::fprintf(stderr, "kt9100ctl: %s\n", line.toUtf8().constData());
        return ctl::ExitUsage;
    }
    if (!closedStdout.isEmpty())
        return fail(ctl::ExitUsage, inv,
                    ctl::Texts::tr("cannot write the output to stdout: %1").arg(closedStdout));
    if (inv.help)
        return out(inv.command           ? ctl::commandHelp(*inv.command)
                   : inv.group.isEmpty() ? ctl::generalHelp()
                                         : ctl::groupHelp(inv.group));
    if (inv.version) return out(QStringLiteral("kt9100ctl " KT9100_VERSION "\n"));
    if (inv.command->id == ctl::CommandId::Ports)
        return out(QString::fromUtf8(ctl::portsOutput(
            describePorts(kComPorts), inv.flags.contains(QStringLiteral("all")), inv.format())));

    const ctl::Defaults defaults = ctl::resolveDefaults(inv);
    if (!defaults.ok()) return fail(ctl::ExitUsage, inv, defaults.error);
    ctl::Prepared prepared = ctl::prepareJob(inv, defaults);
    if (!prepared.job) return fail(ctl::ExitUsage, inv, prepared.error);

    // No port, whatever named it, is "no answer, or no port".
    ctl::LineOpening line =
        ctl::openLine(defaults.line.port, defaults.line.baud, defaults.line.timeoutMs);
    if (!line.port) return fail(ctl::ExitNoAnswer, inv, line.error);
    ctl::Session session(inv, std::move(line.port), line.name);
    session.engine().setResponseTimeMs(defaults.line.timeoutMs);
    session.engine().setEcho(defaults.line.echo);
    // From inside the loop, so that a job that ends at once still leaves it.
    QTimer::singleShot(0, &session, [&session, &prepared] { prepared.job->start(session); });
    const int exit = app.exec();
    prepared.job.reset(); // before the line it works on
    // What the job told on its way out counts too.
    return ctl::worseExit(exit, session.exitStatus());
}
