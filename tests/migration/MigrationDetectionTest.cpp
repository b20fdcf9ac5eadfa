/*
 * Tests when the migration entry is offered and how the migration's bookkeeping is found. A
 * parameter table sets the tax year, the user, the installed exporter and import component, a
 * recorded import and a canton XML, then checks MigrationEntryVisible. Further tests cover a
 * registry path that leads nowhere, the creation and reading of the ImportDataAbx table, the
 * choice of database by mode, and finding a running process by part of its name. Every test runs
 * on MigrationTest, which prepares a fresh folder, database and recording window.
 */
#include <QProcess>

#include "base/AppState.h"
#include "migration/MigrationFixture.h"
#include "migration/MigrationState.h"
#include "migration/MigrationTrigger.h"
#include "settings/ModRegistry.h"
#include "storage/Database.h"

namespace kv::test {
namespace {

// One visibility scenario. The booleans say what the test installs or records before it asks, and
// visible is the expected answer.
struct VisibilityCase {
    const char* name;
    const char* year;
    const char* user;
    bool groupOne;
    bool exporter;
    bool component;
    bool importDone;
    const char* xmlCanton;  // "" for none
    bool visible;
};

// Lets gtest name a failing parameter by its label rather than print the struct's raw bytes.
void PrintTo(const VisibilityCase& c, std::ostream* os) {
    *os << c.name;
}

class MigrationDetectionTest : public MigrationTest {};

class EntryVisibilityTest : public MigrationTest,
                            public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(EntryVisibilityTest, FollowsYearUserFilesAndTable) {
    const VisibilityCase& c = GetParam();
    // The year is compared as given, so the case with a leading blank expects the entry to be
    // hidden.
    App().LastYear = QString::fromUtf8(c.year);
    App().CurrentUser = QString::fromUtf8(c.user);
    App().UserIsGroupOne = c.groupOne;
    if (c.exporter) installExporter();
    if (c.component) installImportComponent();
    if (c.importDone) addRow(QStringLiteral("Import"));
    // An empty xmlCanton means no XML file; testing the first character avoids building a string
    // for the check.
    if (*c.xmlCanton) addXml(QString::fromUtf8(c.xmlCanton));
    EXPECT_EQ(MigrationEntryVisible(), c.visible) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryVisibilityTest,
    ::testing::Values(
        VisibilityCase{"export possible", "2009", "", false, true, true, false, "", true},
        VisibilityCase{"tax year 2010", "2010", "", false, true, true, false, "BE", false},
        VisibilityCase{"year not exactly 2009", " 2009", "", false, true, true, false, "BE", false},
        VisibilityCase{"user outside group 1", "2009", "hans", false, true, true, false, "BE",
                       false},
        VisibilityCase{"user of group 1", "2009", "admin", true, true, false, false, "", true},
        VisibilityCase{"import done, XML for BE", "2009", "", false, true, true, true, "BE", true},
        VisibilityCase{"import done, nothing pending", "2009", "", false, true, true, true, "",
                       false},
        VisibilityCase{"exporter, no import component", "2009", "", false, true, false, false, "",
                       true},
        VisibilityCase{"XML, no import component", "2009", "", false, false, false, false, "ZH",
                       false},
        VisibilityCase{"XML only for FL", "2009", "", false, false, true, false, "FL", false},
        VisibilityCase{"XML for ZH, the last canton", "2009", "", false, false, true, false, "ZH",
                       true}));

TEST_F(MigrationDetectionTest, ProgramPathToAFolderWithoutTheExporter) {
    // ProgramPath names a folder that holds no exporter, so the exporter counts as absent. With no
    // XML either, the entry is hidden and a click neither shows a message nor touches the window.
    RegWriteValue(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Abraxas\\ExportKuvero"),
                  QStringLiteral("ProgramPath"), path(QStringLiteral("gone")));
    installImportComponent();
    EXPECT_FALSE(IsExporterInstalled());
    EXPECT_FALSE(MigrationEntryVisible());
    StartAbxMigration(window);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(window.events.isEmpty());
}

TEST_F(MigrationDetectionTest, FirstCheckCreatesTheBookkeepingTable) {
    // An empty optional from ReadMigrationState means success. The first call must create the
    // table with three fields and one primary index, leave it empty, and report both stages as not
    // done.
    ASSERT_FALSE(ReadMigrationState().has_value());
    EXPECT_FALSE(MigrationState().ExportDone);
    EXPECT_FALSE(MigrationState().ImportDone);
    db::Database database = db::Database::Open(path(QStringLiteral("Data/Kuvero.mdb")));
    const db::TableDef table = database.TableDefinition(QStringLiteral("ImportDataAbx"));
    ASSERT_EQ(table.fields.size(), 3u);
    EXPECT_EQ(table.fields[0].name, QStringLiteral("Index"));
    EXPECT_EQ(table.fields[0].type, db::dbLong);
    // Only the auto-increment bit is checked, so other attribute bits may be set.
    EXPECT_EQ(table.fields[0].attributes & db::dbAutoIncrField, db::dbAutoIncrField);
    EXPECT_EQ(table.fields[1].name, QStringLiteral("Bez"));
    EXPECT_EQ(table.fields[1].size, 50);
    EXPECT_EQ(table.fields[2].name, QStringLiteral("Datum"));
    EXPECT_EQ(table.fields[2].size, 19);
    ASSERT_EQ(table.indexes.size(), 1u);
    EXPECT_EQ(table.indexes[0].name, QStringLiteral("PrimaryKey"));
    EXPECT_TRUE(table.indexes[0].primary);
    EXPECT_TRUE(database.OpenRecordset(QStringLiteral("Select * from ImportDataAbx")).IsEOF());
    database.Close();

    // The second check finds the table (in any letter case) and reads its rows.
    addRow(QStringLiteral("Export"));
    // The Export row added by addRow makes ExportDone true, while ImportDone stays false.
    ASSERT_FALSE(ReadMigrationState().has_value());
    EXPECT_TRUE(MigrationState().ExportDone);
    EXPECT_FALSE(MigrationState().ImportDone);
}

TEST_F(MigrationDetectionTest, TableOfAnotherProgramWithOtherColumnTypes) {
    {
        db::Database database = db::Database::Open(path(QStringLiteral("Data/Kuvero.mdb")));
        database.CreateTable(
            db::TableDef{QStringLiteral("importdataabx"),
                         {db::FieldDef{QStringLiteral("Index"), db::dbText, 10, 0, true},
                          db::FieldDef{QStringLiteral("Bez"), db::dbText, 255, 0, true},
                          db::FieldDef{QStringLiteral("Datum"), db::dbDate, 0, 0, false}},
                         {}});
        db::Recordset rows = database.OpenRecordset(QStringLiteral("Select * from ImportDataAbx"));
        rows.AddNew();
        rows.SetField(QStringLiteral("Index"), QStringLiteral("1"));
        rows.SetField(QStringLiteral("Bez"), QStringLiteral("Import"));
        rows.Update();
    }
    ASSERT_FALSE(ReadMigrationState().has_value());
    EXPECT_TRUE(MigrationState().ImportDone);
    EXPECT_FALSE(MigrationState().ExportDone);

    // Recording the export must add its row to this foreign table as well; exactly one Export row
    // results.
    ASSERT_FALSE(RecordExportDone().has_value());
    ASSERT_FALSE(ReadMigrationState().has_value());
    EXPECT_TRUE(MigrationState().ExportDone);
    EXPECT_EQ(rowsWithBez(QStringLiteral("Export"), QStringLiteral("Bez")).size(), 1);
}

TEST_F(MigrationDetectionTest, DatabaseChoiceAndMissingDatabase) {
    // An empty file for the J database exists, yet mode N still picks the main database. Only mode
    // J picks the J file, and once that file is gone mode J falls back to the main one.
    writeFile(QStringLiteral("Data/KuveroJur.mdb"), "");
    EXPECT_EQ(MigrationDatabase(), path(QStringLiteral("Data/Kuvero.mdb")));
    App().CurrentMode = QStringLiteral("J");
    EXPECT_EQ(MigrationDatabase(), path(QStringLiteral("Data/KuveroJur.mdb")));
    QFile::remove(path(QStringLiteral("Data/KuveroJur.mdb")));
    EXPECT_EQ(MigrationDatabase(), path(QStringLiteral("Data/Kuvero.mdb")));

    // Without any database the click says why nothing happens instead of guessing the state.
    QFile::remove(path(QStringLiteral("Data/Kuvero.mdb")));
    installExporter();
    installImportComponent();
    EXPECT_TRUE(MigrationEntryVisible());
    StartAbxMigration(window);
    ASSERT_EQ(ui.messages.size(), 1u);
    // The expected text names ReadMigrationState as the step that failed. No peer run is
    // journaled.
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("3024 ReadMigrationState :")))
        << ui.messages[0].text.toStdString();
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(MigrationDetectionTest, RunningProcessFoundByPartOfItsName) {
    // The peer, copied under the exporter's file name, runs a 60-second sleep script, so it stays
    // alive while the name checks run.
    const QString program =
        installPeer(QStringLiteral("bin/ExportKuvero.EXE"), QStringLiteral("sleep\t60000\n"));
    QProcess exporter;
    exporter.start(program, {});
    ASSERT_TRUE(exporter.waitForStarted());
    // Matching ignores letter case and also accepts a name without the .EXE suffix. This test
    // process's watched name is not running, so it must not match.
    EXPECT_TRUE(IsProcessRunning(QStringLiteral("ExportKuvero.EXE")));
    EXPECT_TRUE(IsProcessRunning(QStringLiteral("exportkuvero.exe")));
    EXPECT_TRUE(IsProcessRunning(QStringLiteral("EXPORTKUVERO")));
    EXPECT_FALSE(IsProcessRunning(WatchedExporterName()));
    // Kill the peer and wait for it, so no sleeping peer outlives the test and shows up in another
    // process check.
    exporter.kill();
    exporter.waitForFinished();
}

}  // namespace
}  // namespace kv::test
