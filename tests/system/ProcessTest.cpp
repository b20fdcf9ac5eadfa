/*
 * Exercises the program runner with small shell scripts named like Windows programs, which record
 * their arguments, environment and working folder into out.txt for the fixture to read back. The
 * tests check how StartProgram splits Windows-style command lines and reports why a start failed,
 * what a child inherits, and how waiting and process listing behave. They also check how
 * ShellExecute, ShellOpen and ShellRun pass targets to an opener command or start programs in a
 * working folder. Output of programs that are waited for is read at once; output of programs that
 * are handed over is polled.
 */
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include "base/AppState.h"
#include "base/SelectionWindowHost.h"
#include "common/TestSupport.h"
#include "system/ChildProcesses.h"
#include "system/ProgramRunner.h"
#include "system/ShellProcess.h"
#include "text/Catalogue.h"

namespace kv {
namespace {

// Records what the program runner asks of the selection window.
class RecordingWindow final : public SelectionWindowHost {
  public:
    void removeWindowHook() override {}
    void closeWindow() override {}
    void hideWindow() override {}
    void showWindow() override {}
    // The only call that is counted; the ShellRun tests read it to see whether the window was set
    // back to its normal state.
    void setNormalWindowState() override { ++normalStateCalls; }
    void setAbxTimerEnabled(bool) override {}
    // Returns a reference to the member counter, so changes made through it stay on this object.
    qint16& abxAppCounter() override { return counter; }
    void refreshImportEntry() override {}
    int normalStateCalls = 0;
    qint16 counter = 0;
};

class ProcessTest : public test::KvTest {
  protected:
    // Resets the catalogue before the base teardown, since some tests change the language and
    // install a catalogue of their own.
    void TearDown() override {
        ResetCatalogue();
        KvTest::TearDown();
    }
    // A shell script that is started as a program; $OUT is the file it may write.
    QString writeScript(const QString& name, const QByteArray& body) const {
        // The OUT line comes before the body, so every script can write to $OUT; encodeName gives
        // the path in the file system's byte form.
        const QString file = writeFile(
            name, "#!/bin/sh\nOUT=\"" + QFile::encodeName(path("out.txt")) + "\"\n" + body);
        // The owner gets read, write and execute, and the execute bit is what lets StartProgram
        // run the script as a program.
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                   QFileDevice::ExeOwner);
        return file;
    }
    // The recorder writes each argument on a line of $OUT, then the Windows command line and
    // the working folder; beside $OUT and renamed into place, so that $OUT is whole once it is
    // there.
    QString writeRecorder(const QString& name) const {
        return writeScript(name,
                           "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n"
                           "printf 'CL=%s\\n' \"$KUVERO_COMMAND_LINE\"\n"
                           "printf 'PWD=%s\\n' \"$(pwd)\"; } > \"$OUT.part\" && "
                           "mv \"$OUT.part\" \"$OUT\"\n");
    }
    QStringList output() const {
        QFile file(path("out.txt"));
        // A missing out.txt yields an empty list, which is the state awaitOutput keeps waiting on.
        if (!file.open(QIODevice::ReadOnly)) return {};
        // SkipEmptyParts drops the empty piece after the final newline, so a one-line file gives
        // exactly one entry.
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // For programs that are handed over and not waited for.
    QStringList awaitOutput() const {
        // Polls every 20 ms for up to 60 s; on timeout it returns whatever output() gives, so the
        // comparison fails instead of hanging.
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && output().isEmpty()) QThread::msleep(20);
        return output();
    }
    static QString windowsForm(QString nativePath) {
        // Only slashes change; no drive letter is added, so the result is the native path written
        // with backslashes.
        return nativePath.replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
};

TEST_F(ProcessTest, StartsProgramsWithBlanksInTheirPathAndSplitsTheRestTheWindowsWay) {
    // The folder names contain blanks, so in an unquoted line the end of the program name is not
    // marked.
    const QString program = writeRecorder(QStringLiteral("Program Files/Kuvero/pgms/record.exe"));
    // Unquoted, with blanks, backslashes and another letter case, as the callers write it.
    QString line = windowsForm(program);
    // The file on disk is lower case; the test expects StartProgram to find it anyway.
    line.replace(QStringLiteral("record.exe"), QStringLiteral("RECORD.EXE"));
    // By the Windows rules "two words" stays one argument, and the backslash-quote in a\"b becomes
    // a literal quote, giving a"b.
    line += QStringLiteral(R"( _vadm "two words" a\"b)");

    const qint64 pid = StartProgram(line);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitForProcess(pid));
    // CL= must be the line exactly as it was passed, and PWD= the test's current folder, since no
    // working folder was given.
    EXPECT_EQ(output(), (QStringList{QStringLiteral("_vadm"), QStringLiteral("two words"),
                                     QStringLiteral("a\"b"), QStringLiteral("CL=") + line,
                                     QStringLiteral("PWD=") + QDir::currentPath()}));

    // The closing quote is followed directly by <0000000000><  > with no blank; the two blanks
    // inside split it into the arguments <0000000000>< and >.
    const QString quoted =
        QLatin1Char('"') + windowsForm(program) + QStringLiteral("\"<0000000000><  >");
    const qint64 second = StartProgram(quoted);
    ASSERT_GT(second, 0);
    WaitForProcess(second);
    // Only the first two lines, the arguments, are compared; the CL and PWD lines follow them.
    EXPECT_EQ(output().mid(0, 2),
              (QStringList{QStringLiteral("<0000000000><"), QStringLiteral(">")}));
}

TEST_F(ProcessTest, ProgramsThatCannotStartGiveZeroAndSayWhy) {
    // The expected reasons below are German wording, which this test ties to language 1.
    App().CurrentLanguage = 1;
    writeFile(QStringLiteral("plain.exe"), "no program\n");  // not executable
    // A file that starts with MZ is taken as a Windows executable; PATH names only bin, which has
    // no wine, so the reason asks for the wine package.
    writeFile(QStringLiteral("win/TAXNZH11.exe"), QByteArray("MZ") + QByteArray(200, '\0'));
    // Creates the bin folder, so that PATH points at a folder that exists.
    writeFile(QStringLiteral("bin/placeholder"), "");  // a PATH without wine
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(path("bin")));

    struct Case {
        QString line;
        QString reasonPart;
    };
    const Case cases[] = {
        {path("missing folder/x.exe") + QStringLiteral(" a"), QStringLiteral("nicht gefunden")},
        {QLatin1Char('"') + path("plain.exe") + QLatin1Char('"'), QStringLiteral("plain.exe")},
        {QLatin1Char('"') + path("win/TAXNZH11.exe") + QLatin1Char('"'),
         QStringLiteral("Installieren Sie das Paket „wine“")},
        {QString(), QStringLiteral("nicht gefunden")},
    };
    for (const Case& c : cases) {
        QString reason;
        // Zero is the failure value, and the reason comes back through the pointer.
        EXPECT_EQ(StartProgram(c.line, &reason), 0) << qPrintable(c.line);
        // Each case checks only part of the reason: a not-found phrase, the file's own name, or
        // the wine hint.
        EXPECT_TRUE(reason.contains(c.reasonPart)) << qPrintable(reason);
    }
    // EXPECT failures do not end the test early, so PATH is restored even when a case fails.
    qputenv("PATH", savedPath);
}

TEST_F(ProcessTest, StartedProgramsInheritNoOpenFiles) {
    // Opened without O_CLOEXEC, so a child would receive this descriptor unless StartProgram
    // closes it.
    const int fd =
        ::open(QFile::encodeName(path("registry")).constData(), O_RDONLY);  // no O_CLOEXEC
    ASSERT_GE(fd, 0);
    // Duplicates the descriptor onto the fixed number 77, which the script looks for under /proc.
    const int high = ::dup2(fd, 77);
    ASSERT_EQ(high, 77);
    writeScript(QStringLiteral("fds"),
                "if [ -e /proc/$$/fd/77 ]; then echo inherited; else echo clean; fi > \"$OUT\"\n");
    // Both descriptors are open while StartProgram runs and are closed only after it returns.
    const qint64 pid = StartProgram(path("fds"));
    ::close(77);
    ::close(fd);
    ASSERT_GT(pid, 0);
    WaitForProcess(pid);
    // clean means that descriptor 77 was not open in the script's shell.
    EXPECT_EQ(output(), QStringList{QStringLiteral("clean")});
}

// The launch's activation token and startup id are the program's own: neither a started program
// nor the browser hand-over may take the right to come to the front, or end the launch feedback,
// in its name. Other variables are passed on.
TEST_F(ProcessTest, StartedProgramsInheritNoLaunchTokens) {
    const test::ScopedVariable token("XDG_ACTIVATION_TOKEN", "token-of-the-launch");
    const test::ScopedVariable startupId("DESKTOP_STARTUP_ID", "launcher-1_TIME42");
    const test::ScopedVariable other("KUVERO_OTHER", "kept");
    // ${VAR-unset} prints unset only when the variable is absent; an emptied variable would print
    // an empty field and fail the comparison.
    const QByteArray record =
        "printf '%s|%s|%s\\n' \"${XDG_ACTIVATION_TOKEN-unset}\" \"${DESKTOP_STARTUP_ID-unset}\" "
        "\"$KUVERO_OTHER\" > \"$OUT.part\" && mv \"$OUT.part\" \"$OUT\"\n";
    writeScript(QStringLiteral("program"), record);
    const qint64 pid = StartProgram(path("program"));
    ASSERT_GT(pid, 0);
    WaitForProcess(pid);
    EXPECT_EQ(output(), QStringList{QStringLiteral("unset|unset|kept")});

    // Removed so that awaitOutput waits for the opener's record rather than finding the first
    // program's.
    QFile::remove(path("out.txt"));
    writeScript(QStringLiteral("opener"), record);
    // The opener is the same recording script, so the hand-over's environment is recorded the same
    // way.
    const test::ScopedVariable opener("KUVERO_OPEN_COMMAND", QFile::encodeName(path("opener")));
    // As with Win32 ShellExecute, a value above 32 means success.
    EXPECT_GT(ShellExecute("open", "https://example.invalid/download", ""), 32);
    EXPECT_EQ(awaitOutput(), QStringList{QStringLiteral("unset|unset|kept")});
}

TEST_F(ProcessTest, WaitingForEndedOrUnknownProcessesReturns) {
    writeScript(QStringLiteral("quick"), "exit 3\n");
    const qint64 pid = StartProgram(path("quick"));
    ASSERT_GT(pid, 0);
    // A child of ours is waited for until it has ended, also when it ended at once.
    EXPECT_TRUE(WaitForProcess(pid));
    // EndStatus gives the raw wait status kept for the pid; WIFEXITED and WEXITSTATUS unpack the
    // exit code 3 from it.
    const std::optional<int> status = child::EndStatus(pid_t(pid));
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 3) << *status;
    // Waiting again for a process that has already ended still returns true.
    EXPECT_TRUE(WaitForProcess(pid));
    // WaitForProcessEnd must return, not block, both for an ended process and for pid 0.
    WaitForProcessEnd(pid);
    WaitForProcessEnd(0);
    // Zero and negative pids give false.
    EXPECT_FALSE(WaitForProcess(0));
    EXPECT_FALSE(WaitForProcess(-5));
    EXPECT_FALSE(WaitForProcess(0x7FFFFFF0));  // no such process
}

TEST_F(ProcessTest, RunningProcessNamesHoldTheWholeExecutableName) {
    // The name is longer than the 15 characters Linux keeps as a process's short name, so a
    // listing built from that short name would not contain it.
    const QString name = QStringLiteral("ExportKuveroLongName.EXE");
    // The script loops forever, so it is still running while the process names are polled.
    writeScript(name, "while :; do sleep 0.2; done\n");
    const qint64 pid = StartProgram(path(name));
    ASSERT_GT(pid, 0);
    QStringList names;
    QDeadlineTimer deadline(20000);
    // Polls every 20 ms for up to 20 s until the name appears.
    while (!deadline.hasExpired() && !(names = RunningProcessNames()).contains(name))
        QThread::msleep(20);
    ::kill(pid_t(pid), SIGTERM);
    EXPECT_TRUE(names.contains(name));
    // The test executable itself must be listed too.
    EXPECT_TRUE(names.contains(QStringLiteral("test_system")));
}

TEST_F(ProcessTest, ShellOpenHandsTargetsToTheOpenCommand) {
    writeScript(QStringLiteral("opener"), "printf '%s\\n' \"$@\" > \"$OUT\"\n");
    // Every open goes to this script, which prints its arguments one per line.
    qputenv("KUVERO_OPEN_COMMAND", QFile::encodeName(path("opener")));
    const QString log = writeFile(QStringLiteral("Log Folder/import log.txt"), "x\n");

    struct Case {
        QString verb, target, parameters, opened;
    };
    // A URL with ? and & reaches the opener as one untouched argument; for Notepad the quoted
    // Windows-form parameter arrives as the native path; a quoted target loses its quotes.
    const Case cases[] = {
        {"open", "https://example.invalid/a?b=1&c=2", "", "https://example.invalid/a?b=1&c=2"},
        {"Open", "Notepad", QLatin1Char('"') + windowsForm(log) + QLatin1Char('"'), log},
        {"open", QLatin1Char('"') + log + QLatin1Char('"'), "", log},
    };
    for (const Case& c : cases) {
        QFile::remove(path("out.txt"));
        EXPECT_GT(ShellExecute(c.verb, c.target, c.parameters), 32) << qPrintable(c.target);
        // awaitOutput is used because the opener is handed over and not waited for.
        EXPECT_EQ(awaitOutput(), QStringList{c.opened});
    }
    // A target that does not exist gives 2, the Win32 file-not-found code, both as a plain target
    // and as Notepad's parameter.
    EXPECT_EQ(ShellExecute("open", path("nothing here.txt"), ""), 2);
    EXPECT_EQ(ShellExecute("Open", "Notepad", path("nothing.txt")), 2);
    qunsetenv("KUVERO_OPEN_COMMAND");
}

TEST_F(ProcessTest, ShellOpenStartsPrograms) {
    // This opener cannot run, so output can only come from ShellOpen starting the program
    // directly.
    qputenv("KUVERO_OPEN_COMMAND", QFile::encodeName(path("no-such-opener")));
    writeRecorder(QStringLiteral("PGMS/DIVAZIDE.exe"));
    // The path differs in letter case from the folder and file on disk.
    EXPECT_TRUE(ShellOpen(
        QLatin1Char('"') + windowsForm(path("pgms/divazide.exe")) + QLatin1Char('"'), ""));
    EXPECT_FALSE(awaitOutput().isEmpty());
    // A program that is not there gives false.
    EXPECT_FALSE(ShellOpen(QLatin1Char('"') + path("PGMS/missing.exe") + QLatin1Char('"'), ""));
    qunsetenv("KUVERO_OPEN_COMMAND");
}

TEST_F(ProcessTest, ShellRunStartsInTheWorkingFolderWaitsAndRestoresTheFolder) {
    RecordingWindow window;
    // ShellRun acts on the selection window held in the app state, so the recorder is installed
    // there.
    App().SelectionWindow = &window;
    const QString before = QDir::currentPath();
    writeRecorder(QStringLiteral("Abx Folder/Export Kuvero.exe"));
    // The folder is given in Windows form with a trailing backslash.
    QString folder = windowsForm(path("Abx Folder")) + QLatin1Char('\\');

    // noProcessWait false: the output is there when ShellRun returns.
    EXPECT_TRUE(ShellRun(windowsForm(path("Abx Folder/Export Kuvero.exe")) + QStringLiteral(" /N"),
                         false, 0, folder, false));
    // Read at once: with waiting on, the recorder has finished by the time ShellRun returns.
    const QStringList out = output();
    ASSERT_FALSE(out.isEmpty());
    EXPECT_EQ(out.first(), QStringLiteral("/N"));
    // The program ran in the working folder, which the recorder reports in native form.
    EXPECT_EQ(out.last(), QStringLiteral("PWD=") + path("Abx Folder"));
    // The current folder is set back after the start.
    EXPECT_EQ(QDir::currentPath(), before);
    // With the last argument false, ShellRun sets the window to its normal state exactly once.
    EXPECT_EQ(window.normalStateCalls, 1);
    // ShellRun names itself as the error source.
    EXPECT_EQ(App().ErrorSourceName, QStringLiteral("ShellRun"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ProcessTest, ShellRunReportsWhatCouldNotBeRun) {
    RecordingWindow window;
    App().SelectionWindow = &window;
    writeFile(QStringLiteral("a file"), "x");
    writeRecorder(QStringLiteral("ok.exe"));
    // The test's own catalogue is installed and reset for language 3, so the message below is
    // expected in Italian.
    installTestCatalogue(QStringLiteral("Kuvero"));
    App().InstallFolder = path(QStringLiteral("Kuvero")) + QLatin1Char('/');
    App().CurrentLanguage = 3;
    ResetCatalogue();
    const QString missing = path("pgms/NV_Support_Participant_LDE.exe") + QStringLiteral(" _vadm");
    // The message quotes the whole command line, then, after a blank line, names only the
    // program's path without its arguments.
    const QString expected = QStringLiteral("Il file manca (") + missing +
                             QStringLiteral(")\r\n\r\nIl programma non è stato trovato: ") +
                             path("pgms/NV_Support_Participant_LDE.exe");

    QString none;
    // The last argument true keeps the window state, so the window is not touched.
    EXPECT_FALSE(ShellRun(missing, true, 0, none, true));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, expected);
    EXPECT_EQ(ui.messages[0].style, 0);
    EXPECT_EQ(ui.messages[0].title, QString());
    EXPECT_EQ(window.normalStateCalls, 0);  // keepWindowState

    // A working folder that names a file cannot be made current: the failure step.
    QString aFile = path("a file");
    // The working folder is a file, so the start fails after the window state was set: one more
    // message, one normal-state call and no output.
    EXPECT_FALSE(ShellRun(path("ok.exe"), false, 0, aFile, false));
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(window.normalStateCalls, 1);
    EXPECT_TRUE(output().isEmpty());

    // A folder that does not exist is no error: the program starts where we are.
    QString gone = path("gone");
    // A missing working folder does not stop the start; the program runs in the current folder.
    EXPECT_TRUE(ShellRun(path("ok.exe"), true, 0, gone, false));
    EXPECT_EQ(output().last(), QStringLiteral("PWD=") + QDir::currentPath());
}

TEST(ProgramRunnerPaths, LinuxHasNoDriveLettersSoPathsStayAsTheyAre) {
    // Two leading backslashes make a UNC path; a single one does not.
    EXPECT_TRUE(IsUncPath(QStringLiteral(R"(\\srv\data\tax)")));
    EXPECT_FALSE(IsUncPath(QStringLiteral(R"(\srv\data)")));
    // The path comes back unchanged apart from a trailing backslash, which is added only when it
    // is absent.
    EXPECT_EQ(UncToDrivePath(QStringLiteral(R"(\\srv\data\tax)"), true),
              QStringLiteral(R"(\\srv\data\tax\)"));
    EXPECT_EQ(UncToDrivePath(QStringLiteral(R"(\\srv\data\tax\)"), true),
              QStringLiteral(R"(\\srv\data\tax\)"));
    // Called with false, this two-part share path throws invalid_argument.
    EXPECT_THROW(UncToDrivePath(QStringLiteral(R"(\\srv\data)"), false), std::invalid_argument);
    // Linux has no drive letters, so the list is empty.
    EXPECT_TRUE(LogicalDriveList().isEmpty());
    EXPECT_EQ(DriveToUncPath(QStringLiteral("Z"), true), QStringLiteral("Z:\\"));
    EXPECT_THROW(DriveToUncPath(QStringLiteral("Z:"), false), std::invalid_argument);
}

}  // namespace
}  // namespace kv
