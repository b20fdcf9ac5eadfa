/*
 * Tests PassMultiUserGate, the startup step that decides from the user database BKTO.tax whether a
 * login is needed, upgrades an older user table, asks for the password through an installed check,
 * skips that check on autologin, and turns users away while the program is locked. The fixture
 * builds the install and database folders in the test tree and writes a catalogue holding the
 * locked message. It also replaces the password check with a script that records each call and
 * logs in as `loginAs`. The user database is written and read back with plain SQLite through
 * `Sql`, and `passGate` turns the gate's ProgramExit into its exit code.
 */
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <optional>

#include "base/AppState.h"
#include "common/TestSupport.h"
#include "platform/ProgramExit.h"
#include "settings/ModRegistry.h"
#include "startup/MultiUserGate.h"
#include "text/Catalogue.h"

namespace kv {
namespace {

// Gives an empty string when the file cannot be opened, so a missing script shows up later as
// missing tables rather than here.
QString RepositoryFile(const QString& name) {
    QFile file(QStringLiteral(KUVERO_SOURCE_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// SQL run with the plain SQLite library, as another program of the family would; the first
// column of the last row, when there is one.
QString Sql(const QString& database, const QString& sql) {
    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(database);
    EXPECT_EQ(
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
        SQLITE_OK);
    // "{none}" stays only when no row comes back; each row overwrites the result, and a SQL NULL
    // becomes "{null}" so it differs from an empty text.
    QString result = QStringLiteral("{none}");
    char* error = nullptr;
    // sqlite3_exec runs every statement of the string in turn, so one call can run a whole schema
    // or demo script.
    sqlite3_exec(
        db, sql.toUtf8().constData(),
        [](void* out, int, char** values, char**) {
            *static_cast<QString*>(out) =
                values[0] ? QString::fromUtf8(values[0]) : QStringLiteral("{null}");
            return 0;
        },
        &result, &error);
    // EXPECT rather than ASSERT, so that after an error the message is still freed and the
    // connection closed.
    EXPECT_EQ(error, nullptr) << error;
    sqlite3_free(error);
    sqlite3_close(db);
    return result;
}

// Sets or removes an environment variable for the life of the object.
class ScopedEnv {
  public:
    // The old value is remembered only when the variable was set, so the destructor can tell an
    // unset variable (unset again) from one that was set to empty (restored).
    ScopedEnv(const char* name, std::optional<QByteArray> value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
        value ? qputenv(name, *value) : qunsetenv(name);
    }
    ~ScopedEnv() { old_ ? qputenv(name_, *old_) : qunsetenv(name_); }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<QByteArray> old_;
};

// The demo accounts of db/user-demo.sql: Admin (group 1), Müller (group 2), O'Brien, ...
class MultiUserGateTest : public test::KvTest {
  protected:
    void SetUp() override {
        KvTest::SetUp();
        ResetCatalogue();
        InitRegistryKeys();
        // Both folders end in a backslash. Language 1 selects the sprache="1" element of the
        // catalogue written next, which is the text that LockedProgramLetsOnlyGroupOneIn expects.
        App().InstallFolder = path("Kuvero") + "\\";
        App().DatabaseFolder = path("Kuvero/DB") + "\\";
        App().CurrentLanguage = 1;
        writeFile("Kuvero/SprachWahl.xml",
                  "<Kuvero><elements name=\"msgGesperrt\"><element sprache=\"1\">Das Programm ist "
                  "gesperrt.</element></elements></Kuvero>");
        QDir().mkpath(path("Kuvero/DB"));
        userDatabase = path("Kuvero/DB/BKTO.tax");
        // The dialog's part as a script: it records the call and logs the scripted user in.
        SetCheckPassword([this](const QString& password, bool coded) {
            // userBefore records who was current when the dialog was called; this is the name the
            // gate pre-fills. The scripted user is set before returning true, and false leaves
            // CurrentUser untouched.
            logins.push_back({password, coded, App().CurrentUser});
            if (loginAs) App().CurrentUser = *loginAs;
            return loginAs.has_value();
        });
    }
    void TearDown() override {
        // Removed before the base teardown so that no check capturing this fixture stays installed
        // once the fixture is gone.
        SetCheckPassword({});
        ResetCatalogue();
        KvTest::TearDown();
    }

    void makeUserDatabase(const QString& extraSql = QString()) {
        // Order matters: the demo rows need the schema's tables, and the extra SQL updates demo
        // rows.
        Sql(userDatabase, RepositoryFile("db/user-schema.sql"));
        Sql(userDatabase, RepositoryFile("db/user-demo.sql"));
        if (!extraSql.isEmpty()) Sql(userDatabase, extraSql);
    }
    static void storeUser(const QString& name) {
        // The Benutzer value under the product key is the remembered user: the dialog pre-fills
        // it, and autologin keeps it as the current user.
        RegWriteValue(RegRoot::CurrentUser, App().ProductKey, QStringLiteral("Benutzer"), name);
    }
    // Runs the gate; the exit code it ended with, -1 when it let the user in.
    static int passGate() {
        try {
            PassMultiUserGate();
        } catch (const ProgramExit& exit) {
            return exit.code;
        }
        return -1;
    }

    struct Login {
        QString password;
        bool coded;
        QString userBefore;
    };
    std::vector<Login> logins;
    // Admin by default; reset() makes every scripted login fail.
    std::optional<QString> loginAs = QStringLiteral("Admin");
    QString userDatabase;
};

TEST_F(MultiUserGateTest, WithoutUserDatabaseNobodyLogsIn) {
    // No BKTO.tax is created, so the stored name is neither applied nor offered to a dialog.
    storeUser(QStringLiteral("Admin"));
    EXPECT_EQ(passGate(), -1);
    EXPECT_FALSE(App().MultiUser);
    EXPECT_TRUE(App().CurrentUser.isEmpty());
    EXPECT_EQ(App().UserDatabasePath, App().DatabaseFolder + "\\BKTO.tax");
    EXPECT_TRUE(logins.empty());
}

TEST_F(MultiUserGateTest, UpgradesTheUserTableAndShowsTheLogin) {
    // An older user database: no LoginDatum, no Gesperrt.
    Sql(userDatabase,
        "CREATE TABLE U_BENUTZER (ID INTEGER PRIMARY KEY, Name VARCHAR(50) COLLATE NOCASE, "
        "Kennwort VARCHAR(50), Check1 BOOLEAN, Check2 BOOLEAN, Check3 BOOLEAN, Check4 BOOLEAN, "
        "Gruppe INTEGER); INSERT INTO U_BENUTZER (Name, Gruppe) VALUES ('Admin', 1);");
    // The stored name Müller is not in this table; it is still passed to the dialog as the current
    // user.
    storeUser(QStringLiteral("Müller"));
    EXPECT_EQ(passGate(), -1);
    EXPECT_TRUE(App().MultiUser);
    ASSERT_EQ(logins.size(), 1u);
    // The check is called with an empty password and coded set to true.
    EXPECT_EQ(logins[0].password, QString());
    EXPECT_TRUE(logins[0].coded);
    EXPECT_EQ(logins[0].userBefore, QStringLiteral("Müller"));  // pre-fills the name box
    EXPECT_EQ(App().CurrentUser, QStringLiteral("Admin"));
    EXPECT_EQ(Sql(userDatabase,
                  "SELECT count(*) FROM pragma_table_info('U_BENUTZER') "
                  "WHERE name = 'LoginDatum'"),
              QStringLiteral("1"));
    // The gate adds the LoginDatum column and creates an empty Gesperrt table; an empty table
    // counts as unlocked, as ProgramLocked shows.
    EXPECT_EQ(Sql(userDatabase, "SELECT count(*) FROM Gesperrt"), QStringLiteral("0"));
    EXPECT_FALSE(App().ProgramLocked);
    EXPECT_TRUE(App().UserIsGroupOne);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MultiUserGateTest, FailedLoginEndsTheProgram) {
    makeUserDatabase();
    loginAs.reset();
    EXPECT_EQ(passGate(), ExitLoginFailed);
    EXPECT_EQ(logins.size(), 1u);
}

// Without an installed dialog (a program without windows) nobody can log in.
TEST_F(MultiUserGateTest, NoLoginDialogMeansNoLogin) {
    makeUserDatabase();
    SetCheckPassword({});
    EXPECT_EQ(passGate(), ExitLoginFailed);
}

struct AutoLoginCase {
    const char* name;
    QStringList commandLine;
    // username and user set USERNAME and USER; nullopt unsets the variable for the test.
    std::optional<QByteArray> username;
    std::optional<QByteArray> user;
    bool dialogShown;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const AutoLoginCase& c, std::ostream* os) {
    *os << c.name;
}

class AutoLogin : public MultiUserGateTest, public ::testing::WithParamInterface<AutoLoginCase> {};

TEST_P(AutoLogin, SkipsTheDialogOnlyForAKnownAccountOfTheSession) {
    const AutoLoginCase& c = GetParam();
    makeUserDatabase();
    storeUser(QStringLiteral("O'Brien"));
    App().CommandLine = c.commandLine;
    ScopedEnv username("USERNAME", c.username);
    ScopedEnv user("USER", c.user);
    // Müller is the dialog's user and O'Brien the remembered one, so CurrentUser shows which way
    // the gate went.
    loginAs = QStringLiteral("Müller");
    EXPECT_EQ(passGate(), -1);
    EXPECT_EQ(logins.size(), c.dialogShown ? 1u : 0u);
    // Skipped, the user is the one remembered from the last run.
    EXPECT_EQ(App().CurrentUser,
              c.dialogShown ? QStringLiteral("Müller") : QStringLiteral("O'Brien"));
}

// From these cases: the dialog is skipped only when the command line is exactly one argument
// "autologin" in that letter case. USERNAME is used when it is non-empty, otherwise USER, and that
// name is trimmed and matched against the accounts without regard to case. In UsernameWins the
// unknown "Niemand" means USER is never tried.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoLogin,
    ::testing::Values(
        AutoLoginCase{"KnownUser", {"autologin"}, "Admin", std::nullopt, false},
        AutoLoginCase{"BlanksAroundTheName", {"autologin"}, "  Admin ", std::nullopt, false},
        AutoLoginCase{"OtherLetterCaseOfTheName", {"autologin"}, "ADMIN", std::nullopt, false},
        AutoLoginCase{"UserWhereNoUsername", {"autologin"}, std::nullopt, "Admin", false},
        AutoLoginCase{"UserWhereUsernameEmpty", {"autologin"}, "", "O'Brien", false},
        AutoLoginCase{"UsernameWins", {"autologin"}, "Niemand", "Admin", true},
        AutoLoginCase{"UnknownUser", {"autologin"}, "Niemand", std::nullopt, true},
        AutoLoginCase{"NoAccountName", {"autologin"}, std::nullopt, std::nullopt, true},
        AutoLoginCase{"OtherLetterCaseOfAutologin", {"AutoLogin"}, "Admin", std::nullopt, true},
        AutoLoginCase{"MoreOnTheCommandLine", {"autologin", "x"}, "Admin", std::nullopt, true},
        AutoLoginCase{"NoCommandLine", {}, "Admin", std::nullopt, true}),
    [](const ::testing::TestParamInfo<AutoLoginCase>& info) { return info.param.name; });

TEST_F(MultiUserGateTest, LockedProgramLetsOnlyGroupOneIn) {
    makeUserDatabase(
        "UPDATE Gesperrt SET Gesperrt = -1;"
        "UPDATE U_BENUTZER SET LoginDatum = '2026-12-16 08:00:00';");

    loginAs = QStringLiteral("Admin");
    EXPECT_EQ(passGate(), -1);
    EXPECT_TRUE(App().ProgramLocked);
    EXPECT_TRUE(App().UserIsGroupOne);
    EXPECT_TRUE(ui.messages.empty());

    // The same fixture runs the gate a second time; O'Brien is not in group 1, so the gate shows
    // the lock message in a plain box (style 0, no title) and exits.
    loginAs = QStringLiteral("O'Brien");
    EXPECT_EQ(passGate(), ExitProgramLocked);
    EXPECT_TRUE(App().ProgramLocked);
    EXPECT_FALSE(App().UserIsGroupOne);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Das Programm ist gesperrt."));
    EXPECT_EQ(ui.messages[0].style, 0);
    EXPECT_TRUE(ui.messages[0].title.isEmpty());
    // The turned-away user is marked as logged out; nobody else.
    EXPECT_EQ(Sql(userDatabase,
                  "SELECT group_concat(Name || ' ' || ifnull(LoginDatum, '-'), "
                  "', ') FROM (SELECT * FROM U_BENUTZER ORDER BY ID)"),
              QStringLiteral("Admin 2026-12-16 08:00:00, Müller 2026-12-16 08:00:00, O'Brien -, "
                             "Neu 2026-12-16 08:00:00, Inaktiv 2026-12-16 08:00:00, "
                             "Gesperrt 2026-12-16 08:00:00"));
}

TEST_F(MultiUserGateTest, UnlockedProgramLetsEverybodyIn) {
    makeUserDatabase();
    // Müller is in group 2 and still gets in, because the Gesperrt row keeps its unlocked value.
    loginAs = QStringLiteral("Müller");
    EXPECT_EQ(passGate(), -1);
    EXPECT_FALSE(App().ProgramLocked);
    EXPECT_FALSE(App().UserIsGroupOne);
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace kv
