// The user account store on real user databases made from the format files.
#include <QDir>
#include <QFile>

#include "base/AppState.h"
#include "platform/ProgramExit.h"
#include "storage/Database.h"
#include "storage/StorageTestSupport.h"
#include "storage/UserStore.h"

namespace kv::test {
namespace {

// Each case gets a fresh BKTO.tax in the test folder, made from the schema and demo format files;
// App()'s folder and path point the store functions at it.
class UserStoreTest : public StorageTest {
  protected:
    void SetUp() override {
        StorageTest::SetUp();
        App().DatabaseFolder = dir.path() + "/";
        App().UserDatabasePath = App().DatabaseFolder + "\\BKTO.tax";
        file = MakeDatabase(path("BKTO.tax"), {"user-schema.sql", "user-demo.sql"});
    }
    // Reads with the plain SQLite library, not through the store, so each check sees what is on
    // disk.
    QVariant value(const QString& sql) const { return RawValue(file, sql); }
    // Joins every CREATE statement in sqlite_master, so a before/after comparison catches any
    // added table, column or index.
    QString schema() const {
        return value("SELECT group_concat(sql, ';') FROM sqlite_master").toString();
    }

    QString file;
};

TEST_F(UserStoreTest, AccountsAreFoundByNameWithoutRegardToLetterCase) {
    // Each spelling must find its demo row, including the non-ASCII Ü and the apostrophe.
    for (const QString name :
         {"Admin", "ADMIN", "admin", "Müller", "MÜLLER", "O'Brien", "o'brien"}) {
        EXPECT_TRUE(UserExists(name)) << name.toStdString();
    }
    // "Mueller" is no letter-case variant of "Müller". The quoted strings are taken as literal
    // names and match no row.
    for (const QString name : {"Mueller", "Nobody", "", "' or ''='", "Admin' --"}) {
        EXPECT_FALSE(UserExists(name)) << name.toStdString();
    }
    // No lookup, found or not, may show a message.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(UserStoreTest, NamesMatchWithoutRegardToLetterCaseWhateverCollationTheColumnHas) {
    // Other programs of the family make U_BENUTZER too; their Name column may compare exactly.
    for (const char* collation : {"", "COLLATE BINARY", "COLLATE RTRIM"}) {
        // Rebuilds U_BENUTZER with the same columns and rows but a Name column compared by
        // default, BINARY or RTRIM. Every login date is set so that ClearLoginDate's effect can be
        // seen.
        RawExec(file,
                QString("ALTER TABLE U_BENUTZER RENAME TO Alt;"
                        "CREATE TABLE U_BENUTZER (ID INTEGER PRIMARY KEY, Name VARCHAR(50) %1,"
                        " Kennwort VARCHAR(50), Check1 BOOLEAN, Check2 BOOLEAN, Check3 "
                        "BOOLEAN, Check4 BOOLEAN, Gruppe INTEGER, LoginDatum DATETIME);"
                        "INSERT INTO U_BENUTZER SELECT * FROM Alt; DROP TABLE Alt;"
                        "UPDATE U_BENUTZER SET LoginDatum = '2026-12-01 08:00:00';")
                    .arg(collation));
        EXPECT_TRUE(UserExists("MÜLLER")) << collation;
        EXPECT_TRUE(UserExists("admin")) << collation;
        App().CurrentUser = "ADMIN";
        EXPECT_TRUE(IsGroupOneUser()) << collation;
        App().CurrentUser = "o'brien";
        ClearLoginDate();
        // Row 3 is the demo's O'Brien, so the lower-case current user must still reach it.
        EXPECT_EQ(value("SELECT LoginDatum IS NULL FROM U_BENUTZER WHERE ID = 3"), qlonglong(1))
            << collation;
    }
}

TEST_F(UserStoreTest, GroupOneIsRecognisedForTheCurrentUser) {
    // A user whose Gruppe is NULL must come out as not group one.
    RawExec(file, "INSERT INTO U_BENUTZER (Name, Gruppe) VALUES ('Ohne Gruppe', NULL)");
    // In the demo data only Admin is in group one; an empty or unknown current user gives false.
    const std::pair<const char*, bool> cases[] = {{"admin", true},    {"Müller", false},
                                                  {"O'BRIEN", false}, {"", false},
                                                  {"Nobody", false},  {"Ohne Gruppe", false}};
    for (const auto& [user, groupOne] : cases) {
        App().CurrentUser = user;
        EXPECT_EQ(IsGroupOneUser(), groupOne) << user;
    }
}

TEST_F(UserStoreTest, ClearLoginDateClearsOnlyTheCurrentUsersDate) {
    RawExec(file, "UPDATE U_BENUTZER SET LoginDatum = '2026-12-01 08:00:00'");
    App().CurrentUser = "o'brien";
    ClearLoginDate();
    // Every row had a date, so exactly one NULL proves only O'Brien's row was cleared.
    EXPECT_EQ(value("SELECT count(*) FROM U_BENUTZER WHERE LoginDatum IS NULL"), qlonglong(1));
    EXPECT_EQ(value("SELECT LoginDatum IS NULL FROM U_BENUTZER WHERE ID = 3"), qlonglong(1));

    App().CurrentUser = "Nobody";
    ClearLoginDate();
    // An unknown current user matches no row; the count stays at 1.
    EXPECT_EQ(value("SELECT count(*) FROM U_BENUTZER WHERE LoginDatum IS NULL"), qlonglong(1));
}

// The login's account rules: Check3 before Check4, then Check1 or an empty Kennwort.
TEST_F(UserStoreTest, TheAccountRulesNameWhatTheLoginMayDo) {
    // Check values use -1 for set. "Beides" has both Check3 and Check4 set, "Ohne" a NULL
    // Kennwort, and "Wechsel" Check1 set beside a password.
    RawExec(file,
            "INSERT INTO U_BENUTZER (Name, Kennwort, Check1, Check3, Check4) VALUES "
            "('Beides', 'x', 0, -1, -1), ('Ohne', NULL, 0, 0, 0), ('Wechsel', 'x', -1, 0, 0)");
    const struct {
        const char* name;
        AccountState state;
        // The name as stored in the table, returned whatever letter case was looked up; refused
        // and missing accounts give an empty name.
        const char* storedName;
    } cases[] = {
        {"ADMIN", AccountState::PasswordCheck, "Admin"},
        {"o'brien", AccountState::PasswordCheck, "O'Brien"},
        {"Neu", AccountState::NewPasswordNeeded, "Neu"},    // empty Kennwort and Check1
        {"Ohne", AccountState::NewPasswordNeeded, "Ohne"},  // Kennwort null
        {"Wechsel", AccountState::NewPasswordNeeded, "Wechsel"},
        {"Inaktiv", AccountState::Deactivated, ""},
        {"Gesperrt", AccountState::Locked, ""},
        {"Beides", AccountState::Deactivated, ""},
        {"Nobody", AccountState::Missing, ""},
        {"Admin' --", AccountState::Missing, ""},
    };
    for (const auto& c : cases) {
        const Account account = LookUpAccount(c.name);
        EXPECT_EQ(account.state, c.state) << c.name;
        EXPECT_EQ(account.name, c.storedName) << c.name;
    }
    // A usable account hands back its password for the login to compare.
    EXPECT_FALSE(LookUpAccount("Admin").password.isEmpty());
    EXPECT_TRUE(LookUpAccount("Gesperrt").password.isEmpty());  // a refused account gives none
    EXPECT_TRUE(ui.messages.empty());
}

// Damage that the open does not read (a leaf of the user table) is met by the login's query and
// takes the road of damage found at open: a user database cannot be compacted onto itself, so the
// repair is refused, its backup kept, the file left as it was, and the program ends.
TEST_F(UserStoreTest, DamageMetByALookUpTakesTheRoadOfTheRepair) {
    FillRows(file, "U_BENUTZER", 600);
    OverwritePage(file, LeafPage(file, "U_BENUTZER", 4));
    // Snapshot used to prove that the refused repair left the file byte for byte.
    const QByteArray damaged = ContentOf(file);
    ASSERT_EQ(RawValue(file, "SELECT count(*) FROM U_BENUTZER WHERE ID < 10"), qlonglong(9));

    EXPECT_THROW(LookUpAccount("ADMIN"), ProgramExit);
    ASSERT_EQ(ui.messages.size(), 2u);
    // The first message carries the user database path in upper case; the second ends with the
    // path as configured.
    EXPECT_EQ(ui.messages[0].text,
              "Database already exists. 3204 DBRepair :" + App().UserDatabasePath.toUpper());
    EXPECT_TRUE(ui.messages[1].text.endsWith(" DBOeffnen :" + App().UserDatabasePath));
    EXPECT_EQ(ContentOf(file), damaged);
    // The backup copy is stored under the lower-case file name.
    EXPECT_EQ(QDir(path("BACKUP")).entryList(QDir::Files), QStringList{"bkto.tax"});
}

TEST_F(UserStoreTest, ANewPasswordAndALockChangeOnlyTheNamedAccount) {
    // Check1 is set on two rows; saving for "admin" must clear it on row 1 only, leaving Müller's
    // -1.
    RawExec(file, "UPDATE U_BENUTZER SET Check1 = -1 WHERE Name IN ('Admin', 'Müller')");
    SaveNewPassword("admin", "neu123");
    EXPECT_EQ(value("SELECT Kennwort || ',' || Check1 FROM U_BENUTZER WHERE ID = 1"), "neu123,0");
    EXPECT_EQ(value("SELECT Check1 FROM U_BENUTZER WHERE ID = 2"), qlonglong(-1));
    // O'Brien's row 3 gets Check4, beside the demo account that was already locked.
    LockAccount("O'BRIEN");
    EXPECT_EQ(value("SELECT group_concat(ID) FROM U_BENUTZER WHERE Check4 <> 0"), "3,6");
    // Unknown names change nothing: only the password saved above holds "neu123".
    SaveNewPassword("Nobody", "neu123");
    LockAccount("Nobody");
    EXPECT_EQ(value("SELECT count(*) FROM U_BENUTZER WHERE Kennwort = 'neu123'"), qlonglong(1));
    EXPECT_EQ(LookUpAccount("o'brien").state, AccountState::Locked);
}

TEST_F(UserStoreTest, TheFirstRowOfGesperrtDecidesTheProgramLock) {
    // An empty table is unlocked; any non-zero first value, -1 or 1, locks; with two rows only the
    // first one counts.
    const std::pair<const char*, bool> cases[] = {
        {"DELETE FROM Gesperrt", false},
        {"INSERT INTO Gesperrt VALUES (0)", false},
        {"INSERT INTO Gesperrt VALUES (-1)", true},
        {"INSERT INTO Gesperrt VALUES (1)", true},  // as some programs of the family store it
        {"INSERT INTO Gesperrt VALUES (-1), (0)", true},
        {"INSERT INTO Gesperrt VALUES (0), (-1)", false},
    };
    for (const auto& [rows, locked] : cases) {
        // Each case first empties Gesperrt so that rows from the previous case cannot carry over.
        RawExec(file, QStringLiteral("DELETE FROM Gesperrt; ") + rows);
        EXPECT_EQ(IsProgramLocked(), locked) << rows;
    }
}

TEST_F(UserStoreTest, AQueryOnAUserTableWithoutItsFieldsIsAnEngineError) {
    // The user table is remade with only ID and Name, so a query for group or lock fields cannot
    // run.
    MakeDatabase(file, {}, "CREATE TABLE U_BENUTZER (ID INTEGER PRIMARY KEY, Name TEXT)");
    App().CurrentUser = "Admin";
    try {
        IsGroupOneUser();
        ADD_FAILURE() << "no error";
    } catch (const db::JetError& error) {
        // The engine error number is checked as given.
        EXPECT_EQ(error.number, 3061);
    }
    // This database has no Gesperrt table either, and the lock query raises the engine error
    // instead of reporting unlocked.
    EXPECT_THROW(IsProgramLocked(), db::JetError);
}

// The upgrade of older user databases.
class AddFieldBenutzerTest : public UserStoreTest {};

// An up-to-date file keeps its schema, shows nothing and leaves ErrorSourceName at "DBOeffnen".
TEST_F(AddFieldBenutzerTest, AnUpToDateDatabaseStaysAsItIs) {
    const QString before = schema();
    AddFieldBenutzer(file);
    EXPECT_EQ(schema(), before);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(App().ErrorSourceName, "DBOeffnen");
}

// A user table without LoginDatum and no Gesperrt table, holding one Admin row in group 1.
constexpr const char* kOldUserTable =
    "CREATE TABLE \"U_BENUTZER\" (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Name\" VARCHAR(50) "
    "COLLATE NOCASE, \"Kennwort\" VARCHAR(50) COLLATE NOCASE, \"Check1\" BOOLEAN DEFAULT 0, "
    "\"Check2\" BOOLEAN DEFAULT 0, \"Check3\" BOOLEAN DEFAULT 0, \"Check4\" BOOLEAN DEFAULT 0, "
    "\"Gruppe\" INTEGER); INSERT INTO U_BENUTZER (Name, Gruppe) VALUES ('Admin', 1);";

// After the upgrade the new column and an empty Gesperrt are there, and the functions that use
// them work on the upgraded file.
TEST_F(AddFieldBenutzerTest, AnOlderDatabaseGetsLoginDatumAndAnEmptyGesperrt) {
    MakeDatabase(file, {}, kOldUserTable);
    AddFieldBenutzer(file);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(
        value("SELECT count(*) FROM pragma_table_info('U_BENUTZER') WHERE name = 'LoginDatum'"),
        qlonglong(1));
    EXPECT_EQ(value("SELECT count(*) FROM Gesperrt"), qlonglong(0));
    EXPECT_FALSE(IsProgramLocked());
    App().CurrentUser = "admin";
    ClearLoginDate();
    EXPECT_TRUE(IsGroupOneUser());
}

// An existing GESPERRT is found without regard to letter case: no second table is made and its
// name keeps its case.
TEST_F(AddFieldBenutzerTest, ALockTableInOtherLetterCaseCountsAsPresent) {
    MakeDatabase(file, {}, QString(kOldUserTable) + "CREATE TABLE GESPERRT (Gesperrt BOOLEAN);");
    AddFieldBenutzer(file);
    EXPECT_EQ(value("SELECT group_concat(name) FROM sqlite_master WHERE type = 'table' AND name "
                    "LIKE 'gesperrt'"),
              "GESPERRT");
    EXPECT_TRUE(ui.messages.empty());
}

// Without U_BENUTZER the upgrade shows one message with the given number, style and title. It
// stops before making Gesperrt.
TEST_F(AddFieldBenutzerTest, WithoutTheUserTableTheFailureIsShownAndGesperrtIsNotMade) {
    MakeDatabase(file, {}, "CREATE TABLE Andere (x)");
    AddFieldBenutzer(file);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "91: Object variable or With block variable not set");
    EXPECT_EQ(ui.messages[0].style, 16);
    EXPECT_EQ(ui.messages[0].title, "Sub AddFieldBenutzer");
    EXPECT_EQ(value("SELECT count(*) FROM sqlite_master WHERE name = 'Gesperrt'"), qlonglong(0));
}

TEST_F(AddFieldBenutzerTest, ALockHeldByAnotherUserEndsTheUpgradeSilently) {
    MakeDatabase(file, {}, kOldUserTable);
    const QString before = schema();
    {
        // other keeps a write transaction open on the file for the life of this block, while the
        // upgrade runs.
        ShellHolder other(file, "BEGIN IMMEDIATE; UPDATE U_BENUTZER SET Gruppe = 2;");
        ASSERT_TRUE(other.Started());
        AddFieldBenutzer(file);
    }
    EXPECT_TRUE(ui.messages.empty());
    // The upgrade gives up without a message and leaves the schema as it was.
    EXPECT_EQ(schema(), before);
}

TEST_F(AddFieldBenutzerTest, ADamagedUserDatabaseEndsTheProgramThroughTheOpen) {
    // 4096 bytes of one repeated value are no SQLite file, so the open fails and ends the program.
    // The last message names DBOeffnen and the file.
    QByteArray noise(4096, '\x5A');
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(noise);
    f.close();
    EXPECT_THROW(AddFieldBenutzer(file), ProgramExit);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_TRUE(ui.messages.back().text.endsWith(" DBOeffnen :" + file));
}

}  // namespace
}  // namespace kv::test
