#include "admin/CommandLineOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "admin/InstallationCheck.h"
#include "admin/RunWindows.h"
#include "platform/Environment.h"
#include "platform/SupportLog.h"
#include "text/Languages.h"
#include "text/Texts.h"

namespace kv {
namespace {

constexpr const char* kProgram = "kuvero-start";

// The texts of the command line, in the language of the system locale: there is no settings
// file to ask yet. The help is kept in step with the manual page kuvero-start(1).
QString text(const char* id) {
    return TextIn(LanguageOfLocale(SystemLocale()).id, id);
}

QString usageText() {
    //: First line of --help and of the command-line errors. Shipped in English in every language.
    //% "Usage: kuvero-start [OPTION]... [autologin]\n"
    return text(QT_TRID_NOOP("cli.usage"));
}

QString helpText() {
    //: The text of --help after its first line ("cli.usage"); kept in step with the manual page.
    //: Shipped in English in every language.
    //% "  or:  kuvero-start --run-windows FILE [ARGUMENT]...\n"
    //% "Start program of the Kuvero tax-return programs: pick a tax year and a canton, and the\n"
    //% "canton's program starts (or is offered for download).\n"
    //% "\n"
    //% "  -h, --help     display this help and exit\n"
    //% "      --version  output version information and exit\n"
    //% "      --check    diagnose the installation as this user sees it and exit; one line per\n"
    //% "                 item with OK, WARNING or ERROR and what to do\n"
    //% "      --json     with --check: the same diagnosis as JSON\n"
    //% "      --run-windows FILE [ARGUMENT]...\n"
    //% "                 run the Windows program FILE (such as the setup of a canton program)\n"
    //% "                 under Wine the way Kuvero Start runs the canton programs, with the\n"
    //% "                 program family's settings in Wine's registry, and wait for its end;\n"
    //% "                 the exit status is 0 when it ended with exit code 0, else 1\n"
    //% "  autologin      skip the login when the system user name (USERNAME) is a user of the\n"
    //% "                 program, and keep the window open after a canton program started\n"
    //% "\n"
    //% "Environment: KUVERO_MACHINE_REGISTRY, KUVERO_USER_REGISTRY, KUVERO_COMMON_APPDATA,\n"
    //% "KUVERO_DOCUMENTS, XDG_CONFIG_HOME, XDG_STATE_HOME, XDG_CACHE_HOME, USERNAME, http_proxy,\n"
    //% "https_proxy, WINEPREFIX.\n"
    //% "Files: /etc/kuvero/machine.reg (machine settings), ~/.config/kuvero/user.reg (user\n"
    //% "settings), ~/.local/state/kuvero/kuvero-start.log (support log).\n"
    //% "\n"
    //% "Exit status:\n"
    //% " 0   if OK (with --check: no item is an error),\n"
    //% " 1   if --check found an error, or a database could be neither opened nor repaired,\n"
    //% " 2   if the installation is not in the machine settings,\n"
    //% " 3   if the database of the mode is missing,\n"
    //% " 4   if the login failed,\n"
    //% " 5   if the program is locked for this user,\n"
    //% " 6   if an unexpected error ended the program,\n"
    //% " 64  if the command line is wrong.\n"
    //% "\n"
    //% "Full documentation: man kuvero-start\n"
    //% "Report bugs to: support@kuvero.ch\n"
    return text(QT_TRID_NOOP("cli.help"));
}

void print(FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

// The options Qt itself takes from the command line may be written with two dashes as well;
// they are the toolkit's business, not an error.
void addToolkitOptions(QCommandLineParser& parser) {
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "display",
                             "qwindowgeometry", "qwindowicon", "qwindowtitle", "style",
                             "stylesheet", "session", "name", "title", "visual"}) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : {"reverse", "nograb", "dograb", "sync", "widgetcount"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// Unknown names written with two dashes; the one-dash forms stay the toolkit's and the
// program's ("-platform xcb", texts of other programs of the family).
QStringList unknownLongOptions(const QCommandLineParser& parser, const QStringList& arguments) {
    QStringList unknown;
    for (const QString& name : parser.unknownOptionNames()) {
        const QString written = QStringLiteral("--") + name;
        for (const QString& argument : arguments) {
            if (argument == written || argument.startsWith(written + QLatin1Char('='))) {
                unknown << written;
                break;
            }
        }
    }
    return unknown;
}

int runCheck(int argc, char** argv, bool json) {
    QCoreApplication app(argc, argv);
    InstallTexts();
    const std::vector<CheckItem> items = RunInstallationCheck();
    print(stdout, json ? QString::fromUtf8(FormatCheckJson(items)) : FormatCheckText(items));
    const int code = CheckExitCode(items);
    SupportLog(QStringLiteral("check"), QStringLiteral("--check ended with %1").arg(code));
    return code;
}

}  // namespace

std::optional<int> RunCommandLineOptions(int argc, char** argv) {
    if (argc <= 1) return std::nullopt;
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    // Everything after it belongs to the Windows program, options of its own included.
    if (arguments[1] == QLatin1String("--run-windows")) {
        QCoreApplication app(argc, argv);
        return RunWindowsProgram(arguments.mid(2));
    }

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption check(QStringLiteral("check"));
    const QCommandLineOption json(QStringLiteral("json"));
    parser.addOptions({help, version, check, json});
    addToolkitOptions(parser);
    parser.parse(arguments);

    const QStringList unknown = unknownLongOptions(parser, arguments);
    if (!unknown.isEmpty()) {
        //: An option the program does not know. %1: the program's name; %2: the option; %3: the
        //: first line of --help ("cli.usage"). Shipped in English in every language.
        //% "%1: unrecognized option '%2'\n%3Try '%1 --help' for more information.\n"
        const QString message = text(QT_TRID_NOOP("cli.unknownOption"));
        print(stderr, message.arg(QLatin1String(kProgram), unknown.first(), usageText()));
        return ExitUsage;
    }
    if (parser.isSet(help)) {
        print(stdout, usageText() + helpText());
        return 0;
    }
    if (parser.isSet(version)) {
        //: The output of --version. %1: the version number. Shipped in English in every language.
        //% "kuvero-start (Kuvero Start) %1\nCopyright (C) 2026 Corvana\n"
        const QString message = text(QT_TRID_NOOP("cli.version"));
        print(stdout, message.arg(QLatin1String(KUVERO_VERSION)));
        return 0;
    }
    if (parser.isSet(check)) return runCheck(argc, argv, parser.isSet(json));
    if (parser.isSet(json)) {
        //: --json was given without --check. %1: the program's name; %2: the first line of --help
        //: ("cli.usage"). Shipped in English in every language.
        //% "%1: --json goes with --check\n%2Try '%1 --help' for more information.\n"
        const QString message = text(QT_TRID_NOOP("cli.jsonWithoutCheck"));
        print(stderr, message.arg(QLatin1String(kProgram), usageText()));
        return ExitUsage;
    }
    return std::nullopt;
}

}  // namespace kv
