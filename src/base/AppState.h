#pragma once
// The process-wide state of the start program. It exists once per process, starts empty and is
// only touched from the user-interface thread. Folder values end with "\" and file names are
// appended to them directly; the file-system layer (platform/FileSystem.h) maps such Windows-style
// paths onto the Linux file system.
#include <QString>
#include <QStringList>

namespace kv {

class SelectionWindowHost;

struct AppState {
    QString CurrentMode;       // "N" natural persons, "J" juristic persons
    QString ProductKey;        // "SOFTWARE\Corvana\Kuvero"
    QString LegacyProductKey;  // "SOFTWARE\Corvana\Kuvero\2003"
    QString InstallFolder;     // ends with "\"
    QString DatabaseFolder;    // ends with "\"
    QString BitmapFolder;      // InstallFolder + "TaxBmps\"
    QString PackageServerUrl;
    QString LastCanton;
    QString LastYear;
    qint16 CurrentLanguage = 0;   // 1 de, 2 fr, 3 it
    QString CurrentLanguageCode;  // "de", "fr", "it"
    QString UserDatabasePath;
    bool MultiUser = false;
    QString CurrentUser;
    bool ProgramLocked = false;
    bool UserIsGroupOne = false;
    qint16 WebUpdateMode = 0;  // 1 or -1

    QString ErrorSourceName;  // titles the error messages of the routine that runs
    QStringList CommandLine;  // the program's arguments, without the program name
    SelectionWindowHost* SelectionWindow = nullptr;  // frmAuswahlKanton while it exists
};

// The one instance of the process-wide state.
inline AppState& App() {
    static AppState state;
    return state;
}

// Tests start every case from the empty state of a freshly loaded program.
inline void ResetApp() {
    App() = AppState{};
}

}  // namespace kv
