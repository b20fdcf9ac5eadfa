#pragma once
// The footer entries of the selection window besides the canton grid: remote maintenance,
// homepage, web update, exit (and the abx-tax.pro import, see migration/MigrationTrigger.h).
// Errors: none are reported here; ShellRun reports a remote-support program that cannot start.
#include <QString>

namespace kv {

// InstallFolder + the participant program of CurrentLanguage; empty for another language.
QString RemoteSupportProgramPath();
// ProductWebServer + the homepage link of CurrentLanguage; empty for another language.
QString HomepageUrl();

// Click actions. The window closes itself after OpenHomepage and after the exit entry, whose only
// action is ClearLastSelection (no canton and year are remembered); remote maintenance leaves it
// open. The web update is update/WebUpdate.h's StartWebUpdate.
void OpenHomepage();
void ClearLastSelection();
void StartRemoteMaintenance();

}  // namespace kv
