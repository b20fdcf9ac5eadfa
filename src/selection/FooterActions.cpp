/*
 * Builds the remote-support program path and the homepage link from the current language's tag,
 * and carries out the footer click actions through the shell. A language missing from the language
 * table makes both builders return an empty string.
 */
#include "selection/FooterActions.h"

#include "base/AppState.h"
#include "platform/FileSystem.h"
#include "settings/ModRegistry.h"
#include "system/ProgramRunner.h"
#include "system/ShellProcess.h"
#include "system/WindowsCommandLine.h"
#include "text/Languages.h"

namespace kv {
namespace {

// The language suffix of the participant program and the homepage link; empty for others.
QString LanguageTag() {
    const Language* language = LanguageWithId(App().CurrentLanguage);
    return language ? language->tag : QString();
}

}  // namespace

QString RemoteSupportProgramPath() {
    const QString tag = LanguageTag();
    if (tag.isEmpty()) return {};
    return App().InstallFolder +
           QStringLiteral("pgms\\NV_Support_Participant_Qe7tBmw2XoLfNs9RcyHpZdUv3G_L") + tag +
           QStringLiteral(".exe");
}

QString HomepageUrl() {
    const QString tag = LanguageTag();
    if (tag.isEmpty()) return {};
    return ProductWebServer() + QStringLiteral("/redirect/redirect.asp?LINK_ID=000200&LG=") + tag;
}

// The remembered canton and year are cleared after the link goes to the shell, whatever that call
// does.
void OpenHomepage() {
    ShellExecute(QStringLiteral("open"), HomepageUrl(), QString());
    ClearLastSelection();
}

void ClearLastSelection() {
    App().LastCanton.clear();
    App().LastYear.clear();
}

void StartRemoteMaintenance() {
    QString noWorkingFolder;
    // The whole program path is quoted, and the " _vadm" argument follows outside the quotes.
    ShellRun(QuotedProgram(RemoteSupportProgramPath()) + QStringLiteral(" _vadm"), true, 0,
             noWorkingFolder, true);
}

}  // namespace kv
