/*
 * Tests the registry layer over the .reg files that writeSettings writes. It covers setting the
 * product keys once, raw reads with types and defaults, the user-then-machine and key-then-legacy
 * fallbacks, trimmed writes and quiet deletes, and the parsing of numeric and product settings.
 * SetUp calls InitRegistryKeys after the base setup, so App().ProductKey and LegacyProductKey hold
 * PK and LPK in every test. Each test writes its own user.reg or machine.reg before reading.
 */
#include <QFile>
#include <QFileInfo>

#include "base/AppState.h"
#include "common/TestSupport.h"
#include "settings/ModRegistry.h"

namespace kv {
namespace {

// InitRegistryKeys must produce exactly these two keys.
const QString PK = QStringLiteral("SOFTWARE\\Corvana\\Kuvero");
const QString LPK = QStringLiteral("SOFTWARE\\Corvana\\Kuvero\\2003");

class ModRegistryTest : public test::KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        InitRegistryKeys();
    }
};

TEST_F(ModRegistryTest, InitRegistryKeysSetsTheKeysOnce) {
    EXPECT_EQ(App().ProductKey, PK);
    EXPECT_EQ(App().LegacyProductKey, LPK);
    // A second InitRegistryKeys leaves a ProductKey that is already set alone.
    App().ProductKey = "SOFTWARE\\Other";
    InitRegistryKeys();
    EXPECT_EQ(App().ProductKey, "SOFTWARE\\Other");
    EXPECT_EQ(App().LegacyProductKey, LPK);
}

TEST_F(ModRegistryTest, RawReadGivesNumbersTextsAndDefaults) {
    writeSettings(
        "user.reg",
        "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero]\n"
        "\"Count\"=dword:00000005\n\"Empty\"=\"\"\n\"Leer\"=\"{leer}\"\n\"Text\"=\"x\"\n");
    // A dword comes back as qint32 and a string as QString; an empty string stays empty, while
    // {leer} reads as the default, as a missing value does.
    EXPECT_EQ(RegReadValue(RegRoot::CurrentUser, PK, "Count", "d"), RegValue(qint32(5)));
    EXPECT_EQ(RegReadValue(RegRoot::CurrentUser, PK, "Empty", "d"), RegValue(QString()));
    EXPECT_EQ(RegReadValue(RegRoot::CurrentUser, PK, "Leer", "d"), RegValue(QString("d")));
    // Names match regardless of case, text finding Text.
    EXPECT_EQ(RegReadValue(RegRoot::CurrentUser, PK, "text", "d"), RegValue(QString("x")));
    EXPECT_EQ(RegReadValue(RegRoot::CurrentUser, PK, "Missing", "d"), RegValue(QString("d")));
    EXPECT_EQ(RegReadValue(RegRoot::CurrentUser, "SOFTWARE\\Nowhere", "Text", "d"),
              RegValue(QString("d")));
    // Values under the user root are not seen under LocalMachine.
    EXPECT_EQ(RegReadValue(RegRoot::LocalMachine, PK, "Text", "d"), RegValue(QString("d")));
}

TEST_F(ModRegistryTest, UserSettingPrefersANonEmptyUserValueAndStripsQuotes) {
    writeSettings(
        "user.reg",
        "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero]\n"
        "\"EmptyUser\"=\"\"\n\"Both\"=\"user\"\n\"Quoted\"=\"\\\"C:\\\\a \\\"b\\\"\\\"\"\n"
        "\"Number\"=dword:00000005\n\"Leer\"=\"{leer}\"\n");
    writeSettings("machine.reg",
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero]\n"
                  "\"EmptyUser\"=\"machine\"\n\"Both\"=\"machine\"\n\"OnlyMachine\"=\"m\"\n"
                  "\"Leer\"=\"from machine\"\n");
    // EmptyUser shows an empty user value yielding to the machine one, Quoted shows the outer
    // quotes stripped, Number a dword turned to text, and Leer the {leer} marker yielding to the
    // machine value.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"EmptyUser", "machine"}, {"Both", "user"}, {"OnlyMachine", "m"},
        {"Quoted", "C:\\a b"},    {"Number", "5"},  {"Missing", "default"},
        {"Leer", "from machine"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadUserSetting(PK, c.name, "default"), QString(c.expected)) << c.name;
    }
}

TEST_F(ModRegistryTest, MachineSettingFallsBackToTheLegacyKeyUnderTheAlternativeName) {
    writeSettings("machine.reg",
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero]\n"
                  "\"Pfad_N\"=\"\\\"/opt/kuvero/\\\"\"\n\"DB_Pfad_N\"=\"\"\n\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero\\2003]\n"
                  "\"Pfad\"=\"/legacy/\"\n\"DB_Pfad\"=\"/legacy/db/\"\n");
    // Outer quotes are stripped; an empty or missing value falls back to LPK under the alternative
    // name, and with nothing there the default is returned.
    EXPECT_EQ(ReadMachineSetting(PK, "Pfad_N", "", "Pfad"), "/opt/kuvero/");
    EXPECT_EQ(ReadMachineSetting(PK, "DB_Pfad_N", "", "DB_Pfad"), "/legacy/db/");  // empty value
    EXPECT_EQ(ReadMachineSetting(PK, "Pfad_J", "", "Pfad"), "/legacy/");           // missing value
    EXPECT_EQ(ReadMachineSetting(PK, "Pfad_J", "#fehlt#", "Nothing"), "#fehlt#");
    // The user root plays no part.
    writeSettings("user.reg", "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero]\n\"X\"=\"u\"\n");
    EXPECT_EQ(ReadMachineSetting(PK, "X", "d", "X"), "d");
}

TEST_F(ModRegistryTest, WritesTrimmedStringsAndDeletesQuietly) {
    RegWriteValue(RegRoot::CurrentUser, PK + "\\Admin", "STARTADMINAPP", "  1  ");
    EXPECT_EQ(RegReadValue(RegRoot::CurrentUser, PK + "\\Admin", "STARTADMINAPP", ""),
              RegValue(QString("1")));
    // Key lookups ignore case, and writing a subkey makes its parent exist, in the user root only.
    EXPECT_TRUE(KeyExists(RegRoot::CurrentUser, PK + "\\ADMIN"));
    EXPECT_TRUE(KeyExists(RegRoot::CurrentUser, PK));
    EXPECT_FALSE(KeyExists(RegRoot::LocalMachine, PK));
    RegWriteValue(RegRoot::CurrentUser, PK, "Tab", "\tx\t");  // only blanks are removed
    EXPECT_EQ(RegReadText(RegRoot::CurrentUser, PK, "Tab", ""), "\tx\t");

    // The delete matches the name regardless of case too.
    RegDeleteValue(RegRoot::CurrentUser, PK + "\\Admin", "startadminapp");
    EXPECT_EQ(RegReadText(RegRoot::CurrentUser, PK + "\\Admin", "STARTADMINAPP", "gone"), "gone");
    // Deleting under a missing key does nothing, and creates no machine file.
    RegDeleteValue(RegRoot::LocalMachine, PK, "Pfad_N");
    EXPECT_FALSE(QFileInfo::exists(path("registry/machine.reg")));
}

TEST_F(ModRegistryTest, AReadOnlyMachineFileSilentlyLosesTheWrite) {
    writeSettings("machine.reg", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero]\n\"A\"=\"1\"\n");
    // With machine.reg read-only, both the write and the delete fail without an error and the old
    // value stays.
    QFile::setPermissions(path("registry/machine.reg"), QFileDevice::ReadOwner);
    RegWriteValue(RegRoot::LocalMachine, PK, "A", "2");
    RegDeleteValue(RegRoot::LocalMachine, PK, "A");
    EXPECT_EQ(RegReadText(RegRoot::LocalMachine, PK, "A", ""), "1");
}

TEST_F(ModRegistryTest, SettingNumberTakesTheLeadingNumberRoundedHalfToEven) {
    // The leading number after optional blanks and a sign is taken and trailing text is ignored;
    // halves round to even (2.5 gives 2, 3.5 gives 4, -2.5 gives -2); an exponent is read ("1e3"
    // gives 1000, "1E" gives 1). A result outside -32768..32767 gives 0, including 32767.5, which
    // rounds to 32768.
    const struct {
        const char* text;
        int number;
    } cases[] = {
        {"", 0},          {"abc", 0},
        {"1", 1},         {"-1", -1},
        {" 12", 12},      {"+3", 3},
        {"01", 1},        {"5abc", 5},
        {"2.5", 2},       {"3.5", 4},
        {"-2.5", -2},     {"0.5", 0},
        {"1.5", 2},       {"2.4999", 2},
        {"1e3", 1000},    {"1E", 1},
        {"32767", 32767}, {"-32768", -32768},
        {"32768", 0},     {"-32769", 0},
        {"32767.5", 0},   {"99999999999999999999", 0},
        {".", 0},         {"-", 0},
        {"1 2", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingNumber(QString::fromLatin1(c.text)), c.number) << c.text;
    }
}

TEST_F(ModRegistryTest, ProductWebServerAndScrambleKeyHaveDocumentedDefaults) {
    EXPECT_EQ(ProductWebServer(), "https://www.kuvero.ch");
    EXPECT_EQ(PasswordScrambleKey(), 147);
    // A trailing slash of the server is dropped and a blank server falls back; the key takes a
    // dword or text, even with 0x, while 0, dword 256 and non-numbers fall back to the default.
    const struct {
        QByteArray stored;
        QString server;
        int key;
    } cases[] = {
        {"\"ProductWebServer\"=\"http://127.0.0.1:8080/"
         "\"\n\"PasswordScrambleKey\"=dword:0000002a\n",
         "http://127.0.0.1:8080", 42},
        {"\"ProductWebServer\"=\"  \"\n\"PasswordScrambleKey\"=\"0x5A\"\n", "https://www.kuvero.ch",
         0x5A},
        {"\"PasswordScrambleKey\"=\"200\"\n", "https://www.kuvero.ch", 200},
        {"\"PasswordScrambleKey\"=\"0\"\n", "https://www.kuvero.ch", 147},
        {"\"PasswordScrambleKey\"=dword:00000100\n", "https://www.kuvero.ch", 147},
        {"\"PasswordScrambleKey\"=\"key\"\n", "https://www.kuvero.ch", 147},
    };
    for (const auto& c : cases) {
        // machine.reg is rewritten for each case, so earlier values don't carry over.
        writeSettings("machine.reg",
                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero]\n" + c.stored);
        EXPECT_EQ(ProductWebServer(), c.server) << c.stored.constData();
        EXPECT_EQ(PasswordScrambleKey(), c.key) << c.stored.constData();
    }
}

}  // namespace
}  // namespace kv
