#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "app/gui/SingleInstance.h"
#include "common/TestSupport.h"

namespace kv {
namespace {

// The test binary doubles as a program start: with KV_SINGLE_INSTANCE_CHILD set it claims the
// single instance with the launch tokens of its environment before any test runs, says "primary"
// or "second", and as the primary instance reports each activation request with the tokens it
// brought until it is killed.
[[maybe_unused]] const bool childRan = [] {
    if (qEnvironmentVariableIsEmpty("KV_SINGLE_INSTANCE_CHILD")) return false;
    static int argc = 1;
    static char name[] = "single-instance-child";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    SingleInstance instance;
    if (instance.otherInstanceRunning(LaunchTokensOfThisStart())) {
        std::fputs("second\n", stdout);
        std::fflush(stdout);
        ::_exit(3);
    }
    QObject::connect(&instance, &SingleInstance::activationRequested,
                     [](const LaunchTokens& tokens) {
                         std::printf("activated|%s|%s\n", tokens.activationToken.constData(),
                                     tokens.startupId.constData());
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
    // A start of the program, with the launch tokens given (none by default).
    QProcess* start(const QString& token = {}, const QString& startupId = {}) {
        auto* process = new QProcess(&owner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KV_SINGLE_INSTANCE_CHILD", "1");
        env.remove("XDG_ACTIVATION_TOKEN");
        env.remove("DESKTOP_STARTUP_ID");
        if (!token.isNull()) env.insert("XDG_ACTIVATION_TOKEN", token);
        if (!startupId.isNull()) env.insert("DESKTOP_STARTUP_ID", startupId);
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
    EXPECT_EQ(nextLine(first), "activated||");
}

// A later start hands over the tokens its launcher gave it, so that the window that exists can
// use them; what is no plain token is not passed on.
TEST_F(SingleInstanceTest, ASecondStartHandsItsLaunchTokensOver) {
    QProcess* first = start("own-token-of-the-first", "own-id-of-the-first");
    ASSERT_EQ(nextLine(first), "primary");
    struct Case {
        QString token;
        QString startupId;
        QByteArray reported;
    };
    const Case cases[] = {
        {"a2f0c1e-token", "launcher/kuvero-start/1-2_TIME1234",
         "activated|a2f0c1e-token|launcher/"
         "kuvero-start/1-2_TIME1234"},
        {"only-the-token", {}, "activated|only-the-token|"},
        {{}, "only-the-id_TIME5", "activated||only-the-id_TIME5"},
        {"two words", "", "activated||"},
        {QString(600, 'x'), "bad\tid", "activated||"},
    };
    for (const Case& c : cases) {
        QProcess* second = start(c.token, c.startupId);
        ASSERT_TRUE(second->waitForFinished(30000));
        EXPECT_EQ(second->exitCode(), 3);
        EXPECT_EQ(nextLine(first), c.reported);
    }
}

TEST(ActivationRequest, CarriesTheTokensAndToleratesWhatItDoesNotKnow) {
    EXPECT_EQ(ActivationRequest({}), "activate\n");
    EXPECT_EQ(ActivationRequest({"t1", "s_TIME2"}), "activate token=t1 startup-id=s_TIME2\n");
    EXPECT_EQ(ActivationRequest({"with blank", "s"}), "activate startup-id=s\n");
    struct Case {
        QByteArray line;
        std::optional<LaunchTokens> tokens;
    };
    const Case cases[] = {
        {"activate", LaunchTokens{}},
        {"activate token=t1 startup-id=s=x", LaunchTokens{"t1", "s=x"}},
        {"activate later=1 token=t1 startup-id", LaunchTokens{"t1", {}}},
        {"activate token=", LaunchTokens{}},
        {"activated token=t1", std::nullopt},
        {"", std::nullopt},
        {" activate", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseActivationRequest(c.line), c.tokens) << c.line.toStdString();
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
    EXPECT_EQ(nextLine(next), "activated||");
}

// Without a private runtime folder the socket goes into a folder of the user's own in the
// temporary folder; a name there that another user holds is never used.
TEST_F(SingleInstanceTest, WithoutAPrivateRuntimeFolderAPrivateFolderOfTheUserIsUsed) {
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(path("tmp")));
    QDir().mkpath(path("tmp"));
    const QString own = path(QString("tmp/kuvero-start-%1").arg(::getuid()));
    const QString expected = own + "/kuvero-start.socket";
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                               QFileDevice::WriteUser | QFileDevice::ExeUser;

    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstance::SocketName(), expected);
    EXPECT_EQ(QFileInfo(own).permissions(), ownerOnly);

    // A runtime folder that others may enter is not taken; an own folder opened by a umask is
    // closed again.
    QDir().mkpath(path("shared"));
    ::chmod(QFile::encodeName(path("shared")).constData(), 0777);
    ::chmod(QFile::encodeName(own).constData(), 0755);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path("shared")));
    EXPECT_EQ(SingleInstance::SocketName(), expected);
    EXPECT_EQ(QFileInfo(own).permissions(), ownerOnly);

    // The name is a link, or a folder of another user: no single instance rather than a socket
    // in someone else's hands.
    QDir(own).removeRecursively();
    ASSERT_TRUE(QFile::link(path("shared"), own));
    EXPECT_EQ(SingleInstance::SocketName(), QString());
    QFile::remove(own);
    if (::getuid() == 0) {
        QDir().mkpath(own);
        ASSERT_EQ(::chown(QFile::encodeName(own).constData(), 65534, 65534), 0);
        EXPECT_EQ(SingleInstance::SocketName(), QString());
    }
    qputenv("TMPDIR", savedTemp);
    if (savedTemp.isEmpty()) qunsetenv("TMPDIR");
}

// A connection to the socket as any program could open it; -1 when it cannot connect.
int ConnectTo(const QString& socketPath) {
    const QByteArray native = QFile::encodeName(socketPath);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, native.constData(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Connects to the socket as user 65534 (in a forked child), sends an activation request and
// waits for the instance to close the connection: 0 when it did, 2 when the child could not
// become that user, 3 when it could not connect, 4 when the connection stayed open.
int RequestAsOtherUser(const QString& socketPath) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        const int fd = ConnectTo(socketPath);
        if (fd < 0) ::_exit(3);
        // The instance may close the connection at once: the request need not get through.
        (void)::send(fd, "activate\n", 9, MSG_NOSIGNAL);
        const timeval wait{30, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char byte = 0;
        ::_exit(::recv(fd, &byte, 1, 0) == 0 || errno == ECONNRESET ? 0 : 4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A request sent in pieces still counts; a request from another user (who could reach the socket
// only through a mistake in its folder's rights) never does.
TEST_F(SingleInstanceTest, RequestsCountWholeAndOnlyFromTheSameUser) {
    QProcess* first = start();
    ASSERT_EQ(nextLine(first), "primary");
    const QString socketPath = SingleInstance::SocketName();

    const int pieces = ConnectTo(socketPath);
    ASSERT_GE(pieces, 0);
    for (const char* piece : {"acti", "va", "te\n"}) {
        ASSERT_EQ(::send(pieces, piece, std::strlen(piece), MSG_NOSIGNAL),
                  ssize_t(std::strlen(piece)));
        QThread::msleep(100);
    }
    EXPECT_EQ(nextLine(first), "activated||");
    // A peer that talks on without ever asking is cut off; the instance goes on answering.
    const int chatter = ConnectTo(socketPath);
    ASSERT_GE(chatter, 0);
    const QByteArray noise(200, 'x');
    (void)::send(chatter, noise.constData(), size_t(noise.size()), MSG_NOSIGNAL);
    const timeval wait{10, 0};
    ::setsockopt(chatter, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char byte = 0;
    EXPECT_EQ(::recv(chatter, &byte, 1, 0), 0);  // closed by the instance
    ::close(chatter);
    ::close(pieces);

    if (::getuid() != 0) KV_CANNOT_RUN("another user is needed for the peer check");
    ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
    ::chmod(QFile::encodeName(socketPath).constData(), 0777);
    // The instance closes the other user's connection; had it taken the request, it would have
    // reported it before: the line would be waiting now.
    EXPECT_EQ(RequestAsOtherUser(socketPath), 0);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    EXPECT_FALSE(first->canReadLine() || first->waitForReadyRead(500))
        << first->readAllStandardOutput().toStdString();
    // And it goes on answering the user's own starts.
    QProcess* second = start();
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitCode(), 3);
    EXPECT_EQ(nextLine(first), "activated||");
}

}  // namespace
}  // namespace kv
