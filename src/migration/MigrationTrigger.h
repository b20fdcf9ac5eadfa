#pragma once
// The abx-tax.pro migration as the selection window sees it: whether its footer entry shows,
// the click that starts it, and the timer that notices the end of the exporter.
#include <QString>

namespace kv {

class SelectionWindowHost;

// Steps after hiding the entry in Check_migration_Status: whether the entry (abxLabel, abxIcon,
// abxImage) is to be shown.
bool MigrationEntryVisible();
// Click of abxIcon, abxImage or abxLabel.
void StartAbxMigration(SelectionWindowHost& window);
// One tick of TimerAbx.
void TimerAbxTick(SelectionWindowHost& window);

// The process name TimerAbx watches for, "ExportKuvero.EXE". Tests that run beside other
// programs of the family (a demo exporter) watch for a name of their own.
QString& ExporterProcessName();

}  // namespace kv
