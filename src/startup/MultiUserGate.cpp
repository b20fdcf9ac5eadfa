#include "startup/MultiUserGate.h"

#include "base/AppState.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/ProgramExit.h"
#include "platform/UserInterface.h"
#include "settings/ModRegistry.h"
#include "storage/UserStore.h"
#include "text/Catalogue.h"

namespace kv {
namespace {

CheckPasswordFunction& installedLoginDialog() {
    static CheckPasswordFunction loginDialog;
    return loginDialog;
}

// The account name of the session: "USERNAME" as on Windows, else "USER", which is where Linux
// desktops keep it.
QString accountName() {
    QString name = TrimBlanks(GetEnvVar(QStringLiteral("USERNAME")));
    if (name.isEmpty()) name = TrimBlanks(GetEnvVar(QStringLiteral("USER")));
    return name;
}

// With "autologin" (the whole command line, letter case as written) the account of the session
// logs in without the dialog when the user table knows it.
bool LoginDialogNeeded() {
    if (App().CommandLine.join(u' ') != QLatin1String("autologin")) return true;
    const QString name = accountName();
    return name.isEmpty() || !UserExists(name);
}

}  // namespace

void SetCheckPassword(CheckPasswordFunction loginDialog) {
    installedLoginDialog() = std::move(loginDialog);
}

bool CheckPassword(const QString& strPassword, bool coded) {
    const CheckPasswordFunction& loginDialog = installedLoginDialog();
    return loginDialog && loginDialog(strPassword, coded);
}

void PassMultiUserGate() {
    AppState& app = App();
    app.UserDatabasePath = app.DatabaseFolder + QStringLiteral("\\BKTO.tax");
    if (!fsys::FileExists(app.UserDatabasePath)) return;

    app.MultiUser = true;
    AddFieldBenutzer(app.UserDatabasePath);
    app.CurrentUser = ReadUserSetting(app.ProductKey, QStringLiteral("Benutzer"), QString());
    if (LoginDialogNeeded() && !CheckPassword(QString(), true)) EndProgram(ExitLoginFailed);

    app.ProgramLocked = IsProgramLocked();
    app.UserIsGroupOne = IsGroupOneUser();
    if (app.ProgramLocked && !app.UserIsGroupOne) {
        ClearLoginDate();
        ShowMessage(CatalogueText(QStringLiteral("msgGesperrt")), kStyleOk, QString());
        EndProgram(ExitProgramLocked);
    }
}

}  // namespace kv
