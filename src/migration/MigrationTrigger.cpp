#include "migration/MigrationTrigger.h"

namespace kv {

// Placeholders until the migration is in place.
bool MigrationEntryVisible() { return false; }
void StartAbxMigration(SelectionWindowHost&) {}
void TimerAbxTick(SelectionWindowHost&) {}

}  // namespace kv
