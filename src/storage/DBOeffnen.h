#pragma once
// Opening the program's databases. Every database access of the program starts with DBOeffnen:
// it returns an open database, repairs a damaged file first (DBRepair), or shows the failure and
// ends the program (kv::EndProgram). A failure of the second open after a repair is thrown to the
// caller as db::JetError.
#include <QString>
#include <functional>

#include "storage/Database.h"

namespace kv {

// path: the database file; folder: the database folder under which "BACKUP\" is made (may be
// empty). Sets App().ErrorSourceName to "DBOeffnen". A file that another process keeps busy is
// waited for (busy pointer) up to ten busy timeouts before 3356 is shown; only damage (3343,
// 3197) starts a repair. A file whose state has not passed a walk of every page is noted for one
// (NoteUnwalkedDatabase, storage/DeferredWalks.h).
db::Database DBOeffnen(const QString& path, const QString& folder, bool exclusive = false,
                       bool readOnly = false);

// Keeps a copy of the damaged file in the backup folder, compacts the file into a work file and
// writes that back into the file, all under the file's exclusive lock (db::RepairInPlace). True
// when the repaired file is in place; a failed step is shown (except 3356: others use the file)
// and gives false. Sets App().ErrorSourceName to "DBRepair".
bool DBRepair(const QString& path, const QString& folder);

// Runs work on the database that DBOeffnen opens (shared, read-write). The open reads the header
// and the schema, not every page: a query of work may be the first to meet a damaged page. That
// damage (3197, 3343) goes the road of damage found at open (RepairDamagedOrEnd), and work runs
// once more on the repaired file; so a start whose queries meet damage is not ended at every start
// before the walk of every page could find it. Any other failure is thrown as before. work must be
// one that may run twice: reads, or changes that set fields to values.
void WithDatabase(const QString& path, const QString& folder,
                  const std::function<void(db::Database&)>& work);

// The road of damage, wherever it was found (at open, by a query, by the walk of every page):
// noted in the support log, then DBRepair; when that fails, the "msgReperatur" message and the end
// of the program (EndProgram(1)). Returns when the repaired file is in place.
void RepairDamagedOrEnd(const QString& path, const QString& folder, const QString& finding);

// A fresh GUID as 32 capital hexadecimal digits without separators; empty when none is made.
QString NewGuidHex();

}  // namespace kv
