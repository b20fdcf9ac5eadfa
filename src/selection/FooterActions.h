#pragma once
// The footer entries of the selection window besides the canton grid: remote maintenance,
// homepage, web update, exit (and the abx-tax.pro import, see migration/MigrationTrigger.h).
#include <QString>

namespace kv {

// InstallFolder + the participant program of CurrentLanguage; empty for another language.
QString RemoteSupportProgramPath();
// ProductWebServer + the homepage link of CurrentLanguage.
QString HomepageUrl();

// Click actions. The window closes itself after OpenHomepage (and after Exit); remote
// maintenance leaves it open; the web update closes it when it returns true.
void OpenHomepage();
void StartRemoteMaintenance();
bool StartWebUpdate();

}  // namespace kv
