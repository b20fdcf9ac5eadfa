/*
 * Maps a Windows path to the Linux file it names in a Wine prefix. The drive letter is resolved
 * through the prefix's dosdevices link, "." and ".." are folded in, and fsys::NativePath matches
 * each name's letter case on disk.
 */
#include "platform/WinePrefix.h"

#include <QDir>
#include <QFileInfo>

#include "platform/FileSystem.h"

namespace kv::wine {

QString PrefixPath() {
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    return prefix.isEmpty() ? QDir::homePath() + QStringLiteral("/.wine") : prefix;
}

std::optional<QString> LinuxPathOf(const QString& windowsPath, const QString& prefix) {
    const QString path = windowsPath.trimmed();
    // Only a drive letter in ASCII followed by a colon is accepted; relative and UNC paths give
    // nothing.
    if (path.size() < 2 || path[1] != QLatin1Char(':') || !path[0].isLetter() ||
        path[0].unicode() > 127)
        return std::nullopt;
    // The link name is lower-cased: "C:\x" looks up "dosdevices/c:".
    const QFileInfo link(prefix + QStringLiteral("/dosdevices/") + path[0].toLower() +
                         QLatin1Char(':'));
    const QString drive = link.isSymLink() ? link.symLinkTarget() : QString();
    if (drive.isEmpty() || !QFileInfo(drive).isDir()) return std::nullopt;
    QString rest = path.mid(2);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A bare "\" (as in "C:\") is not counted as trailing; the drive path stands alone. "C:\x\"
    // gives "/x/", which is.
    const bool trailing = rest.endsWith(QLatin1Char('/')) && rest.size() > 1;
    // As on Windows, ".." never leaves the drive.
    QStringList names;
    for (const QString& name : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // A ".." at the drive's root is dropped: "C:\..\x" keeps only "x".
        if (name == QLatin1String("..")) {
            if (!names.isEmpty()) names.removeLast();
        } else if (name != QLatin1String(".")) {
            names << name;
        }
    }
    QString native = drive;
    for (const QString& name : names) native = fsys::Join(native, name);
    // The file-system layer finds each name without regard to letter case.
    native = fsys::NativePath(native);
    if (trailing && !native.endsWith(QLatin1Char('/'))) native += QLatin1Char('/');
    return native;
}

}  // namespace kv::wine
