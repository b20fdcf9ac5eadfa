// What the family's Windows setups wrote into the Wine prefix's registry, read back when our
// machine file lacks it. The prefix here is files only (as Wine leaves them); no Wine runs.
#include <QDir>
#include <QFile>

#include "base/AppState.h"
#include "common/TestSupport.h"
#include "settings/ModRegistry.h"
#include "settings/WineSettings.h"

namespace kv {
namespace {

const QString PK = QStringLiteral("SOFTWARE\\Corvana\\Kuvero");
const QString kExporterKey = QStringLiteral("SOFTWARE\\Abraxas\\ExportKuvero");

class WineSettingsTest : public test::KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        InitRegistryKeys();
        prefix = path(QStringLiteral("wine-prefix"));  // WINEPREFIX of every test
        QDir().mkpath(prefix + QStringLiteral("/dosdevices"));
        QDir().mkpath(prefix + QStringLiteral("/drive_c/Program Files (x86)/Kuvero"));
        QDir().mkpath(prefix + QStringLiteral("/drive_c/Program Files (x86)/Abraxas"));
        QFile::link(QStringLiteral("../drive_c"), prefix + QStringLiteral("/dosdevices/c:"));
        QFile::link(QStringLiteral("/"), prefix + QStringLiteral("/dosdevices/z:"));
    }
    // system.reg as wineserver writes it, with the given key sections.
    void writeWineRegistry(const QByteArray& sections) {
        writeFile(QStringLiteral("wine-prefix/system.reg"),
                  "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n" +
                      sections);
    }
    void writeMachineFile(const QByteArray& values) {
        writeSettings(QStringLiteral("machine.reg"),
                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero]\n" + values);
    }
    QString driveC(const QString& rest) const {
        return prefix + QStringLiteral("/drive_c/") + rest;
    }

    QString prefix;
};

// A 32-bit setup of a canton program and the exporter's setup, and a 64-bit one that wrote
// other values.
const QByteArray kSetups =
    "\n[Software\\\\Wow6432Node\\\\Corvana\\\\Kuvero] 1700000000\n"
    "\"Pfad_N\"=\"C:\\\\PROGRAM FILES (X86)\\\\kuvero\\\\\"\n"
    "\"DB_Pfad_N\"=\"C:\\\\Program Files (x86)\\\\Kuvero\\\\Daten\\\\\"\n"
    "\"AllUsers_N\"=\"1\"\n"
    "\"Sprache\"=\"3\"\n"
    "\n[Software\\\\Corvana\\\\Kuvero] 1700000000\n"
    "\"Pfad_N\"=\"C:\\\\64\\\\\"\n"
    "\"Pfad_J\"=\"C:\\\\Program Files (x86)\\\\Kuvero\\\\\"\n"
    "\"AllUsers_J\"=dword:00000001\n"
    "\n[Software\\\\Wow6432Node\\\\Abraxas\\\\ExportKuvero] 1700000000\n"
    "\"ProgramPath\"=\"C:\\\\Program Files (x86)\\\\Abraxas\"\n";

TEST_F(WineSettingsTest, WhatOurMachineFileLacksComesFromTheSetupsThe32BitViewFirst) {
    writeWineRegistry(kSetups);
    writeMachineFile("\"DB_Pfad_N\"=\"/srv/kuvero/db/\"\n\"AllUsers_J\"=\"\"\n");
    const struct {
        QString key;
        const char* name;
        RegValue expected;
    } cases[] = {
        // Paths name the Linux folders behind Wine's drives, in their letter case on disk.
        {PK, "Pfad_N", driveC(QStringLiteral("Program Files (x86)/Kuvero/"))},
        {PK, "Pfad_J", driveC(QStringLiteral("Program Files (x86)/Kuvero/"))},  // 64-bit only
        {kExporterKey, "ProgramPath", driveC(QStringLiteral("Program Files (x86)/Abraxas"))},
        {PK, "AllUsers_N", QStringLiteral("1")},
        // Ours wins where both have a value, an empty one too.
        {PK, "DB_Pfad_N", QStringLiteral("/srv/kuvero/db/")},
        {PK, "AllUsers_J", QString()},
        // Only the values the setups write come from Wine.
        {PK, "Sprache", QStringLiteral("none")},
        {PK, "DB_Pfad_J", QStringLiteral("none")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RegReadValue(RegRoot::LocalMachine, c.key, c.name, QStringLiteral("none")),
                  c.expected)
            << c.name;
    }
    EXPECT_EQ(ReadUserSetting(PK, QStringLiteral("Sprache"), QStringLiteral("0")),
              QStringLiteral("0"));
    EXPECT_EQ(WineSetupValue(PK, QStringLiteral("Pfad_N")).origin, SettingOrigin::Wine32);
    EXPECT_EQ(WineSetupValue(PK, QStringLiteral("Pfad_J")).origin, SettingOrigin::Wine64);
    EXPECT_EQ(WineSetupValue(PK, QStringLiteral("Pfad_J")).windowsText,
              QStringLiteral("C:\\Program Files (x86)\\Kuvero\\"));
}

// An empty folder setting names no folder: it counts as missing, before the older key and Wine.
TEST_F(WineSettingsTest, MachineSettingsTakeOurOlderKeyBeforeWine) {
    writeWineRegistry(kSetups);
    writeMachineFile(
        "\"Pfad_J\"=\"\"\n\"DB_Pfad_N\"=\"\"\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero\\2003]\n"
        "\"Pfad\"=\"/legacy/\"\n");
    EXPECT_EQ(ReadMachineSetting(PK, QStringLiteral("Pfad_J"), QString(), QStringLiteral("Pfad")),
              QStringLiteral("/legacy/"));
    EXPECT_EQ(ReadMachineSetting(PK, QStringLiteral("DB_Pfad_N"), QStringLiteral("#fehlt#"),
                                 QStringLiteral("DB_Pfad")),
              driveC(QStringLiteral("Program Files (x86)/Kuvero/Daten/")));
    EXPECT_EQ(ReadMachineSetting(PK, QStringLiteral("DB_Pfad_J"), QStringLiteral("#fehlt#"),
                                 QStringLiteral("DB_Pfad")),
              QStringLiteral("#fehlt#"));
}

TEST_F(WineSettingsTest, WinesFileIsReadOncePerStartAndAPathWithoutADriveIsNotUsed) {
    writeWineRegistry(
        "\n[Software\\\\Wow6432Node\\\\Corvana\\\\Kuvero] 1700000000\n"
        "\"Pfad_N\"=\"Q:\\\\Kuvero\\\\\"\n"
        "\n[Software\\\\Corvana\\\\Kuvero] 1700000000\n\"Pfad_N\"=\"C:\\\\64\\\\\"\n");
    EXPECT_EQ(RegReadText(RegRoot::LocalMachine, PK, QStringLiteral("Pfad_N"), "none"), "none");
    const WineSetting unusable = WineSetupValue(PK, QStringLiteral("Pfad_N"));
    EXPECT_FALSE(unusable.usable);
    EXPECT_EQ(unusable.windowsText, QStringLiteral("Q:\\Kuvero\\"));

    // Wine writes its file anew: this run keeps what it read; the next start sees the change.
    writeWineRegistry(kSetups);
    EXPECT_EQ(RegReadText(RegRoot::LocalMachine, PK, QStringLiteral("Pfad_N"), "none"), "none");
    ForgetWineSettings();
    EXPECT_EQ(RegReadText(RegRoot::LocalMachine, PK, QStringLiteral("Pfad_N"), "none"),
              driveC(QStringLiteral("Program Files (x86)/Kuvero/")));
}

TEST_F(WineSettingsTest, WithoutAPrefixNothingComesFromWine) {
    QDir(prefix).removeRecursively();
    EXPECT_EQ(WineSetupValue(PK, QStringLiteral("Pfad_N")).origin, SettingOrigin::None);
    EXPECT_EQ(RegReadText(RegRoot::LocalMachine, PK, QStringLiteral("Pfad_N"), "none"), "none");
}

}  // namespace
}  // namespace kv
