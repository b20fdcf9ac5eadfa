// The database engine: the select texts the program uses, Jet's text comparison and Yes/No and
// Date/Time values, record sets, table definitions, and the Jet number of every failure class.
#include <QDateTime>
#include <QDir>
#include <QFile>

#include "storage/Database.h"
#include "storage/StorageTestSupport.h"

namespace kv::test {
namespace {

using db::Database;
using db::JetError;

// Fixture for the engine tests. It makes path and writeFile public so that the free lambdas in
// kFailureCases, which get the fixture by reference, can build their own files.
class DatabaseEngineTest : public StorageTest {
  public:
    using KvTest::path;  // the failure cases below build their files through the fixture
    using KvTest::writeFile;

  protected:
    // Builds Kuvero.mdb in the test folder from the product schema and data scripts and returns
    // its path. The Kanton table it fills has 27 rows: the 26 codes checked below plus FL.
    QString productDatabase() {
        return MakeDatabase(path("Kuvero.mdb"), {"product-schema.sql", "product-data.sql"});
    }
    // Builds BKTO.tax from the user schema and demo data. openUsers below builds the same file by
    // itself because it cannot reach this protected member.
    QString userDatabase() {
        return MakeDatabase(path("BKTO.tax"), {"user-schema.sql", "user-demo.sql"});
    }
};

// Runs action and returns the Jet number it failed with (0: no failure).
template <typename Action>
int jetNumber(Action action) {
    // Only JetError is caught; any other exception leaves this helper and fails the test.
    try {
        action();
    } catch (const JetError& error) {
        // Each failure must carry a description as well as a number, so a bare number does not
        // pass.
        EXPECT_FALSE(error.description.isEmpty());
        return error.number;
    }
    // A finished action gives 0. The lock test relies on this to show that an open succeeds once
    // the exclusive holder has closed.
    return 0;
}

TEST_F(DatabaseEngineTest, ProductQueriesRunAsTheProgramWritesThem) {
    Database database = Database::Open(productDatabase());

    // The filter drops FL and the sort is by code, so the 27 rows become the 26 codes below in
    // alphabetical order.
    db::Recordset cantons =
        database.OpenRecordset("Select * from Kanton where KantonBez <> 'FL' order by KantonBez");
    QStringList codes;
    // IsEOF is checked before the first read and after each MoveNext; an empty set would leave
    // codes empty.
    for (; !cantons.IsEOF(); cantons.MoveNext()) codes << cantons.Field("KantonBez").toString();
    EXPECT_EQ(codes.join(","),
              "AG,AI,AR,BE,BL,BS,FR,GE,GL,GR,JU,LU,NE,NW,OW,SG,SH,SO,SZ,TG,TI,UR,VD,VS,ZG,ZH");

    // There is no order by here, so the expected join depends on the order in which the rows come
    // back.
    db::Recordset languages = database.OpenRecordset("Select * from Sprache");
    QStringList names;
    for (; !languages.IsEOF(); languages.MoveNext()) {
        names << languages.Field("SpracheBez").toString() + "=" +
                     languages.Field("SpracheID").toString();
    }
    // Français checks that accented text comes back unchanged, and the IDs read as text give 1, 2
    // and 3.
    EXPECT_EQ(names.join(","), "Deutsch=1,Français=2,Italiano=3");

    // The ? is bound from the list, so the year 2026 is passed as an integer while Kanton is
    // compared with a literal.
    db::Recordset klv = database.OpenRecordset(
        "Select * from Versionsinfo where Kanton = 'KLV' and Jahr = ?", {2026});
    // Stopping here on an empty set keeps Field from running without a current record, which would
    // report 3021.
    ASSERT_FALSE(klv.IsEOF());
    EXPECT_GE(klv.RecordCount(), 1);
    EXPECT_EQ(klv.Field("Version").toString(), "26.1.1");

    Database users = Database::Open(userDatabase());
    // The double space is kept as the program writes it. The Yes/No column comes back as a bool
    // QVariant, not as a number.
    db::Recordset lock = users.OpenRecordset("Select Gesperrt from  Gesperrt");
    ASSERT_FALSE(lock.IsEOF());
    EXPECT_EQ(lock.Field("Gesperrt"), QVariant(false));
}

TEST_F(DatabaseEngineTest, TextComparisonIgnoresLetterCaseAlsoForUmlauts) {
    // No scripts are used, only inline SQL; the NOCASE column is what the engine's text comparison
    // works on.
    const QString file = MakeDatabase(
        path("names.mdb"), {},
        "CREATE TABLE T (Name VARCHAR(50) COLLATE NOCASE);"
        "INSERT INTO T VALUES ('Müller'), ('Bach'), ('Ärger'), ('abend'), ('Zürich'), ('muller');");
    Database database = Database::Open(file);
    auto matches = [&](const QString& name) {
        return database.OpenRecordset("Select * from T where Name = ?", {name}).RecordCount();
    };
    // Ü and ü match each other, but the row 'muller' is not hit, so the count is exactly 1.
    EXPECT_EQ(matches("MÜLLER"), 1);
    EXPECT_EQ(matches("müller"), 1);
    EXPECT_EQ(matches("MULLER"), 1);  // the other row: an umlaut is not its base letter
    EXPECT_EQ(matches("ärger"), 1);
    EXPECT_EQ(matches("ZÜRICH"), 1);

    db::Recordset ordered = database.OpenRecordset("Select Name from T order by Name");
    QStringList names;
    for (; !ordered.IsEOF(); ordered.MoveNext()) names << ordered.Field("Name").toString();
    // Plain code-point order would put Ärger after Zürich, because Ä is above Z. Here it sorts
    // beside A, and muller comes before Müller.
    EXPECT_EQ(names.join(","), "abend,Ärger,Bach,muller,Müller,Zürich");
}

TEST_F(DatabaseEngineTest, YesNoAndDateValuesAsOtherProgramsStoreThem) {
    // Each row stores true the way a different writer might: -1, 1 or the text 'True', next to 0
    // and NULL.
    const QString file = MakeDatabase(
        path("flags.mdb"), {},
        "CREATE TABLE F (ID INTEGER PRIMARY KEY, Flag BOOLEAN DEFAULT 0, Stamp DATETIME);"
        "INSERT INTO F (ID, Flag, Stamp) VALUES (1, -1, '2026-01-29 10:11:12'), (2, 1, NULL),"
        " (3, 0, NULL), (4, NULL, NULL), (5, 'True', NULL);");
    Database database = Database::Open(file);
    db::Recordset rows = database.OpenRecordset("Select * from F order by ID");
    QList<QVariant> flags;
    for (; !rows.IsEOF(); rows.MoveNext()) flags << rows.Field("Flag");
    // NULL reads as an invalid QVariant, not as false, while -1, 1 and 'True' all read as true.
    EXPECT_EQ(flags, (QList<QVariant>{true, true, false, QVariant(), true}));
    // AsYesNo accepts -1 as a number or as text; an invalid QVariant and the text "False" give
    // false.
    EXPECT_TRUE(db::AsYesNo(QVariant(-1)));
    EXPECT_TRUE(db::AsYesNo(QVariant(QStringLiteral("-1"))));
    EXPECT_FALSE(db::AsYesNo(QVariant()));
    EXPECT_FALSE(db::AsYesNo(QVariant(QStringLiteral("False"))));

    // Jet's True literal is -1, and both -1 and 1 count as true.
    EXPECT_EQ(database.OpenRecordset("Select * from F where Flag <> False").RecordCount(), 3);
    // Only ID 1 stores -1. The <> False count above is IDs 1, 2 and 5, because NULL in ID 4 is
    // neither true nor false, yet only ID 1 equals the True literal.
    EXPECT_EQ(database.OpenRecordset("Select * from F where Flag = True").RecordCount(), 1);

    // The stored text '2026-01-29 10:11:12' is read back as a QDateTime.
    db::Recordset first = database.OpenRecordset("Select * from F where ID = ?", {1});
    EXPECT_EQ(first.Field("Stamp"), QVariant(QDateTime(QDate(2026, 1, 29), QTime(10, 11, 12))));
    // Changes need Edit first, then SetField, then Update; an Update without Edit reports 3020, as
    // in the failure table.
    first.Edit();
    first.SetField("Flag", false);
    first.SetField("Stamp", QDateTime(QDate(2027, 2, 3), QTime(4, 5, 6)));
    first.Update();
    db::Recordset third = database.OpenRecordset("Select * from F where ID = 3");
    third.Edit();
    third.SetField("Flag", true);
    third.Update();
    // The database is closed first so that RawValue reads the file without this connection open.
    database.Close();
    // false is written as 0, and the date as the same text form it was read from.
    EXPECT_EQ(RawValue(file, "SELECT Flag || '/' || Stamp FROM F WHERE ID = 1"),
              "0/2027-02-03 04:05:06");
    // true is written as -1, Jet's True, even though the row held 0 before.
    EXPECT_EQ(RawValue(file, "SELECT Flag FROM F WHERE ID = 3"), qlonglong(-1));
}

TEST_F(DatabaseEngineTest, RecordSetsEditAndAddRows) {
    const QString file = productDatabase();
    Database database = Database::Open(file);
    // The filter matches no row yet, so AddNew starts from an empty set.
    db::Recordset export_ =
        database.OpenRecordset("Select * from ImportDataAbx where Bez = 'Export'");
    EXPECT_TRUE(export_.IsEOF());
    export_.AddNew();
    export_.SetField("Bez", "Export");
    export_.SetField("Datum", "29.01.2026 10:11:12");
    export_.Update();
    export_.Close();

    // The parameter EXPORT finds the stored Export, so Bez is compared without letter case.
    db::Recordset again = database.OpenRecordset("Select * from ImportDataAbx where Bez = ?",
                                                 {QStringLiteral("EXPORT")});
    ASSERT_FALSE(again.IsEOF());
    // The auto-increment field gives 1 to the first row of an empty table.
    EXPECT_EQ(again.Field("Index"), QVariant(1));
    EXPECT_EQ(again.Field("datum").toString(), "29.01.2026 10:11:12");  // field names: any case
    again.Edit();
    again.SetField("Datum", "30.01.2026 08:00:00");
    // Field already shows the pending value before Update writes it.
    EXPECT_EQ(again.Field("Datum").toString(), "30.01.2026 08:00:00");
    again.Update();
    database.Close();
    // A count of 1 shows that Update after Edit changed the row instead of adding one.
    EXPECT_EQ(RawValue(file, "SELECT count(*) || ' ' || Datum FROM ImportDataAbx"),
              "1 30.01.2026 08:00:00");
}

TEST_F(DatabaseEngineTest, TableDefinitionsWrittenByTheEngineMatchTheFormatFiles) {
    // The migration creates ImportDataAbx when it is missing: the result must be the table of the
    // format file, so that a file made either way is the same to every program.
    const QString file = MakeDatabase(path("Kuvero.mdb"), {}, "CREATE TABLE Sprache (x);");
    {
        Database database = Database::Open(file);
        db::TableDef table;
        table.name = "ImportDataAbx";
        // Index is a dbLong field with dbAutoIncrField, and the two text fields have sizes 50 and
        // 19.
        table.fields = {{"Index", db::dbLong, 20, db::dbAutoIncrField, false},
                        {"Bez", db::dbText, 50, 0, true},
                        {"Datum", db::dbText, 19, 0, true}};
        database.CreateTable(table);
        database.CreateIndex("ImportDataAbx", {"PrimaryKey", {"Index"}, true, true});

        // The lookup uses a lowercase name but returns the name as it was created.
        const db::TableDef read = database.TableDefinition("importdataabx");
        EXPECT_EQ(read.name, "ImportDataAbx");
        ASSERT_EQ(read.fields.size(), 3u);
        EXPECT_EQ(read.fields[0].type, db::dbLong);
        EXPECT_EQ(read.fields[0].attributes, db::dbAutoIncrField);
        EXPECT_EQ(read.fields[1].type, db::dbText);
        EXPECT_EQ(read.fields[2].size, 19);
        ASSERT_EQ(read.indexes.size(), 1u);
        EXPECT_EQ(read.indexes[0].name, "PrimaryKey");
        EXPECT_TRUE(read.indexes[0].primary);
        EXPECT_EQ(read.indexes[0].fields, QStringList{"Index"});
        // ImportDataAbx was created after Sprache yet comes first, so the names are listed in
        // alphabetical order, not in order of creation.
        EXPECT_EQ(database.TableNames(), (QStringList{"ImportDataAbx", "Sprache"}));
    }
    // The reference file is made from the product schema alone. The query joins the CREATE texts
    // of the table and its indexes from sqlite_master.
    const QString reference = MakeDatabase(path("reference.mdb"), {"product-schema.sql"});
    const QString schemaQuery =
        "SELECT group_concat(sql, ';') FROM sqlite_master WHERE tbl_name = 'ImportDataAbx'";
    // simplified collapses runs of whitespace and remove then drops every space. Only layout is
    // ignored; names, types and constraints must still agree.
    auto normalised = [](QString sql) { return sql.simplified().remove(' '); };
    EXPECT_EQ(normalised(RawValue(file, schemaQuery).toString()),
              normalised(RawValue(reference, schemaQuery).toString()));

    // The user table upgrade adds fields and tables the same way.
    const QString users = MakeDatabase(path("BKTO.tax"), {"user-schema.sql"});
    // This is the user table without LoginDatum, and the file has no Gesperrt table.
    const QString old = MakeDatabase(
        path("old.tax"), {},
        "CREATE TABLE \"U_BENUTZER\" (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Name\" "
        "VARCHAR(50) COLLATE NOCASE, \"Kennwort\" VARCHAR(50) COLLATE NOCASE, \"Check1\" BOOLEAN "
        "DEFAULT 0, \"Check2\" BOOLEAN DEFAULT 0, \"Check3\" BOOLEAN DEFAULT 0, \"Check4\" BOOLEAN "
        "DEFAULT 0, \"Gruppe\" INTEGER)");
    {
        // The block closes the database before the raw reads below.
        Database database = Database::Open(old);
        database.AppendField("U_BENUTZER", {"LoginDatum", db::dbDate, 0, 0, false});
        db::TableDef lock;
        lock.name = "Gesperrt";
        lock.fields = {{"Gesperrt", db::dbBoolean, 0, 0, false}};
        database.CreateTable(lock);
    }
    const QString columnsQuery =
        "SELECT group_concat(name || ' ' || type, ', ') FROM pragma_table_info('%1')";
    // The table name is streamed on failure to tell which of the two tables differs.
    for (const QString table : {"U_BENUTZER", "Gesperrt"}) {
        EXPECT_EQ(RawValue(old, columnsQuery.arg(table)), RawValue(users, columnsQuery.arg(table)))
            << table.toStdString();
    }
}

TEST_F(DatabaseEngineTest, CompactionCopiesAHealthyFileAndNeverOverwrites) {
    const QString file = productDatabase();
    const QString target = path("compacted.mdb");
    // The target does not exist yet, so the copy must hold all 27 Kanton rows and leave the
    // journal mode at delete.
    db::CompactDatabase(file, target);
    EXPECT_EQ(RawValue(target, "SELECT count(*) FROM Kanton"), qlonglong(27));
    EXPECT_EQ(RawValue(target, "PRAGMA journal_mode"), "delete");
    // A target that exists is kept byte for byte, whatever it holds, and nothing is left beside.
    RawExec(target, "CREATE TABLE Eigenes (x); INSERT INTO Eigenes VALUES ('bleibt')");
    // The target's bytes and the folder listing, hidden files included, are recorded so that any
    // changed byte or any leftover file beside the target shows.
    const QByteArray before = ContentOf(target);
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // Compacting onto an existing target reports 3204 and leaves it as it was.
    EXPECT_EQ(jetNumber([&] { db::CompactDatabase(file, target); }), 3204);
    EXPECT_EQ(ContentOf(target), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), files);
}

// Failures that need nothing but files and one connection: table of case, action, Jet number.
struct FailureCase {
    // The name becomes the suffix of the test name, so it must be unique and a valid identifier.
    const char* name;
    int number;
    // The action gets the fixture so that it can build its files under the test folder.
    std::function<void(DatabaseEngineTest&)> action;
};

class EngineFailureTest : public DatabaseEngineTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(EngineFailureTest, ReportsTheJetNumber) {
    // An action that does not throw yields 0, which fails against each expected number since all
    // of them are nonzero.
    EXPECT_EQ(jetNumber([&] { GetParam().action(*this); }), GetParam().number);
}

// Builds a fresh user database each time it is called and opens it read-write.
Database openUsers(DatabaseEngineTest& test) {
    return Database::Open(
        MakeDatabase(test.path("BKTO.tax"), {"user-schema.sql", "user-demo.sql"}));
}

const FailureCase kFailureCases[] = {
    {"MissingFile", 3024, [](DatabaseEngineTest& t) { Database::Open(t.path("none.mdb")); }},
    {"MissingFolder", 3044, [](DatabaseEngineTest& t) { Database::Open(t.path("no/x.mdb")); }},
    {"FolderInPlaceOfFile", 3051,
     [](DatabaseEngineTest& t) {
         // A folder stands where the database file should be.
         QDir().mkpath(t.path("Kuvero.mdb"));
         Database::Open(t.path("Kuvero.mdb"));
     }},
    {"EmptyFile", 3343,
     [](DatabaseEngineTest& t) { Database::Open(t.writeFile("Kuvero.mdb", {})); }},
    {"RandomBytes", 3343,
     [](DatabaseEngineTest& t) {
         QByteArray bytes;
         // The 8192 bytes come from a fixed formula, so every run writes the same content.
         for (int i = 0; i < 8192; ++i) bytes.append(char((i * 7919 + 13) % 251));
         Database::Open(t.writeFile("Kuvero.mdb", bytes));
     }},
    // The open reads the header and the schema; the query that reads the page meets its damage.
    {"DamagedPage", 3197,
     [](DatabaseEngineTest& t) {
         // The 500 rows spread the table over several leaf pages. Overwriting the third one leaves
         // the header and schema intact, so the open succeeds and the select meets the damage with
         // 3197.
         const QString file = MakeDatabase(t.path("BKTO.tax"), {"user-schema.sql"});
         FillRows(file, "U_BENUTZER", 500);
         OverwritePage(file, LeafPage(file, "U_BENUTZER", 3));
         Database::Open(file).OpenRecordset("Select Name from U_BENUTZER");
     }},
    {"NoSuchTable", 3078,
     [](DatabaseEngineTest& t) { openUsers(t).OpenRecordset("Select * from Benutzer"); }},
    {"NoSuchColumn", 3061,
     [](DatabaseEngineTest& t) { openUsers(t).OpenRecordset("Select Gruppe2 from U_BENUTZER"); }},
    {"UnboundParameter", 3061,
     [](DatabaseEngineTest& t) {
         // A ? with no value given reports 3061, the same number as an unknown column.
         openUsers(t).OpenRecordset("Select * from U_BENUTZER where Name = ?");
     }},
    {"SyntaxError", 3075,
     [](DatabaseEngineTest& t) { openUsers(t).OpenRecordset("Select from where"); }},
    {"WriteToReadOnlyOpen", 3027,
     [](DatabaseEngineTest& t) {
         openUsers(t);
         // openUsers only creates the file. The open with the third argument true is the read-only
         // open also used in the permissions test, and its delete reports 3027.
         Database::Open(t.path("BKTO.tax"), false, true).Execute("Delete from Gesperrt");
     }},
    {"DuplicateKey", 3022,
     [](DatabaseEngineTest& t) {
         // ID 1 already exists in the demo data; the lock test reads it.
         openUsers(t).Execute("Insert into U_BENUTZER (ID, Name) values (1, 'x')");
     }},
    {"RequiredField", 3314,
     [](DatabaseEngineTest& t) {
         const QString file = MakeDatabase(t.path("r.mdb"), {}, "CREATE TABLE R (A TEXT NOT NULL)");
         // An invalid QVariant is bound to a NOT NULL column.
         Database::Open(file).Execute("Insert into R (A) values (?)", {QVariant()});
     }},
    {"ValidationRule", 3317,
     [](DatabaseEngineTest& t) {
         const QString file =
             MakeDatabase(t.path("v.mdb"), {}, "CREATE TABLE V (A INTEGER CHECK (A > 0))");
         // -5 fails the CHECK (A > 0).
         Database::Open(file).Execute("Insert into V (A) values (?)", {-5});
     }},
    {"TypeMismatch", 3464,
     [](DatabaseEngineTest& t) {
         // The text "eins" is bound to the integer key.
         openUsers(t).Execute("Insert into U_BENUTZER (ID, Name) values (?, 'x')", {"eins"});
     }},
    {"SurplusParameter", 3001,
     [](DatabaseEngineTest& t) { openUsers(t).OpenRecordset("Select * from Gesperrt", {1}); }},
    {"TextTooLong", 3163,
     [](DatabaseEngineTest& t) {
         Database database = openUsers(t);
         db::Recordset rows = database.OpenRecordset("Select * from U_BENUTZER");
         rows.Edit();
         // 51 characters exceed the 50 of Name. SetField itself reports 3163, since no Update
         // follows.
         rows.SetField("Name", QString(51, 'x'));
     }},
    {"FieldDefinedTwice", 3191,
     [](DatabaseEngineTest& t) {
         // LoginDatum already exists; field names are compared without letter case.
         openUsers(t).AppendField("U_BENUTZER", {"logindatum", db::dbDate, 0, 0, false});
     }},
    {"TableExists", 3010,
     [](DatabaseEngineTest& t) {
         db::TableDef table;
         // Gesperrt already exists; GESPERRT differs only in case, so it reports 3010.
         table.name = "GESPERRT";
         table.fields = {{"Gesperrt", db::dbBoolean, 0, 0, false}};
         openUsers(t).CreateTable(table);
     }},
    {"IndexExists", 3284,
     [](DatabaseEngineTest& t) {
         openUsers(t).CreateIndex("U_BENUTZER", {"PrimaryKey", {"ID"}, true, true});
     }},
    {"NoSuchTableDefinition", 3265,
     [](DatabaseEngineTest& t) { openUsers(t).TableDefinition("Benutzer"); }},
    {"NoSuchField", 3265,
     [](DatabaseEngineTest& t) {
         // An unknown field name in a record set reports 3265, the same number as an unknown table
         // definition.
         openUsers(t).OpenRecordset("Select * from U_BENUTZER").Field("Passwort");
     }},
    {"InvalidFieldType", 3259,
     [](DatabaseEngineTest& t) {
         // 11 is given as a bare number, not as one of the db:: type constants.
         openUsers(t).AppendField("U_BENUTZER", {"Bild", 11, 0, 0, false});
     }},
    {"NoCurrentRecord", 3021,
     [](DatabaseEngineTest& t) {
         // ID 99 matches no row, so there is no current record to read.
         openUsers(t).OpenRecordset("Select * from U_BENUTZER where ID = 99").Field("Name");
     }},
    {"UpdateWithoutEdit", 3020,
     [](DatabaseEngineTest& t) {
         openUsers(t).OpenRecordset("Select * from U_BENUTZER").Update();
     }},
    {"ClosedDatabase", 3420,
     [](DatabaseEngineTest& t) {
         Database database = openUsers(t);
         db::Recordset rows = database.OpenRecordset("Select * from U_BENUTZER");
         database.Close();
         // The record set outlives the Close of its database; using it afterwards reports 3420.
         rows.Edit();
     }},
    {"CompactionSourceMissing", 3024,
     [](DatabaseEngineTest& t) { db::CompactDatabase(t.path("none.mdb"), t.path("new.mdb")); }},
};

// The lambda turns each case name into the test name suffix.
INSTANTIATE_TEST_SUITE_P(Classes, EngineFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabaseEngineTest, LocksOfAnotherProcessGiveTheLockNumbersAfterABoundedWait) {
    const QString file = userDatabase();
    {
        // Another program writes and has not committed: reads go on, writes report 3186, schema
        // changes 3262, an exclusive open 3045.
        ShellHolder writer(file, "BEGIN IMMEDIATE; UPDATE U_BENUTZER SET Gruppe = 7 WHERE ID = 1;");
        // Every number below depends on the other process holding its open transaction.
        ASSERT_TRUE(writer.Started());
        Database database = Database::Open(file);
        // The read sees the committed Gruppe 1, not the uncommitted 7.
        EXPECT_EQ(
            database.OpenRecordset("Select Gruppe from U_BENUTZER where ID = 1").Field("Gruppe"),
            QVariant(1));
        EXPECT_EQ(jetNumber([&] { database.Execute("Update Gesperrt set Gesperrt = True"); }),
                  3186);
        EXPECT_EQ(jetNumber([&] {
                      database.AppendField("U_BENUTZER", {"Neu", db::dbLong, 0, 0, false});
                  }),
                  3262);
        // true as the second argument asks for an exclusive open, which the other writer blocks.
        EXPECT_EQ(jetNumber([&] { Database::Open(file, true); }), 3045);
    }
    {
        // Another program has the file open exclusively.
        ShellHolder exclusive(file, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;");
        ASSERT_TRUE(exclusive.Started());
        EXPECT_EQ(jetNumber([&] { Database::Open(file); }), 3356);
        // A compaction is refused like an open, and no copy is left behind.
        EXPECT_EQ(jetNumber([&] { db::CompactDatabase(file, path("copy.tax")); }), 3356);
        EXPECT_FALSE(QFile::exists(path("copy.tax")));
    }
    // And our exclusive open keeps the others out until it is closed.
    Database mine = Database::Open(file, true);
    // Our exclusive open is still held, so another open is refused.
    EXPECT_EQ(jetNumber([&] { Database::Open(file); }), 3356);
    mine.Close();
    // After Close the same open succeeds, so jetNumber gives 0.
    EXPECT_EQ(jetNumber([&] { Database::Open(file); }), 0);
}

TEST_F(DatabaseEngineTest, ReadOnlyFileOrFolderRefusesAReadWriteOpen) {
    const QString folder = path("ro");
    QDir().mkpath(folder);
    const QString file = MakeDatabase(folder + "/Kuvero.mdb", {"product-schema.sql"});
    OpenForEveryone(dir.path());
    OpenForEveryone(folder);
    // All write bits are removed from the file, leaving read bits for everyone.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // Runs in the unprivileged process and returns 0 only when the read-write open reports 3051
    // and the read-only open and its select both succeed.
    const auto check = [&] {
        const int readWrite = jetNumber([&] { Database::Open(file); });
        const int readOnly = jetNumber(
            [&] { Database::Open(file, false, true).OpenRecordset("Select * from Kanton"); });
        return readWrite == 3051 && readOnly == 0 ? 0 : 1;
    };
    const int result = RunUnprivileged(folder, check);
    // -1 from RunUnprivileged means privileges could not be dropped, so the test cannot run.
    if (result == -1) KV_CANNOT_RUN("cannot drop root privileges to test file permissions");
    EXPECT_EQ(result, 0) << "read-only file";

    // The file is made writable again and the folder 0555. The same check must still see 3051, and
    // afterwards the folder gets its write bits back.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    EXPECT_EQ(RunUnprivileged(folder, check), 0) << "read-only folder";
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

}  // namespace
}  // namespace kv::test
