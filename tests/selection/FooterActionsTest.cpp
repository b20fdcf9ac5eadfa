/*
 * Checks the selection window's footer actions against a temporary installation: the support
 * program and homepage link that the current language picks, opening the homepage, and starting
 * remote maintenance. Each launched program is a shell script that records its arguments to a file
 * in the test folder, and the tests poll for that file. The recording window counts any change to
 * its state.
 */
#include <gtest/gtest.h>

#include "selection/FooterActions.h"
#include "selection/LaunchTestSupport.h"
#include "settings/ModRegistry.h"
#include "text/Catalogue.h"

namespace kv {
namespace {

class FooterActionsTest : public test::LaunchInstallationTest {
  protected:
    void SetUp() override {
        LaunchInstallationTest::SetUp();
        // Every expected link below starts with this machine-registry value, so the links are
        // built from the registry.
        RegWriteValue(RegRoot::LocalMachine, App().ProductKey, QStringLiteral("ProductWebServer"),
                      QStringLiteral("http://127.0.0.1:9"));
        // A remembered canton and year are set so that each test can see whether an action clears
        // or keeps them.
        App().LastCanton = QStringLiteral("ZH");
        App().LastYear = QStringLiteral("2010");
    }
};

TEST_F(FooterActionsTest, LinksAndParticipantProgramFollowTheLanguage) {
    const QString participant =
        App().InstallFolder +
        QStringLiteral("pgms\\NV_Support_Participant_Qe7tBmw2XoLfNs9RcyHpZdUv3G_L");
    // Languages 1 to 3 pick the DE, FR or IT program suffix and LG code. Language 4 has neither,
    // so both results are empty.
    const struct {
        qint16 language;
        QString program, link;
    } cases[] = {
        {1, participant + "DE.exe",
         "http://127.0.0.1:9/redirect/redirect.asp?LINK_ID=000200&LG=DE"},
        {2, participant + "FR.exe",
         "http://127.0.0.1:9/redirect/redirect.asp?LINK_ID=000200&LG=FR"},
        {3, participant + "IT.exe",
         "http://127.0.0.1:9/redirect/redirect.asp?LINK_ID=000200&LG=IT"},
        {4, QString(), QString()},
    };
    for (const auto& c : cases) {
        // The language is set per case on the shared state, and both functions are asked again
        // each time.
        App().CurrentLanguage = c.language;
        EXPECT_EQ(RemoteSupportProgramPath(), c.program);
        EXPECT_EQ(HomepageUrl(), c.link);
    }
}

TEST_F(FooterActionsTest, HomepageOpensTheLinkAndClearsTheSelection) {
    App().CurrentLanguage = 2;
    // The opener script named in the environment appends its argument to opened.txt. French (2)
    // gives LG=FR.
    OpenHomepage();
    EXPECT_EQ(awaitLines(QStringLiteral("opened.txt")),
              QStringList{
                  QStringLiteral("http://127.0.0.1:9/redirect/redirect.asp?LINK_ID=000200&LG=FR")});
    // Opening the homepage also forgets the remembered selection, which ClearLastSelection does on
    // its own below.
    EXPECT_TRUE(App().LastCanton.isEmpty());
    EXPECT_TRUE(App().LastYear.isEmpty());

    App().LastCanton = QStringLiteral("BE");
    App().LastYear = QStringLiteral("2009");
    ClearLastSelection();
    EXPECT_TRUE(App().LastCanton.isEmpty());
    EXPECT_TRUE(App().LastYear.isEmpty());
}

TEST_F(FooterActionsTest, RemoteMaintenanceStartsTheParticipantAndKeepsTheWindow) {
    // The recorder sits at the German participant path inside the folder whose name has a blank.
    writeRecorder(QStringLiteral(
        "Kuvero Install/pgms/NV_Support_Participant_Qe7tBmw2XoLfNs9RcyHpZdUv3G_LDE.exe"));
    // The installation folder "Kuvero Install" has a blank: a program "Kuvero" beside it would
    // be taken for an unquoted path.
    writeExecutable(QStringLiteral("Kuvero"),
                    "echo decoy > \"" + QFile::encodeName(path("decoy.txt")) + "\"\n");
    StartRemoteMaintenance();
    const QStringList child = awaitLines(QStringLiteral("child.txt"));
    ASSERT_FALSE(child.isEmpty());
    EXPECT_EQ(child.first(), QStringLiteral("_vadm"));
    // No decoy.txt means the path was passed whole, not split at the blank.
    EXPECT_FALSE(QFile::exists(path("decoy.txt")));
    // A successful start shows no message, leaves the window state alone and keeps the remembered
    // canton.
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(window.normalStateCalls, 0);
    EXPECT_EQ(App().LastCanton, QStringLiteral("ZH"));

    // Italian has no participant installed: ShellRun says which command failed.
    installTestCatalogue(QStringLiteral("Kuvero Install"));
    // The catalogue is installed and reloaded so that the failure text comes in Italian.
    ResetCatalogue();
    App().CurrentLanguage = 3;
    StartRemoteMaintenance();
    ASSERT_EQ(ui.messages.size(), 1u);
    const QString program =
        App().InstallFolder +
        QStringLiteral("pgms\\NV_Support_Participant_Qe7tBmw2XoLfNs9RcyHpZdUv3G_LIT.exe");
    // The text names the quoted program with its argument, then the program that was not found.
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Il file manca (\"") + program +
                                       QStringLiteral("\" _vadm)\r\n\r\nIl programma non è stato "
                                                      "trovato: ") +
                                       program);
    EXPECT_EQ(window.normalStateCalls, 0);
}

}  // namespace
}  // namespace kv
