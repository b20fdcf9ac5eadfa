#include <gtest/gtest.h>

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <functional>
#include <map>
#include <stdexcept>

#include "common/PackageServer.h"
#include "common/TestSupport.h"
#include "platform/SupportLog.h"
#include "system/HttpFetch.h"

namespace kv {
namespace {

class HttpFetchTest : public test::KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        saved_ = CurrentFetchLimits();
    }
    void TearDown() override {
        SetFetchLimits(saved_);
        KvTest::TearDown();
    }
    FetchLimits saved_;
};

// Five thousand bytes that are not a repetition of a short pattern.
QByteArray Pattern(int size) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i) bytes.append(char('a' + (i * 7 + i / 26) % 26));
    return bytes;
}

bool NetworkLibraryLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libcurl.so");
}

// A program start: says whether the network library is in the process before and after one fetch.
// The frame of the fetching programs below: an application and a user interface around body.
int FetchingProgram(int argc, char** argv, const std::function<void()>& body) {
    QCoreApplication app(argc, argv);
    test::ScriptedUi ui;
    SetUserInterface(&ui);
    body();
    SetUserInterface(nullptr);
    return 0;
}

// Starts the test program as the fetching program named, with further environment variables;
// its output.
QByteArray RunFetchingProgram(const QString& name, const std::map<QString, QString>& variables) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KV_CHILD_PROGRAM", name);
    for (const auto& [variable, value] : variables) env.insert(variable, value);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    EXPECT_TRUE(child.waitForFinished(60000));
    return child.readAllStandardOutput();
}

int ReportWhenTheNetworkLibraryLoads(int argc, char** argv) {
    return FetchingProgram(argc, argv, [] {
        const bool before = NetworkLibraryLoaded();
        const QString reply = FetchUrlText(qEnvironmentVariable("KV_URL"));
        std::printf("%d %d %s\n", int(before), int(NetworkLibraryLoaded()), qPrintable(reply));
    });
}

[[maybe_unused]] const bool registered =
    test::RegisterChildProgram("network-library", ReportWhenTheNetworkLibraryLoads);

// Most starts never ask a server anything: the network library with its TLS libraries comes
// into the process with the first fetch, not with the program.
TEST_F(HttpFetchTest, TheNetworkLibraryIsLoadedByTheFirstFetch) {
    test::PackageServer server(R"({"routes": {"/ja": {"body": "ja"}}})");
    ASSERT_TRUE(server.running());
    EXPECT_EQ(RunFetchingProgram("network-library", {{"KV_URL", server.base() + "/ja"}}).trimmed(),
              "0 1 ja");
}

// A program start with the network library that refuses the options in KV_CURL_REFUSE: prints
// what a web address and a local file give, one line each.
int FetchWithARefusingLibrary(int argc, char** argv) {
    return FetchingProgram(argc, argv, [] {
        for (const char* variable : {"KV_URL", "KV_FILE_URL"})
            std::printf("[%s]\n", qPrintable(FetchUrlText(qEnvironmentVariable(variable))));
    });
}

[[maybe_unused]] const bool registeredRefusing =
    test::RegisterChildProgram("refusing-library", FetchWithARefusingLibrary);

// A libcurl older than 7.85 does not know CURLOPT_PROTOCOLS_STR: the older form of the option
// keeps the fetch to http and https. A library that takes neither form, or refuses another
// option the fetch relies on, fetches nothing at all (a file:/// entry in a server list would
// otherwise be read) and the support log says which option it refused.
TEST_F(HttpFetchTest, ALibraryThatRefusesAnOptionOfTheFetchFetchesNothing) {
    test::PackageServer server(R"({"routes": {"/ja": {"body": "ja"}}})");
    ASSERT_TRUE(server.running());
    const QString local = writeFile("local.txt", "lokal");
    const QString strings =
        QString::number(CURLOPT_PROTOCOLS_STR) + ',' + QString::number(CURLOPT_REDIR_PROTOCOLS_STR);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const QString masks =
        QString::number(CURLOPT_PROTOCOLS) + ',' + QString::number(CURLOPT_REDIR_PROTOCOLS);
#pragma GCC diagnostic pop
    struct Case {
        QString refused;
        QByteArray output;
        const char* logged;  // the option named in the support log, nullptr for none
    };
    const Case cases[] = {
        {QString(), "[ja]\n[]\n", nullptr},
        {strings, "[ja]\n[]\n", nullptr},
        {strings + ',' + masks, "[]\n[]\n", "refuses CURLOPT_PROTOCOLS_STR"},
        {QString::number(CURLOPT_REDIR_PROTOCOLS_STR) + ',' + masks.section(',', 1, 1), "[]\n[]\n",
         "refuses CURLOPT_REDIR_PROTOCOLS_STR"},
        {QString::number(CURLOPT_SSL_VERIFYPEER), "[]\n[]\n", "refuses CURLOPT_SSL_VERIFYPEER"},
        {QString::number(CURLOPT_MAXREDIRS), "[]\n[]\n", "refuses CURLOPT_MAXREDIRS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused.toStdString());
        QFile::remove(SupportLogPath());
        const QByteArray output =
            RunFetchingProgram("refusing-library", {{"LD_LIBRARY_PATH", KUVERO_REFUSING_CURL},
                                                    {"KV_CURL_REFUSE", c.refused},
                                                    {"KV_URL", server.base() + "/ja"},
                                                    {"KV_FILE_URL", "file://" + local}});
        EXPECT_EQ(output.toStdString(), c.output.toStdString());
        QFile log(SupportLogPath());
        const QByteArray logged = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        if (c.logged)
            EXPECT_TRUE(logged.contains(c.logged)) << logged.constData();
        else
            EXPECT_FALSE(logged.contains("refuses")) << logged.constData();
    }
}

TEST_F(HttpFetchTest, ReturnsWholeBodiesOfAnySize) {
    const QByteArray b2048 = Pattern(2048), b5000 = Pattern(5000);
    test::PackageServer server(QByteArray(R"({"routes": {
        "/2048": {"body_base64": ")") +
                               b2048.toBase64() + R"("},
        "/5000": {"body_base64": ")" +
                               b5000.toBase64() + R"("},
        "/big": {"body": "0123456789abcdef", "repeat": 262144},
        "/empty": {"body": ""},
        "/error": {"body": "Seite nicht gefunden", "status": 404}}})");
    ASSERT_TRUE(server.running());

    EXPECT_EQ(FetchUrlText(server.base() + "/2048", 0), QString::fromLatin1(b2048));
    EXPECT_EQ(FetchUrlText(server.base() + "/5000", 0), QString::fromLatin1(b5000));
    const QString big = FetchUrlText(server.base() + "/big", 0);  // 4 MiB
    EXPECT_EQ(big.size(), 4 * 1024 * 1024);
    EXPECT_TRUE(big.endsWith(QStringLiteral("0123456789abcdef")));
    EXPECT_EQ(FetchUrlText(server.base() + "/empty", 0), QString());
    // An error page with a body is a body like any other.
    EXPECT_EQ(FetchUrlText(server.base() + "/error", 0), QStringLiteral("Seite nicht gefunden"));
    EXPECT_GT(ui.busyCalls, 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(HttpFetchTest, AnnouncesItsAgentAndBypassesCaches) {
    test::PackageServer server(R"({"list": "{base}/a"})");
    ASSERT_TRUE(server.running());
    EXPECT_EQ(FetchUrlText(server.base() + "/list", 0), server.base() + "/a");
    FetchUrlText(server.base() + "/list", 0);
    const QStringList requests = server.requests();
    ASSERT_EQ(requests.size(), 2);  // the second call went to the server as well
    EXPECT_EQ(requests[1], QStringLiteral("/list\tUA=VB-Tec:INET\tCC=no-cache"));
}

TEST_F(HttpFetchTest, TimersAndPaintingGoOnWhileTheFetchWaits) {
    test::PackageServer server(R"({"routes": {"/slow": {"body": "spät", "delay": 1}}})");
    ASSERT_TRUE(server.running());
    bool ticked = false;
    QTimer::singleShot(0, [&ticked] { ticked = true; });
    EXPECT_EQ(FetchUrlText(server.base() + "/slow", 0), QStringLiteral("spät"));
    EXPECT_TRUE(ticked);
    EXPECT_EQ(ui.busyCalls, 1);  // the busy pointer while it waits
}

TEST_F(HttpFetchTest, DecodesBytesAsWindows1252) {
    const QByteArray bytes("A\x80\x9F\xE4\xFC\x81|\x00z", 9);
    test::PackageServer server(QByteArray(R"({"routes": {"/bin": {"body_base64": ")") +
                               bytes.toBase64() + R"("}}})");
    ASSERT_TRUE(server.running());
    const QString expected =
        QStringLiteral("A\u20AC\u0178\u00E4\u00FC\u0081|") + QChar(0) + QLatin1Char('z');
    EXPECT_EQ(FetchUrlText(server.base() + "/bin", 0), expected);
}

TEST_F(HttpFetchTest, FailuresGiveTheEmptyText) {
    // A port that was free a moment ago: nobody listens there.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size), 0);
    ::close(probe);
    const QString closedUrl =
        QStringLiteral("http://127.0.0.1:%1/list").arg(ntohs(address.sin_port));

    test::PackageServer server(R"({"routes": {"/silent": {"never_answer": true},
                                              "/huge": {"body": "x", "repeat": 4096}}})");
    ASSERT_TRUE(server.running());
    SetFetchLimits({5, 1, 1024});  // a silent server gives up after 1 s without data

    for (const QString& url :
         {closedUrl, QString(), QStringLiteral("not a url"), QStringLiteral("file:///etc/hostname"),
          server.base() + QStringLiteral("/silent"), server.base() + QStringLiteral("/huge")}) {
        EXPECT_EQ(FetchUrlText(url, 0), QString()) << qPrintable(url);
    }
    EXPECT_TRUE(ui.messages.empty());
}

// Data that keeps coming never stalls, so only the deadline for the whole reply ends it: with a
// deadline of 3 s the fetch gives up and the reply counts as missing.
TEST_F(HttpFetchTest, AReplyThatNeverFinishesMissesTheDeadline) {
    test::PackageServer server(R"({"routes": {"/endless": {"body": "bereit|", "trickle": 0.05},
                                              "/slow": {"body": "ok", "delay": 1}}})");
    ASSERT_TRUE(server.running());
    SetFetchLimits({5, 5, 1024, 3});
    EXPECT_EQ(FetchUrlText(server.base() + "/endless", 0), QString());
    // A reply that comes whole within the deadline is unaffected, however slowly it starts.
    EXPECT_EQ(FetchUrlText(server.base() + "/slow", 0), QStringLiteral("ok"));
    EXPECT_FALSE(NetworkWaitRunning());
}

// A handler that throws inside the wait leaves through the fetch: the transfer is stopped and
// its thread joined (an unjoined std::thread would end the process), and the wait is over.
TEST_F(HttpFetchTest, AnExceptionInsideTheWaitStopsTheTransferAndPassesOn) {
    test::PackageServer server(R"({"routes": {"/endless": {"body": "x", "trickle": 0.05}}})");
    ASSERT_TRUE(server.running());
    bool waiting = false;
    QTimer::singleShot(200, [&waiting] {
        waiting = NetworkWaitRunning();
        throw std::runtime_error("handler failed");
    });
    EXPECT_THROW(FetchUrlText(server.base() + "/endless", 0), std::runtime_error);
    EXPECT_TRUE(waiting);
    EXPECT_FALSE(NetworkWaitRunning());
}

}  // namespace
}  // namespace kv
