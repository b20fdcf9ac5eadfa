#pragma once
// The import mode of the demo canton program: it takes over the XML files that the exporter
// left in its canton's folder of the migration folder and writes "_IMPORT.LOG" there when it
// has something to report.
#include "CantonIdentity.h"

namespace kv::demo {

// The dossiers of every "*.xml" file in the canton's migration folder are imported; a dossier
// that carries the attribute "Importfehler" is reported with that text, and a file that is not
// well formed is reported as unreadable. Imported files move to the subfolder "importiert",
// so that the start program no longer sees a pending import. The canton's "_IMPORT.LOG"
// (Windows-1252, one line per problem, CR LF) is written when there are problems and removed
// otherwise, so that an old log is never reported twice. The migration database then records
// the row 'Import' in ImportDataAbx when the table exists.
// Returns the exit code: 0 done, 2 when the installation's database folder is unknown.
int RunCantonImport(const CantonIdentity& identity);

}  // namespace kv::demo
