/*
 * Keeps the migration bookkeeping in the product database and answers questions about the files of
 * the installation. ReadMigrationState fills the shared MigrationFlags from the table
 * ImportDataAbx, creating the table when it is missing. RecordExportDone writes the table's single
 * 'Export' row. The clock behind MigrationNow can be replaced, so the time stamps this code writes
 * follow a fixed time under test.
 */
#include "migration/MigrationState.h"

#include <algorithm>

#include "base/AppState.h"
#include "platform/FileSystem.h"
#include "settings/ModRegistry.h"
#include "system/ShellProcess.h"
#include "text/BuiltinText.h"

namespace kv {
namespace {

const QString kTable = QStringLiteral("ImportDataAbx");
const QString kSelectExport = QStringLiteral("Select * from ImportDataAbx where Bez = 'Export'");
const QString kSelectImport = QStringLiteral("Select * from ImportDataAbx where Bez = 'Import'");
constexpr int kCantonCount = 26;  // the list's last code, FL, takes no part
// The length of the text form "dd.MM.yyyy hh:mm:ss", so this program's own table stores the stamp
// uncut.
constexpr int kDatumSize = 19;

// An empty function here means the system clock is used; MigrationNow checks for that on every
// call.
MigrationClock& Clock() {
    static MigrationClock clock;
    return clock;
}

db::TableDef ImportDataAbxDefinition() {
    db::FieldDef index{QStringLiteral("Index"), db::dbLong, 20, db::dbAutoIncrField, false};
    db::FieldDef bez{QStringLiteral("Bez"), db::dbText, 50, 0, true};
    db::FieldDef datum{QStringLiteral("Datum"), db::dbText, kDatumSize, 0, true};
    return db::TableDef{kTable, {index, bez, datum}, {}};
}

// Names are compared without letter case, so a table created by another program as "importdataabx"
// still counts as present.
bool HasTable(db::Database& database) {
    const QStringList names = database.TableNames();
    return std::any_of(names.begin(), names.end(), [](const QString& name) {
        return name.compare(kTable, Qt::CaseInsensitive) == 0;
    });
}

// Only whether at least one row matches is asked; the recordset is closed before the answer is
// returned.
bool HasRow(db::Database& database, const QString& select) {
    db::Recordset rows = database.OpenRecordset(select);
    const bool found = !rows.IsEOF();
    rows.Close();
    return found;
}

// The date and time of the export as the table takes it: text in the general date-and-time
// form for the table this program creates; a date value for a table that another program
// created with a date field; cut to a text field's size when that is smaller.
QVariant DatumValue(db::Database& database) {
    const QDateTime now = MigrationNow();
    // Starts from a field of size 19, so a table whose definition cannot be read, or which has no
    // field "Datum", gets the uncut text.
    db::FieldDef datum;
    datum.size = kDatumSize;
    try {
        const db::TableDef table = database.TableDefinition(kTable);
        for (const db::FieldDef& field : table.fields) {
            if (field.name.compare(QStringLiteral("Datum"), Qt::CaseInsensitive) == 0)
                datum = field;
        }
    } catch (const db::JetError&) {
        // Without the definition the text form is the best guess.
    }
    if (datum.type == db::dbDate) return now;
    const QString text = now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    // A text field of size 10, for example, keeps only the ten characters of the date and drops
    // the time.
    return datum.size > 0 ? text.left(datum.size) : text;
}

// Names Kuvero.mdb even in juristic mode, since no file was found at all.
db::JetError MissingDatabase() {
    return db::JetErrorOf(db::jet::CouldNotFindFile,
                          App().DatabaseFolder + QStringLiteral("Kuvero.mdb"));
}

}  // namespace

MigrationFlags& MigrationState() {
    static MigrationFlags flags;
    return flags;
}

void SetMigrationClock(MigrationClock clock) {
    Clock() = std::move(clock);
}

QDateTime MigrationNow() {
    return Clock() ? Clock()() : QDateTime::currentDateTime();
}

QStringList MigrationCantonCodes() {
    QStringList codes;
    for (int i = 0; i < kCantonCount; ++i) codes.append(CantonCodeListAt(i));
    return codes;
}

QString ExporterFolder() {
    return RegReadText(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Abraxas\\ExportKuvero"),
                       QStringLiteral("ProgramPath"), QString());
}

QString ExporterProgram() {
    return ExporterFolder() + QStringLiteral("\\ExportKuvero.EXE");
}

QString MigrationFolder() {
    return App().DatabaseFolder + QStringLiteral("abx-tax.pro\\") + App().CurrentMode +
           QStringLiteral("P\\");
}

// With both files present, mode N picks Kuvero.mdb and any other mode picks KuveroJur.mdb. In mode
// N with only KuveroJur.mdb present, that file is used.
QString MigrationDatabase() {
    const QString natural = App().DatabaseFolder + QStringLiteral("Kuvero.mdb");
    const QString juristic = App().DatabaseFolder + QStringLiteral("KuveroJur.mdb");
    if (App().CurrentMode == QStringLiteral("N") && fsys::FileExists(natural)) return natural;
    if (fsys::FileExists(juristic)) return juristic;
    if (fsys::FileExists(natural)) return natural;
    return {};
}

std::optional<db::JetError> ReadMigrationState() {
    // Reset first, so a missing database or a table created just now leaves both flags false.
    MigrationState() = {};
    const QString path = MigrationDatabase();
    if (path.isEmpty()) return MissingDatabase();
    try {
        db::Database database = db::Database::Open(path);
        if (HasTable(database)) {
            MigrationState().ExportDone = HasRow(database, kSelectExport);
            MigrationState().ImportDone = HasRow(database, kSelectImport);
        } else {
            database.CreateTable(ImportDataAbxDefinition());
            database.CreateIndex(
                kTable,
                db::IndexDef{QStringLiteral("PrimaryKey"), {QStringLiteral("Index")}, true, true});
        }
        database.Close();
    } catch (const db::JetError& error) {
        // Reset again because the failure can come after ExportDone has already been set.
        MigrationState() = {};
        return error;
    }
    return std::nullopt;
}

// Edits the existing 'Export' row when there is one and adds a row only when there is none, so
// repeated calls keep one row. The Index field is not set here.
std::optional<db::JetError> RecordExportDone() {
    const QString path = MigrationDatabase();
    if (path.isEmpty()) return MissingDatabase();
    try {
        db::Database database = db::Database::Open(path);
        db::Recordset rows = database.OpenRecordset(kSelectExport);
        if (rows.IsEOF()) {
            rows.AddNew();
        } else {
            rows.Edit();
        }
        rows.SetField(QStringLiteral("Bez"), QStringLiteral("Export"));
        rows.SetField(QStringLiteral("Datum"), DatumValue(database));
        rows.Update();
        rows.Close();
        database.Close();
    } catch (const db::JetError& error) {
        return error;
    }
    return std::nullopt;
}

// Gives "description number operation :path", with no blank before the path; the path is looked up
// again at the time of the call.
QString MigrationErrorText(const db::JetError& error, const QString& operation) {
    return error.description + QStringLiteral(" ") + QString::number(error.number) +
           QStringLiteral(" ") + operation + QStringLiteral(" :") + MigrationDatabase();
}

bool IsImportComponentPresent() {
    return fsys::FileExists(App().InstallFolder + QStringLiteral("\\pgms\\VBCrypto.dll"));
}

bool IsExporterInstalled() {
    return fsys::FileExists(ExporterProgram());
}

// True as soon as one canton folder holds at least one .xml file; always false without the import
// component.
bool IsImportPending() {
    if (!IsImportComponentPresent()) return false;
    const QString folder = MigrationFolder();
    const QStringList codes = MigrationCantonCodes();
    return std::any_of(codes.begin(), codes.end(), [&folder](const QString& code) {
        return !fsys::ListFolder(folder + code, QStringLiteral("*.xml"), fsys::ListFiles).isEmpty();
    });
}

bool IsProcessRunning(const QString& name) {
    const QString wanted = name.toLower();
    const QStringList running = RunningProcessNames();
    return std::any_of(running.begin(), running.end(), [&wanted](const QString& process) {
        // This is a substring match, so a longer process name that contains the wanted name also
        // counts.
        return process.toLower().contains(wanted);
    });
}

}  // namespace kv
