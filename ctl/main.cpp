// kt9100ctl: the window's functions on the command line, for scripts and
// production lines; Qt Core and SerialPort only, so it runs with no display.
#include "ctl/CommandLine.h"
#include "ctl/ConfigFile.h"
#include "ctl/Console.h"
#include "ctl/Defaults.h"
#include "ctl/Jobs.h"
#include "ctl/LineOpen.h"
#include "ctl/PortsCommand.h"
#include "ctl/Session.h"
#include "link/PortNames.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#ifndef KT9100_VERSION
#define KT9100_VERSION "0"
#endif

namespace {

void out(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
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
    ctl::prepareConsole();
    QCoreApplication app(argc, argv);
    // The same per-user data folder as the window: ~/.local/share/kt9100.
    QCoreApplication::setApplicationName(QStringLiteral("kt9100"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KT9100_VERSION));

    const ctl::ConfigExpansion expanded = ctl::expandConfig(app.arguments().mid(1));
    if (!expanded.error.isEmpty()) {
        std::fprintf(stderr, "kt9100ctl: %s\n", expanded.error.toUtf8().constData());
        return ctl::ExitUsage;
    }
    const ctl::Parsed parsed = ctl::parseCommandLine(expanded.arguments);
    const ctl::Invocation& inv = parsed.invocation;
    if (!parsed.ok()) {
        const QString help =
            inv.command ? QStringLiteral("kt9100ctl %1 --help").arg(ctl::commandName(*inv.command))
                        : QStringLiteral("kt9100ctl --help");
        std::fprintf(stderr, "kt9100ctl: %s (see '%s')\n", parsed.error.toUtf8().constData(),
                     help.toUtf8().constData());
        return ctl::ExitUsage;
    }
    if (inv.help) {
        out(inv.command           ? ctl::commandHelp(*inv.command)
            : inv.group.isEmpty() ? ctl::generalHelp()
                                  : ctl::groupHelp(inv.group));
        return ctl::ExitDone;
    }
    if (inv.version) {
        out(QStringLiteral("kt9100ctl " KT9100_VERSION "\n"));
        return ctl::ExitDone;
    }
    if (inv.command->id == ctl::CommandId::Ports) {
        out(QString::fromUtf8(ctl::portsOutput(
            describePorts(kComPorts), inv.flags.contains(QStringLiteral("all")), inv.format())));
        return ctl::ExitDone;
    }

    const ctl::Defaults defaults = ctl::resolveDefaults(inv);
    if (!defaults.ok()) return fail(ctl::ExitUsage, inv, defaults.error);
    ctl::Prepared prepared = ctl::prepareJob(inv, defaults);
    if (!prepared.job) return fail(ctl::ExitUsage, inv, prepared.error);

    ctl::LineOpening line = ctl::openLine(defaults.line.port, defaults.line.baud);
    if (!line.port)
        return fail(line.noSuchPort && defaults.line.portFromCommandLine ? ctl::ExitUsage
                                                                         : ctl::ExitNoAnswer,
                    inv, line.error);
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
