#include "migration/MigrationTrigger.h"

#include <limits>

#include "base/AppState.h"
#include "base/SelectionWindowHost.h"
#include "migration/ImportRun.h"
#include "migration/MigrationState.h"
#include "platform/UserInterface.h"
#include "text/BuiltinText.h"

namespace kv {
namespace {

constexpr qint16 kTicksWithoutExporter = 5;

bool ExportPossible() {
    return IsExporterInstalled() && !MigrationState().ImportDone;
}

bool MayUserMigrate() {
    if (App().LastYear != QStringLiteral("2009")) return false;
    // In a multi-user installation only users of group 1 see the entry.
    return App().CurrentUser.isEmpty() || App().UserIsGroupOne;
}

}  // namespace

QString& ExporterProcessName() {
    static QString name = QStringLiteral("ExportKuvero.EXE");
    return name;
}

bool MigrationEntryVisible() {
    if (!MayUserMigrate()) return false;
    // A bookkeeping table that cannot be read leaves both flags false; the entry then follows
    // the files alone, and the click reports the failure.
    ReadMigrationState();
    return ExportPossible() || IsImportPending();
}

void StartAbxMigration(SelectionWindowHost& window) {
    if (!IsImportComponentPresent()) return;
    ImportLogText().clear();
    if (const auto error = ReadMigrationState()) {
        // Without the table the export might be repeated or the import skipped: stop here.
        ShowMessage(MigrationErrorText(*error, QStringLiteral("ReadMigrationState")), kStyleOk);
        return;
    }
    if (!ExportPossible() && !IsImportPending()) return;
    if (ShowMessage(BuiltinText(QStringLiteral("Datenmigration")), kStyleYesNo) != kAnswerYes)
        return;
    if (ExportPossible()) {
        window.hideWindow();
        RunExporter();
        window.setAbxTimerEnabled(true);
    } else {
        RunImportAndReport(&window);
    }
}

void TimerAbxTick(SelectionWindowHost& window) {
    qint16& counter = window.abxAppCounter();
    if (IsProcessRunning(ExporterProcessName())) {
        counter = 0;
    } else if (counter < std::numeric_limits<qint16>::max()) {
        ++counter;
    }
    if (counter < kTicksWithoutExporter) return;
    window.setAbxTimerEnabled(false);
    window.showWindow();
    RunImportAndReport(&window);
}

}  // namespace kv
