// The canton launch with a real Windows program under Wine.
#include <gtest/gtest.h>

#include <QFile>

#include <optional>

#include "common/WineStandIns.h"
#include "platform/WineInstallation.h"
#include "selection/CantonLaunch.h"
#include "selection/LaunchTestSupport.h"
#include "settings/ModRegistry.h"
#include "system/WineStartFailure.h"

namespace kv {
namespace {

// Runs the canton launch under Wine in the temporary installation. A test is skipped when
// PrepareWine reports a problem. A fixed launch date is set here, and SetLaunchToday gets an empty
// function in TearDown.
class WineLaunchTest : public test::LaunchInstallationTest {
  protected:
    void SetUp() override {
        LaunchInstallationTest::SetUp();
        const QString problem = test::PrepareWine();
        if (!problem.isEmpty()) GTEST_SKIP() << qPrintable(problem);
        App().LastCanton = QStringLiteral("ZH");
        App().LastYear = QStringLiteral("2025");
        SetLaunchToday([] { return QDate(2026, 1, 29); });  // before any forms question
    }
    void TearDown() override {
        SetLaunchToday({});
        LaunchInstallationTest::TearDown();
    }
    // Year 2025 gives digits 26 (2025 - 1999), so this is the mode N program for the remembered ZH
    // and 2025.
    QString program() const { return path("Kuvero Install/PGMS/TAXNZH26.exe"); }
    QString userSetting(const QString& name) const {
        return RegReadText(RegRoot::CurrentUser, App().ProductKey, name, QStringLiteral("<none>"));
    }
};

TEST_F(WineLaunchTest, TheCantonProgramReadsExactlyTheFamilysCommandLine) {
    test::InstallStandIn(program());
    // A started program ends the selection program: EndProgram.
    EXPECT_EQ(LaunchSelectedCanton(CaptureLaunch(App().LastCanton, App().LastYear, false)),
              LaunchOutcome::EndProgram);
    const QString expected =
        QStringLiteral("\"Z:") + windowsForm(program()) + QStringLiteral("\"<0000000000><  >");
    EXPECT_EQ(test::AwaitStandInRecord(program()).value(0), expected);
    // A successful launch saves the canton under the mode's key.
    EXPECT_EQ(userSetting(QStringLiteral("Kanton_N")), QStringLiteral("ZH"));
    EXPECT_TRUE(ui.messages.empty());
}

// The canton program reads the language, the year and the Z: forms of the installation and
// database folders, the machine values in the 64-bit and the 32-bit view (a 64-bit program reads
// the 32-bit view with KEY_WOW64_32KEY, as the family's 32-bit programs see the registry).
TEST_F(WineLaunchTest, TheCantonProgramFindsLanguageYearAndFoldersInItsRegistry) {
    // The machine folders are written as host paths with a trailing slash. The program is expected
    // to read their Z: forms with backslashes.
    writeSettings(QStringLiteral("machine.reg"),
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Kuvero]\n"
                  "\"Pfad_N\"=\"" +
                      QFile::encodeName(path("Kuvero Install")) +
                      "/\"\n"
                      "\"DB_Pfad_N\"=\"" +
                      QFile::encodeName(path("db")) + "/\"\n");
    // The user registry holds language 2 and the older year 2019.
    writeSettings(QStringLiteral("user.reg"),
                  "[HKEY_CURRENT_USER\\SOFTWARE\\Corvana\\Kuvero]\n"
                  "\"Sprache\"=\"2\"\n\"Jahr_N\"=\"2019\"\n");
    test::InstallStandIn(program());
    QStringList asked;
    // The values are asked in this order: the two user values, then both folders in the 64-bit
    // view and then in the 32-bit view.
    for (const char* name : {"Sprache", "Jahr_N"})
        asked << QStringLiteral("HKCU SOFTWARE\\Corvana\\Kuvero\\") + QLatin1String(name);
    for (const char* view : {"HKLM64", "HKLM32"}) {
        for (const char* name : {"Pfad_N", "DB_Pfad_N"})
            asked << QLatin1String(view) + QStringLiteral(" SOFTWARE\\Corvana\\Kuvero\\") +
                         QLatin1String(name);
    }
    test::AskStandInForRegistryValues(program(), asked);

    EXPECT_EQ(LaunchSelectedCanton(CaptureLaunch(App().LastCanton, App().LastYear, false)),
              LaunchOutcome::EndProgram);

    const QString install = QStringLiteral("Z:") + windowsForm(path("Kuvero Install")) + "\\";
    const QString database = QStringLiteral("Z:") + windowsForm(path("db")) + "\\";
    // The first two record lines are skipped; the rest answer the asked values in order.
    EXPECT_EQ(test::AwaitStandInRecord(program()).mid(2),
              (QStringList{asked[0] + "=2",
                           asked[1] + "=2025",  // the year launched, not the one before
                           asked[2] + '=' + install, asked[3] + '=' + database,
                           asked[4] + '=' + install, asked[5] + '=' + database}));
}

// A file Wine cannot load is explained and nothing is written; a 32-bit program runs where this
// machine's Wine has 32-bit support (the record shows it ran), and is explained with its own
// reason where not, whatever this Wine answers, and so on a Wine that answers 1359.
TEST_F(WineLaunchTest, AProgramWineCannotLoadIsExplainedAndNothingIsWritten) {
    QFile standIn64(test::WindowsStandIn(64)), standIn32(test::WindowsStandIn(32));
    ASSERT_TRUE(standIn64.open(QIODevice::ReadOnly) && standIn32.open(QIODevice::ReadOnly));
    const QByteArray program32 = standIn32.readAll();
    const QString needs32 = QStringLiteral(
        "Die Datei fehlt (%1)\r\n\r\n%1 ist ein 32-Bit-Windows-Programm, und Wine "
        "kann auf diesem Computer keine 32-Bit-Programme ausführen. Installieren "
        "Sie die 32-Bit-Unterstützung von Wine (Paket „wine32“) als Administrator "
        "(root) mit: dpkg --add-architecture i386 && apt-get update && apt-get "
        "install wine32");
    // Queried once. The first 32-bit case's outcome and expected message depend on it.
    const wine::Bits32 bits32 = wine::ThirtyTwoBitSupport();
    const struct {
        const char* name;
        int language;
        QByteArray content;  // of the program file
        bool runs;
        QString message;
        QByteArray refusal = {};  // a stand-in Wine's answer, 32-bit support missing; empty: Wine's
    } cases[] = {
        {"truncated", 3, standIn64.read(4096), false,
         QStringLiteral("Il file manca (%1)\r\n\r\nWine non può caricare %1: il file è danneggiato "
                        "o non è un programma Windows.")},
        {"32 bits", 1, program32, bits32 == wine::Bits32::Runs,
         bits32 == wine::Bits32::Missing
             ? needs32
             : QStringLiteral("Die Datei fehlt (%1)\r\n\r\n") +
                   WindowsStartFailureText(WindowsStartFailure::Wine32CannotRun,
                                           QStringLiteral("%1"), {})},
        {"32 bits, Wine answers 1359", 1, program32, false, needs32, "failed 1359"},
    };
    // Messages come from the installed catalogue, in each case's language.
    installTestCatalogue(QStringLiteral("Kuvero Install"));
    ResetCatalogue();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App().CurrentLanguage = c.language;
        ui.messages.clear();
        // Each case overwrites the program and removes its old record, so any record found comes
        // from this case.
        writeFile(QStringLiteral("Kuvero Install/PGMS/TAXNZH26.exe"), c.content);
        QFile::remove(program() + QStringLiteral(".record"));
        // Only the refusal case puts the refusing Wine first on PATH and a 32-bit loader that
        // reports support missing; otherwise both optionals stay empty.
        std::optional<test::ScopedVariable> searchPath, loader;
        if (!c.refusal.isEmpty()) {
            test::WriteRefusingWine(path("bin"), c.refusal);
            searchPath.emplace("PATH", QFile::encodeName(path("bin")) + ':' + qgetenv("PATH"));
            loader.emplace("KUVERO_WINE32_LOADER", QFile::encodeName(test::WriteWine32Loader(
                                                       path("wine32"), wine::Bits32::Missing)));
        }
        const LaunchOutcome outcome =
            LaunchSelectedCanton(CaptureLaunch(App().LastCanton, App().LastYear, false));
        if (c.runs) {
            ASSERT_EQ(outcome, LaunchOutcome::EndProgram);
            EXPECT_EQ(test::AwaitStandInRecord(program()).value(0),
                      QStringLiteral("\"Z:") + windowsForm(program()) +
                          QStringLiteral("\"<0000000000><  >"));
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(userSetting(QStringLiteral("Kanton_N")), QStringLiteral("ZH"));
            continue;
        }
        EXPECT_EQ(outcome, LaunchOutcome::KeepWindow);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].style, 16);
        // %1 becomes the program's backslash path without Z:.
        EXPECT_EQ(ui.messages[0].text, c.message.arg(windowsForm(program())));
        // A refused launch leaves no record and writes neither Kanton_N nor NatJur.
        EXPECT_TRUE(test::StandInRecord(program()).isEmpty());
        EXPECT_EQ(userSetting(QStringLiteral("Kanton_N")), QStringLiteral("<none>"));
        EXPECT_EQ(userSetting(QStringLiteral("NatJur")), QStringLiteral("<none>"));
    }
}

}  // namespace
}  // namespace kv
