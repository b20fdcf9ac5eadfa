#include <gtest/gtest.h>

#include "common/PackageServer.h"
#include "platform/SupportLog.h"
#include "selection/CantonLaunch.h"
#include "selection/LaunchTestSupport.h"
#include "settings/ModRegistry.h"
#include "system/HttpFetch.h"

namespace kv {
namespace {

const QString kTail = QStringLiteral("<0000000000><  >");

class CantonLaunchTest : public test::LaunchInstallationTest {
  protected:
    void SetUp() override {
        LaunchInstallationTest::SetUp();
        App().LastCanton = QStringLiteral("ZH");
        App().LastYear = QStringLiteral("2010");
        SetLaunchToday([] { return QDate(2011, 1, 29); });
        saved_ = CurrentFetchLimits();
        // A silent server gives up after 3 s: short, and still far above what a loaded machine
        // makes a server that answers wait.
        SetFetchLimits({5, 3, saved_.maxBytes});
        // Wine that starts every program and reports that it ended at once, so that the (32-bit)
        // PE files with version resources can be started; it writes the request it got.
        writeExecutable(QStringLiteral("bin/wine"), "cat > \"" +
                                                        QFile::encodeName(path("child.txt")) +
                                                        "\"\nprintf 'loaded 1\\nexit 0\\n'\n");
        savedPath_ = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(path("bin")) + ":" + savedPath_);
        // These launches follow the road to the browser; the download inside the program is
        // DownloadRoadTest's.
        RegWriteValue(RegRoot::LocalMachine, App().ProductKey, QStringLiteral("DownloadInBrowser"),
                      QStringLiteral("1"));
    }
    void TearDown() override {
        qputenv("PATH", savedPath_);
        SetFetchLimits(saved_);
        SetLaunchToday({});
        LaunchInstallationTest::TearDown();
    }

    // A release on the slot of LastCanton in LastYear.
    static LaunchOutcome launch(bool needsDownload) {
        return LaunchSelectedCanton(CaptureLaunch(App().LastCanton, App().LastYear, needsDownload));
    }
    static QString programName(const QString& mode, const QString& code, const QString& yy) {
        return QStringLiteral("Kuvero Install/PGMS/TAX") + mode + code + yy +
               QStringLiteral(".exe");
    }
    QString programFile(const QString& mode, const QString& code, const QString& yy) const {
        return path(programName(mode, code, yy));
    }
    QString userSetting(const QString& name) const {
        return RegReadText(RegRoot::CurrentUser, App().ProductKey, name, QStringLiteral("<none>"));
    }
    static QString copyFixture(const char* fixture, const QString& target) {
        QFile::remove(target);
        QFile::copy(QStringLiteral(KUVERO_PE_FIXTURES "/") + QLatin1String(fixture), target);
        return target;
    }

    static QString supportLog() {
        QFile file(SupportLogPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    FetchLimits saved_;
    QByteArray savedPath_;
};

TEST_F(CantonLaunchTest, StartsTheInstalledProgramWritesTheSelectionAndEnds) {
    writeRecorder(QStringLiteral("Kuvero Install/PGMS/TAXNZH11.exe"));
    EXPECT_EQ(launch(false), LaunchOutcome::EndProgram);

    const QString expectedLine =
        QLatin1Char('"') + App().InstallFolder + QStringLiteral("PGMS\\TAXNZH11.exe\"") + kTail;
    EXPECT_EQ(awaitLines(QStringLiteral("child.txt")),
              (QStringList{QStringLiteral("<0000000000><"), QStringLiteral(">"),
                           QStringLiteral("CL=") + expectedLine}));
    EXPECT_EQ(userSetting(QStringLiteral("Kanton_N")), QStringLiteral("ZH"));
    EXPECT_EQ(userSetting(QStringLiteral("Jahr_N")), QStringLiteral("2010"));
    EXPECT_EQ(userSetting(QStringLiteral("NatJur")), QStringLiteral("N"));
    EXPECT_EQ(window.normalStateCalls, 1);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(supportLog().contains(QStringLiteral(" launch: ZH 2010 N ") + App().InstallFolder +
                                      QStringLiteral("PGMS\\TAXNZH11.exe: started, process ")))
        << supportLog().toStdString();
}

TEST_F(CantonLaunchTest, WithAutologinTheWindowStaysOpen) {
    App().CommandLine = QStringList{QStringLiteral("autologin")};
    App().CurrentMode = QStringLiteral("J");
    App().LastCanton = QStringLiteral("BE");
    App().LastYear = QStringLiteral("2009");
    writeRecorder(QStringLiteral("Kuvero Install/PGMS/TAXJBE10.exe"));
    EXPECT_EQ(launch(false), LaunchOutcome::KeepWindow);
    EXPECT_FALSE(awaitLines(QStringLiteral("child.txt")).isEmpty());
    EXPECT_EQ(userSetting(QStringLiteral("Kanton_J")), QStringLiteral("BE"));
    EXPECT_EQ(userSetting(QStringLiteral("Jahr_J")), QStringLiteral("2009"));
    EXPECT_EQ(userSetting(QStringLiteral("NatJur")), QStringLiteral("J"));

    App().CommandLine = QStringList{QStringLiteral("autologin"), QStringLiteral("x")};
    EXPECT_EQ(launch(false), LaunchOutcome::EndProgram);
}

TEST_F(CantonLaunchTest, AProgramThatCannotStartIsNamedAndNothingIsWritten) {
    writeFile(QStringLiteral("Kuvero Install/PGMS/TAXNZH11.exe"), "not executable\n");
    EXPECT_EQ(launch(false), LaunchOutcome::KeepWindow);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("TAXNZH11.exe")));
    EXPECT_EQ(ui.messages[0].style, 16);
    EXPECT_EQ(userSetting(QStringLiteral("Kanton_N")), QStringLiteral("<none>"));
    EXPECT_TRUE(supportLog().contains(QStringLiteral("TAXNZH11.exe: not started: ")));

    // Gone since the grid was built, or nothing selected: nothing happens at all.
    QFile::remove(programFile("N", "ZH", "11"));
    EXPECT_EQ(launch(false), LaunchOutcome::KeepWindow);
    writeRecorder(QStringLiteral("Kuvero Install/PGMS/TAXNZH11.exe"));
    App().LastCanton.clear();
    EXPECT_EQ(launch(false), LaunchOutcome::KeepWindow);
    App().LastCanton = QStringLiteral("ZH");
    App().LastYear.clear();
    EXPECT_EQ(launch(true), LaunchOutcome::KeepWindow);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(lines(QStringLiteral("child.txt")).isEmpty());
}

enum class Program { Script, Provisional, Definitive };

struct QuestionCase {
    QDate today;
    const char* mode;
    int taxYear;
    qint16 webUpdateMode;
    const char* askNoMore;  // "UJ_Shw" in the user's settings, nullptr for none
    Program program;
    bool asked;
};

class DefinitiveFormsQuestion : public CantonLaunchTest,
                                public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(DefinitiveFormsQuestion, IsAskedFromThe30thOfJanuaryForProvisionalForms) {
    const QuestionCase& c = GetParam();
    App().CurrentMode = QLatin1String(c.mode);
    App().LastYear = QString::number(c.taxYear);
    App().WebUpdateMode = c.webUpdateMode;
    SetLaunchToday([day = c.today] { return day; });
    const QString yy = QStringLiteral("%1").arg(c.taxYear + 1 - 2000, 2, 10, QLatin1Char('0'));
    const QString program = programFile(App().CurrentMode, QStringLiteral("ZH"), yy);
    if (c.program == Program::Script)
        writeRecorder(programName(App().CurrentMode, QStringLiteral("ZH"), yy));
    if (c.program == Program::Provisional) copyFixture("pe32_1.0.0.5.exe", program);
    if (c.program == Program::Definitive) copyFixture("pe32_2.15.0.7.exe", program);
    if (c.askNoMore) {
        RegWriteValue(RegRoot::CurrentUser,
                      App().ProductKey + QStringLiteral("\\%1\\").arg(c.taxYear + 1) +
                          App().CurrentMode + QStringLiteral("\\ZH"),
                      QStringLiteral("UJ_Shw"), QLatin1String(c.askNoMore));
    }
    ui.answers = {7};  // No: start the installed program

    EXPECT_EQ(launch(false), LaunchOutcome::EndProgram);
    ASSERT_EQ(ui.messages.size(), c.asked ? 1u : 0u);
    if (c.asked) {
        EXPECT_EQ(ui.messages[0].style, 1060);
        EXPECT_EQ(ui.messages[0].title, QStringLiteral("Update Manager"));
        EXPECT_EQ(ui.messages[0].text,
                  QStringLiteral("Das installierte Modul enthält nur den unterjährigen "
                                 "Formularsatz. Möchten Sie prüfen ob die definitiven Formulare "
                                 "online verfügbar sind?"));
    }
    EXPECT_FALSE(awaitLines(QStringLiteral("child.txt")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, DefinitiveFormsQuestion,
    ::testing::Values(
        QuestionCase{QDate(2011, 1, 29), "N", 2010, 1, nullptr, Program::Provisional, false},
        QuestionCase{QDate(2011, 1, 30), "N", 2010, 1, nullptr, Program::Provisional, true},
        QuestionCase{QDate(2012, 6, 1), "N", 2010, 1, nullptr, Program::Provisional, true},
        QuestionCase{QDate(2011, 1, 30), "N", 2010, 1, nullptr, Program::Script, true},
        QuestionCase{QDate(2011, 1, 30), "N", 2010, 1, nullptr, Program::Definitive, false},
        QuestionCase{QDate(2011, 1, 30), "N", 2010, 1, "-1", Program::Provisional, false},
        QuestionCase{QDate(2011, 1, 30), "N", 2010, 1, "True", Program::Provisional, false},
        QuestionCase{QDate(2011, 1, 30), "N", 2010, 1, "0", Program::Provisional, true},
        QuestionCase{QDate(2011, 1, 30), "J", 2010, 1, nullptr, Program::Provisional, false},
        QuestionCase{QDate(2011, 1, 30), "N", 2010, -1, nullptr, Program::Provisional, false},
        QuestionCase{QDate(2008, 1, 30), "N", 2007, 1, nullptr, Program::Provisional, false},
        QuestionCase{QDate(2009, 1, 30), "N", 2008, 1, nullptr, Program::Provisional, true}));

TEST_F(CantonLaunchTest, TickingTheBoxStopsTheQuestionForThatCantonAndYear) {
    SetLaunchToday([] { return QDate(2011, 1, 30); });
    writeRecorder(QStringLiteral("Kuvero Install/PGMS/TAXNZH11.exe"));
    ui.answers = {7 + 16};
    EXPECT_EQ(launch(false), LaunchOutcome::EndProgram);
    EXPECT_EQ(RegReadText(RegRoot::CurrentUser, App().ProductKey + QStringLiteral("\\2011\\N\\ZH"),
                          QStringLiteral("UJ_Shw"), QString()),
              QStringLiteral("-1"));
    EXPECT_EQ(launch(false), LaunchOutcome::EndProgram);
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(CantonLaunchTest, AskingForDefinitiveFormsTakesTheDownloadRoad) {
    SetLaunchToday([] { return QDate(2011, 2, 1); });
    writeRecorder(QStringLiteral("Kuvero Install/PGMS/TAXNZH11.exe"));
    test::PackageServer server(R"({"list": "{base}/s", "servers": {"s": {
        "reply": "bereit|2.0.0.0|-|-|{base}/download/provisional.exe",
        "cantons": {"BE": "bereit|2.1.0.0|-|-|{base}/download/definitive.exe"}}}})");
    ASSERT_TRUE(server.running());
    App().PackageServerUrl = server.base() + QStringLiteral("/list");

    // Only provisional forms on the server either: say so, then start the installed program.
    ui.answers = {6};
    EXPECT_EQ(launch(false), LaunchOutcome::EndProgram);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(
        ui.messages[1].text,
        QStringLiteral("Die definitiven Formulare für Zürich Natürliche Personen 2010 sind "
                       "derzeit noch nicht verfügbar. Bitte versuchen Sie es später nochmals."));
    EXPECT_EQ(ui.messages[1].style, 64);
    EXPECT_EQ(ui.messages[1].title, QStringLiteral("Update Manager"));
    EXPECT_FALSE(awaitLines(QStringLiteral("child.txt")).isEmpty());
    EXPECT_TRUE(lines(QStringLiteral("opened.txt")).isEmpty());
    // The recorder writes its command line last: let it finish before its file is removed.
    QDeadlineTimer recorded(20000);
    const auto commandLineRecorded = [this] {
        const QStringList written = lines(QStringLiteral("child.txt"));
        return !written.isEmpty() && written.last().startsWith(QStringLiteral("CL="));
    };
    while (!recorded.hasExpired() && !commandLineRecorded()) QThread::msleep(20);

    // Definitive forms ready: the download is handed over and the program is not started.
    App().LastCanton = QStringLiteral("BE");
    writeRecorder(QStringLiteral("Kuvero Install/PGMS/TAXNBE11.exe"));
    QFile::remove(path("child.txt"));
    ui.messages.clear();
    ui.answers = {6};
    EXPECT_EQ(launch(false), LaunchOutcome::EndProgram);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(awaitLines(QStringLiteral("opened.txt")),
              QStringList{server.base() + QStringLiteral("/download/definitive.exe")});
    EXPECT_EQ(window.unhookCalls, 1);
    EXPECT_TRUE(lines(QStringLiteral("child.txt")).isEmpty());
    // The enquiry in the support log: the list, each answer, the hand-over.
    const QString log = supportLog();
    EXPECT_TRUE(log.contains(QStringLiteral(" download: BE 2010 N: server list ") + server.base() +
                             QStringLiteral("/list names ") + server.base() +
                             QStringLiteral("/s\n")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(server.base() + QStringLiteral("/s answered: bereit|2.1.0.0|-|-|")));
    EXPECT_TRUE(log.contains(QStringLiteral(" download: BE 2010 N: handed to the browser: ") +
                             server.base() + QStringLiteral("/download/definitive.exe")));
}

// The support log names the servers and their replies, but no password or token: the download
// link of a reply, as the server list's entries, is logged without them and handed over whole.
TEST_F(CantonLaunchTest, PasswordsAndTokensOfTheEnquiryStayOutOfTheSupportLog) {
    test::PackageServer server(R"({"list": "{base}/s", "servers": {"s":
        "bereit|1.1|-|-|http://kunde:pw-link@127.0.0.1:9/download/T.exe?token=tok-4711&lang=de"}})");
    ASSERT_TRUE(server.running());
    const QString list = server.base() + QStringLiteral("/list?key=list-key");
    App().PackageServerUrl = list;

    EXPECT_EQ(launch(true), LaunchOutcome::EndProgram);
    EXPECT_EQ(
        awaitLines(QStringLiteral("opened.txt")),
        QStringList{"http://kunde:pw-link@127.0.0.1:9/download/T.exe?token=tok-4711&lang=de"});
    const QString log = supportLog();
    for (const char* secret : {"pw-link", "tok-4711", "list-key"})
        EXPECT_FALSE(log.contains(QLatin1String(secret))) << secret << "\n" << log.toStdString();
    EXPECT_TRUE(
        log.contains(QStringLiteral("/s answered: bereit|1.1|-|-|http://***@127.0.0.1:9/download/"
                                    "T.exe?token=***&lang=***\n")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(": server list ") + server.base() +
                             QStringLiteral("/list?key=*** names ")))
        << log.toStdString();
}

struct RoadCase {
    const char* name;
    const char* config;   // package server configuration; {base} is its address
    const char* message;  // expected text ({base} replaced), nullptr for none
    int style;
    const char* opened;  // expected hand-over ({base} replaced), nullptr for none
};

class DownloadRoad : public CantonLaunchTest, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(DownloadRoad, EndsWithTheRightMessageOrHandOver) {
    const RoadCase& c = GetParam();
    test::PackageServer server(c.config);
    ASSERT_TRUE(server.running());
    App().PackageServerUrl = server.base() + QStringLiteral("/list");
    const auto expand = [&](const char* text) {
        return QString::fromUtf8(text).replace(QStringLiteral("{base}"), server.base());
    };

    const LaunchOutcome outcome = launch(true);
    EXPECT_EQ(outcome, c.opened ? LaunchOutcome::EndProgram : LaunchOutcome::KeepWindow);
    if (c.message) {
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, expand(c.message));
        EXPECT_EQ(ui.messages[0].style, c.style);
        EXPECT_EQ(ui.messages[0].title, QStringLiteral("Fehler beim Herunterladen"));
    } else {
        EXPECT_TRUE(ui.messages.empty());
    }
    if (c.opened) {
        EXPECT_EQ(awaitLines(QStringLiteral("opened.txt")), QStringList{expand(c.opened)});
        EXPECT_EQ(window.unhookCalls, 1);
    } else {
        EXPECT_TRUE(lines(QStringLiteral("opened.txt")).isEmpty());
        EXPECT_EQ(window.unhookCalls, 0);
    }
    // Every status query asks for the canton, the program year and, with no database of the
    // mode, the full package.
    for (const QString& request : server.requestPaths()) {
        if (request == QLatin1String("/list")) continue;
        EXPECT_TRUE(
            request.endsWith(QStringLiteral("?canton=ZH&year=2011&forms=N&type=full&lang=de")))
            << qPrintable(request);
    }
}

const char* const kNoConnection =
    "Die Verbindung zum Download Server kann nicht hergestellt werden.";

INSTANTIATE_TEST_SUITE_P(
    Table, DownloadRoad,
    ::testing::Values(
        RoadCase{"SecondServerReady",
                 R"({"list": "{base}/a;{base}/b", "servers": {
                     "a": "nicht bereit|1.0|-|-|A hat nichts",
                     "b": "bereit|1.1|-|-|{base}/download/T.exe"}})",
                 nullptr, 0, "{base}/download/T.exe"},
        RoadCase{"NoServerReady",
                 R"({"list": "{base}/a;{base}/b", "servers": {
                     "a": "nicht bereit|1.0|-|-|A hat nichts",
                     "b": "nicht bereit|1.0|-|-|B hat nichts"}})",
                 "B hat nichts", 64, nullptr},
        RoadCase{"FourFields", R"({"list": "{base}/a", "servers": {"a": "bereit|1.1|-|x"}})",
                 "bereit|1.1|-|x", 64, nullptr},
        RoadCase{"SixFields",
                 R"({"list": "{base}/a", "servers": {"a": "bereit|1.1|-|-|{base}/x|y"}})",
                 "bereit|1.1|-|-|{base}/x|y", 64, nullptr},
        RoadCase{"ReadyWithoutBarCountsAsNotReady",
                 R"({"list": "{base}/a;{base}/b", "servers": {
                     "a": "bereit", "b": "nicht bereit|1.0|-|-|B hat nichts"}})",
                 "B hat nichts", 64, nullptr},
        RoadCase{"EmptyServerList", R"({"list": ""})", kNoConnection, 16, nullptr},
        RoadCase{"ServerListWithBlanksEmptyEntriesAndTrailingSemicolon",
                 R"({"list": " {base}/a ;;  ;{base}/b;\r\n", "servers": {
                     "a": "nicht bereit|1.0|-|-|A hat nichts",
                     "b": "bereit|1.1|-|-|{base}/download/T.exe"}})",
                 nullptr, 0, "{base}/download/T.exe"},
        RoadCase{"SilentServer",
                 R"({"list": "{base}/a", "servers": {"a": {"never_answer": true}}})", kNoConnection,
                 16, nullptr},
        RoadCase{"TargetThatIsNoWebAddress",
                 R"({"list": "{base}/a", "servers": {"a": "bereit|1.1|-|-|file:///etc/passwd"}})",
                 "file:///etc/passwd", 64, nullptr},
        RoadCase{"TargetThatIsAProgram",
                 R"({"list": "{base}/a", "servers": {"a": "bereit|1.1|-|-|/bin/sh -c reboot"}})",
                 "/bin/sh -c reboot", 64, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CantonLaunchTest, UnreachableOrHugeRepliesGiveReadableMessages) {
    App().PackageServerUrl = QStringLiteral("http://127.0.0.1:1/list");
    EXPECT_EQ(launch(true), LaunchOutcome::KeepWindow);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QLatin1String(kNoConnection));

    test::PackageServer server(R"({"list": "{base}/a", "servers": {
        "a": {"body_base64": "AAECAwQFBgcICQ==", "repeat": 300000}}})");
    ASSERT_TRUE(server.running());
    App().PackageServerUrl = server.base() + QStringLiteral("/list");
    EXPECT_EQ(launch(true), LaunchOutcome::KeepWindow);
    ASSERT_EQ(ui.messages.size(), 2u);
    const QString shown = ui.messages[1].text;
    EXPECT_LE(shown.size(), 2001);
    for (const QChar c : shown) {
        EXPECT_TRUE(c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
                    c == QLatin1Char('\r'));
    }
}

// Servers that keep sending without ever finishing: each reply is cut off at its deadline, and
// the enquiry as a whole at twice that, so the third server is not asked any more.
TEST_F(CantonLaunchTest, TheWholeEnquiryEndsWithinItsOwnLimit) {
    SetFetchLimits({5, 5, saved_.maxBytes, 2});
    test::PackageServer server(R"({"list": "{base}/a;{base}/b;{base}/c", "servers": {
        "a": {"body": "bereit|", "trickle": 0.1},
        "b": {"body": "bereit|", "trickle": 0.1},
        "c": {"body": "bereit|", "trickle": 0.1}}})");
    ASSERT_TRUE(server.running());
    App().PackageServerUrl = server.base() + QStringLiteral("/list");

    EXPECT_EQ(launch(true), LaunchOutcome::KeepWindow);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QLatin1String(kNoConnection));
    QStringList asked;
    for (const QString& request : server.requestPaths()) asked << request.section('?', 0, 0);
    // The second server is asked unless the list alone took as long as a reply may take.
    EXPECT_EQ(asked.mid(0, 2), (QStringList{"/list", "/a"}));
    EXPECT_FALSE(asked.contains("/c"));
    EXPECT_TRUE(supportLog().contains("the time for the enquiry is up; not asked: "))
        << qPrintable(supportLog());
}

TEST_F(CantonLaunchTest, MachineSettingsAreRepairedAndAnExistingDatabaseAsksForAnUpdate) {
    // The older generation's mode-less name under its own key stands in for "DB_Pfad_N".
    App().LegacyProductKey = App().ProductKey + QStringLiteral("\\2003");
    RegWriteValue(RegRoot::LocalMachine, App().LegacyProductKey, QStringLiteral("DB_Pfad"),
                  QStringLiteral("X:\\Daten\\"));
    writeFile(QStringLiteral("db/kuvero.mdb"), "x");
    test::PackageServer server(R"({"list": "{base}/a", "servers": {"a": "nicht bereit|1|-|-|m"}})");
    ASSERT_TRUE(server.running());
    App().PackageServerUrl = server.base() + QStringLiteral("/list");

    EXPECT_EQ(launch(true), LaunchOutcome::KeepWindow);
    const auto machine = [&](const char* name) {
        return RegReadText(RegRoot::LocalMachine, App().ProductKey, QLatin1String(name),
                           QStringLiteral("<none>"));
    };
    EXPECT_EQ(machine("Pfad_N"), App().InstallFolder);
    EXPECT_EQ(machine("DB_Pfad_N"), QStringLiteral("<none>"));
    EXPECT_EQ(server.requestPaths(),
              (QStringList{QStringLiteral("/list"),
                           QStringLiteral("/a?canton=ZH&year=2011&forms=N&lang=de")}));
}

TEST(FormsLevel, IsTheSecondNumberOfTheVersion) {
    EXPECT_EQ(FormsLevel(QStringLiteral("1.0.5")), 0);
    EXPECT_EQ(FormsLevel(QStringLiteral("2.15.7")), 15);
    EXPECT_EQ(FormsLevel(QStringLiteral("1.1")), 1);
    EXPECT_EQ(FormsLevel(QStringLiteral("1")), 0);
    EXPECT_EQ(FormsLevel(QString()), 0);
    EXPECT_EQ(FormsLevel(QStringLiteral("1.x.3")), 0);
}

}  // namespace
}  // namespace kv
