#pragma once
// The abx-tax.pro migration's view of the installation: the bookkeeping table ImportDataAbx in
// the product database, the Abraxas exporter, the import component and the XML files the
// exporter leaves in the migration folder.
// Errors: the database operations report engine failures as their result (a JetError with the
// engine's number and description); everything else answers false when it cannot tell.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "storage/Database.h"

namespace kv {

// Set afresh by every ReadMigrationState.
struct MigrationFlags {
    bool ExportDone = false;
    bool ImportDone = false;
};
MigrationFlags& MigrationState();

// The current date and time as the migration records and stamps it; tests fix it.
using MigrationClock = std::function<QDateTime()>;
void SetMigrationClock(MigrationClock clock);  // empty: the system clock
QDateTime MigrationNow();

// The 26 cantons in the order the migration visits them (AG first, ZH last, SG before SH).
QStringList MigrationCantonCodes();

// "ProgramPath" under HKEY_LOCAL_MACHINE "SOFTWARE\Abraxas\ExportKuvero"; empty when missing.
QString ExporterFolder();
QString ExporterProgram();  // ExporterFolder + "\ExportKuvero.EXE"
QString MigrationFolder();  // DatabaseFolder + "abx-tax.pro\" + CurrentMode + "P\"
// "Kuvero.mdb" for mode N when it exists, else "KuveroJur.mdb", else "Kuvero.mdb"; empty when
// neither exists.
QString MigrationDatabase();

// Opens the migration database, creates ImportDataAbx with its index "PrimaryKey" when it is
// missing, and sets ExportDone and ImportDone. Both flags are false after a failure.
std::optional<db::JetError> ReadMigrationState();
// Writes (or rewrites) the row Bez 'Export' with the current date and time.
std::optional<db::JetError> RecordExportDone();
// The text shown for a failed database operation of the migration bookkeeping: description,
// number, the operation's name and the database path.
QString MigrationErrorText(const db::JetError& error, const QString& operation);

bool IsImportComponentPresent();  // "VBCrypto.dll" in the folder pgms of InstallFolder
bool IsExporterInstalled();
bool IsImportPending();
// True when the executable file name of a running process contains name (letter case ignored).
bool IsProcessRunning(const QString& name);

}  // namespace kv
