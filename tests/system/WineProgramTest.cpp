// Windows programs for real: the stand-in program run by Wine through the starter.
#include <QDir>
#include <QFile>

#include "base/AppState.h"
#include "common/TestSupport.h"
#include "system/ProgramRunner.h"
#include "system/ShellProcess.h"
#include "system/WineStart.h"

namespace kv {
namespace {

class WineProgramTest : public test::KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        const QString problem = test::PrepareWine();
        if (!problem.isEmpty()) GTEST_SKIP() << qPrintable(problem);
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
        const qint64 pid = StartProgram(c.line, false, &reason);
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
    const qint64 windows = StartProgram(QLatin1Char('"') + program + QLatin1Char('"'), false);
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
        again = StartProgram(QLatin1Char('"') + native + QLatin1Char('"'), false);
        ASSERT_GT(again, 0);
        ASSERT_TRUE(WaitForProcess(again));
    }
    if (again != windows) GTEST_SKIP() << "other processes kept taking the id";
    EXPECT_FALSE(IsWindowsProgram(again));
    EXPECT_FALSE(ProcessCrashed(again));
}

// A file Wine cannot load is not started, and the reason says why; a 32-bit program runs where
// Wine has 32-bit support (the record shows it ran), and is refused with its own reason where not.
TEST_F(WineProgramTest, ProgramsWineCannotLoadAreNotStartedAndTheUserLearnsWhy) {
    App().CurrentLanguage = 2;
    QFile standIn64(test::WindowsStandIn(64)), standIn32(test::WindowsStandIn(32));
    ASSERT_TRUE(standIn64.open(QIODevice::ReadOnly) && standIn32.open(QIODevice::ReadOnly));
    const QString program = path("PGMS/TAXNBE26.exe");
    const struct {
        const char* name;
        QByteArray content;
        bool mayRun;
        QString reason;
    } cases[] = {
        {"truncated", standIn64.read(4096), false,
         QStringLiteral("Wine ne peut pas charger %1 : le fichier est endommagé ou n'est pas un "
                        "programme Windows.")
             .arg(program)},
        {"32 bits", standIn32.readAll(), true,
         QStringLiteral("%1 est un programme Windows 32 bits, et Wine ne peut pas exécuter de "
                        "programmes 32 bits sur cet ordinateur. Installez la prise en charge 32 "
                        "bits de Wine (paquet « wine32 »).")
             .arg(program)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(QStringLiteral("PGMS/TAXNBE26.exe"), c.content);
        QFile::remove(program + QStringLiteral(".record"));
        QString reason;
        const qint64 pid =
            StartProgram(QLatin1Char('"') + program + QLatin1Char('"'), false, &reason);
        if (c.mayRun && pid != 0) {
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

}  // namespace
}  // namespace kv
