#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <cstdio>

namespace kv::fsys {
namespace {

AttributeProvider& attributeProvider() {
    static AttributeProvider provider;
    return provider;
}

bool statExists(const QString& native) {
    struct stat st {};
    return ::lstat(QFile::encodeName(native).constData(), &st) == 0;
}

// Finds an entry of folder whose name equals name without regard to letter case.
QString findCaseInsensitive(const QString& folder, const QString& name) {
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return entry;
    }
    return {};
}

QString appendComponent(const QString& base, const QString& component) {
    if (base.isEmpty()) return component;
    if (base.endsWith(QLatin1Char('/'))) return base + component;
    return base + QLatin1Char('/') + component;
}

bool isHiddenName(const QString& native) {
    const QString name = QFileInfo(native).fileName();
    return name.startsWith(QLatin1Char('.')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

}  // namespace

QString NativePath(const QString& path) {
    if (path.isEmpty()) return path;
    QString slashed = path;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool absolute = slashed.startsWith(QLatin1Char('/'));
    const bool trailing = slashed.endsWith(QLatin1Char('/')) && slashed.size() > 1;
    const QStringList parts = slashed.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString joined = absolute ? QStringLiteral("/") : QString();
    for (const QString& part : parts) joined = appendComponent(joined, part);
    if (joined.isEmpty()) return absolute ? QStringLiteral("/") : QString();

    // The common case: the path exists as written.
    if (statExists(joined)) return trailing ? joined + QLatin1Char('/') : joined;

    QString resolved = absolute ? QStringLiteral("/") : QString();
    bool matching = true;
    for (const QString& part : parts) {
        if (matching && part != QLatin1String(".") && part != QLatin1String("..")) {
            const QString exact = appendComponent(resolved, part);
            if (statExists(exact)) {
                resolved = exact;
                continue;
            }
            const QString found = findCaseInsensitive(resolved, part);
            if (!found.isEmpty()) {
                resolved = appendComponent(resolved, found);
                continue;
            }
            matching = false;
        }
        resolved = appendComponent(resolved, part);
    }
    return trailing ? resolved + QLatin1Char('/') : resolved;
}

bool Exists(const QString& path) {
    if (path.isEmpty()) return false;
    const QString native = NativePath(path);
    return !isHiddenName(native) && QFileInfo::exists(native);
}

bool FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    const QString native = NativePath(path);
    const QFileInfo info(native);
    return !isHiddenName(native) && info.exists() && !info.isDir();
}

bool FolderExists(const QString& path) {
    if (path.isEmpty()) return false;
    const QString native = NativePath(path);
    const QFileInfo info(native);
    return !isHiddenName(native) && info.isDir();
}

bool WildcardMatch(const QString& name, const QString& pattern) {
    // Iterative glob match with backtracking on the last "*".
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == QLatin1Char('?') ||
             QString::compare(QString(pattern[p]), QString(name[n]), Qt::CaseInsensitive) == 0) &&
            pattern[p] != QLatin1Char('*')) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*')) ++p;
    return p == pattern.size();
}

QStringList ListFolder(const QString& folder, const QString& pattern, ListFilter filter) {
    QDir dir(NativePath(folder));
    if (!dir.exists()) return {};
    QDir::Filters filters = QDir::NoDotAndDotDot;
    if (filter & ListFiles) filters |= QDir::Files;
    if (filter & ListFolders) filters |= QDir::Dirs;
    QStringList result;
    const QStringList entries = dir.entryList(filters, QDir::Name);
    for (const QString& entry : entries) {
        if (WildcardMatch(entry, pattern)) result << entry;
    }
    return result;
}

QString StoredName(const QString& path) {
    const QString native = NativePath(path);
    if (!statExists(native)) return {};
    return QFileInfo(native).fileName();
}

quint32 FileAttributes(const QString& path) {
    const QString native = NativePath(path);
    const QFileInfo info(native);
    if (!info.exists()) return kInvalidAttributes;
    quint32 attributes = info.isDir() ? kAttributeDirectory : 0;
    if (isHiddenName(native)) attributes |= 2;  // hidden
    if (!info.isWritable()) attributes |= 1;    // read-only
    if (attributes == 0) attributes = kAttributeNormal;
    if (attributeProvider()) attributes = attributeProvider()(native, attributes);
    return attributes;
}

void SetAttributeProvider(AttributeProvider provider) {
    attributeProvider() = std::move(provider);
}

QDateTime ModificationTime(const QString& path) {
    const QFileInfo info(NativePath(path));
    return info.exists() ? info.lastModified() : QDateTime();
}

namespace {

// A copy keeps the source's modification time, as a Windows file copy does: "is the common file
// newer than the user's copy" must compare the files' own ages, not the time of the copy.
bool copyKeepingTime(const QString& from, const QString& to) {
    if (!QFile::copy(from, to)) return false;
    QFile copy(to);
    if (copy.open(QIODevice::ReadWrite)) {
        copy.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
    }
    return true;
}

}  // namespace

bool CopyFile(const QString& source, const QString& target, bool replace) {
    const QString from = NativePath(source);
    const QString to = NativePath(target);
    if (!QFileInfo(from).isFile()) return false;
    if (QFileInfo::exists(to)) {
        if (!replace) return false;
        // Copy beside the target first so that a failed copy leaves the old file in place.
        const QString temporary = to + QStringLiteral(".kvcopy");
        QFile::remove(temporary);
        if (!copyKeepingTime(from, temporary)) return false;
        if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(to).constData()) !=
            0) {
            QFile::remove(temporary);
            return false;
        }
        return true;
    }
    return copyKeepingTime(from, to);
}

bool DeleteFile(const QString& path) {
    const QString native = NativePath(path);
    if (QFileInfo(native).isDir()) return false;
    return QFile::remove(native);
}

bool RenameFile(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(NativePath(from)).constData(),
                    QFile::encodeName(NativePath(to)).constData()) == 0;
}

bool MakeFolder(const QString& path) {
    const QString native = NativePath(path);
    if (QFileInfo(native).isDir()) return true;
    return QDir().mkdir(native);
}

QString Join(const QString& folder, const QString& name) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('\\') + name;
}

}  // namespace kv::fsys
