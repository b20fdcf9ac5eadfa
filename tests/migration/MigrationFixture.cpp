/*
 * Shared fixture of the migration tests. SetUp moves the working folder into the test's temporary
 * folder, sets the application state to mode N with the watched year and German texts, and creates
 * an empty database. It also points the peer journal at a file, pins the migration clock and sets
 * the exporter name to watch. TearDown restores these globals, so later tests start clean. Helpers
 * install the peer program under the names of the exporter and the canton programs, lay out the
 * import component, XML files and logs, and read and write bookkeeping rows. The window class
 * records each window request as a string in events, which tests compare in order.
 */
#include "migration/MigrationFixture.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/AppState.h"
#include "migration/ImportRun.h"
#include "migration/MigrationState.h"
#include "migration/MigrationTrigger.h"
#include "settings/ModRegistry.h"
#include "storage/Database.h"
#include "text/Catalogue.h"

namespace kv::test {

void FakeSelectionWindow::setAbxTimerEnabled(bool enabled) {
    // The flag lets tests check the timer's state; the event keeps each switch in order among the
    // other window requests.
    timerEnabled = enabled;
    events << (enabled ? QStringLiteral("timer on") : QStringLiteral("timer off"));
}

void FakeSelectionWindow::refreshImportEntry() {
    // Stores what MigrationEntryVisible says at this moment, so a test can check the entry after a
    // run.
    entryVisible = MigrationEntryVisible();
    events << QStringLiteral("check");
}

void MigrationTest::SetUp() {
    KvTest::SetUp();
    // Program starts change the working folder; every test starts from its own.
    savedWorkingFolder_ = QDir::currentPath();
    QDir::setCurrent(path(QString()));
    App().CurrentMode = QStringLiteral("N");
    App().LastYear = QStringLiteral("2009");
    // German language, so the exact message texts the run tests expect are the ones shown.
    App().CurrentLanguage = 1;
    App().CurrentLanguageCode = QStringLiteral("de");
    useInstallFolder(QStringLiteral("Kuvero"));
    App().DatabaseFolder = path(QStringLiteral("Data")) + QStringLiteral("/");
    // Code that reaches the selection window through App() gets this recording window.
    App().SelectionWindow = &window;
    QDir().mkpath(path(QStringLiteral("Data")));
    // Only the mode N database is created here; tests that switch to mode J create their own.
    CreateEmptyDatabase(path(QStringLiteral("Data/Kuvero.mdb")));
    // The peer adds one line per run to this file; journal() reads the lines back.
    qputenv("KV_PEER_JOURNAL", QFile::encodeName(path(QStringLiteral("journal.txt"))));
    // A fixed clock makes the Datum values and the names of archived logs predictable.
    SetMigrationClock(&MigrationTest::FixedNow);
    // Watching a name that carries this process's id keeps an exporter started by another test
    // process from being seen; TearDown puts back the usual name.
    ExporterProcessName() = WatchedExporterName();
    ImportLogText().clear();
    // Clears the cached state left by an earlier test, so the first check reads the database
    // afresh.
    MigrationState() = {};
}

void MigrationTest::TearDown() {
    // Undoes what SetUp changed. The opener variable is set by some run tests only, but it is
    // cleared here for every test.
    SetMigrationClock({});
    ExporterProcessName() = QStringLiteral("ExportKuvero.EXE");
    qunsetenv("KV_PEER_JOURNAL");
    qunsetenv("KUVERO_OPEN_COMMAND");
    QDir::setCurrent(savedWorkingFolder_);
    ResetCatalogue();
    KvTest::TearDown();
}

void MigrationTest::useInstallFolder(const QString& name) {
    installName_ = name;
    App().InstallFolder = path(name) + QStringLiteral("/");
    QDir().mkpath(path(name + QStringLiteral("/PGMS")));
}

QString MigrationTest::WatchedExporterName() {
    // The process id makes the name unique to this test process.
    return QStringLiteral("ExpKv%1.EXE").arg(QCoreApplication::applicationPid());
}

QDateTime MigrationTest::FixedNow() {
    return QDateTime(QDate(2026, 12, 16), QTime(5, 3, 7));
}

QString MigrationTest::installPeer(const QString& name, const QString& script) {
    const QString target = path(name);
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy does not overwrite an existing file, so the target is removed first; this lets a
    // test reinstall a program with another script.
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(QStringLiteral(KV_MIGRATION_PEER), target)) << name.toStdString();
    // Owner read, write and execute, so the copy can be started.
    QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ExeOwner);
    // The script goes beside the program, with .do added to its name.
    if (!script.isEmpty()) writeFile(name + QStringLiteral(".do"), script.toUtf8());
    return target;
}

QString MigrationTest::installExporter(const QString& script) {
    // Sets the registry ProgramPath that the exporter lookup reads, then puts the peer in that
    // folder under the exporter's file name.
    RegWriteValue(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Abraxas\\ExportKuvero"),
                  QStringLiteral("ProgramPath"), path(QStringLiteral("Abraxas")));
    return installPeer(QStringLiteral("Abraxas/ExportKuvero.EXE"), script);
}

void MigrationTest::installImportComponent() {
    // The file is not a real library; the tests rely only on its being present.
    writeFile(installName_ + QStringLiteral("/PGMS/VBCrypto.dll"), "component");
}

QString MigrationTest::installCantonProgram(const QString& code, const QString& script,
                                            const QString& mode) {
    // For example, code BE in mode N gives PGMS/TAXNBE10.exe below the install folder.
    return installPeer(
        installName_ + QStringLiteral("/PGMS/TAX") + mode + code + QStringLiteral("10.exe"),
        script);
}

void MigrationTest::addXml(const QString& code, const QString& mode) {
    // For example, code AG in mode N writes NP/AG/Export.xml in the migration folder below Data.
    writeFile(QStringLiteral("Data/abx-tax.pro/%1P/%2/Export.xml").arg(mode, code), "<Steuer/>");
}

QString MigrationTest::leaveCantonLog(const QString& code, const QByteArray& content,
                                      const QString& mode) {
    // Returns a script line that, when the peer runs it, copies the prepared log to the canton's
    // _IMPORT.LOG, so the log appears only after the canton program ran.
    const QString source = writeFile(QStringLiteral("logs/%1%2.log").arg(mode, code), content);
    return QStringLiteral("copy\t%1\t%2\n")
        .arg(source, migrationPath(code + QStringLiteral("/_IMPORT.LOG"), mode));
}

QString MigrationTest::migrationPath(const QString& name, const QString& mode) const {
    // The mode followed by P names the folder: mode N gives NP and mode J gives JP.
    return path(QStringLiteral("Data/abx-tax.pro/%1P/%2").arg(mode, name));
}

QStringList MigrationTest::journal() const {
    return QString::fromUtf8(readBytes(path(QStringLiteral("journal.txt"))))
        .split(u'\n', Qt::SkipEmptyParts);
}

QByteArray MigrationTest::readBytes(const QString& file) const {
    QFile in(file);
    // A missing file reads as empty, so tests can compare without checking first that the file
    // exists.
    if (!in.open(QIODevice::ReadOnly)) return {};
    return in.readAll();
}

QStringList MigrationTest::shownTexts() const {
    QStringList texts;
    for (const ShownMessage& message : ui.messages) texts << message.text;
    return texts;
}

void MigrationTest::addRow(const QString& bez) {
    // Reading the state first makes the table exist before the row is inserted.
    ASSERT_FALSE(ReadMigrationState().has_value());
    db::Database database = db::Database::Open(path(QStringLiteral("Data/Kuvero.mdb")));
    db::Recordset rows = database.OpenRecordset(QStringLiteral("Select * from ImportDataAbx"));
    rows.AddNew();
    rows.SetField(QStringLiteral("Bez"), bez);
    // Datum is stored as text in the same day.month.year hours:minutes:seconds shape the migration
    // records.
    rows.SetField(QStringLiteral("Datum"), QStringLiteral("01.02.2010 10:00:00"));
    rows.Update();
}

QStringList MigrationTest::rowsWithBez(const QString& bez, const QString& field) {
    QStringList values;
    db::Database database = db::Database::Open(path(QStringLiteral("Data/Kuvero.mdb")));
    db::Recordset rows =
        database.OpenRecordset(QStringLiteral("Select * from ImportDataAbx where Bez = ?"), {bez});
    for (; !rows.IsEOF(); rows.MoveNext()) values << rows.Field(field).toString();
    return values;
}

void MigrationTest::CreateEmptyDatabase(const QString& file) {
    // A product database as the engine keeps it: an SQLite file, here without any table.
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &handle,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    // Setting a user version writes the database header, so the file is a valid SQLite database
    // and not zero bytes long.
    EXPECT_EQ(sqlite3_exec(handle, "PRAGMA user_version = 1", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(handle);
}

}  // namespace kv::test
