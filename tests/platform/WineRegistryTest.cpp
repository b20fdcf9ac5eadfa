// Wine's registry files and drive links, read as files: no Wine runs here.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QThread>
#include <chrono>
#include <future>
#include <thread>

#include "common/TestSupport.h"
#include "platform/WinePrefix.h"
#include "platform/WineRegistry.h"

namespace kv::wine {
namespace {

// As wineserver writes it: escapes in key paths and strings, a long hex value over two lines.
const QByteArray kSystemReg =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\Machine\n"
    "\n"
    "#arch=win64\n"
    "\n"
    "[Software\\\\Wow6432Node\\\\Corvana\\\\Kuvero] 1700000000\n"
    "#time=1d9a2b3c4d5e6f7\n"
    "\"Pfad_N\"=\"C:\\\\Program Files (x86)\\\\Kuvero\\\\\"\n"
    "\"Name \\\"quoted\\\"\"=\"Z\\x00fcrich \\x00e9a\\t\\001\"\n"
    "\"Expand\"=str(2):\"%ProgramFiles%\\\\Kuvero\"\n"
    "\"Multi\"=str(7):\"first\\0second\\0\"\n"
    "\"Count\"=dword:0000002a\n"
    "@=\"default\"\n"
    "\"Long\"=hex(b):01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\n"
    "  16,17\n"
    "\"Binary\"=hex:41,42\n"
    "\"Mark\"=\"\\xfeffA\"\n"
    "\n"
    "[Software\\\\Corvana\\\\Kuvero] 1700000000\n"
    "\"Pfad_N\"=\"D:\\\\Kuvero64\\\\\"\n"
    "\n"
    "[Software\\\\Odd \\[name\\]] 1700000000\n"
    "\"Pfad_N\"=\"odd\"\n";

QString text(const std::optional<Value>& value) {
    return value ? std::get<QString>(AsData(*value)) : QStringLiteral("<none>");
}

TEST(WineRegistryTest, ReadsKeysValuesAndEscapesAsWineserverWritesThem) {
    const RegistryText registry(kSystemReg);
    ASSERT_TRUE(registry.isRegistry());
    EXPECT_FALSE(registry.is32BitPrefix());
    const QString key = QStringLiteral("Software\\Wow6432Node\\Corvana\\Kuvero");
    struct Case {
        const char* key;
        const char* name;
        QString expected;
    };
    const Case cases[] = {
        // Key paths and names in any letter case.
        {"SOFTWARE\\WOW6432NODE\\corvana\\kuvero", "pfad_n", "C:\\Program Files (x86)\\Kuvero\\"},
        {"Software\\Corvana\\Kuvero", "Pfad_N", "D:\\Kuvero64\\"},
        {"Software\\Wow6432Node\\Corvana\\Kuvero", "Name \"quoted\"",
         QStringLiteral("Zürich éa\t") + QChar(1)},
        {"Software\\Wow6432Node\\Corvana\\Kuvero", "Expand", "%ProgramFiles%\\Kuvero"},
        {"Software\\Wow6432Node\\Corvana\\Kuvero", "Multi", "first"},
        {"Software\\Wow6432Node\\Corvana\\Kuvero", "", "default"},
        {"Software\\Wow6432Node\\Corvana\\Kuvero", "Binary", "AB"},
        // U+FEFF at the start is part of the text, no byte-order mark.
        {"Software\\Wow6432Node\\Corvana\\Kuvero", "Mark", QChar(0xFEFF) + QStringLiteral("A")},
        {"Software\\Odd [name]", "Pfad_N", "odd"},
        {"Software\\Corvana\\Kuvero", "Missing", "<none>"},
        {"Software\\Corvana", "Pfad_N", "<none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(registry.value(QString::fromUtf8(c.key), QString::fromUtf8(c.name))),
                  c.expected)
            << c.key << " " << c.name;

    EXPECT_EQ(AsData(*registry.value(key, QStringLiteral("Count"))), reg::Data(qint32(42)));
    const std::optional<Value> multi = registry.value(key, QStringLiteral("Multi"));
    EXPECT_EQ(multi->type, 7u);
    EXPECT_EQ(multi->bytes, QByteArray("f\0i\0r\0s\0t\0\0\0s\0e\0c\0o\0n\0d\0\0\0\0\0", 28));
    const std::optional<Value> expand = registry.value(key, QStringLiteral("Expand"));
    EXPECT_EQ(expand->type, 2u);
    const std::optional<Value> longValue = registry.value(key, QStringLiteral("Long"));
    EXPECT_EQ(longValue->type, 0xbu);
    EXPECT_EQ(longValue->bytes.size(), 23);
    EXPECT_EQ(longValue->bytes.back(), '\x17');
}

TEST(WineRegistryTest, KeepsOnlyTheKeysAskedFor) {
    const RegistryText registry(kSystemReg, {QStringLiteral("software\\corvana\\kuvero")});
    EXPECT_EQ(
        text(registry.value(QStringLiteral("Software\\Corvana\\Kuvero"), QStringLiteral("Pfad_N"))),
        QStringLiteral("D:\\Kuvero64\\"));
    EXPECT_FALSE(registry
                     .value(QStringLiteral("Software\\Wow6432Node\\Corvana\\Kuvero"),
                            QStringLiteral("Pfad_N"))
                     .has_value());
}

TEST(WineRegistryTest, AFileCutShortOrOfAnotherKindGivesNoBrokenValue) {
    // Cut in the middle of a value: the values before it count, the cut one does not.
    const qsizetype cut = kSystemReg.indexOf("Kuvero\\\\\"\n") + 5;
    const RegistryText partial(kSystemReg.left(cut));
    EXPECT_TRUE(partial.isRegistry());
    EXPECT_FALSE(partial
                     .value(QStringLiteral("Software\\Wow6432Node\\Corvana\\Kuvero"),
                            QStringLiteral("Pfad_N"))
                     .has_value());
    const RegistryText lines(kSystemReg.left(kSystemReg.indexOf("\"Name")));
    EXPECT_EQ(text(lines.value(QStringLiteral("Software\\Wow6432Node\\Corvana\\Kuvero"),
                               QStringLiteral("Pfad_N"))),
              QStringLiteral("C:\\Program Files (x86)\\Kuvero\\"));

    for (const QByteArray& other :
         {QByteArray(),
          QByteArray("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\"
                     "Software\\Corvana\\Kuvero]\n\"Pfad_N\"=\"x\"\n"),
          QByteArray("\0\0\0\xff", 4)}) {
        const RegistryText registry(other);
        EXPECT_FALSE(registry.isRegistry());
        EXPECT_FALSE(
            registry.value(QStringLiteral("Software\\Corvana\\Kuvero"), QStringLiteral("Pfad_N")));
    }
    const RegistryText win32("WINE REGISTRY Version 2\n\n#arch=win32\n");
    EXPECT_TRUE(win32.is32BitPrefix());
}

class WineRegistryFileTest : public test::KvTest {};

TEST_F(WineRegistryFileTest, AFileBeingRewrittenInPlaceIsReadOnceItIsWhole) {
    // wineserver writes into the file itself when it is a link: a reader can meet it half done.
    const QString file = writeFile(QStringLiteral("prefix/system.reg"), kSystemReg.left(200));
    std::jthread writer([&] {
        QThread::msleep(60);
        QFile rest(file);
        if (rest.open(QIODevice::Append)) rest.write(kSystemReg.mid(200));
    });
    const RegistryText registry =
        ReadRegistryFile(file, {QStringLiteral("Software\\Corvana\\Kuvero")});
    EXPECT_EQ(
        text(registry.value(QStringLiteral("Software\\Corvana\\Kuvero"), QStringLiteral("Pfad_N"))),
        QStringLiteral("D:\\Kuvero64\\"));
    EXPECT_FALSE(ReadRegistryFile(path(QStringLiteral("prefix/user.reg"))).isRegistry());
}

// In the place of system.reg: a FIFO that no one writes, a link to an endless device, a folder, a
// file far larger than any registry. Each reads as no registry, and at once.
TEST_F(WineRegistryFileTest, OnlyARegularFileOfBoundedSizeIsRead) {
    const QString folder = path(QStringLiteral("prefix"));
    QDir().mkpath(folder + QStringLiteral("/folder.reg"));
    const QString fifo = folder + QStringLiteral("/fifo.reg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/zero.reg")));
    QFile huge(writeFile(QStringLiteral("prefix/huge.reg"), kSystemReg));
    ASSERT_TRUE(huge.resize(qint64(200) << 20));  // sparse: no disk is used
    ASSERT_TRUE(
        QFile::link(folder + QStringLiteral("/huge.reg"), folder + QStringLiteral("/link.reg")));
    writeFile(QStringLiteral("prefix/target.reg"), kSystemReg);
    ASSERT_TRUE(
        QFile::link(folder + QStringLiteral("/target.reg"), folder + QStringLiteral("/good.reg")));

    for (const char* name : {"fifo.reg", "zero.reg", "folder.reg", "huge.reg", "link.reg"}) {
        SCOPED_TRACE(name);
        auto read = std::async(std::launch::async, [&] {
            return ReadRegistryFile(folder + QLatin1Char('/') + QLatin1String(name)).isRegistry();
        });
        // Generous for a loaded machine; a reader that waits for a writer of the FIFO would wait
        // for ever, so the test lets go of it afterwards.
        const bool answered = read.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        if (!answered) ::close(::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK));
        EXPECT_TRUE(answered);
        EXPECT_FALSE(read.get());
    }
    EXPECT_TRUE(ReadRegistryFile(folder + QStringLiteral("/good.reg")).isRegistry());
}

class WinePrefixTest : public test::KvTest {
  protected:
    // A prefix with Wine's two default drives and one more.
    QString makePrefix() {
        const QString prefix = path(QStringLiteral("prefix"));
        QDir().mkpath(prefix + QStringLiteral("/dosdevices"));
        QDir().mkpath(prefix + QStringLiteral("/drive_c/Program Files (x86)/Abraxas"));
        QDir().mkpath(path(QStringLiteral("data/Kuvero")));
        QFile::link(QStringLiteral("../drive_c"), prefix + QStringLiteral("/dosdevices/c:"));
        QFile::link(QStringLiteral("/"), prefix + QStringLiteral("/dosdevices/z:"));
        QFile::link(path(QStringLiteral("data")), prefix + QStringLiteral("/dosdevices/d:"));
        return prefix;
    }
};

TEST_F(WinePrefixTest, AWindowsPathNamesTheLinuxFileBehindItsDrive) {
    const QString prefix = makePrefix();
    struct Case {
        QString windows;
        std::optional<QString> native;
    };
    const QString driveC = prefix + QStringLiteral("/drive_c/");
    const Case cases[] = {
        {QStringLiteral("C:\\Program Files (x86)\\Abraxas\\"),
         driveC + QStringLiteral("Program Files (x86)/Abraxas/")},
        // Windows names ignore letter case; the Linux path takes the names as they are on disk.
        {QStringLiteral("c:\\PROGRAM FILES (X86)\\abraxas\\ExportKuvero.EXE"),
         driveC + QStringLiteral("Program Files (x86)/Abraxas/ExportKuvero.EXE")},
        {QStringLiteral("C:/Program Files (x86)/Abraxas"),
         driveC + QStringLiteral("Program Files (x86)/Abraxas")},
        {QStringLiteral("d:\\kuvero\\"), path(QStringLiteral("data/Kuvero/"))},
        {QStringLiteral("Z:") + QString(path(QStringLiteral("data"))).replace('/', '\\'),
         path(QStringLiteral("data"))},
        // ".." never leaves the drive, as on Windows.
        {QStringLiteral("C:\\..\\..\\Abraxas"), driveC + QStringLiteral("Abraxas")},
        {QStringLiteral("E:\\Kuvero\\"), std::nullopt},  // no such drive
        {QStringLiteral("\\\\server\\share\\Kuvero"), std::nullopt},
        {QStringLiteral("Kuvero\\"), std::nullopt},
        {QStringLiteral("%ProgramFiles%\\Kuvero"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinuxPathOf(c.windows, prefix), c.native) << qPrintable(c.windows);
    EXPECT_EQ(LinuxPathOf(QStringLiteral("C:\\"), path(QStringLiteral("no-prefix"))), std::nullopt);
}

TEST_F(WinePrefixTest, ThePrefixIsWineprefixElseDotWine) {
    qputenv("WINEPREFIX", "/srv/prefix");
    EXPECT_EQ(PrefixPath(), QStringLiteral("/srv/prefix"));
    qunsetenv("WINEPREFIX");
    EXPECT_EQ(PrefixPath(), QDir::homePath() + QStringLiteral("/.wine"));
}

}  // namespace
}  // namespace kv::wine
