#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>
#include <csignal>
#include <cstdio>

#include "app/gui/SingleInstance.h"
#include "common/TestSupport.h"

namespace kv {
namespace {

// The test binary doubles as a program start: with KV_SINGLE_INSTANCE_CHILD set it claims the
// single instance before any test runs, says "primary" or "second", and as the primary instance
// reports each activation request until it is killed.
[[maybe_unused]] const bool childRan = [] {
    if (qEnvironmentVariableIsEmpty("KV_SINGLE_INSTANCE_CHILD")) return false;
    static int argc = 1;
    static char name[] = "single-instance-child";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    SingleInstance instance;
    if (instance.otherInstanceRunning()) {
        std::fputs("second\n", stdout);
        std::fflush(stdout);
        ::_exit(3);
    }
    QObject::connect(&instance, &SingleInstance::activationRequested, [] {
        std::fputs("activated\n", stdout);
        std::fflush(stdout);
    });
    std::fputs("primary\n", stdout);
    std::fflush(stdout);
    QCoreApplication::exec();
    ::_exit(0);
}();

class SingleInstanceTest : public test::KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        savedRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    }
    void TearDown() override {
        for (QProcess* process : processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        }
        qputenv("XDG_RUNTIME_DIR", savedRuntimeDir);
        KvTest::TearDown();
    }
    QProcess* start() {
        auto* process = new QProcess(&owner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KV_SINGLE_INSTANCE_CHILD", "1");
        process->setProcessEnvironment(env);
        process->start(QCoreApplication::applicationFilePath(), {});
        processes << process;
        return process;
    }
    static QByteArray nextLine(QProcess* process) {
        while (!process->canReadLine()) {
            if (!process->waitForReadyRead(30000)) return "<nothing>";
        }
        return process->readLine().trimmed();
    }
    QByteArray savedRuntimeDir;
    QObject owner;
    QList<QProcess*> processes;
};

TEST_F(SingleInstanceTest, ASecondStartActivatesTheFirstAndEnds) {
    QProcess* first = start();
    ASSERT_EQ(nextLine(first), "primary");
    const QString socket = SingleInstance::SocketName();
    EXPECT_EQ(socket, dir.filePath("kuvero-start.socket"));
    // Only its owner may connect.
    EXPECT_EQ(QFileInfo(socket).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                 QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    QProcess* second = start();
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitCode(), 3);
    EXPECT_EQ(second->readAllStandardOutput().trimmed(), "second");
    EXPECT_EQ(nextLine(first), "activated");
}

TEST_F(SingleInstanceTest, ASocketLeftByAKilledInstanceIsTakenOver) {
    QProcess* crashed = start();
    ASSERT_EQ(nextLine(crashed), "primary");
    ::kill(static_cast<pid_t>(crashed->processId()), SIGKILL);
    ASSERT_TRUE(crashed->waitForFinished(30000));
    ASSERT_TRUE(QFileInfo::exists(SingleInstance::SocketName()));

    QProcess* next = start();
    EXPECT_EQ(nextLine(next), "primary");
    QProcess* third = start();
    ASSERT_TRUE(third->waitForFinished(30000));
    EXPECT_EQ(third->exitCode(), 3);
    EXPECT_EQ(nextLine(next), "activated");
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheNameCarriesTheUserId) {
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstance::SocketName(), QString("kuvero-start-%1").arg(::getuid()));
}

}  // namespace
}  // namespace kv
