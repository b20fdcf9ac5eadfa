/*
 * Copies the mode's database and the language catalogue into a per-user folder.
 * CopyDatabasesToUserFolder first builds the target's folder chain, then passes each file to
 * CopyFileIfNeeded, which uses existence, the force flag and modification times to decide whether
 * to copy and whether to overwrite.
 */
#include "storage/UserDatabaseCopy.h"

#include "platform/FileSystem.h"
#include "platform/UserInterface.h"

namespace kv {
namespace {

// On Linux "/" separates folders as well as "\".
bool isSeparator(QChar c) {
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

// Creates the folders along target, one level at a time. The server part of a network path
// ("\\server\") is passed over, and drive roots ("C:") and administrative shares ("C$") are
// never created.
void createTargetFolders(const QString& target) {
    // Starting at 2 passes over a drive prefix. For "C:\Data\Kuvero\", the separator at 2 follows
    // ":" and is skipped, then "C:\Data" and "C:\Data\Kuvero" are made; text after the last
    // separator never becomes a folder.
    qsizetype position = 2;
    if (target.startsWith(QLatin1String("\\\\"))) {
        const qsizetype afterServer = target.indexOf(QLatin1Char('\\'), 2);
        position = afterServer < 0 ? target.size() : afterServer + 1;
    }
    for (; position < target.size(); ++position) {
        if (!isSeparator(target[position])) continue;
        const QChar before = target[position - 1];
        if (before == QLatin1Char(':') || before == QLatin1Char('$')) continue;
        const QString folder = target.left(position);
        if (!fsys::FolderExists(folder)) fsys::MakeFolder(folder);
    }
}

}  // namespace

void CopyDatabasesToUserFolder(const QString& source, const QString& target, const QString& mode) {
    if (source == target) return;
    BusyPointer busy;
    createTargetFolders(target);
    const QString database =
        mode == QLatin1String("N") ? QStringLiteral("Kuvero.mdb") : QStringLiteral("KuveroJur.mdb");
    // The database is copied only when the user has none; the catalogue is also copied when the
    // common one is newer.
    CopyFileIfNeeded(source, target, database, false, false);
    CopyFileIfNeeded(source, target, QStringLiteral("SprachWahl.xml"), true, false);
}

void CopyFileIfNeeded(const QString& sourceFolder, const QString& targetFolder, const QString& name,
                      bool newerCheck, bool force, const QString& sourceName) {
    const QString sourceFile = sourceFolder + (sourceName.isEmpty() ? name : sourceName);
    const QString targetFile = targetFolder + name;
    const bool sourceExists = fsys::FileExists(sourceFile);
    const bool targetExists = fsys::FileExists(targetFile);
    bool newer = false;
    if (newerCheck && sourceExists && targetExists) {
        // Times are compared in whole seconds, so two times within the same second count as equal.
        newer = fsys::ModificationTime(sourceFile).toSecsSinceEpoch() >
                fsys::ModificationTime(targetFile).toSecsSinceEpoch();
    }
    if (sourceExists && (force || newer)) {
        fsys::CopyFile(sourceFile, targetFile, true);
    } else if (sourceExists && !targetExists) {
        fsys::CopyFile(sourceFile, targetFile, false);
    }
}

}  // namespace kv
