// The prefix of a new account made ahead under real Wine: when it counts as made, who waits for it,
// and where Wine's own output goes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <utility>

#include "common/TestSupport.h"
#include "platform/SupportLog.h"
#include "system/ShellProcess.h"
#include "system/WineReadyAhead.h"

namespace kv {
namespace {

// This process's standard error goes to a file while it lives; text() reads what came.
class CapturedStandardError {
  public:
    CapturedStandardError() : saved_(::dup(STDERR_FILENO)) {
        file_.open();
        ::dup2(file_.handle(), STDERR_FILENO);
    }
    ~CapturedStandardError() { restore(); }
    QString text() {
        restore();
        file_.seek(0);
        return QString::fromUtf8(file_.readAll());
    }

  private:
    void restore() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_;
};

class WineReadyAheadTest : public test::KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        const QString problem = test::PrepareWine();
        if (!problem.isEmpty()) GTEST_SKIP() << qPrintable(problem);
        QDir().mkpath(path(QStringLiteral("new-account")));
        qputenv("WINEPREFIX", QFile::encodeName(path(QStringLiteral("new-account/.wine"))));
    }
    void TearDown() override {
        // The new prefix's processes end before its folder goes.
        for (const char* option : {"-k", "-w"})
            QProcess::execute(QStringLiteral("wineserver"), {QLatin1String(option)});
        KvTest::TearDown();
    }
};

// A Windows program that runs beside the prefix's creation (started by Wine directly, as another
// program of the user would) keeps Wine's server running: the prefix counts as made once
// `wineboot -i` has ended and the registry files are written, not when that program ends. A
// Windows start meanwhile (here the exporter's) waits for the prefix. Wine talks (every library it
// loads is a line here), and none of it reaches our standard error: the support log has it,
// shortened.
TEST_F(WineReadyAheadTest, MadeWithoutWaitingForOtherProgramsAndWithoutAWordOnTheTerminal) {
    const test::ScopedVariable talk("WINEDEBUG", "+loaddll");
    const QString beside =
        test::InstallStandIn(path(QStringLiteral("beside/Fernwartung.exe")), "wait");
    const QString exporter =
        test::InstallStandIn(path(QStringLiteral("abx/ExportKuvero.EXE")), "exit 0");
    CapturedStandardError standardError;

    MakeWineReadyAhead();
    ASSERT_TRUE(WinePrefixBeingMade());
    QProcess besideRun;
    besideRun.setStandardOutputFile(QProcess::nullDevice());
    besideRun.setStandardErrorFile(QProcess::nullDevice());
    besideRun.start(QStandardPaths::findExecutable(QStringLiteral("wine")), {beside});
    ASSERT_TRUE(besideRun.waitForStarted());

    QString reason;
    const qint64 pid = StartProgram(QLatin1Char('"') + exporter + QLatin1Char('"'), &reason);
    EXPECT_FALSE(WinePrefixBeingMade());
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("new-account/.wine/system.reg"))));
    ASSERT_GT(pid, 0) << qPrintable(reason);
    EXPECT_TRUE(WaitForProcess(pid));
    EXPECT_EQ(besideRun.state(), QProcess::Running);  // made while it still runs

    writeFile(QStringLiteral("beside/Fernwartung.exe.release"), {});
    besideRun.waitForFinished(60000);
    const QString said = standardError.text();
    EXPECT_FALSE(said.contains(QLatin1String("wine"), Qt::CaseInsensitive)) << said.toStdString();
    EXPECT_FALSE(said.contains(QLatin1String("loaddll"))) << said.toStdString();
    QFile log(SupportLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("new-account/.wine made ahead: there")));
    EXPECT_TRUE(logged.contains(QStringLiteral("Wine said: "))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral(" more lines)"))) << logged.toStdString();
}

// Makes the prefix ahead as the selection window does, tells on standard output whether it is
// being made, and ends once it is made.
int MakeThePrefixAhead(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    MakeWineReadyAhead();
    std::printf("%d\n", WinePrefixBeingMade() ? 1 : 0);
    std::fflush(stdout);
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &app, [&app] {
        if (!WinePrefixBeingMade()) app.quit();
    });
    look.start(20);
    return app.exec();
}

[[maybe_unused]] const bool registered =
    test::RegisterChildProgram("prefix-ahead", MakeThePrefixAhead);

// No Wine: a `wineboot` of the test's own that ends when the test lets it, and a `wine` that
// does nothing.
class PrefixMadeElsewhereTest : public test::KvTest {};

// Another Kuvero Start of the user (the selection window) makes the prefix: this one (a
// --run-windows, which waits as long as WinePrefixBeingMade says) waits for it too, until that
// wineboot has ended and the registry files are there.
TEST_F(PrefixMadeElsewhereTest, AnotherKuveroStartOfTheUserWaitsForIt) {
    const QString prefix = path(QStringLiteral("account/.wine"));
    qputenv("WINEPREFIX", QFile::encodeName(prefix));
    const QByteArray release = QFile::encodeName(path(QStringLiteral("release")));
    const QByteArray booted = QFile::encodeName(path(QStringLiteral("booted")));
    for (const auto& [name, script] :
         {std::pair{"bin/wineboot",
                    "#!/bin/sh\nwhile [ ! -e '" + release +
                        "' ]; do sleep 0.05; done\nmkdir -p \"$WINEPREFIX\"\n: > '" + booted +
                        "'\n"},
          std::pair{"bin/wine", QByteArray("#!/bin/sh\nexit 0\n")}}) {
        QFile::setPermissions(writeFile(QString::fromLatin1(name), script),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const test::ScopedVariable searchPath("PATH",
                                          QFile::encodeName(path("bin")) + ':' + qgetenv("PATH"));
    QProcess window;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV_CHILD_PROGRAM"), QStringLiteral("prefix-ahead"));
    window.setProcessEnvironment(env);
    window.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(window.waitForReadyRead(60000));
    ASSERT_EQ(window.readLine().trimmed(), "1");

    EXPECT_TRUE(WinePrefixBeingMade());  // wineboot runs
    writeFile(QStringLiteral("release"), {});
    QDeadlineTimer deadline(60000);
    while (!QFileInfo::exists(QFile::decodeName(booted)) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(WinePrefixBeingMade());  // it has ended; Wine has not written the registry yet
    writeFile(QStringLiteral("account/.wine/system.reg"), "WINE REGISTRY Version 2\n");
    writeFile(QStringLiteral("account/.wine/user.reg"), "WINE REGISTRY Version 2\n");
    while (WinePrefixBeingMade() && !deadline.hasExpired()) QThread::msleep(20);
    EXPECT_FALSE(WinePrefixBeingMade());
    EXPECT_TRUE(window.waitForFinished(60000));
    EXPECT_EQ(window.exitCode(), 0);
}

}  // namespace
}  // namespace kv
