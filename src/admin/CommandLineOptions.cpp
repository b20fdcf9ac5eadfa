#include "admin/CommandLineOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QStringList>
#include <cstdio>

#include "admin/InstallCommand.h"
#include "admin/InstallationCheck.h"
#include "admin/RunWindows.h"
#include "platform/Environment.h"
#include "platform/SupportLog.h"
#include "selection/SelectionModel.h"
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
    //% "  or:  kuvero-start --install CANTON... [--year YEAR] [--mode N|J]\n"
    //% "  or:  kuvero-start --run-windows FILE [ARGUMENT]...\n"
    //% "Start program of the Kuvero tax-return programs: pick a tax year and a canton, and the\n"
    //% "canton's program starts (or is offered for download).\n"
    //% "\n"
    //% "  -h, --help     display this help and exit\n"
    //% "      --version  output version information and exit\n"
    //% "      --check    diagnose the installation as this user sees it and exit; one line per\n"
    //% "                 item with OK, WARNING or ERROR and what to do\n"
    //% "      --json     with --check: the same diagnosis as JSON\n"
    //% "      --install CANTON...\n"
    //% "                 install the canton programs of CANTON (such as ZH; all: every canton\n"
    //% "                 the download servers offer) as a click on a missing canton does:\n"
    //% "                 download, check, run the setup under Wine, judge by the program's\n"
    //% "                 file; a program installed for the year is left alone unless a newer\n"
    //% "                 one is offered; a progress line on a terminal, a summary at the end\n"
    //% "      --year YEAR  with --install: the tax year (default: last year); with --check:\n"
    //% "                 the year whose canton programs are listed\n"
    //% "      --mode N|J   with --install: natural (N, the default) or juristic persons (J)\n"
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
    //% " 0   if OK (with --check: no item is an error; with --install: every canton is\n"
    //% "     installed),\n"
    //% " 1   if --check found an error, --install installed none of the cantons, or a database\n"
    //% "     could be neither opened nor repaired,\n"
    //% " 2   if the installation is not in the machine settings,\n"
    //% " 3   if the database of the mode is missing,\n"
    //% " 4   if the login failed,\n"
    //% " 5   if the program is locked for this user,\n"
    //% " 6   if an unexpected error ended the program,\n"
    //% " 7   if --install installed some of the cantons but not all,\n"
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

int runCheck(int argc, char** argv, bool json, int year) {
    QCoreApplication app(argc, argv);
    InstallTexts();
    CheckOptions options;
    options.year = year;
    const std::vector<CheckItem> items = RunInstallationCheck(options);
    print(stdout, json ? QString::fromUtf8(FormatCheckJson(items)) : FormatCheckText(items));
    const int code = CheckExitCode(items);
    SupportLog(QStringLiteral("check"), QStringLiteral("--check ended with %1").arg(code));
    return code;
}

// The tax year of --year; 0 when none is given.
int yearOf(const QString& value) {
    return value.isEmpty() ? 0 : value.toInt();
}

bool validYear(const QString& value) {
    bool ok = false;
    const int year = value.toInt(&ok);
    return ok && year >= kFirstTaxYear && year <= QDate::currentDate().year();
}

// What is wrong with --install, --year and --mode together; nothing when they fit.
std::optional<QString> wrongInstallOption(const QCommandLineParser& parser,
                                          const QCommandLineOption& install,
                                          const QCommandLineOption& year,
                                          const QCommandLineOption& mode) {
    // The texts of these errors: %1 the program's name, %2 the first line of --help ("cli.usage"),
    // %3 the value given.
    const auto wrong = [](const char* id, const QString& value = {}) {
        const QString message = text(id).arg(QLatin1String(kProgram), usageText());
        return value.isEmpty() ? message : message.arg(value);
    };
    if (parser.isSet(year) && !validYear(parser.value(year)))
        //: --year with a value that is no tax year. %1: the program's name; %2: the first line
        //: of --help ("cli.usage"); %3: the value. Shipped in English in every language.
        //% "%1: invalid tax year '%3'\n%2Try '%1 --help' for more information.\n"
        return wrong(QT_TRID_NOOP("cli.install.year"), parser.value(year));
    if (!parser.isSet(install)) {
        if (!parser.isSet(mode) && parser.isSet(QStringLiteral("check"))) return std::nullopt;
        //: --year or --mode without --install (--year also goes with --check). %1, %2 as in
        //: "cli.install.year". Shipped in English in every language.
        //% "%1: --year and --mode go with --install\n%2Try '%1 --help' for more information.\n"
        return wrong(QT_TRID_NOOP("cli.install.alone"));
    }
    const QString modeValue = parser.value(mode).toUpper();
    if (parser.isSet(mode) && modeValue != QLatin1String("N") && modeValue != QLatin1String("J"))
        //: --mode with another value than N or J. %1, %2, %3 as in "cli.install.year". Shipped
        //: in English in every language.
        //% "%1: invalid mode '%3' (N or J)\n%2Try '%1 --help' for more information.\n"
        return wrong(QT_TRID_NOOP("cli.install.mode"), parser.value(mode));
    if (parser.positionalArguments().isEmpty())
        //: --install without a canton. %1, %2 as in "cli.install.year". Shipped in English in
        //: every language.
        //% "%1: --install needs a canton (such as ZH) or all\n%2Try '%1 --help' for more "
        //% "information.\n"
        return wrong(QT_TRID_NOOP("cli.install.canton"));
    for (const QString& canton : parser.positionalArguments())
        if (!ValidInstallCanton(canton))
            //: --install with a word that names no canton. %1, %2, %3 as in
            //: "cli.install.year". Shipped in English in every language.
            //% "%1: unknown canton '%3'\n%2Try '%1 --help' for more information.\n"
            return wrong(QT_TRID_NOOP("cli.install.unknownCanton"), canton);
    return std::nullopt;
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
    const QCommandLineOption install(QStringLiteral("install"));
    const QCommandLineOption year(QStringLiteral("year"), QString(), QStringLiteral("YEAR"));
    const QCommandLineOption mode(QStringLiteral("mode"), QString(), QStringLiteral("N|J"));
    parser.addOptions({help, version, check, json, install, year, mode});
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
    if (parser.isSet(install) || parser.isSet(year) || parser.isSet(mode)) {
        if (const std::optional<QString> wrong = wrongInstallOption(parser, install, year, mode)) {
            print(stderr, *wrong);
            return ExitUsage;
        }
    }
    if (parser.isSet(install)) {
        QCoreApplication app(argc, argv);
        // Without --year: last year, the year whose returns an office prepares.
        const int taxYear =
            parser.isSet(year) ? yearOf(parser.value(year)) : QDate::currentDate().year() - 1;
        return RunInstallCommand(
            {parser.positionalArguments(), taxYear,
             parser.value(mode).isEmpty() ? QStringLiteral("N") : parser.value(mode).toUpper()});
    }
    if (parser.isSet(check))
        return runCheck(argc, argv, parser.isSet(json), yearOf(parser.value(year)));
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
