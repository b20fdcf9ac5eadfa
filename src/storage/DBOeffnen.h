#pragma once
// Opening the program's databases. Every database access of the program starts with DBOeffnen:
// it returns an open database, repairs a damaged file first (DBRepair), or shows the failure and
// ends the program (kv::EndProgram). A failure of the second open after a repair is thrown to the
// caller as db::JetError.
#include <QString>

#include "storage/Database.h"

namespace kv {

// path: the database file; folder: the database folder under which "BACKUP\" is made (may be
// empty). Sets App().ErrorSourceName to "DBOeffnen". A file that another process keeps busy is
// waited for (busy pointer) up to ten busy timeouts before 3356 is shown; only damage (3343,
// 3197) starts a repair.
db::Database DBOeffnen(const QString& path, const QString& folder, bool exclusive = false,
                       bool readOnly = false);

// Keeps a copy of the damaged file in the backup folder, compacts the file into a work file and
// writes that back into the file, all under the file's exclusive lock (db::RepairInPlace). True
// when the repaired file is in place; a failed step is shown (except 3356: others use the file)
// and gives false. Sets App().ErrorSourceName to "DBRepair".
bool DBRepair(const QString& path, const QString& folder);

// A fresh GUID as 32 capital hexadecimal digits without separators; empty when none is made.
QString NewGuidHex();

}  // namespace kv
