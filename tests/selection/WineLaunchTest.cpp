// The canton launch with a real Windows program under Wine.
#include <gtest/gtest.h>

#include "selection/CantonLaunch.h"
#include "selection/LaunchTestSupport.h"
#include "settings/ModRegistry.h"

namespace kv {
namespace {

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
    QString program() const { return path("Kuvero Install/PGMS/TAXNZH26.exe"); }
    QString userSetting(const QString& name) const {
        return RegReadText(RegRoot::CurrentUser, App().ProductKey, name, QStringLiteral("<none>"));
    }
};

TEST_F(WineLaunchTest, TheCantonProgramReadsExactlyTheFamilysCommandLine) {
    test::InstallStandIn(program());
    EXPECT_EQ(LaunchSelectedCanton(CaptureLaunch(App().LastCanton, App().LastYear, false)),
              LaunchOutcome::EndProgram);
    const QString expected =
        QStringLiteral("\"Z:") + windowsForm(program()) + QStringLiteral("\"<0000000000><  >");
    EXPECT_EQ(test::AwaitStandInRecord(program()).value(0), expected);
    EXPECT_EQ(userSetting(QStringLiteral("Kanton_N")), QStringLiteral("ZH"));
    EXPECT_TRUE(ui.messages.empty());
}

// A file Wine cannot load is explained and nothing is written; a 32-bit program runs where Wine
// has 32-bit support (the record shows it ran), and is explained with its own reason where not.
TEST_F(WineLaunchTest, AProgramWineCannotLoadIsExplainedAndNothingIsWritten) {
    QFile standIn64(test::WindowsStandIn(64)), standIn32(test::WindowsStandIn(32));
    ASSERT_TRUE(standIn64.open(QIODevice::ReadOnly) && standIn32.open(QIODevice::ReadOnly));
    const struct {
        const char* name;
        int language;
        QByteArray content;  // of the program file
        bool mayRun;
        QString message;
    } cases[] = {
        {"truncated", 3, standIn64.read(4096), false,
         QStringLiteral("Il file manca (%1)\r\n\r\nWine non può caricare %1: il file è danneggiato "
                        "o non è un programma Windows.")},
        {"32 bits", 1, standIn32.readAll(), true,
         QStringLiteral("Die Datei fehlt (%1)\r\n\r\n%1 ist ein 32-Bit-Windows-Programm, und Wine "
                        "kann auf diesem Computer keine 32-Bit-Programme ausführen. Installieren "
                        "Sie die 32-Bit-Unterstützung von Wine (Paket „wine32“).")},
    };
    installTestCatalogue(QStringLiteral("Kuvero Install"));
    ResetCatalogue();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App().CurrentLanguage = c.language;
        ui.messages.clear();
        writeFile(QStringLiteral("Kuvero Install/PGMS/TAXNZH26.exe"), c.content);
        QFile::remove(program() + QStringLiteral(".record"));
        const LaunchOutcome outcome =
            LaunchSelectedCanton(CaptureLaunch(App().LastCanton, App().LastYear, false));
        if (c.mayRun && outcome == LaunchOutcome::EndProgram) {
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
        EXPECT_EQ(ui.messages[0].text, c.message.arg(windowsForm(program())));
        EXPECT_TRUE(test::StandInRecord(program()).isEmpty());
        EXPECT_EQ(userSetting(QStringLiteral("Kanton_N")), QStringLiteral("<none>"));
        EXPECT_EQ(userSetting(QStringLiteral("NatJur")), QStringLiteral("<none>"));
    }
}

}  // namespace
}  // namespace kv
