/*
 * Maps a Linux path to the Wine drive whose folder in the prefix's dosdevices holds it, then puts
 * that form into a command line in place of the program's text.
 */
#include "system/WineDrivePaths.h"

#include <QDir>
#include <QFileInfo>

#include "platform/WinePrefix.h"

namespace kv {

QString WineDrivePath(const QString& nativeAbsolutePath) {
    // The drive whose folder holds the path most closely; Z: (the root folder) holds every path.
    QString drive = QStringLiteral("Z:");
    QString folder;
    const QDir devices(wine::PrefixPath() + QStringLiteral("/dosdevices"));
    for (const QFileInfo& link :
         devices.entryInfoList({QStringLiteral("?:")}, QDir::System | QDir::AllEntries)) {
        // Only drive-letter symlinks count; z: is left out because Z: is the fallback for every
        // path.
        if (!link.isSymLink() ||
            link.fileName().compare(QLatin1String("z:"), Qt::CaseInsensitive) == 0)
            continue;
        // The written target and the resolved path are both tried; the size check keeps the
        // longest folder that matches.
        for (const QString& target : {link.symLinkTarget(), link.canonicalFilePath()}) {
            if (target.isEmpty() || target.size() <= folder.size() ||
                !(nativeAbsolutePath == target ||
                  nativeAbsolutePath.startsWith(target + QLatin1Char('/'))))
                continue;
            drive = link.fileName().toUpper();
            folder = target;
        }
    }
    // Example: with c: pointing to /home/u/.wine/drive_c, "/home/u/.wine/drive_c/Program
    // Files/x.exe" gives "C:\Program Files\x.exe", and the folder itself gives "C:\"; with no
    // match, "/srv/a" gives "Z:\srv\a".
    QString rest = nativeAbsolutePath.mid(folder.size());
    if (!folder.isEmpty() && rest.isEmpty()) rest = QStringLiteral("/");
    return drive + rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QString WineCommandLine(const QString& commandLine, const ResolvedCommandLine& resolved,
                        const QString& nativeProgram) {
    return commandLine.left(resolved.programBegin) + WineDrivePath(nativeProgram) +
           commandLine.mid(resolved.programEnd);
}

}  // namespace kv
