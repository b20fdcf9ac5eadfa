#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "common/TestSupport.h"
#include "platform/FileSystem.h"
#include "platform/RegistryFile.h"

namespace kv::reg {
namespace {

const QString kKey = QStringLiteral("SOFTWARE\\Corvana\\Kuvero");

// The test binary doubles as the writer process of the concurrency tests: started with
// KV_REGISTRY_CHILD set, it writes and ends before any test runs.
//   "values:PREFIX:N"  writes the values PREFIX0 .. PREFIX(N-1)
//   "loop"             rewrites a large value and a counter until it is killed
//   "hold"             holds the file's lock for 4 s, as a writer on a slow disk does
[[maybe_unused]] const bool childRan = [] {
    const QByteArray mode = qgetenv("KV_REGISTRY_CHILD");
    if (mode.isEmpty()) return false;
    RegistryFile file(qEnvironmentVariable("KV_REGISTRY_CHILD_FILE"),
                      QStringLiteral("HKEY_CURRENT_USER"), 0600);
    int failures = 0;
    if (mode.startsWith("values:")) {
        const QList<QByteArray> parts = mode.split(':');
        const int count = parts.value(2).toInt();
        for (int i = 0; i < count; ++i) {
            if (!file.setString(kKey, QString::fromLatin1(parts.value(1)) + QString::number(i),
                                QString::number(i)))
                ++failures;
        }
    } else if (mode == "hold") {
        QLockFile lock(file.path() + QStringLiteral(".lock"));
        lock.setStaleLockTime(2500);
        if (!lock.tryLock(10000)) ::_exit(2);
        std::fputs("held\n", stdout);
        std::fflush(stdout);
        QThread::msleep(4000);
        std::fputs("releasing\n", stdout);  // before the lock goes, so it is there when it has
        std::fflush(stdout);
    } else if (mode == "loop") {
        const QString padding(200000, QLatin1Char('p'));
        for (int i = 0;; ++i) {
            file.setString(kKey, QStringLiteral("Padding"), padding + QString::number(i % 2));
            file.setString(kKey, QStringLiteral("Counter"), QString::number(i));
            if (i == 0) {
                std::fputs("running\n", stdout);
                std::fflush(stdout);
            }
        }
    }
    std::fflush(stdout);
    ::_exit(failures == 0 ? 0 : 1);
}();

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray utf16Export(const char* text) {
    const QString content = QString::fromUtf8(text);
    return QByteArray("\xFF\xFE", 2) +
           QByteArray(reinterpret_cast<const char*>(content.utf16()), content.size() * 2);
}

class RegistryFileTest : public test::KvTest {
  protected:
    RegistryFile userFile(const QString& name = QStringLiteral("reg/user.reg")) const {
        return RegistryFile(path(name), QStringLiteral("HKEY_CURRENT_USER"), 0600);
    }
    static QString text(const std::optional<Data>& data) {
        if (!data) return QStringLiteral("<missing>");
        if (const qint32* number = std::get_if<qint32>(&*data))
            return QStringLiteral("dword %1").arg(*number);
        return std::get<QString>(*data);
    }
    QProcess* startChild(const QByteArray& mode, const QString& file) {
        auto* process = new QProcess(&processParent);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KV_REGISTRY_CHILD"), QString::fromLatin1(mode));
        env.insert(QStringLiteral("KV_REGISTRY_CHILD_FILE"), file);
        process->setProcessEnvironment(env);
        process->start(QCoreApplication::applicationFilePath(), {});
        return process;
    }
    QObject processParent;
};

TEST_F(RegistryFileTest, WritesTheExportFormatAndReadsItBack) {
    RegistryFile file = userFile();
    ASSERT_TRUE(file.setString(kKey, "Pfad_N", "C:\\Kuvero\\ \"quoted\""));
    ASSERT_TRUE(file.setString(kKey + "\\Admin", "Name", QString::fromUtf8("Zürich")));
    ASSERT_TRUE(file.setString(kKey, "Multi", "line one\nline two"));
    EXPECT_EQ(readAll(file.path()),
              QByteArray("Windows Registry Editor Version 5.00\n"
                         "\n"
                         "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero]\n"
                         "\"Pfad_N\"=\"C:\\\\Kuvero\\\\ \\\"quoted\\\"\"\n"
                         "\"Multi\"=hex(1):6c,00,69,00,6e,00,65,00,20,00,6f,00,6e,00,65,00,0a,00,"
                         "6c,00,69,00,6e,00,65,00,20,00,74,00,77,00,6f,00,00,00\n"
                         "\n"
                         "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero\\Admin]\n"
                         "\"Name\"=\"Z\xC3\xBCrich\"\n"));
    EXPECT_EQ(text(file.value(kKey, "Pfad_N")), "C:\\Kuvero\\ \"quoted\"");
    EXPECT_EQ(text(file.value(kKey + "\\admin", "name")), QString::fromUtf8("Zürich"));
    EXPECT_EQ(text(file.value(kKey, "Multi")), "line one\nline two");
}

TEST_F(RegistryFileTest, FindsKeysAndNamesWithoutRegardToCaseAndKeepsTheirCase) {
    writeFile("reg/user.reg",
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Corvana\\Kuvero]\r\n"
              "\"Sprache\"=\"1\"\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
              "\"X\"=\"y\"\r\n");
    RegistryFile file = userFile();
    EXPECT_TRUE(file.keyExists("SOFTWARE\\CORVANA\\kuvero"));
    EXPECT_TRUE(file.keyExists("software\\corvana"));  // a key with keys below it
    EXPECT_FALSE(file.keyExists("software\\corv"));
    EXPECT_EQ(text(file.value("SOFTWARE\\CORVANA\\KUVERO", "SPRACHE")), "1");
    ASSERT_TRUE(file.setString(kKey, "SPRACHE", "2"));
    ASSERT_TRUE(file.setString(kKey, "Jahr_N", "2010"));
    // The value stays where it was, under its written name; a new value joins its key's lines;
    // the file keeps its line ends.
    EXPECT_EQ(readAll(file.path()), QByteArray("Windows Registry Editor Version 5.00\r\n\r\n"
                                               "[HKEY_CURRENT_USER\\Software\\Corvana\\Kuvero]\r\n"
                                               "\"Sprache\"=\"2\"\r\n"
                                               "\"Jahr_N\"=\"2010\"\r\n\r\n"
                                               "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
                                               "\"X\"=\"y\"\r\n"));
    EXPECT_TRUE(file.removeValue("software\\corvana\\KUVERO", "jahr_n"));
    EXPECT_TRUE(file.removeValue(kKey, "Jahr_N"));  // nothing to remove is no failure
    EXPECT_EQ(text(file.value(kKey, "Jahr_N")), "<missing>");
    EXPECT_TRUE(file.keyExists(kKey));  // deleting the last value would keep the key
}

TEST_F(RegistryFileTest, ReadsEveryValueTypeAndKeepsTheOnesItDoesNotWrite) {
    const QByteArray original =
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero]\n"
        "\"Count\"=dword:00000005\n"
        "\"Negative\"=dword:ffffffff\n"
        "\"Expand\"=hex(2):25,00,41,00,00,00\n"
        "\"Long\"=hex(2):41,00,42,00,\\\n"
        "  43,00,00,00\n"
        "\"Binary\"=hex:41,42,00,43\n"
        "\"AsDword\"=hex(4):07,00,00,00\n"
        "@=\"default\"\n"
        "\"Deleted\"=-\n"
        "\"Bad\"=dword:xyz\n"
        "\"WithNul\"=hex(1):41,00,00,00,42,00,00,00\n"
        "\"Mark\"=hex(1):ff,fe,41,00,00,00\n"
        "\"MarkMulti\"=hex(7):ff,fe,41,00,00,00,00,00\n";
    writeFile("reg/user.reg", original);
    RegistryFile file = userFile();
    EXPECT_EQ(text(file.value(kKey, "Count")), "dword 5");
    EXPECT_EQ(text(file.value(kKey, "Negative")), "dword -1");
    EXPECT_EQ(text(file.value(kKey, "Expand")), "%A");
    EXPECT_EQ(text(file.value(kKey, "Long")), "ABC");
    EXPECT_EQ(text(file.value(kKey, "Binary")), "AB");
    EXPECT_EQ(text(file.value(kKey, "AsDword")), "dword 7");
    EXPECT_EQ(text(file.value(kKey, "")), "default");
    EXPECT_EQ(text(file.value(kKey, "Deleted")), "<missing>");
    EXPECT_EQ(text(file.value(kKey, "Bad")), "<missing>");
    EXPECT_EQ(text(file.value(kKey, "WithNul")), "A");
    // U+FEFF at the start is part of the text, no byte-order mark.
    EXPECT_EQ(text(file.value(kKey, "Mark")), QChar(0xFEFF) + QStringLiteral("A"));
    EXPECT_EQ(text(file.value(kKey, "MarkMulti")), QChar(0xFEFF) + QStringLiteral("A"));
    ASSERT_TRUE(file.setString(kKey, "Bad", "now text"));
    EXPECT_EQ(readAll(file.path()), original + "\"Bad\"=\"now text\"\n");
}

// What the Windows programs under Wine receive: every value of the key and its subkeys with its
// type and bytes as Windows stores them, a value written twice with its last line.
TEST_F(RegistryFileTest, GivesTheValuesBelowAKeyAsWindowsStoresThem) {
    const RegistryDocument document(
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero]\n"
        "\"Text\"=\"first\"\n\"Count\"=dword:0000002a\n"
        "\"Expand\"=hex(2):25,00,00,00\n\n"
        "[HKEY_CURRENT_USER\\Software\\Other]\n\"Text\"=\"not ours\"\n\n"
        "[HKEY_CURRENT_USER\\software\\corvana\\kuvero\\2011\\N\\ZH]\n\"UJ_Shw\"=\"-1\"\n\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero]\n\"TEXT\"=\"Zü\"\n",
        QStringLiteral("HKEY_CURRENT_USER"));
    const std::vector<StoredValue> values = document.valuesBelow(kKey);
    ASSERT_EQ(values.size(), 4u);
    const auto utf16 = [](const QString& text) {
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), (text.size() + 1) * 2);
    };
    EXPECT_EQ(values[0].name, "Count");
    EXPECT_EQ(values[0].type, kTypeDword);
    EXPECT_EQ(values[0].bytes, QByteArray("\x2a\0\0\0", 4));
    EXPECT_EQ(values[1].name, "Expand");
    EXPECT_EQ(values[1].type, kTypeExpandString);
    EXPECT_EQ(values[1].bytes, QByteArray("%\0\0\0", 4));
    EXPECT_EQ(values[2].key, "software\\corvana\\kuvero\\2011\\N\\ZH");
    EXPECT_EQ(values[2].bytes, utf16("-1"));
    EXPECT_EQ(values[3].name, "TEXT");  // the later line of "Text"
    EXPECT_EQ(values[3].type, kTypeString);
    EXPECT_EQ(values[3].bytes, utf16(QStringLiteral("Zü")));
    EXPECT_TRUE(document.valuesBelow("SOFTWARE\\Nowhere").empty());
}

// Files the store did not write: each reads as holding nothing, takes a write, and keeps every
// byte it had.
TEST_F(RegistryFileTest, DamagedOrForeignFilesNeverCrashAndLoseNothing) {
    QByteArray binary;
    for (int i = 0; i < 4096; ++i) binary.append(static_cast<char>((i * 7919) % 256));
    const struct {
        const char* name;
        QByteArray content;
        bool keepsContent;
    } cases[] = {
        {"zero bytes", QByteArray(), true},
        {"truncated key line",
         "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Corv", true},
        {"truncated value",
         "Windows Registry Editor Version 5.00\n\n"
         "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero]\n\"Sprache\"=\"1",
         true},
        {"binary", binary, true},
        {"ini file", "[Settings]\nSprache=2\n; comment\n", true},
        {"other root",
         "Windows Registry Editor Version 5.00\n\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero]\n\"Sprache\"=\"3\"\n",
         true},
        {"utf-16 export from regedit",
         utf16Export("Windows Registry Editor Version 5.00\r\n\r\n"
                     "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero]\r\n"
                     "\"Other\"=\"x\"\r\n"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("reg/user.reg", c.content);
        RegistryFile file = userFile();
        EXPECT_EQ(text(file.value(kKey, "Sprache")), "<missing>");
        ASSERT_TRUE(file.setString(kKey, "Sprache", "2"));
        EXPECT_EQ(text(file.value(kKey, "Sprache")), "2");
        const QByteArray after = readAll(file.path());
        if (c.content.isEmpty()) {
            EXPECT_EQ(after,
                      "Windows Registry Editor Version 5.00\n\n"
                      "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero]\n\"Sprache\"=\"2\"\n");
        } else if (c.keepsContent) {
            EXPECT_TRUE(after.contains(c.content));
        }
    }
    // The regedit export was read: its value survives the rewrite as UTF-8.
    EXPECT_EQ(text(userFile().value(kKey, "Other")), "x");
}

// A hex value whose last line ends in a backslash takes the next line as its continuation; a
// value written after it must not become that line.
TEST_F(RegistryFileTest, AValueWrittenAfterAnOpenContinuationReadsBack) {
    const struct {
        const char* name;
        QByteArray content;
        const char* binary;  // what "Bin" reads as, before and after the write
    } cases[] = {
        {"damaged hex, CRLF (found by fuzzing)",
         "Windows Registry Editor Version 5.00\r\n\r\n"
         "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero]\r\n"
         "\"Pfad_N\"=\"C:\\\\Kuvero\\\\\"\r\n"
         "\"Count\"=dword:00000005\r\n"
         "\"Bin\"=hex:01C:\\\\\n",
         "<missing>"},
        {"valid hex cut after its backslash, LF",
         "Windows Registry Editor Version 5.00\n\n"
         "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero]\n"
         "\"Bin\"=hex:41,42,\\\n",
         "AB"},
        {"continuation into the next line, then the end",
         "Windows Registry Editor Version 5.00\n\n"
         "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero]\n"
         "\"Bin\"=hex:41,\\\n  42,\\\n",
         "AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("reg/user.reg", c.content);
        RegistryFile file = userFile();
        EXPECT_EQ(text(file.value(kKey, "Bin")), c.binary);
        ASSERT_TRUE(file.setString(kKey, "Jahr_N", "2025"));
        EXPECT_EQ(text(file.value(kKey, "Jahr_N")), "2025");
        EXPECT_EQ(text(file.value(kKey, "Bin")), c.binary);
        ASSERT_TRUE(file.setString(kKey, "Jahr_N", "2026"));
        EXPECT_EQ(text(file.value(kKey, "Jahr_N")), "2026");
        EXPECT_TRUE(readAll(file.path()).startsWith(c.content));
    }
}

TEST_F(RegistryFileTest, RefusedWritesAreReportedAndChangeNothing) {
    RegistryFile file = userFile();
    ASSERT_TRUE(file.setString(kKey, "Sprache", "1"));
    const QByteArray before = readAll(file.path());
    // A read-only file refuses the write, also for the superuser.
    QFile::setPermissions(file.path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_FALSE(file.setString(kKey, "Sprache", "2"));
    EXPECT_FALSE(file.removeValue(kKey, "Sprache"));
    EXPECT_EQ(readAll(file.path()), before);
    EXPECT_EQ(text(file.value(kKey, "Sprache")), "1");
    // A location that cannot hold a folder.
    writeFile("plain-file", "x");
    EXPECT_FALSE(userFile("plain-file/sub/user.reg").setString(kKey, "A", "1"));
    EXPECT_FALSE(RegistryFile("/proc/kuvero-test/machine.reg", "HKEY_LOCAL_MACHINE", 0644)
                     .setString(kKey, "A", "1"));
    // A read-only folder, for a user whom permissions bind.
    QDir().mkpath(path("ro"));
    test::OpenForEveryone(dir.path());
    ::chmod(QFile::encodeName(path("ro")).constData(), 0555);
    const int result = test::RunUnprivileged(
        path("ro"), [&] { return userFile("ro/user.reg").setString(kKey, "A", "1") ? 1 : 0; });
    ::chmod(QFile::encodeName(path("ro")).constData(), 0755);
    if (result == -1) KV_CANNOT_RUN("cannot drop root privileges to test file permissions");
    EXPECT_EQ(result, 0) << "a write into a read-only folder reported success";
    EXPECT_FALSE(QFile::exists(path("ro/user.reg")));
}

TEST_F(RegistryFileTest, UserFileIsPrivateAndExistingFilesKeepTheirMode) {
    RegistryFile user = RegistryFile::ForHive(Hive::User);
    ASSERT_TRUE(user.setString(kKey, "A", "1"));
    EXPECT_EQ(QFile::permissions(user.path()), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadUser | QFileDevice::WriteUser);
    const QString machinePath = writeFile("registry/machine.reg", "");
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                      QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(machinePath, mode);
    ASSERT_TRUE(RegistryFile::ForHive(Hive::Machine).setString(kKey, "A", "1"));
    EXPECT_EQ(QFile::permissions(machinePath), mode);
    EXPECT_TRUE(readAll(machinePath).contains("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero]"));
}

TEST_F(RegistryFileTest, HiveLocationsFollowTheEnvironment) {
    EXPECT_EQ(HiveFilePath(Hive::Machine), path("registry/machine.reg"));
    qunsetenv("KUVERO_MACHINE_REGISTRY");
    qunsetenv("KUVERO_USER_REGISTRY");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("config")));
    EXPECT_EQ(HiveFilePath(Hive::Machine), "/etc/kuvero/machine.reg");
    EXPECT_EQ(HiveFilePath(Hive::User), path("config") + "/kuvero/user.reg");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(HiveFilePath(Hive::User), QDir::homePath() + "/.config/kuvero/user.reg");
    if (!oldConfig.isEmpty()) qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST_F(RegistryFileTest, TwoProcessesWritingOneFileLoseNoUpdate) {
    const QString file = path("reg/user.reg");
    ASSERT_TRUE(userFile().setString(kKey, "Before", "kept"));
    QProcess* first = startChild("values:A:40", file);
    QProcess* second = startChild("values:B:40", file);
    for (QProcess* process : {first, second}) {
        ASSERT_TRUE(process->waitForFinished(120000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().constData();
    }
    const RegistryDocument document = userFile().read();
    EXPECT_EQ(text(document.value(kKey, "Before")), "kept");
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(text(document.value(kKey, QStringLiteral("A%1").arg(i))), QString::number(i));
        EXPECT_EQ(text(document.value(kKey, QStringLiteral("B%1").arg(i))), QString::number(i));
    }
}

// A writer that holds the lock for longer than a lock may sit unclaimed keeps it: the next write
// waits for it rather than taking it over and writing over its change.
TEST_F(RegistryFileTest, ALockOfARunningWriterIsWaitedForHoweverLongItTakes) {
    const QString file = path("reg/user.reg");
    ASSERT_TRUE(userFile().setString(kKey, "Before", "1"));
    QProcess* holder = startChild("hold", file);
    ASSERT_TRUE(holder->waitForReadyRead(30000));
    ASSERT_EQ(holder->readLine().trimmed(), "held");
    EXPECT_TRUE(userFile().setString(kKey, "After", "2"));
    holder->waitForReadyRead(0);
    EXPECT_EQ(holder->readLine().trimmed(), "releasing");  // the write came after it, not before
    ASSERT_TRUE(holder->waitForFinished(30000));
}

TEST_F(RegistryFileTest, ALockFileLeftEmptyByAKilledWriterDoesNotLoseTheNextWrite) {
    const QString file = path("reg/user.reg");
    ASSERT_TRUE(userFile().setString(kKey, "Before", "1"));
    // What a writer killed right after creating its lock file leaves: a lock naming nobody.
    QFile(file + ".lock").open(QIODevice::WriteOnly);
    EXPECT_TRUE(userFile().setString(kKey, "After", "2"));
    EXPECT_EQ(text(userFile().read().value(kKey, "After")), "2");
}

TEST_F(RegistryFileTest, AProcessKilledWhileWritingLeavesTheOldOrTheNewFile) {
    const QString file = path("reg/user.reg");
    const QString padding(200000, QLatin1Char('p'));
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        QProcess* writer = startChild("loop", file);
        ASSERT_TRUE(writer->waitForReadyRead(60000));
        // Let it get into its loop by a different amount each round.
        QThread::msleep(static_cast<unsigned long>(3 * round));
        ::kill(static_cast<pid_t>(writer->processId()), SIGKILL);
        ASSERT_TRUE(writer->waitForFinished(60000));

        const RegistryDocument document = userFile().read();
        const QString value = text(document.value(kKey, "Padding"));
        EXPECT_TRUE(value == padding + "0" || value == padding + "1") << value.size();
        bool numeric = false;
        text(document.value(kKey, "Counter")).toInt(&numeric);
        EXPECT_TRUE(numeric);
        // The killed writer's lock does not block the next one.
        EXPECT_TRUE(userFile().setString(kKey, "After", QString::number(round)));
    }
}

// Reads keep the parsed file while it is unchanged; a file changed behind the store's back is
// read again, also when the change keeps its size and its modification time is set back, and
// also inside a file-test scope that has looked at it before the change became known.
TEST_F(RegistryFileTest, AChangedFileIsReadAgain) {
    const QString file = writeFile("reg/user.reg",
                                   "Windows Registry Editor Version 5.00\r\n\r\n"
                                   "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero]\r\n"
                                   "\"Jahr_N\"=\"2010\"\r\n");
    setTimeBack("reg/user.reg");
    EXPECT_EQ("2010", text(userFile().value(kKey, "Jahr_N")));
    QByteArray bytes = readAll(file);
    bytes.replace("2010", "2011");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::ReadWrite));  // in place: same inode, same size
    out.write(bytes);
    out.close();
    setTimeBack("reg/user.reg");
    EXPECT_EQ("2011", text(userFile().value(kKey, "Jahr_N")));

    fsys::FileTestScope scope;
    EXPECT_EQ("2011", text(userFile().value(kKey, "Jahr_N")));
    ASSERT_TRUE(userFile().setString(kKey, "Jahr_N", "2012"));
    EXPECT_EQ("2012", text(userFile().value(kKey, "Jahr_N")));
    ASSERT_TRUE(QFile::remove(file));
    fsys::ForgetFileTests();
    EXPECT_EQ("<missing>", text(userFile().value(kKey, "Jahr_N")));
}

}  // namespace
}  // namespace kv::reg
