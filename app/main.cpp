/*
 * Runs the program in two stages. The raw arguments are parsed first, and a request for help or
 * the version, or a command line that does not hold up, is answered by a console-only application
 * object whose result becomes the exit code. Otherwise the GUI application is built, then style,
 * language and main window in that order, and the event loop runs until the end. Each function
 * that reads the arguments builds its own parser through one shared option table, so the early
 * check and the later answer judge a command line alike.
 */
#include "app/frmMain.h"
#include "app/Language.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>
#include <QStyleFactory>
#include <cstdio>

#ifndef KT9100_VERSION
// Used only when the build does not define the version.
#define KT9100_VERSION "0"
#endif

namespace {

// Qt's own options, taken by QApplication itself: accepted here so that
// the command line can be checked before there is a display.
const char* const qtValueOptions[] = {"platform",      "platformpluginpath",
                                      "platformtheme", "plugin",
                                      "qmljsdebugger", "qwindowgeometry",
                                      "qwindowicon",   "qwindowtitle",
                                      "session",       "display",
                                      "geometry",      "title",
                                      "name",          "style",
                                      "stylesheet"};
// These take no value. Listed among the value options, each would swallow the argument after it.
const char* const qtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

void defineOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("Service tool for KT9100 multi-channel temperature acquisition modules\n"
                       "(MODBUS-RTU on a serial line)."));
    // Makes "-platform offscreen" one long option with a value, instead of a cluster of one-letter
    // options starting with -p.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        QStringLiteral("lang"),
        QStringLiteral("Language of the interface: zh (Chinese) or en (English); without it, "
                       "the choice made on the about page, else the system's."),
        QStringLiteral("zh|en")));
    for (const char* name : qtValueOptions) {
        // The value name is what makes the parser take the following argument as the option's
        // value; without it, "offscreen" in "-platform offscreen" would count as positional and be
        // refused.
        QCommandLineOption o(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    for (const char* name : qtFlagOptions) {
        QCommandLineOption o(QString::fromLatin1(name));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
}

QString qtOptionsText() {
    QStringList names;
    for (const char* name : qtValueOptions)
        names << QStringLiteral("-%1 <value>").arg(QLatin1String(name));
    for (const char* name : qtFlagOptions) names << QStringLiteral("-%1").arg(QLatin1String(name));
    QString text = QStringLiteral("\nQt options, handed to Qt:\n ");
    qsizetype lineStart = 0;
    for (const QString& name : names) {
        // After a break, lineStart is the index of the newline. Counting that newline makes up for
        // the space still to be added, so the sum is the width the line would have: with "\n "
        // present (2) and "-platform <value>" (17) to come, 19 columns. Beyond 76 a new line is
        // begun first.
        if (text.size() - lineStart + name.size() > 76) {
            lineStart = text.size();
            text += QStringLiteral("\n ");
        }
        text += QLatin1Char(' ') + name;
    }
    return text + QLatin1Char('\n');
}

QString helpEnd() {
    // The path is derived from the application name, so main sets that name before any help is
    // printed.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
#ifdef Q_OS_WIN
    const QString ports =
        QStringLiteral("  The port list offers COM1 to COM25, Windows' own ports; the tool tip of\n"
                       "  each says what Windows knows of it.\n");
#else
    const QString ports = QStringLiteral(
        "  The port list offers COM1 to COM25. COMn is the device named by the\n"
        "  environment variable KT9100_COM<n> when it is set, otherwise\n"
        "  /dev/ttyS<n-1>; any device can be mapped so, for example\n"
        "    KT9100_COM4=/dev/ttyUSB0 kt9100tool\n"
        "  Using a serial device needs membership in its group (dialout on Debian).\n");
#endif
    // Both values go in through a single arg() call: the numbers, not the order in the text,
    // decide the places, and a percent sign in the folder's path is not taken for a placeholder.
    return QStringLiteral(
               "\nSerial ports:\n"
               "%2"
               "  A serial device server in raw mode (RTU over TCP) is typed into the list\n"
               "  as tcp://HOST:PORT, for example tcp://192.168.1.20:4001 or\n"
               "  tcp://[::1]:4001; the servers used last are offered in the list.\n"
               "\nFiles:\n"
               "  comm.set, ModSet.set, servers.set, language.set (the language chosen\n"
               "  on the about page), txt/ and logs/ are kept in the program folder: the\n"
               "  executable's folder while it is writable and not where the package\n"
               "  installs it, otherwise\n"
               "  %1\n"
               "  which the first start creates with default settings.\n")
        .arg(QDir::toNativeSeparators(data), ports);
}

// A missing --lang is fine. When the option is repeated, the last value is the one tested.
bool badLanguage(const QCommandLineParser& parser) {
    return parser.isSet(QStringLiteral("lang")) &&
           !supportedLanguages().contains(parser.value(QStringLiteral("lang")));
}

// Help, version and a bad command line are answered on the terminal and
// end the program before any window exists; nothing else does.
bool endsAtCommandLine(const QStringList& arguments) {
    // parse() only reports, whereas process() would print and exit by itself.
    QCommandLineParser parser;
    defineOptions(parser);
    // Every condition accepted here needs an answer in answerCommandLine, which treats whatever is
    // neither an error nor a version request as a call for help.
    return !parser.parse(arguments) || !parser.positionalArguments().isEmpty() ||
           badLanguage(parser) || parser.isSet(QStringLiteral("help")) ||
           parser.isSet(QStringLiteral("help-all")) || parser.isSet(QStringLiteral("version"));
}

// The language asked for on the command line, else the one chosen on the
// about page; empty for the system's.
QString chosenLanguage(const QStringList& arguments) {
    QCommandLineParser parser;
    defineOptions(parser);
    // The result can be ignored: main gets here only after endsAtCommandLine has found the
    // arguments valid.
    parser.parse(arguments);
    if (parser.isSet(QStringLiteral("lang"))) return parser.value(QStringLiteral("lang"));
    return rememberedLanguage();
}

int answerCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    defineOptions(parser);
    const bool parsed = parser.parse(arguments);
    // Errors come before version and help, so "--version extra" prints the complaint and returns 2
    // rather than the version.
    if (!parsed || !parser.positionalArguments().isEmpty() || badLanguage(parser)) {
        // The first fault found is reported, in the order syntax, language, stray argument:
        // "--lang fr extra" complains about fr.
        const QString why = !parsed ? parser.errorText()
                            : badLanguage(parser)
                                ? QStringLiteral("Unknown language '%1' for --lang: give zh or en.")
                                      .arg(parser.value(QStringLiteral("lang")))
                                : QStringLiteral("Unexpected argument '%1'.")
                                      .arg(parser.positionalArguments().constFirst());
        std::fprintf(stderr, "kt9100tool: %s\nTry 'kt9100tool --help'.\n", qPrintable(why));
        return 2;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("kt9100tool %s\n", KT9100_VERSION);
        return 0;
    }
    // The help-all option gives the same text as help, with the Qt options appended.
    QString help = parser.helpText() + helpEnd();
    if (parser.isSet(QStringLiteral("help-all"))) help += qtOptionsText();
    std::fputs(qPrintable(help), stdout);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // Names the per-user data folder ~/.local/share/kt9100.
    QCoreApplication::setApplicationName(QStringLiteral("kt9100"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KT9100_VERSION));

    QStringList arguments;
    // Collected by hand because QCoreApplication::arguments() needs an application object, and
    // which kind to create is not yet decided.
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    if (endsAtCommandLine(arguments)) {
        // A QCoreApplication needs no display, so help works on a bare terminal. The parser's help
        // text also takes the executable's name from it.
        QCoreApplication terminal(argc, argv);
        return answerCommandLine(terminal.arguments());
    }

    QApplication app(argc, argv);
    // The desktop entry the window belongs to, for its icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral("kt9100tool"));
    // Fusion draws text boxes with their palette's text colour on every
    // platform, which the grid's red and black readings rely on.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Comes after the application has removed the options it handles itself from the arguments,
    // and before the window is constructed.
    installLanguage(chosenLanguage(app.arguments()));
    // Declared after app and so destroyed before it, as widgets must not outlive their
    // QApplication.
    frmMain window;
    window.show();
    return app.exec();
}
