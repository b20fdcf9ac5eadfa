#pragma once
// The abx-tax.pro migration as the selection window sees it.
namespace kv {

class SelectionWindowHost;

// Steps after hiding the entry in Check_migration_Status: whether the entry (abxLabel, abxIcon,
// abxImage) is to be shown.
bool MigrationEntryVisible();
// Click of abxIcon, abxImage or abxLabel.
void StartAbxMigration(SelectionWindowHost& window);
// One tick of TimerAbx.
void TimerAbxTick(SelectionWindowHost& window);

}  // namespace kv
