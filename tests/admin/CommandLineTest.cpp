// The installed program's options, run as a child process the way a shell or a script runs it:
// without any display.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include "admin/ProgramRun.h"
#include "base/AppState.h"
#include "common/CodeSigning.h"
#include "common/TestSupport.h"
#include "platform/SupportLog.h"
#include "selection/SelectionModel.h"

namespace kv::test {
namespace {

class CommandLineTest : public KvTest {
  protected:
    static ProgramRun run(const QStringList& arguments,
                          const QList<std::pair<QString, QString>>& extraEnvironment = {}) {
        return RunProgram(arguments, extraEnvironment);
    }
};

TEST_F(CommandLineTest, HelpAndVersionAnswerWithoutADisplay) {
    const ProgramRun help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.startsWith("Usage: kuvero-start [OPTION]... [autologin]\n"));
    for (const char* option : {"--check", "--json", "--version", "autologin", "Exit status"})
        EXPECT_TRUE(help.out.contains(option)) << option;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(run({"-h"}).out, help.out);

    const ProgramRun version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("kuvero-start (Kuvero Start) 1."))
        << version.out.toStdString();
}

TEST_F(CommandLineTest, ManualPageKeepsInStepWithHelp) {
    QFile page(QStringLiteral(KUVERO_SOURCE_DIR "/data/kuvero-start.1"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString manual = QString::fromUtf8(page.readAll()).remove(QLatin1Char('\\'));
    const QString help = run({"--help"}).out;
    static const QRegularExpression option("(--[a-z]+)");
    for (const QRegularExpressionMatch& match : option.globalMatch(help))
        EXPECT_TRUE(manual.contains(match.captured(1))) << match.captured(1).toStdString();
    // Every exit status of the help is described on the page.
    static const QRegularExpression status("^ (\\d+) ", QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& match : status.globalMatch(help))
        EXPECT_TRUE(manual.contains(".B " + match.captured(1) + "\n"))
            << match.captured(1).toStdString();
}

// The window's part that the installation watch needs: nothing to draw.
struct UnseenView final : SelectionView {
    void RenderYearRow(int, PointerState, bool) override {}
    void RenderCanton(int, PointerState) override {}
    void BuildYearListAndCaptions() override {}
    void Check_migration_Status() override {}
};

// A canton program's setup from the Downloads folder, run as an administrator would: it finds the
// installation folder in Wine's registry (the 32-bit view, as a 32-bit setup reads it), installs
// the program there, and the installation watch shows it at its next tick.
TEST_F(CommandLineTest, RunWindowsInstallsADownloadedSetupWhereTheWatchFindsIt) {
    const QString problem = PrepareWine();
    if (!problem.isEmpty()) GTEST_SKIP() << qPrintable(problem);
    writeSettings("machine.reg", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero]\n\"Pfad_N\"=\"" +
                                     QFile::encodeName(path("Kuvero Install")) + "/\"\n");
    writeFile("Kuvero Install/TaxBmps/ZH.ico", "icon");
    App().ProductKey = "SOFTWARE\\Corvana\\Kuvero";
    App().CurrentMode = "N";
    App().InstallFolder = path("Kuvero Install") + "/";
    App().BitmapFolder = App().InstallFolder + "TaxBmps/";
    SelectionModel model;
    UnseenView view;
    model.slotTag[25] = "ZH";
    model.selectJahr = 2025;
    model.RefreshSelectionModel(view);
    ASSERT_FALSE(model.CantonInstalled[25]);

    const QString setup = InstallStandIn(path("Downloads/Kuvero ZH 2025 Setup.exe"),
                                         "install Pfad_N PGMS\\TAXNZH26.exe");
    const ProgramRun installed = run({"--run-windows", setup, "/S", "/D=a b"});
    EXPECT_EQ(installed.exitCode, 0) << installed.err.toStdString();
    EXPECT_EQ(StandInRecord(setup).value(0),
              "\"Z:" + QString(setup).replace('/', '\\') + "\" /S \"/D=a b\"");
    EXPECT_TRUE(model.Timer1Tick(view));
    EXPECT_TRUE(model.CantonInstalled[25]);

    // A setup that fails says so, with its exit code, and its name as it is, "%1" in it too.
    const QString percent = InstallStandIn(path("Downloads/100%1 Setup.exe"), "exit 1603");
    const ProgramRun failed = run({"--run-windows", percent});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err, percent + " endete mit dem Code 1603.\n");
    // A file that is no Windows program is not run.
    writeFile("Downloads/readme.txt", "text");
    const ProgramRun text = run({"--run-windows", path("Downloads/readme.txt")});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_TRUE(text.err.contains(path("Downloads/readme.txt"))) << text.err.toStdString();
    EXPECT_EQ(run({"--run-windows"}).exitCode, 64);
}

// --run-windows answers in the user's language, also when it turns a file away before Wine is
// asked.
TEST_F(CommandLineTest, RunWindowsSpeaksTheUsersLanguage) {
    writeFile("Downloads/readme.txt", "text");
    const QString missing = path("Downloads/missing/setup.exe");
    const QString text = path("Downloads/readme.txt");
    struct Case {
        QByteArray language;
        QString notFound;
        QString notWindows;
    };
    const Case cases[] = {
        {"1", "Das Programm wurde nicht gefunden: %1", "%1 ist kein Windows-Programm."},
        {"2", "Le programme est introuvable : %1", "%1 n'est pas un programme Windows."},
        {"3", "Il programma non è stato trovato: %1", "%1 non è un programma Windows."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        writeSettings("user.reg", "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero]\n\"Sprache\"=\"" +
                                      c.language + "\"\n");
        const ProgramRun notFound = run({"--run-windows", missing});
        EXPECT_EQ(notFound.exitCode, 1);
        EXPECT_EQ(notFound.err, c.notFound.arg(missing) + "\n");
        const ProgramRun notWindows = run({"--run-windows", text});
        EXPECT_EQ(notWindows.exitCode, 1);
        EXPECT_EQ(notWindows.err, c.notWindows.arg(text) + "\n");
    }
}

// --run-windows runs the file it checked or none: a name that would be read as another file ("\"
// separates folders under Wine, a quote ends a name) is refused, and that other file, here a
// script that leaves a mark, is not run.
TEST_F(CommandLineTest, RunWindowsRunsTheFileItCheckedOrNone) {
    const std::pair<const char*, const char*> cases[] = {{"a\\b.exe", "a/b.exe"},
                                                         {"setup\"x.exe", "setup"}};
    for (const auto& [name, other] : cases) {
        SCOPED_TRACE(name);
        QFile script(writeFile(QStringLiteral("dl/") + other,
                               "#!/bin/sh\ntouch '" + QFile::encodeName(path("ran")) + "'\n"));
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        const QString program = writeFile(QStringLiteral("dl/") + name, "MZ, a Windows program");
        const ProgramRun result = run({"--run-windows", program});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, QStringLiteral("%1 wird nicht gestartet: Ein Windows-Programm kann "
                                             "eine Datei mit \" oder \\ im Namen nicht benennen. "
                                             "Benennen Sie die Datei um.\n")
                                  .arg(program));
        EXPECT_FALSE(QFile::exists(path("ran")));
    }
}

// --run-windows checks a setup's signature as the download road does: it prints the publisher,
// and a file changed after signing does not run.
TEST_F(CommandLineTest, RunWindowsPrintsThePublisherAndRefusesAFileChangedAfterSigning) {
    const QString problem = PrepareWine();
    if (!problem.isEmpty()) GTEST_SKIP() << qPrintable(problem);
    using Options = Certified::Options;
    QDir().mkpath(path("signing"));
    const Certified root(path("signing"), "root",
                         Options{"Kuvero Test Code Authority", {}, -30, 30, true, nullptr});
    const Certified publisher(
        path("signing"), "publisher",
        Options{"Kuvero Setup", "Kuvero Test AG", -30, 30, false, "codeSigning"}, &root);
    ASSERT_TRUE(root.made() && publisher.made());
    writeSettings("machine.reg",
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero]\n"
                  "\"DownloadTrustedPublishers\"=\"" +
                      QFile::encodeName(root.certificateFile()) + "\"\n");
    Signing signing;
    signing.chainFile = publisher.certificateFile();
    signing.keyFile = publisher.keyFile();
    const QString setup = path("Downloads/Setup.exe");
    ASSERT_EQ(SignWithOsslsigncode(InstallStandIn(path("Downloads/unsigned.exe")), setup, signing),
              QString());
    QFile action(setup + ".action");
    ASSERT_TRUE(action.open(QIODevice::WriteOnly));
    action.write("exit 0");
    action.close();

    const ProgramRun confirmed = run({"--run-windows", setup});
    EXPECT_EQ(confirmed.exitCode, 0) << confirmed.err.toStdString();
    EXPECT_TRUE(confirmed.out.startsWith("Herausgeber: Kuvero Test AG (geprüft)\nSHA-256: "))
        << confirmed.out.toStdString();
    EXPECT_FALSE(StandInRecord(setup).isEmpty());

    QFile file(setup);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(QByteArray(4096, 'x'));
    file.close();
    QFile::remove(setup + ".record");
    const ProgramRun changed = run({"--run-windows", setup});
    EXPECT_EQ(changed.exitCode, 1);
    EXPECT_EQ(changed.err, setup +
                               " wird nicht gestartet: Die Datei ist nach dem Signieren "
                               "verändert worden, oder ihre Signatur ist ungültig.\n");
    EXPECT_TRUE(StandInRecord(setup).isEmpty());
}

TEST_F(CommandLineTest, UnknownDoubleDashOptionIsAShortUsageError) {
    const ProgramRun bad = run({"autologin", "--colour=blue"});
    EXPECT_EQ(bad.exitCode, 64);
    EXPECT_EQ(bad.out, "");
    EXPECT_TRUE(bad.err.startsWith("kuvero-start: unrecognized option '--colour'\nUsage: "))
        << bad.err.toStdString();
    EXPECT_LE(bad.err.count('\n'), 3);
    EXPECT_EQ(run({"--json"}).exitCode, 64);
}

// --install, --year and --mode are checked before anything is asked or installed.
TEST_F(CommandLineTest, AWrongInstallLineIsAUsageError) {
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{"--install"}, "--install needs a canton (such as ZH) or all"},
        {{"--install", "ZH", "XX"}, "unknown canton 'XX'"},
        {{"--install", "ZH", "--year", "2001"}, "invalid tax year '2001'"},
        {{"--install", "ZH", "--year", "next"}, "invalid tax year 'next'"},
        {{"--install", "ZH", "--mode", "K"}, "invalid mode 'K' (N or J)"},
        {{"--year", "2025"}, "--year and --mode go with --install"},
        {{"--check", "--mode", "J"}, "--year and --mode go with --install"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 64);
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("kuvero-start: ") + c.says + "\nUsage: "))
            << result.err.toStdString();
    }
}

TEST_F(CommandLineTest, CheckPrintsTheDiagnosisAndItsVerdict) {
    // The machine file names no installation; the server list is asked on this machine only.
    writeFile(
        "registry/machine.reg",
        "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero]\n"
        "\"ServerInterface_N\"=\"http://127.0.0.1:9/list\"\n");
    const ProgramRun text = run({"--check"});
    EXPECT_EQ(text.exitCode, 1);
    // The four folders that are not named are the errors, each with what to do.
    QStringList errors;
    for (const QString& line : text.out.split(u'\n')) {
        if (line.startsWith("ERROR")) errors << line;
    }
    QStringList expected;
    for (const char* mode : {"N", "J"}) {
        const QString persons = *mode == 'N' ? "natürliche" : "juristische";
        for (const char* prefix : {"", "DB_"}) {
            const QString name = QString(prefix) + "Pfad_" + mode;
            expected << QString(
                            "ERROR   %1 (%2 Personen): %3 ist nicht eingetragen — Abhilfe: %3 "
                            "in den Maschineneinstellungen eintragen")
                            .arg(*prefix ? "Datenbankordner" : "Installationsordner", persons,
                                 name);
        }
    }
    EXPECT_EQ(errors, expected) << text.out.toStdString();
    EXPECT_TRUE(text.out.startsWith(
        "OK      Maschineneinstellungen: " + path("registry/machine.reg") + "\n"))
        << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("OK      Supportprotokoll: " + SupportLogPath()));

    const ProgramRun json = run({"--json", "--check"});
    EXPECT_EQ(json.exitCode, 1);
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(root["errors"].toInt(), 4);
    QStringList failed;
    for (const QJsonValue& item : root["items"].toArray()) {
        if (item["status"].toString() == "ERROR") failed << item["item"].toString();
    }
    EXPECT_EQ(failed, QStringList({"folder.install.N", "folder.database.N", "folder.install.J",
                                   "folder.database.J"}));
}

// Without a usable network library the program still runs; --check names the library and the
// package that brings it, rather than blaming the servers.
TEST_F(CommandLineTest, CheckNamesAMissingNetworkLibrary) {
    writeFile(
        "registry/machine.reg",
        "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero]\n"
        "\"ServerInterface_N\"=\"http://127.0.0.1:9/list\"\n");
    const QString broken = writeFile("lib/libcurl.so.4", "");  // found first, and no library
    const ProgramRun json = run({"--check", "--json"}, {{"LD_LIBRARY_PATH", path("lib")}});
    EXPECT_EQ(json.exitCode, 1);
    bool named = false;
    const QJsonArray items = QJsonDocument::fromJson(json.out.toUtf8()).object()["items"].toArray();
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        if (item["item"].toString() != "network") continue;
        named = true;
        EXPECT_EQ(item["status"].toString(), "ERROR");
        EXPECT_TRUE(item["detail"].toString().contains(broken))
            << item["detail"].toString().toStdString();
        EXPECT_TRUE(item["advice"].toString().contains("libcurl4"));
    }
    EXPECT_TRUE(named) << json.out.toStdString();
    QFile log(SupportLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("the network library cannot be used: "));
}

}  // namespace
}  // namespace kv::test
