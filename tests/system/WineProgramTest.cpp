// Windows programs for real: the stand-in program run by Wine through the starter.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>
#include <csignal>
#include <cstdio>

#include "base/AppState.h"
#include "common/TestSupport.h"
#include "common/WineStandIns.h"
#include "platform/SupportLog.h"
#include "platform/WineInstallation.h"
#include "settings/ModRegistry.h"
#include "settings/WineSettings.h"
#include "system/ProgramRunner.h"
#include "system/ShellProcess.h"
#include "system/WineStart.h"
#include "system/WineStartFailure.h"

namespace kv {
namespace {

// The starter that this process made ready: the child of ours that runs the starter and waits
// for its request. Its command line names the starter once it has been executed, which on a
// loaded machine may take a while after the start.
pid_t readyStarter() {
    QDeadlineTimer deadline(60000);
    do {
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            QFile command(QStringLiteral("/proc/%1/cmdline").arg(entry));
            if (!stat.open(QIODevice::ReadOnly) || !command.open(QIODevice::ReadOnly)) continue;
            const QByteArray fields = stat.readAll();
            const QList<QByteArray> after = fields.mid(fields.lastIndexOf(')') + 2).split(' ');
            if (after.value(1).toLongLong() == ::getpid() &&
                command.readAll().contains("kuvero-wine-start.exe"))
                return pid_t(entry.toLongLong());
        }
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return 0;
}

// Makes a starter ready, tells its process id on standard output and waits to be ended.
int MakeAStarterReady(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    MakeStarterReady();
    QThread::sleep(2);  // mostly it waits for its request by then; earlier does as well
    std::printf("%d\n", int(readyStarter()));
    std::fflush(stdout);
    for (;;) QThread::sleep(60);
}

[[maybe_unused]] const bool registered =
    test::RegisterChildProgram("starter-ahead", MakeAStarterReady);

class WineProgramTest : public test::KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        const QString problem = test::PrepareWine();
        if (!problem.isEmpty()) GTEST_SKIP() << qPrintable(problem);
    }
    // The value that the tests of the request's safety must never find there: gone first, should
    // an earlier run have left it in the shared prefix.
    static QString noValueUnderRun() {
        test::RunWineReg({"delete", "HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "/v",
                          "evil", "/f"});
        return QStringLiteral("HKCU SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\evil");
    }
    static QString windowsForm(QString nativePath) {
        return nativePath.replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
    static QString driveForm(const QString& nativePath) {
        return QStringLiteral("Z:") + windowsForm(nativePath);
    }
};

TEST_F(WineProgramTest, ReceivesItsCommandLineByteForByte) {
    const QString program = test::InstallStandIn(path("Kuvero Programme/PGMS/TAXNZH26.exe"));
    const QString z = driveForm(program);
    struct Case {
        QString line;      // as Kuvero Start writes it
        QString received;  // as the Windows program reads it
    };
    const Case cases[] = {
        {QLatin1Char('"') + windowsForm(program) + QStringLiteral("\"<0000000000><  >"),
         QLatin1Char('"') + z + QStringLiteral("\"<0000000000><  >")},
        // another letter case, forward slashes, trailing blanks, non-ASCII, quotes inside
        {QLatin1Char('"') + path("kuvero programme/pgms/taxnzh26.EXE") +
             QStringLiteral("\" <0000000000><PEBEIMPORT2> \"Zürich  \"  "),
         QLatin1Char('"') + z + QStringLiteral("\" <0000000000><PEBEIMPORT2> \"Zürich  \"  ")},
        // unquoted with a blank: resolved the Windows way, handed on unquoted
        {windowsForm(program) + QStringLiteral(" _vadm"), z + QStringLiteral(" _vadm")},
    };
    for (const Case& c : cases) {
        QFile::remove(program + QStringLiteral(".record"));
        QString reason;
        const qint64 pid = StartProgram(c.line, &reason);
        ASSERT_GT(pid, 0) << qPrintable(c.line) << "\n" << qPrintable(reason);
        EXPECT_TRUE(WaitForProcess(pid));
        EXPECT_EQ(test::StandInRecord(program),
                  (QStringList{c.received, driveForm(QDir::currentPath())}));
        EXPECT_FALSE(ProcessCrashed(pid));
    }
}

TEST_F(WineProgramTest, ShellRunStartsInTheWorkingFolderAndKnowsTheWholeExitCode) {
    const QString program = test::InstallStandIn(path("Abx/ExportKuvero.EXE"));
    struct Case {
        QByteArray action;
        quint32 exitCode;
        bool crashed;
    };
    const Case cases[] = {
        {"exit 0", 0, false},
        {"exit 261", 261, false},  // more than the 8 bits of a Linux exit status
        {"crash", 0xC0000005u, true},
        {"exit 3221226505", 0xC0000409u, true},  // an exception code given as the exit code
    };
    for (const Case& c : cases) {
        test::InstallStandIn(program, c.action);
        QString folder = windowsForm(path("Abx"));
        qint64 pid = 0;
        EXPECT_TRUE(ShellRun(QLatin1Char('"') + program + QStringLiteral("\" /Aktiv:0"), true, 0,
                             folder, false, &pid));
        EXPECT_EQ(WindowsExitCode(pid), c.exitCode) << c.action.constData();
        EXPECT_EQ(ProcessCrashed(pid), c.crashed) << c.action.constData();
        EXPECT_EQ(test::StandInRecord(program).value(1), driveForm(path("Abx")));
    }
    EXPECT_TRUE(ui.messages.empty());
}

// Process ids come round again: a native program that gets the id of an ended Windows program
// is judged by its own end, not by the exit code the Windows program reported.
TEST_F(WineProgramTest, AProcessIdUsedAgainNoLongerNamesTheWindowsProgram) {
    const QString program = test::InstallStandIn(path("PGMS/TAXNZH26.exe"), "crash");
    const qint64 windows = StartProgram(QLatin1Char('"') + program + QLatin1Char('"'));
    ASSERT_GT(windows, 0);
    ASSERT_TRUE(WaitForProcess(windows));
    ASSERT_TRUE(ProcessCrashed(windows));

    const QString native = writeFile("native.sh", "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(native, QFile::permissions(native) | QFileDevice::ExeOwner);
    qint64 again = 0;
    // The kernel hands out the id after the one written here next; another process on the
    // machine may take it first, so a few tries.
    for (int attempt = 0; attempt < 20 && again != windows; ++attempt) {
        QFile next(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
        if (!next.open(QIODevice::WriteOnly) || next.write(QByteArray::number(windows - 1)) <= 0)
            GTEST_SKIP() << "the next process id cannot be chosen here";
        next.close();
        again = StartProgram(QLatin1Char('"') + native + QLatin1Char('"'));
        ASSERT_GT(again, 0);
        ASSERT_TRUE(WaitForProcess(again));
    }
    if (again != windows) GTEST_SKIP() << "other processes kept taking the id";
    EXPECT_FALSE(IsWindowsProgram(again));
    EXPECT_FALSE(ProcessCrashed(again));
}

// The real Wine: a file it cannot load is not started, and the reason says why; a 32-bit program
// runs where this machine's Wine has 32-bit support (the record shows it ran), and is refused for
// the lack of it where not, whatever this machine's Wine answers.
TEST_F(WineProgramTest, ProgramsWineCannotLoadAreNotStartedAndTheUserLearnsWhy) {
    App().CurrentLanguage = 2;
    QFile standIn64(test::WindowsStandIn(64)), standIn32(test::WindowsStandIn(32));
    ASSERT_TRUE(standIn64.open(QIODevice::ReadOnly) && standIn32.open(QIODevice::ReadOnly));
    const QString program = path("PGMS/TAXNBE26.exe");
    const wine::Bits32 bits32 = wine::ThirtyTwoBitSupport();
    const struct {
        const char* name;
        QByteArray content;
        bool runs;
        QString reason;
    } cases[] = {
        {"truncated", standIn64.read(4096), false,
         QStringLiteral("Wine ne peut pas charger %1 : le fichier est endommagé ou n'est pas un "
                        "programme Windows.")
             .arg(program)},
        {"32 bits", standIn32.readAll(), bits32 == wine::Bits32::Runs,
         WindowsStartFailureText(bits32 == wine::Bits32::Missing
                                     ? WindowsStartFailure::NeedsWine32
                                     : WindowsStartFailure::Wine32CannotRun,
                                 program, {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(QStringLiteral("PGMS/TAXNBE26.exe"), c.content);
        QFile::remove(program + QStringLiteral(".record"));
        QString reason;
        const qint64 pid = StartProgram(QLatin1Char('"') + program + QLatin1Char('"'), &reason);
        if (c.runs) {
            ASSERT_GT(pid, 0) << qPrintable(reason);
            EXPECT_TRUE(WaitForProcess(pid));
            EXPECT_EQ(test::StandInRecord(program).value(0),
                      QLatin1Char('"') + driveForm(program) + QLatin1Char('"'));
            EXPECT_FALSE(ProcessCrashed(pid));
            continue;
        }
        EXPECT_EQ(pid, 0);
        EXPECT_EQ(reason, c.reason);
        EXPECT_TRUE(test::StandInRecord(program).isEmpty());
    }
}

// Every way a Wine refuses a program (193, 1359, an early end, a wine that ends before the
// starter runs), made to happen by a `wine` that answers as such a Wine does, on each state of
// Wine's 32-bit support: the verdict rests on what is known (the program's PE machine, the
// installation), never on which answer this machine's Wine would pick. No real Wine is needed.
class WineRefusalTest : public test::KvTest {};

TEST_F(WineRefusalTest, TheVerdictRestsOnWhatIsKnownWhateverWineAnswers) {
    using wine::Bits32;
    App().CurrentLanguage = 1;
    const QString program = path("PGMS/TAXNBE26.exe");
    const QString needs32 = QStringLiteral(
        "%1 ist ein 32-Bit-Windows-Programm, und Wine kann auf diesem Computer keine "
        "32-Bit-Programme ausführen. Installieren Sie die 32-Bit-Unterstützung von Wine (Paket "
        "„wine32“) als Administrator (root) mit: dpkg --add-architecture i386 && apt-get update "
        "&& apt-get install wine32");
    const QString cannotRun32 = QStringLiteral(
        "%1 ist ein 32-Bit-Windows-Programm. Die 32-Bit-Unterstützung von Wine (Paket „wine32“) "
        "ist installiert, kann auf diesem Computer aber nicht laufen: Der Linux-Kernel führt "
        "keine 32-Bit-Programme aus. Starten Sie Linux mit einem Kernel, der 32-Bit-Programme "
        "ausführt, oder installieren Sie die 64-Bit-Ausgabe des Programms.");
    const QString stopsWine = QStringLiteral(
        "Wine kann %1 nicht starten: Die 32-Bit-Unterstützung von Wine (Paket „wine32“) ist "
        "installiert, kann auf diesem Computer aber nicht laufen, weil der Linux-Kernel keine "
        "32-Bit-Programme ausführt; solange sie installiert ist, startet Wine kein Programm. "
        "Entfernen Sie sie als Administrator (root) mit: apt-get remove wine32");
    const QString notLoadable = QStringLiteral(
        "Wine kann %1 nicht laden: Die Datei ist beschädigt oder kein Windows-Programm.");
    const QString refused1359 =
        QStringLiteral("Das Programm kann nicht gestartet werden: %1 (Wine: 1359)");
    const QString wineEnded =
        QStringLiteral("Das Programm kann nicht gestartet werden: %1 (wine: 3)");
    const struct {
        int bits;             // of the program; 0: a 64-bit one cut short
        QByteArray answer;    // the starter's report; empty: wine ends before the starter runs
        Bits32 wine32;        // the installation's 32-bit support
        const QString& text;  // what the user reads
    } cases[] = {
        {32, "failed 193", Bits32::Missing, needs32},
        {32, "failed 1359", Bits32::Missing, needs32},
        {32, "ended c0000135", Bits32::Missing, needs32},
        {32, "", Bits32::Missing, needs32},
        {32, "failed 1359", Bits32::CannotRun, cannotRun32},
        {32, "", Bits32::CannotRun, cannotRun32},
        {32, "failed 1359", Bits32::Runs, refused1359},
        {32, "ended c0000135", Bits32::Runs, notLoadable},
        {64, "failed 193", Bits32::Missing, notLoadable},
        {64, "ended c0000135", Bits32::Missing, notLoadable},
        {64, "failed 1359", Bits32::CannotRun, refused1359},
        {64, "", Bits32::Missing, wineEnded},
        {64, "", Bits32::CannotRun, stopsWine},
        {0, "failed 1359", Bits32::Missing, notLoadable},
        {0, "", Bits32::CannotRun, notLoadable},
    };
    const test::ScopedVariable searchPath("PATH",
                                          QFile::encodeName(path("bin")) + ':' + qgetenv("PATH"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        SCOPED_TRACE(c.answer.isEmpty() ? "wine ends first" : c.answer.constData());
        SCOPED_TRACE(int(c.wine32));
        test::WriteRefusingWine(path("bin"), c.answer);
        const test::ScopedVariable loader(
            "KUVERO_WINE32_LOADER",
            QFile::encodeName(test::WriteWine32Loader(path("wine32"), c.wine32)));
        QFile standIn(test::WindowsStandIn(c.bits == 32 ? 32 : 64));
        ASSERT_TRUE(standIn.open(QIODevice::ReadOnly));
        writeFile(QStringLiteral("PGMS/TAXNBE26.exe"),
                  c.bits == 0 ? standIn.read(4096) : standIn.readAll());
        QString reason;
        EXPECT_EQ(StartProgram(QLatin1Char('"') + program + QLatin1Char('"'), &reason), 0);
        EXPECT_EQ(reason, c.text.arg(program));
    }
}

TEST_F(WineProgramTest, FindsTheFamilysSettingsInItsRegistryFromItsStartOn) {
    writeSettings(QStringLiteral("machine.reg"),
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero]\n"
                  "\"Pfad_N\"=\"" +
                      QFile::encodeName(path("Kuvero Install")) +
                      "/\"\n"
                      "\"DB_Pfad_N\"=\"\\\"" +
                      QFile::encodeName(path("db")) +
                      "/\\\"\"\n"
                      "\"ServerInterface_N\"=\"/redirect/list.asp\"\n"
                      "\"Count\"=dword:0000002a\n"
                      "\"Expand\"=hex(2):25,00,54,00,00,00\n\n"
                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero\\2003]\n"
                      "\"Pfad\"=\"" +
                      QFile::encodeName(path("legacy")) + "/\"\n");
    writeSettings(
        QStringLiteral("user.reg"),
        "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero]\n\"Sprache\"=\"2\"\n"
        "\"Kanton_N\"=\"BE\"\n\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero\\2026\\N\\ZH]\n\"UJ_Shw\"=\"-1\"\n");
    const QString program = test::InstallStandIn(path("Kuvero Install/PGMS/TAXNZH26.exe"));
    const QString pk = QStringLiteral(" SOFTWARE\\Corvana\\Kuvero\\");
    const QStringList asked{
        "HKLM64" + pk + "Pfad_N",     "HKLM32" + pk + "Pfad_N",
        "HKLM32" + pk + "DB_Pfad_N",  "HKLM32" + pk + "ServerInterface_N",
        "HKLM64" + pk + "Count",      "HKLM32" + pk + "Expand",
        "HKLM32" + pk + "2003\\Pfad", "HKCU" + pk + "Sprache",
        "HKCU" + pk + "Kanton_N",     "HKCU" + pk + "2026\\N\\ZH\\UJ_Shw",
    };
    test::AskStandInForRegistryValues(program, asked);
    const QStringList values{
        "Z:" + windowsForm(path("Kuvero Install")) + "\\",
        "Z:" + windowsForm(path("Kuvero Install")) + "\\",
        "Z:" + windowsForm(path("db")) + "\\",  // read without its quotes, as the family reads it
        "/redirect/list.asp",                   // no folder of ours: as it stands
        "42",
        "%T",
        "Z:" + windowsForm(path("legacy")) + "\\",
        "2",
        "ZH",  // what the caller writes once the program runs
        "-1",
    };
    QString reason;
    const qint64 pid = StartProgram(QLatin1Char('"') + program + QLatin1Char('"'), &reason,
                                    {{QStringLiteral("Kanton_N"), QStringLiteral("ZH")}});
    ASSERT_GT(pid, 0) << qPrintable(reason);
    EXPECT_TRUE(WaitForProcess(pid));
    const QStringList record = test::StandInRecord(program).mid(2);
    ASSERT_EQ(record.size(), asked.size()) << qPrintable(record.join('\n'));
    for (qsizetype i = 0; i < asked.size(); ++i)
        EXPECT_EQ(record[i], asked[i] + QLatin1Char('=') + values[i]);
}

// Our machine file wins while it holds a value; what we wrote is never taken for a setup's value,
// and once our file lacks it, it is gone from Wine's registry at the next start, unless a setup
// has changed it since. A setup's own value is read back where our file lacks it and kept.
TEST_F(WineProgramTest, AValueDeletedFromOurFilesIsGoneFromWineAtTheNextStart) {
    InitRegistryKeys();
    const QByteArray section = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero]\n";
    writeSettings("machine.reg", section + "\"AllUsers_N\"=\"1\"\n\"DB_Pfad_N\"=\"" +
                                     QFile::encodeName(path("old db")) +
                                     "/\"\n\"AllUsers_J\"=\"1\"\n\"Pfad_N\"=\"" +
                                     QFile::encodeName(path("Install")) + "/\"\n");
    const QString program = test::InstallStandIn(path("Install/PGMS/TAXNZH26.exe"));
    const QString pk = QStringLiteral(" SOFTWARE\\Corvana\\Kuvero\\");
    test::AskStandInForRegistryValues(
        program,
        {"HKLM32" + pk + "AllUsers_N", "HKLM64" + pk + "DB_Pfad_N", "HKLM32" + pk + "AllUsers_J",
         "HKLM32" + pk + "Pfad_N", "HKLM32" + pk + "DB_Pfad_J"});
    const auto start = [&] {
        QFile::remove(program + ".record");
        QString reason;
        const qint64 pid = StartProgram(QLatin1Char('"') + program + QLatin1Char('"'), &reason);
        EXPECT_GT(pid, 0) << qPrintable(reason);
        WaitForProcess(pid);
        return test::StandInRecord(program).mid(2);
    };
    const QString install = "Z:" + windowsForm(path("Install")) + "\\";
    EXPECT_EQ(start(),
              (QStringList{"HKLM32" + pk + "AllUsers_N=1",
                           "HKLM64" + pk + "DB_Pfad_N=Z:" + windowsForm(path("old db")) + "\\",
                           "HKLM32" + pk + "AllUsers_J=1", "HKLM32" + pk + "Pfad_N=" + install,
                           "HKLM32" + pk + "DB_Pfad_J=(none)"}));

    // A setup changes one of our values and writes one of its own; the administrator deletes
    // three values and moves the installation.
    const QString key = QStringLiteral("HKLM\\SOFTWARE\\Corvana\\Kuvero");
    ASSERT_TRUE(test::RunWineReg({"add", key, "/v", "AllUsers_J", "/d", "0", "/f", "/reg:32"}));
    ASSERT_TRUE(
        test::RunWineReg({"add", key, "/v", "DB_Pfad_J", "/d", "C:\\setup db", "/f", "/reg:32"}));
    writeSettings("machine.reg",
                  section + "\"Pfad_N\"=\"" + QFile::encodeName(path("Moved")) + "/\"\n");
    ASSERT_TRUE(test::SaveWineRegistry());
    ForgetWineSettings();
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    const QString none = QStringLiteral("(default)");
    const auto machine = [&none](const char* name) {
        const QString withMode = QString::fromLatin1(name);
        return ReadMachineSetting(QStringLiteral("SOFTWARE\\Corvana\\Kuvero"), withMode, none,
                                  withMode.left(withMode.size() - 2));
    };
    EXPECT_EQ(machine("AllUsers_N"), none);
    EXPECT_EQ(machine("DB_Pfad_N"), none);
    EXPECT_EQ(machine("AllUsers_J"), "0");
    EXPECT_EQ(machine("DB_Pfad_J"), prefix + "/drive_c/setup db");

    // The Windows programs see the same.
    EXPECT_EQ(start(),
              (QStringList{"HKLM32" + pk + "AllUsers_N=(none)", "HKLM64" + pk + "DB_Pfad_N=(none)",
                           "HKLM32" + pk + "AllUsers_J=0",
                           "HKLM32" + pk + "Pfad_N=Z:" + windowsForm(path("Moved")) + "\\",
                           "HKLM32" + pk + "DB_Pfad_J=C:\\setup db"}));
    ASSERT_TRUE(test::RunWineReg({"delete", key, "/v", "AllUsers_J", "/f", "/reg:32"}));
    ASSERT_TRUE(test::RunWineReg({"delete", key, "/v", "DB_Pfad_J", "/f", "/reg:32"}));
}

// Whatever our files hold, the start goes on and nothing reaches Wine's registry outside the
// family's keys: a value name with NULs that would make further records of the request (here one
// under the Run key) and a value of 300 kB are left out and noted; the other values arrive.
TEST_F(WineProgramTest, AnyContentOfOurFilesStaysBelowTheFamilysKeysAndStartsTheProgram) {
    const QByteArray nul(1, '\0');
    const QByteArray injected = "Trick" + nul + "1" + nul + nul + "U" + nul +
                                "SOFTWARE\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run" + nul +
                                "evil";
    writeSettings("user.reg",
                  "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero]\n\"Sprache\"=\"2\"\n\"" +
                      injected + "\"=\"calc.exe\"\n\"Gross\"=\"" + QByteArray(300000, 'x') +
                      "\"\n");
    const QString program = test::InstallStandIn(path("PGMS/TAXNZH26.exe"));
    const QString pk = QStringLiteral("HKCU SOFTWARE\\Corvana\\Kuvero\\");
    const QString run = noValueUnderRun();
    test::AskStandInForRegistryValues(program, {run, pk + "Sprache", pk + "Gross", pk + "Trick"});
    QString reason;
    const qint64 pid = StartProgram(QLatin1Char('"') + program + QLatin1Char('"'), &reason);
    ASSERT_GT(pid, 0) << qPrintable(reason);
    WaitForProcess(pid);
    EXPECT_EQ(
        test::StandInRecord(program).mid(2),
        (QStringList{run + "=(none)", pk + "Sprache=2", pk + "Gross=(none)", pk + "Trick=(none)"}));

    const FamilySettings settings = FamilySettingsForWine();
    ASSERT_EQ(settings.leftOut.size(), 2u);
    EXPECT_EQ(LeftOutText(settings.leftOut[0]),
              "HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero\\Trick\\x001\\x00\\x00U\\x00SOFTWARE\\"
              "Microsoft\\Windows\\CurrentVersion\\Run\\x00evil: a name the registry refuses");
    EXPECT_EQ(LeftOutText(settings.leftOut[1]),
              "HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero\\Gross: larger than 4096 bytes");
    QFile log(SupportLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        log.readAll().contains("wine: not written into Wine's registry: "
                               "HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero\\Gross: "
                               "larger than 4096 bytes"));
}

// The starter itself writes below the family's keys only, whatever its request asks.
TEST_F(WineProgramTest, TheStarterWritesBelowTheFamilysKeysOnly) {
    const QString program = test::InstallStandIn(path("PGMS/TAXNZH26.exe"));
    const QString run = noValueUnderRun();
    const QString family = QStringLiteral("HKCU Software\\CORVANA\\Kuvero\\2026\\Benutzer");
    test::AskStandInForRegistryValues(program, {run, family});
    const auto record = [](const char* where, const QByteArray& key, const QByteArray& name,
                           const QString& text) {
        const QString withNul = text + QChar(0);
        const QByteArray data(reinterpret_cast<const char*>(withNul.utf16()), withNul.size() * 2);
        return QByteArray(where) + '\0' + key + '\0' + name + '\0' + "1" + '\0' + data.toHex() +
               '\0';
    };
    const QByteArray request =
        driveForm(program).toUtf8() + '\0' + QByteArray("x") + '\0' + '\0' +
        record("F", "SOFTWARE\\Corvana\\Kuvero", "", "").replace("1\0", "0\0") +
        record("U", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "evil", "calc.exe") +
        record("U", "SOFTWARE\\Corvana\\KuveroX", "evil", "calc.exe") +
        record("U", "Software\\CORVANA\\Kuvero\\2026", "Benutzer", "Muster");
    QProcess starter;
    starter.start(QStandardPaths::findExecutable("wine"),
                  {QStringLiteral(KUVERO_BUILD_DIR "/kuvero-wine-start.exe")});
    ASSERT_TRUE(starter.waitForStarted(60000));
    starter.write(request);
    starter.closeWriteChannel();
    ASSERT_TRUE(starter.waitForFinished(120000));
    EXPECT_TRUE(starter.readAllStandardOutput().contains("exit 0"));
    EXPECT_EQ(test::StandInRecord(program).mid(2),
              (QStringList{run + "=(none)", family + "=Muster"}));
}

// A starter made ready ahead takes the request of the start that comes: that start's folder and
// settings. One that has ended meanwhile is replaced.
TEST_F(WineProgramTest, AStarterMadeReadyAheadStartsTheNextProgramAsOfItsStart) {
    const QString program = test::InstallStandIn(path("PGMS/TAXNZH26.exe"));
    test::AskStandInForRegistryValues(program, {"HKCU SOFTWARE\\Corvana\\Kuvero\\Benutzer"});
    const QString before = QDir::currentPath();
    for (const bool endItFirst : {false, true}) {
        SCOPED_TRACE(endItFirst ? "ended" : "running");
        QFile::remove(program + ".record");
        MakeStarterReady();
        const pid_t ready = readyStarter();
        ASSERT_GT(ready, 0);
        if (endItFirst) ::kill(ready, SIGKILL);
        QDir().mkpath(path("later"));
        QDir::setCurrent(path("later"));
        writeSettings("user.reg",
                      "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero]\n\"Benutzer\"=\"Muster\"\n");
        QString reason;
        const qint64 pid = StartProgram(QLatin1Char('"') + program + QLatin1Char('"'), &reason);
        QDir::setCurrent(before);
        ASSERT_GT(pid, 0) << qPrintable(reason);
        EXPECT_EQ(pid == ready, !endItFirst);
        WaitForProcess(pid);
        EXPECT_EQ(test::StandInRecord(program).mid(1),
                  (QStringList{driveForm(path("later")),
                               "HKCU SOFTWARE\\Corvana\\Kuvero\\Benutzer=Muster"}));
    }
}

// A starter made ready and never handed a request ends with the program that made it, however
// that ends: nothing of it stays behind in the user's session or prefix.
TEST_F(WineProgramTest, AStarterLeftWithoutARequestEndsWithUs) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV_CHILD_PROGRAM"), QStringLiteral("starter-ahead"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForReadyRead(60000));
    const pid_t starter = pid_t(child.readLine().trimmed().toLongLong());
    ASSERT_GT(starter, 0);
    child.kill();  // no destructor of ours runs
    child.waitForFinished();
    const auto running = [starter] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(starter));
        if (!stat.open(QIODevice::ReadOnly)) return false;
        const QByteArray fields = stat.readAll();
        return fields.mid(fields.lastIndexOf(')') + 2, 1) != "Z";  // a zombie has ended
    };
    QDeadlineTimer deadline(60000);
    while (running() && !deadline.hasExpired()) QThread::msleep(50);
    EXPECT_FALSE(running());
    if (running()) ::kill(starter, SIGKILL);
}

// Whatever the program writes to its standard output, its verdict is its exit code, and it never
// waits for a reader.
TEST_F(WineProgramTest, WhatTheProgramWritesChangesNothingOfItsVerdict) {
    const QString program = test::InstallStandIn(path("Abx/ExportKuvero.EXE"));
    for (const QByteArray& action : {QByteArray("write 4"), QByteArray("write 200000")}) {
        test::InstallStandIn(program, action);
        QString reason;
        const qint64 pid = StartProgram(QLatin1Char('"') + program + QLatin1Char('"'), &reason);
        ASSERT_GT(pid, 0) << qPrintable(reason);
        QDeadlineTimer deadline(60000);
        while (!WindowsExitCode(pid) && !deadline.hasExpired()) QThread::msleep(20);
        EXPECT_EQ(WindowsExitCode(pid), 0u) << action.constData();
        if (!WindowsExitCode(pid)) ::kill(pid_t(pid), SIGKILL);  // a starter that still waits
        EXPECT_TRUE(WaitForProcess(pid));
        EXPECT_FALSE(ProcessCrashed(pid)) << action.constData();
    }
}

TEST_F(WineProgramTest, TakesCommandLinesUpToWindowsLimitAndNamesALongerOne) {
    const QString program = test::InstallStandIn(path("PGMS/TAXNZH26.exe"));
    const QString head = QLatin1Char('"') + program + QStringLiteral("\" ");
    const QString windowsHead = QLatin1Char('"') + driveForm(program) + QStringLiteral("\" ");
    // Counted in UTF-16 units, as Windows counts: the last character takes two.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString fits =
        QString(kMaxWindowsCommandLine - windowsHead.size() - 2, QLatin1Char('x')) + emoji;
    QString reason;
    const qint64 pid = StartProgram(head + fits, &reason);
    ASSERT_GT(pid, 0) << qPrintable(reason);
    WaitForProcess(pid);
    EXPECT_EQ(test::StandInRecord(program).value(0), windowsHead + fits);

    QFile::remove(program + QStringLiteral(".record"));
    App().CurrentLanguage = 1;
    EXPECT_EQ(StartProgram(head + QLatin1Char('x') + fits, &reason), 0);
    EXPECT_EQ(reason, QStringLiteral("Die Befehlszeile für %1 ist 32767 Zeichen lang; ein "
                                     "Windows-Programm erhält höchstens 32766 Zeichen.")
                          .arg(program));
    EXPECT_TRUE(test::StandInRecord(program).isEmpty());
}

}  // namespace
}  // namespace kv
