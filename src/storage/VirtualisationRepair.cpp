#include "storage/VirtualisationRepair.h"

#include <QStringList>
#include <algorithm>
#include <exception>

#include "base/AppState.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/ProgramExit.h"
#include "platform/SupportLog.h"
#include "platform/UserInterface.h"
#include "settings/ModRegistry.h"
#include "system/ShellProcess.h"
#include "text/BuiltinText.h"
#include "text/Languages.h"

namespace kv {
namespace {

constexpr int kMaxSubFolders = 1000;
constexpr int kMaxFolderPathEntries = 100;
// Every pass that asks for another one has raised "VSKopieCounter"; should the counter not stick
// (a user registry that refuses writes), this bound still ends the repair.
constexpr int kMaxPasses = VirtualStoreCopyLimit + 2;

QString adminKey() {
    return App().ProductKey + QStringLiteral("\\Admin");
}

struct InstalledDatabase {
    QString mode;
    QString file;
    QString folder;
};

// Whether folder contains value, both lowered. An unset variable names no place.
bool containsPlace(const QString& folder, const QString& value) {
    return !value.isEmpty() && folder.toLower().contains(value.toLower());
}

bool isSeparator(QChar c) {
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

void setLanguageFromSystem() {
    UseLanguage(LanguageWithCode(SystemLanguageCode()));
}

// The pending move: a copy was made at an earlier start and the administration tool has not
// finished the move yet. Tells the user, starts the tool and ends the program.
void finishPendingMove() {
    const QString startAdmin =
        RegReadText(RegRoot::CurrentUser, adminKey(), QStringLiteral("STARTADMINAPP"), QString());
    const QString newFolder =
        RegReadText(RegRoot::CurrentUser, adminKey(),
                    QStringLiteral("NEW_DB_PFAD_") + App().CurrentMode, QString());
    const QString machineFolder = ReadMachineSetting(App().ProductKey, QStringLiteral("DB_Pfad_N"),
                                                     QString(), QStringLiteral("DB_Pfad"));
    if (startAdmin != QLatin1String("1") || TrimBlanks(newFolder).isEmpty() ||
        newFolder.toUpper() == machineFolder.toUpper()) {
        return;
    }
    App().InstallFolder =
        ReadMachineSetting(App().ProductKey, QStringLiteral("Pfad_") + App().CurrentMode, QString(),
                           QStringLiteral("Pfad"));
    setLanguageFromSystem();
    ShowPlainBox(BuiltinText(QStringLiteral("Virtualisierung")), ApplicationTitle(),
                 PlainBoxIcon::Information);
    ShellOpen(TrimBlanks(QLatin1Char('"') + App().InstallFolder +
                         QStringLiteral("PGMS\\DIVAZIDE.exe") + QLatin1Char('"')),
              QString());
    EndProgram(0);
}

// The folder that file virtualisation serves in place of folder, and the folder below the common
// application data folder that the database moves to; false when folder lies in no redirected
// place.
bool redirectedFolders(const QString& folder, QString& virtualFolder, QString& newFolder) {
    const QString programFiles = GetEnvVar(QStringLiteral("ProgramFiles"));
    const QString localAppData = GetEnvVar(QStringLiteral("LOCALAPPDATA"));
    const QString systemDrive = GetEnvVar(QStringLiteral("SystemDrive"));
    const QString programData = GetEnvVar(QStringLiteral("ProgramData"));
    QString protectedPrefix;
    QString virtualStorePrefix;
    if (containsPlace(folder, programFiles)) {
        protectedPrefix = programFiles;
        virtualStorePrefix = localAppData + QStringLiteral("\\VirtualStore\\") +
                             programFiles.mid(programFiles.lastIndexOf(QLatin1Char('\\')) + 1);
    } else if (containsPlace(folder, systemDrive) && !containsPlace(folder, programData) &&
               !containsPlace(folder, GetEnvVar(QStringLiteral("PUBLIC"))) &&
               !containsPlace(folder, GetEnvVar(QStringLiteral("USERPROFILE")))) {
        protectedPrefix = systemDrive;
        virtualStorePrefix = localAppData + QStringLiteral("\\VirtualStore");
    } else {
        return false;
    }
    const QString lowered = folder.toLower();
    virtualFolder =
        QString(lowered).replace(protectedPrefix.toLower(), virtualStorePrefix.toLower());
    newFolder = QString(lowered).replace(protectedPrefix.toLower(), programData.toLower());
    return true;
}

// One pass over both databases: find the redirected ones and copy them; true when a copy was made
// and recorded, so that another pass runs.
bool copyVirtualisedDatabases() {
    InstalledDatabase databases[] = {
        {QStringLiteral("N"), QStringLiteral("Kuvero.mdb"),
         ReadMachineSetting(App().ProductKey, QStringLiteral("DB_Pfad_N"), QString(),
                            QStringLiteral("DB_Pfad"))},
        {QStringLiteral("J"), QStringLiteral("KuveroJur.mdb"),
         ReadMachineSetting(App().ProductKey, QStringLiteral("DB_Pfad_J"), QString(),
                            QStringLiteral("DB_Pfad"))},
    };
    for (InstalledDatabase& database : databases) {
        if (!fsys::FileExists(database.folder + database.file)) database.folder.clear();
    }
    const bool shared = databases[0].folder == databases[1].folder;

    bool repeat = false;
    bool copied = false;
    for (int index = 0; index < 2; ++index) {
        const InstalledDatabase& database = databases[index];
        QString virtualFolder;
        QString newFolder;
        if (!redirectedFolders(database.folder, virtualFolder, newFolder)) continue;
        if (!fsys::FileExists(virtualFolder + database.file)) continue;
        if (fsys::FileAttributes(database.folder + database.file) < fsys::kAttributeVirtual)
            continue;
        if (!(shared && index == 1)) {
            // Each database decides on its own copy; only a shared folder is copied once for both.
            copied = false;
            const QString counterName = QStringLiteral("VSKopieCounter");
            const int counter = SettingNumber(
                RegReadText(RegRoot::CurrentUser, adminKey(), counterName, QString()));
            if (counter < VirtualStoreCopyLimit) {
                // The system serves the user's private copies when the installed folder is read,
                // so the copy holds what the user sees.
                copied = CopyFolderTree(database.folder, newFolder, true);
                SupportLog(QStringLiteral("repair"),
                           QStringLiteral("redirected databases of %1 copied to %2: %3")
                               .arg(database.folder, newFolder,
                                    copied ? QStringLiteral("done") : QStringLiteral("failed")));
            }
            RegWriteValue(RegRoot::CurrentUser, adminKey(), counterName,
                          QString::number(counter + 1));
        }
        if (copied) {
            RegWriteValue(RegRoot::CurrentUser, adminKey(),
                          QStringLiteral("NEW_DB_PFAD_") + database.mode, newFolder);
            RegWriteValue(RegRoot::CurrentUser, adminKey(), QStringLiteral("SETDBPATHRIGHTS"),
                          QStringLiteral("1"));
            RegWriteValue(RegRoot::CurrentUser, adminKey(), QStringLiteral("STARTADMINAPP"),
                          QStringLiteral("1"));
            repeat = true;
        }
    }
    return repeat;
}

}  // namespace

void RepairVirtualisedDatabases() {
    if (GetEnvVar(QStringLiteral("ProgramData")).isEmpty() ||
        GetEnvVar(QStringLiteral("LOCALAPPDATA")).isEmpty()) {
        return;
    }
    try {
        for (int pass = 0; pass < kMaxPasses; ++pass) {
            finishPendingMove();
            if (!copyVirtualisedDatabases()) break;
        }
    } catch (const ProgramExit&) {
        throw;
    } catch (const std::exception&) {
        // Start-up goes on with the databases as the user currently sees them.
    }
}

bool CopyFolderTree(const QString& source, const QString& target, bool createMissing) {
    if (!fsys::FolderExists(target) && !fsys::MakeFolder(target)) {
        QString parent = target;
        while (!parent.isEmpty() && isSeparator(parent.back())) parent.chop(1);
        parent.truncate(std::max<qsizetype>(0, std::max(parent.lastIndexOf(QLatin1Char('\\')),
                                                        parent.lastIndexOf(QLatin1Char('/')))));
        if (!createMissing || fsys::FolderExists(parent)) return false;
        CreateFolderPath(target);
    }

    QStringList subFolders;
    const QStringList entries = fsys::ListFolder(source);
    for (const QString& name : entries) {
        Ui().processEvents();
        if (fsys::FileAttributes(source + name) & fsys::kAttributeDirectory) {
            if (subFolders.size() >= kMaxSubFolders) return false;
            subFolders << name;
        } else if (!fsys::CopyFile(source + name, target + name, true)) {
            return false;
        }
    }
    for (auto name = subFolders.crbegin(); name != subFolders.crend(); ++name) {
        if (!CopyFolderTree(source + *name + QLatin1Char('\\'), target + *name + QLatin1Char('\\'),
                            false)) {
            return false;
        }
    }
    return true;
}

void CreateFolderPath(const QString& path) {
    // The path itself, then each shorter prefix that ends just after a separator.
    QStringList folders{path};
    qsizetype end = path.size() - 2;
    while (end >= 0 && folders.size() < kMaxFolderPathEntries) {
        qsizetype separator = end;
        while (separator >= 0 && !isSeparator(path[separator])) --separator;
        if (separator < 0 || separator + 1 < 4) break;
        folders << path.left(separator + 1);
        end = separator - 1;
    }
    for (auto folder = folders.crbegin(); folder != folders.crend(); ++folder) {
        fsys::MakeFolder(*folder);
    }
}

}  // namespace kv
