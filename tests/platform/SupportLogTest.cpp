// The support log: one line per event, owner-only, rotated below its limit, and never in the way.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "common/TestSupport.h"
#include "platform/SupportLog.h"
#include "platform/UserInterface.h"

namespace kv::test {
namespace {

class SupportLogTest : public KvTest {
  protected:
    void TearDown() override {
        SetSupportLogLimit(1000000);
        KvTest::TearDown();
    }
    QString log() const { return stateDir.filePath("kuvero/kuvero-start.log"); }
    QStringList lines(const QString& file) const {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

TEST_F(SupportLogTest, AppendsOneStampedLinePerEventOnlyForTheOwner) {
    EXPECT_EQ(SupportLogPath(), log());
    SupportLog("launch", "ZH 2025 N\nTAXNZH26.exe\r started");
    SupportLog("download", "asked 2 servers");
    const QStringList written = lines(log());
    ASSERT_EQ(written.size(), 2);
    static const QRegularExpression stamp(
        "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}([+-]\\d\\d:\\d\\d|Z) ");
    EXPECT_TRUE(stamp.match(written[0]).hasMatch()) << written[0].toStdString();
    EXPECT_TRUE(written[0].endsWith(" launch: ZH 2025 N TAXNZH26.exe  started"));
    EXPECT_TRUE(written[1].endsWith(" download: asked 2 servers"));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(log()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // Without XDG_STATE_HOME (or with a relative one, which XDG says to ignore) the log lives
    // under ~/.local/state.
    qputenv("XDG_STATE_HOME", "relative/state");
    EXPECT_TRUE(SupportLogPath().endsWith("/.local/state/kuvero/kuvero-start.log"));
    EXPECT_TRUE(SupportLogPath().startsWith("/"));
}

TEST_F(SupportLogTest, RotatesIntoOneOlderFileBelowTheLimit) {
    SetSupportLogLimit(400);
    for (int i = 0; i < 40; ++i)
        SupportLog("event", QString("number %1").arg(i, 2, 10, QChar('0')));
    EXPECT_LT(QFile(log()).size(), 400);
    EXPECT_LT(QFile(log() + ".1").size(), 400);
    EXPECT_FALSE(QFile::exists(log() + ".2"));
    const QStringList current = lines(log());
    const QStringList older = lines(log() + ".1");
    ASSERT_FALSE(current.isEmpty());
    ASSERT_FALSE(older.isEmpty());
    EXPECT_TRUE(current.last().endsWith("number 39"));
    // The older file ends where the current one begins.
    const int lastOlder = older.last().right(2).toInt();
    EXPECT_TRUE(
        current.first().endsWith(QString("number %1").arg(lastOlder + 1, 2, 10, QChar('0'))));
}

constexpr int kWriters = 4;
constexpr int kRounds = 60;
constexpr int kLinesPerRound = 200;  // about 100 bytes each
constexpr int kConcurrentLimit = 100000;

QString WriterLine(const QByteArray& writer, int round, int number) {
    return QString("writer %1 round %2 line %3 ")
               .arg(QString::fromLatin1(writer), QString::number(round), QString::number(number)) +
           QString(50, 'x');
}

// A writer process: for each round it says "ready", waits for "go" on its standard input, then
// writes its lines into the support log of that round's state folder.
int WriteLogRounds(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QByteArray base = qgetenv("KV_LOG_BASE");
    const QByteArray writer = qgetenv("KV_WRITER");
    SetSupportLogLimit(kConcurrentLimit);
    char go[16];
    for (int round = 0; round < kRounds; ++round) {
        qputenv("XDG_STATE_HOME", base + '/' + QByteArray::number(round));
        std::puts("ready");
        std::fflush(stdout);
        if (!std::fgets(go, sizeof go, stdin)) return 1;
        for (int i = 0; i < kLinesPerRound; ++i) SupportLog("event", WriterLine(writer, round, i));
    }
    return 0;
}

[[maybe_unused]] const bool registered = RegisterChildProgram("log-writer", WriteLogRounds);

// Four processes write at once, and in each round the log becomes full while they do (it is
// 40 KB below the limit when they start, and they write some 85 KB). Several of them may find it
// full at the same moment; it is rotated once: the full log becomes the older file, and every
// line of the round is in one of the two.
TEST_F(SupportLogTest, ConcurrentWritersNeverLoseThePreviousLog) {
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 0; w < kWriters; ++w) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KV_CHILD_PROGRAM", "log-writer");
        env.insert("KV_LOG_BASE", dir.path());
        env.insert("KV_WRITER", QString::number(w));
        process->setProcessEnvironment(env);
        process->start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(process->waitForStarted(20000));
        writers.push_back(std::move(process));
    }
    const auto full = [](int round) {
        const QByteArray first = "previous log of round " + QByteArray::number(round) + '\n';
        return first + QByteArray(kConcurrentLimit - 40000 - first.size() - 1, 'p') + '\n';
    };
    for (int round = 0; round < kRounds; ++round) {
        writeFile(QString("%1/kuvero/kuvero-start.log").arg(round), full(round));
        // Ready and go: every writer has come to the round before any of them writes.
        for (auto& writer : writers) {
            while (!writer->canReadLine()) {
                ASSERT_TRUE(writer->waitForReadyRead(20000));
            }
            ASSERT_EQ(writer->readLine().trimmed(), "ready");
        }
        for (auto& writer : writers) writer->write("go\n");
        for (auto& writer : writers) ASSERT_TRUE(writer->waitForBytesWritten(20000));
    }
    for (auto& writer : writers) {
        writer->closeWriteChannel();
        ASSERT_TRUE(writer->waitForFinished(60000));
        EXPECT_EQ(writer->exitCode(), 0);
    }

    int roundsLosingTheLog = 0, roundsLosingLines = 0;
    for (int round = 0; round < kRounds; ++round) {
        const QString folder = path(QString("%1/kuvero/").arg(round));
        QFile older(folder + "kuvero-start.log.1");
        const QByteArray olderText = older.open(QIODevice::ReadOnly) ? older.readAll() : "";
        roundsLosingTheLog += !olderText.startsWith(full(round));
        QSet<QString> written;
        for (const QString& line :
             QString::fromUtf8(olderText).split('\n') + lines(folder + "kuvero-start.log"))
            written.insert(line.section(" event: ", 1));
        int missing = 0;
        for (int w = 0; w < kWriters; ++w) {
            for (int i = 0; i < kLinesPerRound; ++i)
                missing += !written.contains(WriterLine(QByteArray::number(w), round, i));
        }
        roundsLosingLines += missing > 0;
    }
    EXPECT_EQ(roundsLosingTheLog, 0);
    EXPECT_EQ(roundsLosingLines, 0);
}

// A writer that holds the rotation lock and does not let go (stopped with Ctrl-Z, hung on a
// network file system) keeps no one from writing: the line goes into the full log, unrotated.
TEST_F(SupportLogTest, AHeldRotationLockDelaysNoWriterForEver) {
    SetSupportLogLimit(400);
    QDir().mkpath(stateDir.filePath("kuvero"));
    QFile full(log());
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    full.write(QByteArray(500, 'p') + '\n');
    full.close();
    const int holder =
        ::open(QFile::encodeName(log() + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    std::atomic<bool> written{false};
    std::thread writer([&] {
        SupportLog("event", "while the lock is held");
        written = true;
    });
    // Generous for a loaded machine; without a bound the writer would wait for ever.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!written && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool writtenWhileHeld = written;
    ::close(holder);
    writer.join();
    EXPECT_TRUE(writtenWhileHeld);
    EXPECT_FALSE(QFile::exists(log() + ".1"));
    const QStringList current = lines(log());
    ASSERT_EQ(current.size(), 2);
    EXPECT_TRUE(current[1].endsWith(" event: while the lock is held"));
}

// A link keeps its scheme, host, path and query names in the log; the rest of what may carry a
// secret is masked, also where a URL parser rejects the link.
TEST(MaskedForLogTest, MasksUserQueryValuesBareTokensAndFragmentsOfAnyLink) {
    const std::pair<const char*, const char*> cases[] = {
        // Rejected by a strict parser: a blank in the password, a bare "%", "^" and "{}".
        {"https://kunde:pass wort@dl.kuvero.ch/a.exe", "https://***@dl.kuvero.ch/a.exe"},
        {"https://dl.kuvero.ch/100%/a.exe?t=geheim", "https://dl.kuvero.ch/100%/a.exe?t=***"},
        {"https://dl.kuvero.ch/a.exe?sig={abc}&v=^x", "https://dl.kuvero.ch/a.exe?sig=***&v=***"},
        // Valid ones: a bare token and a fragment, a user without a password, "@" and "/" in a
        // password.
        {"http://kunde:pw@127.0.0.1:9/T.exe?token=tok&lang=de",
         "http://***@127.0.0.1:9/T.exe?token=***&lang=***"},
        {"https://dl.kuvero.ch/a.exe?tok4711&lang=de#frag",
         "https://dl.kuvero.ch/a.exe?***&lang=***#***"},
        {"https://ghp_token@dl.kuvero.ch/", "https://***@dl.kuvero.ch/"},
        {"https://u:p@s/s?#@dl.kuvero.ch/a", "https://***"},
        // An "@" in a query value: the token after it is masked all the same.
        {"https://dl.kuvero.ch/a?mail=a@b.ch&tok4711", "https://***&***"},
        // Links within a text, as log lines name them: each is masked, the text around stays.
        {"Fehler | https://kunde:pw@dl.kuvero.ch/a?t=x | style 16",
         "Fehler | https://***@dl.kuvero.ch/a?t=*** | style 16"},
        {"list http://h/l?key=k names http://h/s; https://u:p@g/t?x#f",
         "list http://h/l?key=*** names http://h/s; https://***@g/t?***#***"},
        {"bereit|1.1|-|-|http://u:pw@127.0.0.1:9/T.exe?token=tok",
         "bereit|1.1|-|-|http://***@127.0.0.1:9/T.exe?token=***"},
        // A "://" inside a password or a query value is no link of its own.
        {"see https://u:pw://x@h/ now", "see https://***@h/ now"},
        {"https://h/a?next=https://u:p@g/b c", "https://*** c"},
        {"https://h/a?next=https://g/b?tok=1 c", "https://h/a?next=*** c"},
        // Nothing to mask.
        {"https://www.kuvero.ch/list", "https://www.kuvero.ch/list"},
        {"https://www.kuvero.ch/list?&=#", "https://www.kuvero.ch/list?&=#"},
        {"Definitive Formulare? a=b#c", "Definitive Formulare? a=b#c"},
        {"", ""},
    };
    for (const auto& [text, masked] : cases)
        EXPECT_EQ(MaskedForLog(QString::fromUtf8(text)), QString::fromUtf8(masked)) << text;
}

// No text reaches the log with a link's secret, whoever writes it: the messages shown as well.
TEST_F(SupportLogTest, EveryLineIsMaskedAsItIsWritten) {
    ShowMessage(
        "Die Adresse https://kunde:pass-wort@dl.kuvero.ch/a.exe?token=tok-4711 ist "
        "ungültig.",
        16, "Fehler beim Herunterladen");
    SupportLog("wine", "ftp://admin:geheim@10.0.0.1/x");
    const QStringList written = lines(log());
    ASSERT_EQ(written.size(), 2);
    EXPECT_TRUE(
        written[0].endsWith(" message: Fehler beim Herunterladen | Die Adresse "
                            "https://***@dl.kuvero.ch/a.exe?token=*** "
                            "ist ungültig. | style 16, answer 1"))
        << written[0].toStdString();
    EXPECT_TRUE(written[1].endsWith(" wine: ftp://***@10.0.0.1/x")) << written[1].toStdString();
}

TEST_F(SupportLogTest, AFailureToWriteDisturbsNothing) {
    // The state folder is a file: nothing can be made below it.
    writeFile("blocked", "x");
    qputenv("XDG_STATE_HOME", QFile::encodeName(path("blocked")));
    SupportLog("event", "lost");
    EXPECT_EQ(ShowMessage("Die Datenbank fehlt.", 16, "Fehler"), 1);
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(SupportLogTest, EveryMessageShownIsNotedWithItsAnswer) {
    ui.answers = {7, 1};
    EXPECT_EQ(ShowMessage("Definitive Formulare holen?", 1060, "Update Manager"), 7);
    ShowPlainBox("Database not found", "Error", PlainBoxIcon::Error);
    // A text with what looks like placeholders (a path, an address) is noted as it is.
    ShowMessage("Datei fehlt: /srv/daten%3/Kuvero%1.mdb (http://x/a%2Fb)", 16, "%4");
    const QStringList written = lines(log());
    ASSERT_EQ(written.size(), 3);
    EXPECT_TRUE(written[0].endsWith(
        " message: Update Manager | Definitive Formulare holen? | style 1060, answer 7"));
    EXPECT_TRUE(written[1].endsWith(" message: Error | Database not found"));
    EXPECT_TRUE(written[2].endsWith(
        " message: %4 | Datei fehlt: /srv/daten%3/Kuvero%1.mdb (http://x/a%2Fb) | style 16, "
        "answer 1"))
        << written[2].toStdString();
    EXPECT_EQ(ui.plainBoxes.size(), 1u);
}

}  // namespace
}  // namespace kv::test
