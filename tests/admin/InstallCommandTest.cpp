// kuvero-start --install, run as the built program the way an administrator runs it: against the
// package server on 127.0.0.1, the setups under real Wine.
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <memory>

#include "admin/ProgramRun.h"
#include "common/PackageServer.h"
#include "common/TestAuthority.h"
#include "common/TestSupport.h"

namespace kv::test {
namespace {

class InstallCommandTest : public KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        writeSettings("machine.reg",
                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero]\n\"Pfad_N\"=\"" +
                          QFile::encodeName(path("Kuvero Install")) + "/\"\n\"DB_Pfad_N\"=\"" +
                          QFile::encodeName(path("Daten")) +
                          "/\"\n\"UnattendedSetupArguments\"=\"/S\"\n");
        QDir().mkpath(path("Kuvero Install/PGMS"));
        savedPath_ = qgetenv("PATH");
    }
    void TearDown() override {
        qputenv("PATH", savedPath_);
        KvTest::TearDown();
    }

    // The download of every canton's setup, from an https server that the program trusts through
    // the tests' authority; the servers' list and replies from a plain one on the same address.
    // cantonReplies: the replies for some cantons, beside the others' reply ({target}: the
    // canton's setup).
    void serve(const QByteArray& cantonReplies = {}, const QByteArray& setupOptions = {},
               const QByteArray& othersReply = "bereit|1.0.0.0|-|-|{target}") {
        ASSERT_TRUE(authority_.made());
        qputenv("KUVERO_TEST_CA_FILE", QFile::encodeName(authority_.authority()));
        downloads = std::make_unique<PackageServer>("{\"file_prefixes\": {\"/TAX\": {\"path\": \"" +
                                                        QFile::encodeName(setupFile()) + "\"" +
                                                        setupOptions + "}}}",
                                                    authority_.serverOptions());
        ASSERT_TRUE(downloads->running());
        const QByteArray target = downloads->base().toUtf8() + "/TAX{forms}{canton}26setup.exe";
        QByteArray cantons = cantonReplies;
        cantons.replace("{target}", target);
        QByteArray others = othersReply;
        others.replace("{target}", target);
        servers = std::make_unique<PackageServer>(
            "{\"list\": \"{base}/s\", \"servers\": {\"s\": {\"reply\": \"" + others +
            "\", \"cantons\": {" + cantons + "}}}}");
        ASSERT_TRUE(servers->running());
        writeSettings("user.reg",
                      "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero]\n"
                      "\"ServerInterface_N\"=\"" +
                          servers->base().toUtf8() + "/list\"\n");
    }
    // The setup every canton is offered: the stand-in, which installs what its action says.
    QString setupFile() {
        if (!QFile::exists(path("served/setup.exe"))) InstallStandIn(path("served/setup.exe"));
        return path("served/setup.exe");
    }
    // What the downloaded setup of a canton does once it runs.
    void actOnSetup(const QString& canton, const QByteArray& action) const {
        const QString folder = cacheDir.path() + "/kuvero/downloads";
        QDir().mkpath(folder);
        QFile file(folder + "/TAXN" + canton + "26setup.exe.action");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(action);
    }
    QString program(const QString& canton) const {
        return path("Kuvero Install/PGMS/TAXN" + canton + "26.exe");
    }
    QString setupRecord(const QString& canton) const {
        return StandInRecord(cacheDir.path() + "/kuvero/downloads/TAXN" + canton + "26setup.exe")
            .value(0);
    }
    int setupDownloads() const {
        int count = 0;
        for (const QString& request : downloads->requestPaths())
            if (request.startsWith("/TAX")) ++count;
        return count;
    }

    static ProgramRun run(const QStringList& arguments) {
        return RunProgram(arguments, {}, 300000);
    }

    // The same with a pseudo-terminal as its standard output, as in an administrator's shell.
    static ProgramRun runOnTerminal(const QStringList& arguments) {
        std::vector<QByteArray> words{QByteArray(KUVERO_PROGRAM)};
        for (const QString& argument : arguments) words.push_back(argument.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        int terminal = -1;
        const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
        if (child == 0) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            execv(argv[0], argv.data());
            _exit(127);
        }
        ProgramRun result;
        if (child < 0) return result;
        QByteArray output;
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(terminal, buffer, sizeof buffer);
            if (n > 0)
                output.append(buffer, n);
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break;  // EIO once the child has ended and closed its side
        }
        close(terminal);
        int status = 0;
        waitpid(child, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        result.out = QString::fromUtf8(output);
        return result;
    }

    // The lines of the summary at the end.
    static QStringList summary(const ProgramRun& run) {
        return run.out.section("Zusammenfassung 2025:\n", 1).split('\n', Qt::SkipEmptyParts);
    }

    std::unique_ptr<PackageServer> downloads;
    std::unique_ptr<PackageServer> servers;

  private:
    TestAuthority authority_;
    QByteArray savedPath_;
};

// Two cantons installed under Wine with the unattended setup's arguments; a second run leaves a
// program alone unless the servers offer a newer version than its file's.
TEST_F(InstallCommandTest, InstallsEachCantonAndLeavesAnInstalledOneAlone) {
    const QString problem = PrepareWine();
    if (!problem.isEmpty()) GTEST_SKIP() << qPrintable(problem);
    serve("\"BE\": \"bereit|1.6.0.0|-|-|{target}\"");
    actOnSetup("ZH", "install Pfad_N PGMS\\TAXNZH26.exe");
    actOnSetup("BE", "install Pfad_N PGMS\\TAXNBE26.exe");

    const ProgramRun first = run({"--install", "zh", "BE", "--year", "2025"});
    EXPECT_EQ(first.exitCode, 0) << first.out.toStdString();
    EXPECT_TRUE(QFile::exists(program("ZH")));
    EXPECT_TRUE(QFile::exists(program("BE")));
    EXPECT_TRUE(setupRecord("ZH").endsWith("TAXNZH26setup.exe\" /S"))
        << setupRecord("ZH").toStdString();
    EXPECT_EQ(summary(first),
              (QStringList{"ZH: installiert, Version ?", "BE: installiert, Version ?"}));
    for (const char* step : {"ZH: TAXNZH26setup.exe wird heruntergeladen\n",
                             "ZH: Das Setup wird geprüft\n", "ZH: Das Setup läuft unter Wine\n"})
        EXPECT_TRUE(first.out.contains(QString::fromUtf8(step))) << step;
    EXPECT_FALSE(first.out.contains('\r'));  // no progress line into a pipe
    EXPECT_EQ(setupDownloads(), 2);

    // ZH's file is newer than offered, BE's older.
    QFile::remove(program("ZH"));
    QFile::remove(program("BE"));
    QFile::copy(KUVERO_PE_FIXTURES "/pe64_1.5.9.2.exe", program("ZH"));
    QFile::copy(KUVERO_PE_FIXTURES "/pe64_1.5.9.2.exe", program("BE"));
    const ProgramRun second = run({"--install", "ZH", "BE", "--year", "2025"});
    EXPECT_EQ(second.exitCode, 0) << second.out.toStdString();
    EXPECT_EQ(summary(second), (QStringList{"ZH: schon installiert, Version 1.5.9.2",
                                            "BE: installiert, Version ?"}));
    EXPECT_EQ(setupDownloads(), 3);

    // --check lists the programs of the year asked, each with its file's version where it has one.
    const ProgramRun check = run({"--check", "--year", "2025"});
    EXPECT_TRUE(check.out.contains("2 von 27: BE, ZH 1.5.9.2")) << check.out.toStdString();
}

// The exit status tells all, some or none; the summary says which and why.
TEST_F(InstallCommandTest, AFailedSetupIsInTheSummaryAndTheExitStatus) {
    const QString problem = PrepareWine();
    if (!problem.isEmpty()) GTEST_SKIP() << qPrintable(problem);
    serve("\"GE\": \"nicht bereit|1.0|-|-|Noch nicht verfügbar.\"");
    actOnSetup("ZH", "install Pfad_N PGMS\\TAXNZH26.exe");
    actOnSetup("BE", "exit 1603");

    const ProgramRun some = run({"--install", "ZH", "BE", "--year", "2025"});
    EXPECT_EQ(some.exitCode, 7);
    EXPECT_EQ(summary(some),
              (QStringList{"ZH: installiert, Version ?",
                           "BE: NICHT installiert: Das Setup TAXNBE26setup.exe ist beendet, ohne "
                           "das Programm für Bern 2025 zu installieren. Die heruntergeladene Datei "
                           "bleibt erhalten: versuchen Sie es nochmals, oder wenden Sie sich an "
                           "den Support."}));

    const ProgramRun none = run({"--install", "BE", "GE", "--year", "2025"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(summary(none).value(1), "GE: nicht angeboten: Noch nicht verfügbar.");
}

// "all" installs what the servers offer for the year; a canton they do not offer is no failure.
TEST_F(InstallCommandTest, AllInstallsWhatTheServersOffer) {
    const QString problem = PrepareWine();
    if (!problem.isEmpty()) GTEST_SKIP() << qPrintable(problem);
    serve("\"ZH\": \"bereit|1.0.0.0|-|-|{target}\"", {}, "nicht bereit|1.0|-|-|Nicht verfügbar.");
    actOnSetup("ZH", "install Pfad_N PGMS\\TAXNZH26.exe");
    const ProgramRun all = run({"--install", "all", "--year", "2025"});
    EXPECT_EQ(all.exitCode, 0) << all.out.toStdString();
    EXPECT_EQ(summary(all), QStringList{"ZH: installiert, Version ?"});
    EXPECT_EQ(setupDownloads(), 1);
    EXPECT_EQ(servers->requestPaths().filter("/s?canton=").size(), 27);
}

// A progress line like curl's on a terminal, written over with carriage returns; none into a
// pipe. Wine is a stand-in here that fails: the download is what is watched.
TEST_F(InstallCommandTest, AProgressLineOnlyOnATerminal) {
    writeFile("bin/wine", "#!/bin/sh\nexit 1\n");
    writeFile("bin/wineboot", "#!/bin/sh\nexit 1\n");
    for (const char* tool : {"bin/wine", "bin/wineboot"})
        QFile(path(tool)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(path("bin")) + ":" + qgetenv("PATH"));
    writeFile("served/setup.exe", "MZ" + QByteArray(400000, 'k'));
    serve({}, ", \"rate\": 400000");

    const ProgramRun terminal = runOnTerminal({"--install", "ZH", "--year", "2025"});
    EXPECT_TRUE(terminal.out.contains("\rTAXNZH26setup.exe  100%  390,6 kB von 390,6 kB"))
        << terminal.out.toStdString();
    EXPECT_TRUE(terminal.out.contains("ZH: TAXNZH26setup.exe wird heruntergeladen"));

    QDir(cacheDir.path() + "/kuvero/downloads").removeRecursively();
    const ProgramRun pipe = run({"--install", "ZH", "--year", "2025"});
    EXPECT_TRUE(pipe.out.contains("ZH: TAXNZH26setup.exe wird heruntergeladen\n"));
    EXPECT_FALSE(pipe.out.contains('\r'));
    EXPECT_FALSE(pipe.out.contains("%"));
    EXPECT_EQ(pipe.exitCode, terminal.exitCode);
}

// The office's share of setups, with workstations that are processes of their own (each with its
// private cache). Wine is a stand-in that fails: what is watched is where the setup comes from.
class OfficeShareTest : public InstallCommandTest {
  protected:
    void SetUp() override {
        InstallCommandTest::SetUp();
        for (const char* tool : {"bin/wine", "bin/wineboot"}) {
            writeFile(tool, "#!/bin/sh\nexit 1\n");
            QFile(path(tool))
                .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(path("bin")) + ":" + qgetenv("PATH"));
        writeSettings("machine.reg",
                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero]\n\"Pfad_N\"=\"" +
                          QFile::encodeName(path("Kuvero Install")) + "/\"\n\"DB_Pfad_N\"=\"" +
                          QFile::encodeName(path("Daten")) + "/\"\n\"SetupShare\"=\"" +
                          QFile::encodeName(path("share")) + "\"\n");
        QDir().mkpath(path("share"));
        served = writeFile("served/setup.exe", "MZ" + QByteArray(2 * 1024 * 1024, 'a'));
    }
    // One workstation's --install of ZH, with its own private cache.
    ProgramRun workstation(int number) const {
        return RunProgram({"--install", "ZH", "--year", "2025"},
                          {{"XDG_CACHE_HOME", path(QStringLiteral("ws%1").arg(number))}}, 300000);
    }
    int gets() const { return downloads->sent("/TAXNZH26setup.exe").gets; }
    QString supportLog() const {
        return QString::fromUtf8(contents(stateDir.path() + "/kuvero/kuvero-start.log"));
    }
    static QByteArray contents(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A file's SHA-256, what the comparisons of whole setups print.
    static QByteArray digest(const QString& file) {
        return QCryptographicHash::hash(contents(file), QCryptographicHash::Sha256).toHex();
    }
    QByteArray copyDigest(int number) const {
        return digest(path(QStringLiteral("ws%1/kuvero/downloads/TAXNZH26setup.exe").arg(number)));
    }

    QString served;
};

// The first workstation downloads and places the setup; the next takes it from the share without
// a byte of it from the server.
TEST_F(OfficeShareTest, ASecondWorkstationTakesTheSetupFromTheShare) {
    serve();
    workstation(1);
    EXPECT_EQ(gets(), 1);
    EXPECT_EQ(digest(path("share/TAXNZH26setup.exe")), digest(served));
    EXPECT_EQ(QDir(path("share")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"TAXNZH26setup.exe", "TAXNZH26setup.exe.info"}));

    const ProgramRun second = workstation(2);
    EXPECT_EQ(gets(), 1);
    EXPECT_EQ(downloads->sent("/TAXNZH26setup.exe").heads, 2);
    EXPECT_EQ(copyDigest(2), digest(served));
    EXPECT_TRUE(second.out.contains("ZH: TAXNZH26setup.exe wird aus der Ablage kopiert\n"))
        << second.out.toStdString();
    EXPECT_FALSE(second.out.contains("wird heruntergeladen"));
}

// A share copy that is not what was placed, or not what the server offers now, is never used: the
// server's file is downloaded and placed instead.
TEST_F(OfficeShareTest, AChangedOrOutdatedShareCopyIsFetchedAnew) {
    serve();
    workstation(1);
    QByteArray changed = contents(path("share/TAXNZH26setup.exe"));
    changed[1000] = 'b';
    writeFile("share/TAXNZH26setup.exe", changed);
    workstation(2);
    EXPECT_EQ(gets(), 2);
    EXPECT_EQ(copyDigest(2), digest(served));
    EXPECT_EQ(digest(path("share/TAXNZH26setup.exe")), digest(served));
    EXPECT_TRUE(
        supportLog().contains("the share's TAXNZH26setup.exe refused: its digest is not "
                              "the recorded one; downloading it anew"))
        << supportLog().toStdString();

    // The server's file changes (a new version): the share's is another one now.
    writeFile("served/setup.exe", "MZ" + QByteArray(1024 * 1024, 'c'));
    workstation(3);
    EXPECT_EQ(gets(), 3);
    EXPECT_EQ(copyDigest(3), digest(served));
    EXPECT_EQ(digest(path("share/TAXNZH26setup.exe")), digest(served));
}

// Twenty workstations at once against a slow server, first with an empty share, then with a
// changed copy in it: one download each time, every copy whole, the share left without a lock or
// a temporary file.
TEST_F(OfficeShareTest, TwentyWorkstationsAtOnceDownloadItOnce) {
    serve({}, ", \"rate\": 1000000");
    const auto twentyAtOnce = [this](int round) {
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int number = 1; number <= 20; ++number) {
            auto process = std::make_unique<QProcess>();
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("XDG_CACHE_HOME",
                               path(QStringLiteral("r%1/ws%2").arg(round).arg(number)));
            process->setProcessEnvironment(environment);
            process->setStandardOutputFile(QProcess::nullDevice());
            process->start(QStringLiteral(KUVERO_PROGRAM), {"--install", "ZH", "--year", "2025"});
            processes.push_back(std::move(process));
        }
        for (const auto& process : processes) EXPECT_TRUE(process->waitForFinished(300000));
        for (int number = 1; number <= 20; ++number)
            EXPECT_EQ(digest(path(QStringLiteral("r%1/ws%2/kuvero/downloads/TAXNZH26setup.exe")
                                      .arg(round)
                                      .arg(number))),
                      digest(served))
                << number;
        EXPECT_EQ(QDir(path("share")).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"TAXNZH26setup.exe", "TAXNZH26setup.exe.info"}));
    };
    twentyAtOnce(1);
    EXPECT_EQ(gets(), 1);
    EXPECT_EQ(downloads->sent("/TAXNZH26setup.exe").bytes, QFileInfo(served).size());

    QByteArray changed = contents(path("share/TAXNZH26setup.exe"));
    changed[1000] = 'b';
    writeFile("share/TAXNZH26setup.exe", changed);
    twentyAtOnce(2);
    EXPECT_EQ(gets(), 2);
}

// An administrator's Ctrl-C in the middle of the download leaves no lock for the others to wait
// for.
TEST_F(OfficeShareTest, ACtrlCLeavesNoLockBehind) {
    serve({}, ", \"rate\": 200000");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CACHE_HOME", path("ws1"));
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral(KUVERO_PROGRAM), {"--install", "ZH", "--year", "2025"});
    const QString lock = path("share/TAXNZH26setup.exe.lock");
    QDeadlineTimer deadline(60000);
    while (!QFile::exists(lock) && !deadline.hasExpired()) QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(lock));
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);  // ended by the signal, as it asks
    EXPECT_FALSE(QFile::exists(lock));
}

}  // namespace
}  // namespace kv::test
