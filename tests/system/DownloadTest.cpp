// The download of a setup to disk, against the package server on 127.0.0.1 (http, and https with
// the test's own certificate authority).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "common/PackageServer.h"
#include "common/TestAuthority.h"
#include "common/TestSupport.h"
#include "system/Download.h"
#include "system/DownloadProgress.h"

namespace kv {
namespace {

constexpr qint64 kSetupSize = 3 * 1024 * 1024 + 17;

// A setup's bytes: "MZ", then a sequence that does not repeat within a megabyte.
QByteArray SetupBytes(qint64 size = kSetupSize) {
    QByteArray bytes(size, '\0');
    quint32 x = 2463534242u;
    for (qint64 i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x);
    }
    bytes[0] = 'M';
    bytes[1] = 'Z';
    return bytes;
}

QByteArray Read(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

DownloadResult AwaitResult(FileDownload& download) {
    QDeadlineTimer deadline(120000);
    while (!download.finished() && !deadline.hasExpired()) QThread::msleep(10);
    EXPECT_TRUE(download.finished());
    return download.result();
}

// A download that runs in a child process until it is killed.
int DownloadUntilKilled(int, char**) {
    FileDownload download({qEnvironmentVariable("KV_URL"),
                           qEnvironmentVariable("KV_FOLDER"),
                           QStringLiteral("setup.exe"),
                           0,
                           true,
                           {}});
    while (!download.finished()) QThread::msleep(10);
    return 1;
}
const bool registered = test::RegisterChildProgram("download-until-killed", DownloadUntilKilled);

// A server on 127.0.0.1 that takes no connection: its queue is full, and the system drops
// further requests to connect unanswered, as a firewall that drops them does. (A system set to
// refuse them instead gives the same verdict: no connection.)
class FullListener {
  public:
    FullListener() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        if (listener_ < 0 || ::bind(listener_, generic, length) != 0 ||
            ::listen(listener_, 0) != 0 || ::getsockname(listener_, generic, &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        for (int i = 0; i < 3; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (filler >= 0) ::connect(filler, generic, length);
            fillers_.push_back(filler);
        }
    }
    ~FullListener() {
        for (const int filler : fillers_)
            if (filler >= 0) ::close(filler);
        if (listener_ >= 0) ::close(listener_);
    }
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;
    int port() const { return port_; }

  private:
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

class DownloadTest : public test::KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        saved_ = CurrentDownloadLimits();
        source = writeFile(QStringLiteral("served/setup.exe"), SetupBytes());
        folder = path(QStringLiteral("cache"));
    }
    void TearDown() override {
        SetDownloadLimits(saved_);
        KvTest::TearDown();
    }
    // The package server with the setup under /setup.exe; entry: the file's further options.
    std::unique_ptr<test::PackageServer> serve(const QByteArray& entry = {},
                                               const QStringList& tls = {}) {
        auto server = std::make_unique<test::PackageServer>(
            "{\"files\": {\"/setup.exe\": {\"path\": \"" + QFile::encodeName(source) + "\"" +
                entry + "}}}",
            tls);
        EXPECT_TRUE(server->running());
        return server;
    }
    DownloadJob job(const test::PackageServer& server, const QString& file = "/setup.exe") const {
        return {server.base() + file, folder, QStringLiteral("setup.exe"), 0, true, {}};
    }
    DownloadResult download(const DownloadJob& job) {
        FileDownload running(job);
        return AwaitResult(running);
    }
    QString part() const { return folder + QStringLiteral("/setup.exe.part"); }
    // A part left by an earlier try, with its record (the address, the ETag, the whole size).
    void leavePart(const test::PackageServer& server, const QByteArray& bytes, const char* etag,
                   qint64 total) const {
        writeFile(QStringLiteral("cache/setup.exe.part"), bytes);
        writeFile(QStringLiteral("cache/setup.exe.part.validator"),
                  (server.base() + QStringLiteral("/setup.exe\n") + QLatin1String(etag) +
                   QStringLiteral("\n%1\n").arg(total))
                      .toUtf8());
    }
    QStringList left() const { return QDir(folder).entryList(QDir::Files); }

    QString source;
    QString folder;
    DownloadLimits saved_;
};

TEST_F(DownloadTest, AKilledDownloadResumesAndEndsWithTheServersBytes) {
    // Slow for the first request only: the kill lands in the middle, the resume runs at speed.
    const auto server = serve(", \"rate\": 400000, \"fail_times\": 1");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV_CHILD_PROGRAM"), QStringLiteral("download-until-killed"));
    env.insert(QStringLiteral("KV_URL"), server->base() + QStringLiteral("/setup.exe"));
    env.insert(QStringLiteral("KV_FOLDER"), folder);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QDeadlineTimer deadline(60000);
    while (QFileInfo(part()).size() < 300000 && !deadline.hasExpired()) QThread::msleep(10);
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(10000);
    const qint64 cut = QFileInfo(part()).size();
    ASSERT_GT(cut, 0);
    ASSERT_LT(cut, kSetupSize);

    const DownloadResult result = download(job(*server));
    EXPECT_EQ(result.failure, DownloadFailure::None);
    EXPECT_TRUE(result.resumed);
    EXPECT_EQ(result.file, folder + QStringLiteral("/setup.exe"));
    EXPECT_TRUE(Read(result.file) == Read(source));
    EXPECT_EQ(left(),
              (QStringList{QStringLiteral("setup.exe"), QStringLiteral("setup.exe.validator")}));
}

// A part of an older version of the file (another ETag) is not continued: the file starts over.
TEST_F(DownloadTest, APartOfAnotherVersionStartsOver) {
    const auto server = serve(", \"etag\": \"\\\"new\\\"\"");
    writeFile(QStringLiteral("cache/setup.exe.part"), QByteArray(1000, 'x'));
    writeFile(QStringLiteral("cache/setup.exe.part.validator"),
              (server->base() + QStringLiteral("/setup.exe\n\"old\"\n")).toUtf8());
    const DownloadResult result = download(job(*server));
    EXPECT_EQ(result.failure, DownloadFailure::None);
    EXPECT_FALSE(result.resumed);
    EXPECT_TRUE(Read(result.file) == Read(source));
}

// The server answers the bytes after a part with 416 when the part is the whole file ("bytes
// */N", N its size): that is a finished download, not an empty one. A part that is longer than
// the file, or one begun as a file of another size, starts over.
TEST_F(DownloadTest, APartThatIsAlreadyWholeFinishesAsADownload) {
    const QByteArray bytes = Read(source);
    const struct {
        const char* name;
        QByteArray part;
        qint64 recordedTotal;
        bool whole;
    } cases[] = {
        {"the whole file", bytes, kSetupSize, true},
        {"the whole file, no size recorded", bytes, -1, true},
        {"longer than the file", bytes + QByteArray(1000, 'x'), -1, false},
        {"begun as a file of another size", "MZ" + QByteArray(998, 'x'), kSetupSize + 5, false},
    };
    const auto server = serve(", \"etag\": \"\\\"v1\\\"\"");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        leavePart(*server, c.part, "\"v1\"", c.recordedTotal);
        const DownloadResult result = download(job(*server));
        EXPECT_EQ(result.failure, DownloadFailure::None);
        EXPECT_EQ(result.wasWhole, c.whole);
        EXPECT_EQ(result.resumed, c.whole);
        EXPECT_EQ(result.size, kSetupSize);
        EXPECT_EQ(result.file, folder + QStringLiteral("/setup.exe"));
        EXPECT_TRUE(Read(result.file) == bytes);
        EXPECT_EQ(left(), (QStringList{QStringLiteral("setup.exe"),
                                       QStringLiteral("setup.exe.validator")}));
    }
}

// A complete file keeps its record: the next job asks the server and takes it without a
// download while it is the file offered, and downloads it anew once the server has another.
TEST_F(DownloadTest, AKeptFileIsTakenAgainWhileTheServerOffersIt) {
    {
        const auto server = serve(", \"etag\": \"\\\"v1\\\"\"");
        EXPECT_FALSE(download(job(*server)).wasWhole);
        const DownloadResult again = download(job(*server));
        EXPECT_EQ(again.failure, DownloadFailure::None);
        EXPECT_TRUE(again.wasWhole);
        EXPECT_TRUE(Read(again.file) == Read(source));
    }
    const QByteArray changed = SetupBytes(kSetupSize - 100).replace(2, 3, "new");
    writeFile(QStringLiteral("served/setup.exe"), changed);
    const auto server = serve(", \"etag\": \"\\\"v2\\\"\"");
    const DownloadResult result = download(job(*server));
    EXPECT_EQ(result.failure, DownloadFailure::None);
    EXPECT_FALSE(result.wasWhole);
    EXPECT_TRUE(Read(result.file) == changed);
}

// A file of several write-back ranges (8 MB), resumed from an odd offset, ends with the server's
// bytes; a cancel while its ranges go to disk ends the try at once and keeps the part.
TEST_F(DownloadTest, AFileOfSeveralWriteBackRangesArrivesWholeAndACancelEndsIt) {
    const QByteArray bytes = SetupBytes(20 * 1024 * 1024 + 3);
    writeFile(QStringLiteral("served/setup.exe"), bytes);
    {
        const auto server = serve(", \"etag\": \"\\\"v1\\\"\"");
        leavePart(*server, bytes.left(5 * 1024 * 1024 + 1), "\"v1\"", bytes.size());
        const DownloadResult result = download(job(*server));
        EXPECT_EQ(result.failure, DownloadFailure::None);
        EXPECT_TRUE(result.resumed);
        EXPECT_TRUE(Read(result.file) == bytes);
    }
    QDir(folder).removeRecursively();
    const auto slow = serve(", \"rate\": 8000000");
    FileDownload running(job(*slow));
    QDeadlineTimer deadline(60000);
    while (running.received() < 12 * 1024 * 1024 && !deadline.hasExpired()) QThread::msleep(5);
    running.cancel();
    EXPECT_EQ(AwaitResult(running).failure, DownloadFailure::Cancelled);
    EXPECT_GE(QFileInfo(part()).size(), 12 * 1024 * 1024);
}

// The rate counts the bytes of the reply only: a resumed part is on disk before the reply begins
// and is no rate. Each poll here counts as a second, so the rate of a poll is the bytes it saw.
TEST_F(DownloadTest, TheRateOfAResumeCountsOnlyTheBytesOfTheReply) {
    constexpr qint64 kRest = 200000;
    const auto server = serve(", \"etag\": \"\\\"v1\\\"\", \"delay\": 1, \"rate\": 400000");
    leavePart(*server, Read(source).left(kSetupSize - kRest), "\"v1\"", kSetupSize);
    FileDownload running(job(*server));
    TransferRate rate;
    double highest = 0;
    for (qint64 second = 0; !running.finished(); ++second) {
        rate.sample(running, second * 1000);
        highest = std::max(highest, rate.bytesPerSecond());
        QThread::msleep(20);
    }
    EXPECT_TRUE(AwaitResult(running).resumed);
    EXPECT_GT(highest, 0);
    EXPECT_LE(highest, double(kRest));
}

// A reply cut short, and a cancel, keep the part; the next try resumes it to the whole file.
TEST_F(DownloadTest, AShortReplyAndACancelKeepThePartForTheNextTry) {
    {
        const auto server = serve(", \"short_by\": 1000000, \"fail_times\": 1");
        const DownloadResult cut = download(job(*server));
        EXPECT_EQ(cut.failure, DownloadFailure::ShortReply);
        EXPECT_EQ(QFileInfo(part()).size(), kSetupSize - 1000000);
        const DownloadResult rest = download(job(*server));
        EXPECT_EQ(rest.failure, DownloadFailure::None);
        EXPECT_TRUE(rest.resumed);
        EXPECT_TRUE(Read(rest.file) == Read(source));
    }
    QFile::remove(folder + QStringLiteral("/setup.exe"));
    const auto slow = serve(", \"rate\": 400000");
    FileDownload running(job(*slow));
    QDeadlineTimer deadline(60000);
    while (running.received() < 100000 && !deadline.hasExpired()) QThread::msleep(10);
    running.cancel();
    EXPECT_EQ(AwaitResult(running).failure, DownloadFailure::Cancelled);
    EXPECT_GT(QFileInfo(part()).size(), 0);
    EXPECT_TRUE(QFileInfo::exists(part() + QStringLiteral(".validator")));
}

TEST_F(DownloadTest, AStallEndsTheTryAndKeepsThePart) {
    // Long enough that a loaded machine's pause before the first bytes is no stall.
    SetDownloadLimits({10, 3});
    const auto server = serve(", \"stall_after\": 200000");
    const DownloadResult result = download(job(*server));
    EXPECT_EQ(result.failure, DownloadFailure::Stalled);
    EXPECT_EQ(QFileInfo(part()).size(), 200000);
}

// A connection that cannot be made ends the try when the time for it has run out, as no
// connection: no byte ever came, so no transfer stalled.
TEST_F(DownloadTest, AConnectionThatCannotBeMadeIsNoStall) {
    SetDownloadLimits({1, 30});
    const FullListener server;
    ASSERT_NE(server.port(), 0);
    const DownloadResult result =
        download({QStringLiteral("http://127.0.0.1:%1/setup.exe").arg(server.port()),
                  folder,
                  QStringLiteral("setup.exe"),
                  0,
                  true,
                  {}});
    EXPECT_EQ(result.failure, DownloadFailure::NoConnection) << result.detail.toStdString();
    EXPECT_TRUE(left().isEmpty()) << left().join(QLatin1Char(' ')).toStdString();
}

// Refusals leave nothing in the way of the next try.
TEST_F(DownloadTest, EachRefusalHasItsOwnFailureAndLeavesNothing) {
    writeFile(QStringLiteral("served/page.exe"), "<html><body>Anmeldung</body></html>");
    struct Case {
        const char* name;
        QByteArray entry;
        QString file;
        qint64 maxBytes;
        DownloadFailure failure;
    };
    const std::vector<Case> cases{
        {"404", {}, QStringLiteral("/gone.exe"), 0, DownloadFailure::NotFound},
        {"above the ceiling",
         {},
         QStringLiteral("/setup.exe"),
         kSetupSize - 1,
         DownloadFailure::TooLarge},
        {"announced beyond the free space", ", \"length\": 1000000000000000000",
         QStringLiteral("/setup.exe"), 0, DownloadFailure::DiskFull},
        {"no setup", {}, QStringLiteral("/page.exe"), 0, DownloadFailure::NotWindowsSetup},
        {"redirected to plain http",
         {},
         QStringLiteral("/moved.exe"),
         0,
         DownloadFailure::RedirectRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto server = std::make_unique<test::PackageServer>(
            "{\"files\": {\"/setup.exe\": {\"path\": \"" + QFile::encodeName(source) + "\"" +
            c.entry + "}, \"/page.exe\": \"" + QFile::encodeName(path("served/page.exe")) +
            "\"}, \"routes\": {\"/moved.exe\": {\"status\": 302, \"location\": "
            "\"{base}/setup.exe\"}}}");
        DownloadJob refused = job(*server, c.file);
        refused.maxBytes = c.maxBytes;
        EXPECT_EQ(download(refused).failure, c.failure);
        EXPECT_EQ(left(), QStringList());
    }
}

// A folder that cannot be made, and a complete part that cannot take its name (a folder is in
// the way), are told as such. The whole part stays and finishes at the next try.
TEST_F(DownloadTest, AFolderThatCannotBeMadeAndANameThatCannotBeTakenAreTold) {
    const auto server = serve();
    writeFile(QStringLiteral("file"), "no folder");
    DownloadJob nowhere = job(*server);
    nowhere.folder = path(QStringLiteral("file/cache"));
    EXPECT_EQ(download(nowhere).failure, DownloadFailure::FolderUnusable);

    writeFile(QStringLiteral("cache/setup.exe/in-the-way"), "x");
    const DownloadResult blocked = download(job(*server));
    EXPECT_EQ(blocked.failure, DownloadFailure::NotRenamed);
    EXPECT_EQ(QFileInfo(part()).size(), kSetupSize);
    QDir(folder + QStringLiteral("/setup.exe")).removeRecursively();
    const DownloadResult next = download(job(*server));
    EXPECT_EQ(next.failure, DownloadFailure::None);
    EXPECT_TRUE(next.wasWhole);
    EXPECT_TRUE(Read(next.file) == Read(source));
}

// The disk fills while the file is written: the write fails with ENOSPC (the part leads to
// /dev/full), and the part goes.
TEST_F(DownloadTest, ADiskThatFillsUpIsToldAndThePartGoes) {
    const auto server = serve();
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), part()));
    EXPECT_EQ(download(job(*server)).failure, DownloadFailure::DiskFull);
    EXPECT_FALSE(QFileInfo(part()).isSymLink());
    EXPECT_EQ(left(), QStringList());
}

// https: the server's certificate is checked against the authorities given (the test's own),
// and refused without them.
TEST_F(DownloadTest, HttpsIsTrustedOnlyWithACheckedCertificate) {
    const test::TestAuthority authority;
    ASSERT_TRUE(authority.made());
    const auto server = serve({}, authority.serverOptions());
    EXPECT_EQ(download(job(*server)).failure, DownloadFailure::CertificateRefused);
    EXPECT_EQ(left(), QStringList());
    DownloadJob trusted = job(*server);
    trusted.certificateAuthorities = authority.authority();
    const DownloadResult result = download(trusted);
    EXPECT_EQ(result.failure, DownloadFailure::None);
    EXPECT_TRUE(Read(result.file) == Read(source));
}

TEST(SetupKind, TheFirstBytesOrTheNameTellAWindowsSetup) {
    EXPECT_TRUE(LooksLikeWindowsSetup("MZ\x90\0"));
    EXPECT_TRUE(LooksLikeWindowsSetup(QByteArray::fromHex("d0cf11e0a1b11ae10000")));
    EXPECT_FALSE(LooksLikeWindowsSetup("<!DOCTYPE html>"));
    EXPECT_FALSE(LooksLikeWindowsSetup(QByteArray::fromHex("d0cf11e0a1b11a")));
    EXPECT_TRUE(NamedLikeWindowsSetup(QStringLiteral("TAXNZH26.EXE")));
    EXPECT_TRUE(NamedLikeWindowsSetup(QStringLiteral("setup.msi")));
    EXPECT_FALSE(NamedLikeWindowsSetup(QStringLiteral("setup.exe.html")));
}

TEST(TransferRate, TheTimeLeftFollowsTheRate) {
    TransferRate rate;
    EXPECT_EQ(rate.secondsLeft(0, 1000), -1);
    rate.sample(0, 0);
    rate.sample(1000, 1000);
    EXPECT_DOUBLE_EQ(rate.bytesPerSecond(), 1000.0);
    EXPECT_EQ(rate.secondsLeft(1000, 11000), 10);
    EXPECT_EQ(rate.secondsLeft(1000, -1), -1);
}

}  // namespace
}  // namespace kv
