#include "startup/StartUp.h"

#include <QRegularExpression>

#include "base/AppState.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/ProgramExit.h"
#include "platform/UserInterface.h"
#include "settings/ModRegistry.h"
#include "startup/MultiUserGate.h"
#include "storage/UserDatabaseCopy.h"
#include "storage/VirtualisationRepair.h"
#include "text/BuiltinText.h"
#include "text/Languages.h"

namespace kv {
namespace {

constexpr QLatin1String kProductFolder("\\Corvana\\Kuvero\\");

QString otherMode(const QString& mode) {
    return mode == QLatin1String("N") ? QStringLiteral("J") : QStringLiteral("N");
}

[[noreturn]] void failStartUp(const QString& text, int exitCode) {
    //: Title of the plain error box of the start-up; shipped in English in every language.
    //% "Error"
    ShowPlainBox(text, qtTrId("startup.errorTitle"), PlainBoxIcon::Error);
    EndProgram(exitCode);
}

// A folder setting of the mode, else (once) the other mode's. Returns whether the fallback was
// taken.
bool readFolderSetting(const QString& namePart, const QString& alternativeName, const QString& mode,
                       QString& folder) {
    const QString& key = App().ProductKey;
    folder = ReadMachineSetting(key, namePart + mode, QString(), alternativeName);
    if (!folder.isEmpty()) return false;
    folder = ReadMachineSetting(key, namePart + otherMode(mode), QString(), alternativeName);
    return true;
}

// Folder texts compared without regard to letter case. On Linux a folder may be written with "/"
// as well as "\", so both count as one separator and doubled separators as one.
QString comparableFolder(const QString& folder) {
    static const QRegularExpression separators(QStringLiteral("[\\\\/]+"));
    return QString(folder).replace(separators, QStringLiteral("/")).toUpper();
}

// The per-user copy of the databases.
void UsePersonalDatabaseCopy() {
    const QString personalFolder = PersonalDatabaseFolder(App().DatabaseFolder, App().CurrentMode);
    if (personalFolder.isEmpty()) return;
    CopyDatabasesToUserFolder(CommonAppDataFolder() + kProductFolder, personalFolder,
                              App().CurrentMode);
    App().DatabaseFolder = personalFolder;
}

// The last selection and the package-server address.
void ReadLastSelection() {
    const QString& key = App().ProductKey;
    const QString& mode = App().CurrentMode;
    App().PackageServerUrl = PackageServerAddress(mode);
    App().LastCanton =
        TrimBlanks(ReadUserSetting(key, QStringLiteral("Kanton_") + mode, QString()));
    App().LastYear = TrimBlanks(ReadUserSetting(key, QStringLiteral("Jahr_") + mode, QString()));
}

// The interface language: the stored one, else the system's, which is then stored.
void ReadLanguage() {
    const qint16 stored = SettingNumber(
        ReadUserSetting(App().ProductKey, QStringLiteral("Sprache"), QStringLiteral("0")));
    if (const Language* language = LanguageWithId(stored)) {
        UseLanguage(*language);
        return;
    }
    UseLanguage(LanguageWithCode(SystemLanguageCode()));
    RegWriteValue(RegRoot::CurrentUser, App().ProductKey, QStringLiteral("Sprache"),
                  QString::number(App().CurrentLanguage));
}

// The direct exit: a last selection exists and the settings ask to go without the window.
bool DirectExitRequested() {
    const qint16 showDialog = SettingNumber(ReadUserSetting(
        App().ProductKey, QStringLiteral("ShowDialog_") + App().CurrentMode, QStringLiteral("0")));
    return !App().LastCanton.isEmpty() && !App().LastYear.isEmpty() && showDialog != 0;
}

// Whether web updates are offered: the stored choice, else for single users and group one.
void DecideWebUpdateMode() {
    const qint16 stored = SettingNumber(
        ReadUserSetting(App().ProductKey, QStringLiteral("AllowWebupdate"), QString()));
    if (stored == 1 || stored == -1) {
        App().WebUpdateMode = stored;
    } else {
        App().WebUpdateMode = App().CurrentUser.isEmpty() || App().UserIsGroupOne ? 1 : -1;
    }
}

}  // namespace

void ClearVirtualStoreSettings() {
    const QString plainKey =
        QStringLiteral("Software\\Classes\\VirtualStore\\MACHINE\\") + App().ProductKey;
    const QString wowKey = QString(plainKey).replace(
        QStringLiteral("SOFTWARE\\Corvana"), QStringLiteral("SOFTWARE\\Wow6432Node\\Corvana"),
        Qt::CaseSensitive);
    const QString missing = QStringLiteral("{na}");
    for (const QString& namePart : {QStringLiteral("Pfad_"), QStringLiteral("DB_Pfad_")}) {
        for (const QString& key : {plainKey, wowKey}) {
            const QString name = namePart + App().CurrentMode;
            if (RegReadText(RegRoot::CurrentUser, key, name, missing) != missing) {
                RegDeleteValue(RegRoot::CurrentUser, key, name);
            }
        }
    }
}

QString PackageServerAddress(const QString& mode) {
    return TrimBlanks(
        ReadUserSetting(App().ProductKey, QStringLiteral("ServerInterface_") + mode,
                        ProductWebServer() + QStringLiteral("/redirect/PackageServer.asp")));
}

InstallationFolders FindInstallationFolders(const QString& mode) {
    InstallationFolders folders;
    readFolderSetting(QStringLiteral("Pfad_"), QStringLiteral("Pfad"), mode, folders.install);
    folders.databaseFallback = readFolderSetting(QStringLiteral("DB_Pfad_"),
                                                 QStringLiteral("DB_Pfad"), mode, folders.database);
    return folders;
}

QString PersonalDatabaseFolder(const QString& databaseFolder, const QString& mode) {
    const QString commonFolder = CommonAppDataFolder() + kProductFolder;
    const QString allUsers = RegReadText(RegRoot::LocalMachine, App().ProductKey,
                                         QStringLiteral("AllUsers_") + mode, QString());
    if (allUsers == QLatin1String("1") ||
        comparableFolder(databaseFolder) != comparableFolder(commonFolder)) {
        return {};
    }
    const QString documents = PersonalDocumentsFolder();
    if (documents.isEmpty()) return {};
    return documents + kProductFolder;
}

void LocateInstallation() {
    ClearVirtualStoreSettings();
    const InstallationFolders folders = FindInstallationFolders(App().CurrentMode);
    App().InstallFolder = folders.install;
    App().DatabaseFolder = folders.database;
    const bool databaseFallback = folders.databaseFallback;
    if (App().InstallFolder.isEmpty() || App().DatabaseFolder.isEmpty()) {
        //: The settings name no installation folder or database folder; shipped in English in
        //: every language.
        //% "Kuvero could not be found in the registry"
        failStartUp(qtTrId("startup.notInRegistry"), ExitNotInRegistry);
    }
    if (!databaseFallback) {
        const QString database = App().CurrentMode == QLatin1String("N")
                                     ? QStringLiteral("Kuvero.mdb")
                                     : QStringLiteral("KuveroJur.mdb");
        if (!fsys::FileExists(App().DatabaseFolder + database)) {
            //: The product database is missing from the database folder; shipped in English in
            //: every language.
            //% "Database not found"
            failStartUp(qtTrId("startup.databaseNotFound"), ExitDatabaseNotFound);
        }
    }
}

StartUpResult StartUp(const OtherInstanceCheck& otherInstanceRunning) {
    App().CurrentMode = QStringLiteral("N");
    InitRegistryKeys();
    if (otherInstanceRunning && otherInstanceRunning()) EndProgram(ExitSecondInstance);
    RepairVirtualisedDatabases();
    LocateInstallation();
    App().BitmapFolder = App().InstallFolder + QStringLiteral("TaxBmps\\");
    UsePersonalDatabaseCopy();
    ReadLastSelection();
    ReadLanguage();
    if (DirectExitRequested()) return StartUpResult::Exit;
    PassMultiUserGate();
    DecideWebUpdateMode();
    return StartUpResult::ShowSelectionWindow;
}

}  // namespace kv
