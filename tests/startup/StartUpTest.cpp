/*
 * Tests StartUp, which reads the install and database folders from the machine registry under the
 * product key and checks the database file. It then deletes redirected copies of the path
 * settings, moves databases from the common folder to a personal copy, settles the language, last
 * selection, package server and web update mode, and says whether to show the selection window or
 * exit. The registry lives in files under registry/ in the test tree: machine.reg for the machine
 * root and user.reg for the user root. Tests remove these files to start from nothing. The fixture
 * writes valid Pfad_N and DB_Pfad_N and an existing Kuvero.mdb, so each test changes only what it
 * is about.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/AppState.h"
#include "common/TestSupport.h"
#include "platform/ProgramExit.h"
#include "settings/ModRegistry.h"
#include "startup/StartUp.h"

namespace kv {
namespace {

// The product key that StartUp settles; the helpers below write here unless given another key.
const QString PK = QStringLiteral("SOFTWARE\\Corvana\\Kuvero");

class StartUpTest : public test::KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        install = path("Kuvero") + "\\";
        databases = path("Kuvero/DB") + "\\";
        writeFile("Kuvero/DB/Kuvero.mdb", "db");
        // The _N suffix belongs to mode "N", the mode that StartUp settles.
        machine("Pfad_N", install);
        machine("DB_Pfad_N", databases);
    }
    static void machine(const QString& name, const QString& value, const QString& key = PK) {
        RegWriteValue(RegRoot::LocalMachine, key, name, value);
    }
    static void user(const QString& name, const QString& value, const QString& key = PK) {
        RegWriteValue(RegRoot::CurrentUser, key, name, value);
    }
    // Runs StartUp and returns the exit code it ended with, -1 when it returned.
    int startUpExitCode() {
        try {
            StartUp();
        } catch (const ProgramExit& exit) {
            return exit.code;
        }
        return -1;
    }
    QString install;
    QString databases;
};

TEST_F(StartUpTest, SettlesTheProcessWideStateForTheSelectionWindow) {
    EXPECT_EQ(StartUp(), StartUpResult::ShowSelectionWindow);
    EXPECT_EQ(App().CurrentMode, "N");
    EXPECT_EQ(App().ProductKey, PK);
    EXPECT_EQ(App().InstallFolder, install);
    EXPECT_EQ(App().DatabaseFolder, databases);
    // The bitmap folder is derived as the install folder plus TaxBmps\.
    EXPECT_EQ(App().BitmapFolder, install + "TaxBmps\\");
    EXPECT_EQ(App().PackageServerUrl, "https://www.kuvero.ch/redirect/PackageServer.asp");
    EXPECT_EQ(App().LastCanton, "");
    EXPECT_FALSE(App().MultiUser);
    EXPECT_EQ(App().CurrentUser, "");
    EXPECT_EQ(App().WebUpdateMode, 1);
    EXPECT_TRUE(ui.plainBoxes.empty());
}

TEST_F(StartUpTest, MissingInstallationOrDatabaseEndsWithAPlainErrorBox) {
    const struct {
        const char* name;
        const char* pfad;
        const char* dbPfad;
        bool databaseFile;
        const char* message;
        int code;
    } cases[] = {
        {"no folders", "", "", true, "Kuvero could not be found in the registry",
         ExitNotInRegistry},
        {"no database folder", "/k/", "", true, "Kuvero could not be found in the registry",
         ExitNotInRegistry},
        {"no install folder", "", "/k/db/", true, "Kuvero could not be found in the registry",
         ExitNotInRegistry},
        {"no database file", nullptr, nullptr, false, "Database not found", ExitDatabaseNotFound},
    };
    // Each case starts from a fresh App and an empty machine registry. A null pfad or dbPfad keeps
    // the fixture's valid folder, so the last case fails only on the missing file. An empty folder
    // in either setting ends with ExitNotInRegistry.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetApp();
        ui.plainBoxes.clear();
        QFile::remove(path("registry/machine.reg"));
        machine("Pfad_N", c.pfad ? QString(c.pfad) : install);
        machine("DB_Pfad_N", c.dbPfad ? QString(c.dbPfad) : databases);
        if (!c.databaseFile) QFile::remove(path("Kuvero/DB/Kuvero.mdb"));
        EXPECT_EQ(startUpExitCode(), c.code);
        ASSERT_EQ(ui.plainBoxes.size(), 1u);
        EXPECT_EQ(ui.plainBoxes[0].text, c.message);
        EXPECT_EQ(ui.plainBoxes[0].title, "Error");
        EXPECT_EQ(ui.plainBoxes[0].style, 0);  // error icon
    }
}

TEST_F(StartUpTest, FallsBackToTheOtherModesFoldersOnceWithoutCheckingTheDatabase) {
    // Without any _N setting, StartUp falls back to the _J folders, and the deleted Kuvero.mdb
    // shows that this path skips the file check.
    QFile::remove(path("registry/machine.reg"));
    QFile::remove(path("Kuvero/DB/Kuvero.mdb"));
    machine("Pfad_J", install);
    machine("DB_Pfad_J", databases);
    EXPECT_EQ(StartUp(), StartUpResult::ShowSelectionWindow);
    EXPECT_EQ(App().InstallFolder, install);
    EXPECT_EQ(App().DatabaseFolder, databases);
}

TEST_F(StartUpTest, TheLegacyKeyWinsOverTheModeFallback) {
    QFile::remove(path("registry/machine.reg"));
    // The legacy Pfad and DB_Pfad under the \2003 subkey are taken even though the _J fallback is
    // also present.
    machine("Pfad", install, PK + "\\2003");
    machine("DB_Pfad", databases, PK + "\\2003");
    machine("Pfad_J", "/other/");
    machine("DB_Pfad_J", "/other/db/");
    EXPECT_EQ(StartUp(), StartUpResult::ShowSelectionWindow);
    EXPECT_EQ(App().InstallFolder, install);
    EXPECT_EQ(App().DatabaseFolder, databases);
}

TEST_F(StartUpTest, RedirectedCopiesOfThePathSettingsAreDeleted) {
    const QString plain = "Software\\Classes\\VirtualStore\\MACHINE\\" + PK;
    const QString wow =
        "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\Wow6432Node\\Corvana\\Kuvero";
    // The settings are written into the user's VirtualStore copies of the machine key, both plain
    // and under Wow6432Node. Only the _N path values are deleted there, the empty one included,
    // and Pfad_J is left alone.
    for (const QString& key : {plain, wow}) {
        user("Pfad_N", "/redirected/", key);
        user("DB_Pfad_N", "", key);  // an empty value is a value too
        user("Pfad_J", "/kept/", key);
    }
    EXPECT_EQ(StartUp(), StartUpResult::ShowSelectionWindow);
    for (const QString& key : {plain, wow}) {
        EXPECT_EQ(RegReadText(RegRoot::CurrentUser, key, "Pfad_N", "{na}"), "{na}");
        EXPECT_EQ(RegReadText(RegRoot::CurrentUser, key, "DB_Pfad_N", "{na}"), "{na}");
        EXPECT_EQ(RegReadText(RegRoot::CurrentUser, key, "Pfad_J", "{na}"), "/kept/");
    }
}

TEST_F(StartUpTest, DatabasesInTheCommonFolderMoveToAPersonalCopyUnlessSharedByAllUsers) {
    writeFile("ProgramData/Corvana/Kuvero/Kuvero.mdb", "common");
    const QString common = path("ProgramData") + "\\Corvana\\Kuvero\\";
    const QString personal = path("Documents") + "\\Corvana\\Kuvero\\";
    const struct {
        const char* allUsers;
        const char* databaseFolderCase;
        bool personalCopy;
    } cases[] = {
        {nullptr, "as written", true}, {"01", "as written", true},  {"1", "as written", false},
        {nullptr, "upper case", true}, {"1 ", "as written", false},  // stored trimmed: "1"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2")
                         .arg(c.allUsers ? c.allUsers : "<missing>", c.databaseFolderCase)
                         .toStdString());
        ResetApp();
        QFile::remove(path("registry/machine.reg"));
        // Documents is cleared each round so that the existence check reflects only this case.
        QDir(path("Documents")).removeRecursively();
        machine("Pfad_N", install);
        machine("DB_Pfad_N", QString(c.databaseFolderCase) == "upper case"
                                 ? path("PROGRAMDATA") + "\\CORVANA\\KUVERO\\"
                                 : common);
        if (c.allUsers) machine("AllUsers_N", c.allUsers);
        EXPECT_EQ(StartUp(), StartUpResult::ShowSelectionWindow);
        EXPECT_EQ(App().DatabaseFolder == personal, c.personalCopy)
            << qPrintable(App().DatabaseFolder);
        EXPECT_EQ(QFileInfo::exists(path("Documents/Corvana/Kuvero/Kuvero.mdb")), c.personalCopy);
    }
}

TEST_F(StartUpTest, AStoredLanguageIsUsedAndAnyOtherIsDerivedAndWrittenBack) {
    // The locale names are only read, so they need not be installed.
    const struct {
        const char* locale;
        const char* code;
        const char* number;
    } systems[] = {{"C.UTF-8", "de", "1"}, {"fr_CH.UTF-8", "fr", "2"}, {"it_CH.UTF-8", "it", "3"}};
    const struct {
        const char* stored;
        const char* code;
    } cases[] = {{"2", "fr"},    {"3", "it"},   {"1", "de"},       {"4", nullptr},
                 {"0", nullptr}, {"", nullptr}, {"word", nullptr}, {"2.5", "fr"}};
    for (const auto& system : systems) {
        const test::ScopedVariable locale("LC_ALL", system.locale);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(system.locale) + " stored " + c.stored);
            ResetApp();
            QFile::remove(path("registry/user.reg"));
            if (*c.stored) user("Sprache", c.stored);
            EXPECT_EQ(StartUp(), StartUpResult::ShowSelectionWindow);
            EXPECT_EQ(App().CurrentLanguageCode, c.code ? c.code : system.code);
            const QString written = RegReadText(RegRoot::CurrentUser, PK, "Sprache", "<none>");
            EXPECT_EQ(written, c.code ? (*c.stored ? c.stored : "<none>") : system.number);
        }
    }
}

TEST_F(StartUpTest, LastSelectionAndPackageServerAreReadTrimmed) {
    machine("ProductWebServer", "http://127.0.0.1:9");
    user("Kanton_N", "ZH ");
    user("Jahr_N", "2010");
    user("Kanton_J", "BE");
    EXPECT_EQ(StartUp(), StartUpResult::ShowSelectionWindow);
    EXPECT_EQ(App().LastCanton, "ZH");
    EXPECT_EQ(App().LastYear, "2010");
    // The package server URL is the ProductWebServer base followed by /redirect/PackageServer.asp.
    // Kanton_N "ZH " is read trimmed.
    EXPECT_EQ(App().PackageServerUrl, "http://127.0.0.1:9/redirect/PackageServer.asp");
    // ResetApp keeps the registry, so ProductWebServer is still set. ServerInterface_N overrides
    // it and is used whole once its blanks and quotes are stripped.
    ResetApp();
    machine("ServerInterface_N", "\" http://packages.example/list \"");
    EXPECT_EQ(StartUp(), StartUpResult::ShowSelectionWindow);
    EXPECT_EQ(App().PackageServerUrl, "http://packages.example/list");
}

TEST_F(StartUpTest, DirectExitNeedsTheSwitchAndALastSelection) {
    const struct {
        const char* showDialog;
        const char* canton;
        const char* year;
        StartUpResult result;
    } cases[] = {
        {"1", "ZH", "2010", StartUpResult::Exit},
        {"-1", "ZH", "2010", StartUpResult::Exit},
        {"1", "", "2010", StartUpResult::ShowSelectionWindow},
        {"1", "ZH", "", StartUpResult::ShowSelectionWindow},
        {"0", "ZH", "2010", StartUpResult::ShowSelectionWindow},
        {"yes", "ZH", "2010", StartUpResult::ShowSelectionWindow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.showDialog);
        ResetApp();
        QFile::remove(path("registry/user.reg"));
        user("ShowDialog_N", c.showDialog);
        user("Kanton_N", c.canton);
        user("Jahr_N", c.year);
        EXPECT_EQ(StartUp(), c.result);
    }
}

TEST_F(StartUpTest, AStoredWebUpdateModeWinsOtherwiseTheUserDecides) {
    const struct {
        const char* stored;
        int mode;
    } cases[] = {{nullptr, 1}, {"-1", -1}, {"1", 1}, {"2", 1}, {"x", 1}, {"-1.2", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "<missing>");
        ResetApp();
        QFile::remove(path("registry/user.reg"));
        if (c.stored) user("AllowWebupdate", c.stored);
        EXPECT_EQ(StartUp(), StartUpResult::ShowSelectionWindow);
        EXPECT_EQ(App().WebUpdateMode, c.mode);
    }
}

TEST_F(StartUpTest, ASecondInstanceEndsBeforeReadingOrWritingAnything) {
    QFile::remove(path("registry/machine.reg"));
    QFile::remove(path("registry/user.reg"));
    bool asked = false;
    try {
        // The callback stands in for the check for another running instance. The product key is
        // already settled when it is asked, and returning true ends the start with
        // ExitSecondInstance.
        StartUp([&asked] {
            asked = true;
            EXPECT_EQ(App().ProductKey, PK);
            return true;
        });
        ADD_FAILURE() << "StartUp returned";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, ExitSecondInstance);
    }
    EXPECT_TRUE(asked);
    // Hidden entries are listed too, so not even a hidden registry file was created. The install
    // folder stays empty and no box was shown.
    EXPECT_EQ(
        QDir(path("registry")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList());
    EXPECT_EQ(App().InstallFolder, "");
    EXPECT_TRUE(ui.plainBoxes.empty());
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace kv
