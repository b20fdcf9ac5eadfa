#pragma once
// The start-up sequence: everything that must be settled before the selection window can be
// shown. It runs once, before any window exists; the GUI layer calls StartUp and, when it asks
// for it, creates and shows the selection window.
//
// Endings: the start-up ends the program through EndProgram (ProgramExit) where the program must
// stop at once: a second instance, the virtualisation repair handing over to the administration
// tool, an installation or database that cannot be found, a failed login, a locked program. The
// direct exit that the settings can ask for is an ordinary return (StartUpResult::Exit).
#include <QString>
#include <functional>

namespace kv {

// Exit codes of the start-up endings.
constexpr int ExitSecondInstance = 0;
constexpr int ExitNotInRegistry = 2;
constexpr int ExitDatabaseNotFound = 3;

enum class StartUpResult {
    ShowSelectionWindow,  // create the selection window and show it without waiting
    Exit,                 // the settings ask for a direct exit: end without any window
};

// Asks the platform whether another instance of the program is running for this user; when one
// is, it has already been asked to bring its window to the front. Must read no setting and touch
// no file of the program.
using OtherInstanceCheck = std::function<bool()>;

StartUpResult StartUp(const OtherInstanceCheck& otherInstanceRunning = {});

// Installation and database folders for CurrentMode (InstallFolder, DatabaseFolder); ends the
// program with a plain error box when they cannot be found.
void LocateInstallation();

// The installation and database folders the settings name for mode, with the one-step fallback
// to the other mode's values. Reads settings only; changes nothing.
struct InstallationFolders {
    QString install;
    QString database;
    bool databaseFallback = false;  // the database folder is the other mode's
};
InstallationFolders FindInstallationFolders(const QString& mode);

// The address of the download servers' list for mode: the user's "ServerInterface_" setting, else
// the product web server's. Reads settings only.
QString PackageServerAddress(const QString& mode);

// The per-user folder the databases of databaseFolder are copied to and used from, for mode;
// empty when the user works on databaseFolder itself. Reads settings only.
QString PersonalDatabaseFolder(const QString& databaseFolder, const QString& mode);

// Removes the per-user copies of the mode's path settings that an earlier, unprivileged process
// left in the redirected VirtualStore keys, so that the machine-wide values are seen.
void ClearVirtualStoreSettings();

}  // namespace kv
