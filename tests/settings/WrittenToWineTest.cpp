// The record of what Kuvero Start wrote into Wine's registry: every value survives a round trip,
// a file that is no regular file is never waited for, and processes that start Windows programs
// at the same time keep each other's values.
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "common/TestSupport.h"
#include "settings/ModRegistry.h"
#include "settings/WineSettings.h"
#include "settings/WrittenToWine.h"

namespace kv {

// A value as a failing comparison shows it: root, key, name, type and the data in hexadecimal.
void PrintTo(const WrittenValue& value, std::ostream* os) {
    *os << (value.root == WrittenValue::Root::Machine ? "M " : "U ") << value.key.toStdString()
        << " \"" << value.name.toStdString() << "\" type " << value.type << " data "
        << value.bytes.toHex().toStdString();
}

namespace {

using Root = WrittenValue::Root;

const WrittenValue kEmpty{Root::User, QStringLiteral("Software\\Corvana\\Kuvero"),
                          QStringLiteral("Leer"), 3, QByteArray()};
const WrittenValue kLanguage{Root::User, QStringLiteral("Software\\Corvana\\Kuvero"),
                             QStringLiteral("Sprache"), 1, QByteArray("1\0\0\0", 4)};

// Ends the test program when what it guards is not over in time, so that a read that blocks
// fails the test instead of hanging it for ever.
class Watchdog {
  public:
    explicit Watchdog(const char* what) {
        guard_ = std::thread([this, what] {
            std::unique_lock lock(mutex_);
            if (!ended_.wait_for(lock, std::chrono::seconds(60), [this] { return over_; })) {
                std::fprintf(stderr, "blocked: %s\n", what);
                std::_Exit(3);
            }
        });
    }
    ~Watchdog() {
        {
            const std::lock_guard lock(mutex_);
            over_ = true;
        }
        ended_.notify_one();
        guard_.join();
    }

  private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool over_ = false;
    std::thread guard_;
};

class WrittenToWineTest : public test::KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        prefix = path(QStringLiteral("wine-prefix"));  // WINEPREFIX of every test
        QDir().mkpath(prefix);
    }
    QString record() const { return prefix + QStringLiteral("/kuvero-start-written.txt"); }
    ino_t recordInode() const {
        struct stat status {};
        return ::stat(QFile::encodeName(record()).constData(), &status) == 0 ? status.st_ino : 0;
    }

    QString prefix;
};

// A value whose data is empty (an empty string as REG_BINARY, or a setting cleared to nothing)
// is remembered like any other: not rewritten at the next start, and removed once our files
// lack it.
TEST_F(WrittenToWineTest, AValueWithEmptyDataIsKeptAndRemovedWhenOurFilesLackIt) {
    RecordedStart(prefix, {kLanguage, kEmpty}).written();
    const WrittenToWine read = WrittenToWine::Read(prefix);
    EXPECT_EQ(read.values(), (std::vector<WrittenValue>{kLanguage, kEmpty}));
    EXPECT_TRUE(read.holds(Root::User, kEmpty.key.toUpper(), kEmpty.name, 3, QByteArray()));

    // The next start writes the same: the record stays as it is.
    const ino_t before = recordInode();
    RecordedStart(prefix, {kLanguage, kEmpty}).written();
    EXPECT_EQ(recordInode(), before);

    // Our files lack it: the start removes it from Wine's registry, and the record forgets it.
    RecordedStart start(prefix, {kLanguage});
    EXPECT_EQ(start.before().goneFrom({kLanguage}), std::vector<WrittenValue>{kEmpty});
    start.written();
    EXPECT_EQ(WrittenToWine::Read(prefix).values(), std::vector<WrittenValue>{kLanguage});
}

// A FIFO in the record's place, or a link to a device, is read as no record at once: at a
// Windows start, and where our settings read the setups' values back (the window, --check).
TEST_F(WrittenToWineTest, AFifoOrADeviceInItsPlaceIsNeitherWaitedForNorReadWithoutEnd) {
    InitRegistryKeys();
    writeFile(QStringLiteral("wine-prefix/system.reg"),
              "WINE REGISTRY Version 2\n\n#arch=win64\n\n"
              "[Software\\\\Wow6432Node\\\\Corvana\\\\Kuvero] 1700000000\n"
              "\"AllUsers_N\"=\"1\"\n");
    const struct {
        const char* name;
        std::function<bool(const QByteArray&)> make;
    } cases[] = {
        {"a FIFO", [](const QByteArray& file) { return ::mkfifo(file.constData(), 0600) == 0; }},
        {"a link to /dev/zero",
         [](const QByteArray& file) { return ::symlink("/dev/zero", file.constData()) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(record());
        ASSERT_TRUE(c.make(QFile::encodeName(record())));
        const Watchdog watchdog(c.name);
        EXPECT_TRUE(WrittenToWine::Read(prefix).values().empty());
        ForgetWineSettings();
        EXPECT_EQ(ReadMachineSetting(QStringLiteral("SOFTWARE\\Corvana\\Kuvero"),
                                     QStringLiteral("AllUsers_N"), QStringLiteral("-"), QString()),
                  QStringLiteral("1"));
    }
}

// Two starts at once, each of which may write what the other removes: neither forgets a value
// the other may have written after it; a start alone forgets what it replaced.
TEST_F(WrittenToWineTest, OverlappingStartsForgetNothingTheOtherMayHaveWritten) {
    const WrittenValue oldLanguage{kLanguage.root, kLanguage.key, kLanguage.name, 1,
                                   QByteArray("2\0\0\0", 4)};
    RecordedStart(prefix, {oldLanguage}).written();
    {
        RecordedStart window(prefix, {kLanguage});
        RecordedStart runWindows(prefix, {oldLanguage, kEmpty});
        window.written();
        runWindows.written();
    }
    const auto held = [this] {
        const WrittenToWine read = WrittenToWine::Read(prefix);
        QList<QByteArray> data;
        for (const WrittenValue& value : read.values()) data << value.name.toUtf8() + value.bytes;
        return data;
    };
    EXPECT_EQ(held(), (QList<QByteArray>{"Sprache" + oldLanguage.bytes, "Sprache" + kLanguage.bytes,
                                         QByteArray("Leer")}));
    RecordedStart(prefix, {kLanguage}).written();
    EXPECT_EQ(held(), QList<QByteArray>{"Sprache" + kLanguage.bytes});
}

constexpr int kRounds = 50;

WrittenValue WriterValue(const QByteArray& writer, int round) {
    return {Root::Machine, QStringLiteral("Software\\Writer ") + QString::fromLatin1(writer),
            QStringLiteral("round %1").arg(round), 1, QByteArray::number(round)};
}

// A process that starts Windows programs: after "go" on its standard input, kRounds starts that
// each remember a value of its own and then fail (so that the record keeps every value).
int StartRounds(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString prefix = qEnvironmentVariable("KV_PREFIX");
    const QByteArray writer = qgetenv("KV_WRITER");
    std::puts("ready");
    std::fflush(stdout);
    char go[16];
    if (!std::fgets(go, sizeof go, stdin)) return 1;
    for (int round = 0; round < kRounds; ++round)
        RecordedStart(prefix, {kLanguage, WriterValue(writer, round)});
    return 0;
}

[[maybe_unused]] const bool registered = test::RegisterChildProgram("record-starts", StartRounds);

// The window and --run-windows change the record at the same time: every value either
// remembered is in it afterwards.
TEST_F(WrittenToWineTest, TwoProcessesChangingItAtOnceLoseNoValue) {
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 0; w < 2; ++w) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KV_CHILD_PROGRAM"), QStringLiteral("record-starts"));
        env.insert(QStringLiteral("KV_PREFIX"), prefix);
        env.insert(QStringLiteral("KV_WRITER"), QString::number(w));
        process->setProcessEnvironment(env);
        process->start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(process->waitForStarted(20000));
        writers.push_back(std::move(process));
    }
    for (auto& writer : writers) {
        while (!writer->canReadLine()) ASSERT_TRUE(writer->waitForReadyRead(20000));
        ASSERT_EQ(writer->readLine().trimmed(), "ready");
    }
    for (auto& writer : writers) writer->write("go\n");
    for (auto& writer : writers) ASSERT_TRUE(writer->waitForBytesWritten(20000));
    for (auto& writer : writers) {
        writer->closeWriteChannel();
        ASSERT_TRUE(writer->waitForFinished(120000));
        EXPECT_EQ(writer->exitCode(), 0);
    }
    const WrittenToWine read = WrittenToWine::Read(prefix);
    int missing = 0;
    for (const QByteArray writer : {"0", "1"}) {
        for (int round = 0; round < kRounds; ++round) {
            const WrittenValue value = WriterValue(writer, round);
            missing += !read.holds(value.root, value.key, value.name, value.type, value.bytes);
        }
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(read.values().size(), size_t(2 * kRounds + 1));
}

}  // namespace
}  // namespace kv
