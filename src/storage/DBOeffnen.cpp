#include "storage/DBOeffnen.h"

#include <QUuid>
#include <optional>

#include "base/AppState.h"
#include "platform/FileSystem.h"
#include "platform/LockWait.h"
#include "platform/ProgramExit.h"
#include "platform/SupportLog.h"
#include "platform/UserInterface.h"
#include "storage/DeferredWalks.h"
#include "text/Catalogue.h"

namespace kv {
namespace {

// Failures of the file steps of a repair carry the numbers that the file statements of the
// program family report (Basic run-time errors), next to the engine's own numbers.
[[noreturn]] void failFileStep(int number) {
    switch (number) {
        case db::jet::BasicFileNotFound:
        case db::jet::BasicFileExists:
        case db::jet::BasicPermissionDenied:
            throw db::JetErrorOf(number);
        default:
            throw db::JetErrorOf(db::jet::BasicPathFileAccess);
    }
}

// The folder of the backups: in the folder part of the database path, the database folder
// followed by "BACKUP" (found without regard to letter case); with no folder given, the
// database's own folder.
QString backupFolderOf(const QString& databaseFolder, const QString& folder) {
    if (folder.isEmpty()) return databaseFolder;
    QString wanted = fsys::NativePath(folder);
    if (!wanted.endsWith(QLatin1Char('/'))) wanted += QLatin1Char('/');
    QString result = databaseFolder;
    qsizetype at = 0;
    while ((at = result.indexOf(wanted, at, Qt::CaseInsensitive)) >= 0) {
        at += wanted.size();
        result.insert(at, QStringLiteral("BACKUP/"));
        at += 7;
    }
    return result;
}

// "KUVERO.MDB" -> "kuvero_<guid>.mdb"; a name without ".MDB" keeps its plain lower-case form.
QString guidName(const QString& storedName) {
    QString name = storedName.toUpper();
    name.replace(QStringLiteral(".MDB"),
                 QStringLiteral("_") + NewGuidHex() + QStringLiteral(".MDB"));
    return name.toLower();
}

void showRepairFailure(const db::JetError& error, const QString& path) {
    ShowMessage(error.description + QLatin1Char(' ') + QString::number(error.number) +
                    QStringLiteral(" DBRepair :") + path,
                kStyleOk, QString());
}

// Another process's long write keeps a shared file busy for longer than one open waits. That
// is no damage and no reason to end the program yet: the open is tried again with the busy
// pointer shown, and only after this many busy timeouts does it count as held exclusively.
constexpr int kBusyOpenAttempts = 10;

db::Database openWaitingWhileBusy(const QString& path, bool exclusive, bool readOnly) {
    try {
        return db::Database::Open(path, exclusive, readOnly);
    } catch (const db::JetError& error) {
        if (error.number != db::jet::ExclusiveElsewhere) throw;
    }
    BusyPointer busy;
    for (int attempt = 2;; ++attempt) {
        Ui().processEvents();
        try {
            return db::Database::Open(path, exclusive, readOnly);
        } catch (const db::JetError& error) {
            if (error.number != db::jet::ExclusiveElsewhere || attempt >= kBusyOpenAttempts) {
                throw;
            }
        }
    }
}

}  // namespace

QString NewGuidHex() {
    const QUuid guid = QUuid::createUuid();
    if (guid.isNull()) return {};
    QString hex = QStringLiteral("%1%2%3")
                      .arg(guid.data1, 8, 16, QLatin1Char('0'))
                      .arg(guid.data2, 4, 16, QLatin1Char('0'))
                      .arg(guid.data3, 4, 16, QLatin1Char('0'));
    for (const uchar byte : guid.data4)
        hex += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
    return hex.toUpper();
}

namespace {

// DBRepair; the Jet number of the step that failed, nothing when the repaired file is in place.
std::optional<int> repairFailure(const QString& path, const QString& folder) {
    App().ErrorSourceName = QStringLiteral("DBRepair");
    QString shownPath = path;
    try {
        // The repair names the files in capitals; the file operations use the names as stored, so
        // that on a case-sensitive file system they denote the same files.
        const QString database = fsys::NativePath(path);
        const QString storedName = fsys::StoredName(path);
        const QString databaseFolder = database.left(database.size() - storedName.size());

        // A lock file left by a Jet program of the family on the shared folder.
        if (storedName.contains(QStringLiteral(".MDB"), Qt::CaseInsensitive)) {
            QString lockFile = storedName;
            lockFile.replace(QStringLiteral(".MDB"), QStringLiteral(".LDB"), Qt::CaseInsensitive);
            lockFile = databaseFolder + lockFile;
            if (fsys::FileExists(lockFile) && !fsys::DeleteFile(lockFile))
                failFileStep(db::jet::BasicPermissionDenied);
        }

        shownPath = path.toUpper();
        if (storedName.isEmpty()) failFileStep(db::jet::BasicFileNotFound);

        const QString backupFolder = backupFolderOf(databaseFolder, folder);
        if (!fsys::FolderExists(backupFolder) && !fsys::MakeFolder(backupFolder))
            failFileStep(db::jet::BasicPathFileAccess);

        const QString backup = fsys::Join(backupFolder, guidName(storedName));
        const QString work = databaseFolder + guidName(storedName);

        // The damaged file stays in the backup folder for good; an existing backup is never
        // overwritten. Other workstations may use the file meanwhile: the repair holds its
        // exclusive lock throughout and writes the result into the file itself, so that no row
        // they commit is lost and no connection they keep points at a file that was replaced.
        db::RepairInPlace(database, work, [&] { return fsys::NativePath(backup); });
        SupportLog(QStringLiteral("repair"),
                   database + QStringLiteral(": repaired; the damaged file is kept as ") +
                       fsys::NativePath(backup));
        return std::nullopt;
    } catch (const db::JetError& error) {
        SupportLog(QStringLiteral("repair"), shownPath + QStringLiteral(": not repaired: ") +
                                                 error.description + QLatin1Char(' ') +
                                                 QString::number(error.number));
        if (error.number != db::jet::ExclusiveElsewhere) showRepairFailure(error, shownPath);
        return error.number;
    }
}

// How long a repair waits for the walk of the same file to let go of it.
constexpr int kWalkLetGoMs = 10000;
// A repair that finds the file in use tries again for this many busy timeouts.
constexpr int kRepairAttempts = 10;

// DBRepair, again while others use the file: a process that writes holds the lock a transaction at
// a time, and the repair gets it between two of them. Only one that keeps the file for all the
// attempts, or a failure of another kind, gives the failure.
std::optional<int> repairWhenFree(const QString& path, const QString& folder) {
    std::optional<int> failure = repairFailure(path, folder);
    for (int attempt = 1; attempt < kRepairAttempts && failure == int(db::jet::ExclusiveElsewhere);
         ++attempt) {
        SupportLog(QStringLiteral("repair"), path + QStringLiteral(": in use, trying again"));
        Ui().processEvents();
        PauseBeforeRetry(attempt);
        failure = repairFailure(path, folder);
    }
    return failure;
}

}  // namespace

bool DBRepair(const QString& path, const QString& folder) {
    return !repairFailure(path, folder);
}

bool IsDamageMetByQuery(const db::JetError& error) {
    return error.number == db::jet::Damaged || error.number == db::jet::UnrecognizedFormat;
}

void RepairDamagedOrEnd(const QString& path, const QString& folder, const QString& finding) {
    SupportLog(QStringLiteral("repair"),
               path + QStringLiteral(": damaged (") + finding + QStringLiteral("), repairing"));
    // The walk of the same file holds a shared lock for its whole length: it stops first, and does
    // not begin again until the repair is done.
    const HeldFromWalks held(path, kWalkLetGoMs);
    if (!repairWhenFree(path, folder)) return;
    ShowMessage(CatalogueText(QStringLiteral("msgReperatur")) + QLatin1Char(' ') +
                    QStringLiteral(" DBOeffnen :") + path,
                kStyleOk, App().ErrorSourceName);
    EndProgram(1);
}

db::Database DBOeffnen(const QString& path, const QString& folder, bool exclusive, bool readOnly) {
    App().ErrorSourceName = QStringLiteral("DBOeffnen");
    std::optional<db::Database> database;
    try {
        database.emplace(openWaitingWhileBusy(path, exclusive, readOnly));
    } catch (const db::JetError& error) {
        if (!error.isDamage()) {
            ShowMessage(error.description + QLatin1Char(' ') + QString::number(error.number) +
                            QStringLiteral(" DBOeffnen :") + path,
                        kStyleOk, App().ErrorSourceName);
            EndProgram(1);
        }
        RepairDamagedOrEnd(path, folder,
                           error.description + QLatin1Char(' ') + QString::number(error.number));
        database.emplace(db::Database::Open(path, exclusive, readOnly));
    }
    if (!database->PagesWalked()) NoteUnwalkedDatabase(path, folder);
    return std::move(*database);
}

void WithDatabase(const QString& path, const QString& folder,
                  const std::function<void(db::Database&)>& work) {
    QString finding;
    try {
        db::Database database = DBOeffnen(path, folder);
        work(database);
        return;
    } catch (const db::JetError& error) {
        if (!IsDamageMetByQuery(error)) throw;
        finding = error.description + QLatin1Char(' ') + QString::number(error.number);
    }
    // The connection is closed: the repair takes the file's exclusive lock.
    RepairDamagedOrEnd(path, folder, finding);
    db::Database database = db::Database::Open(path);
    NoteUnwalkedDatabase(path, folder);
    work(database);
}

}  // namespace kv
