#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>

#include <sys/stat.h>
#include <cstdio>
#include <ctime>
#include <mutex>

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

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The sorted entry names of a folder as last read, with the stamp of the folder at that time.
// Letter-case resolution looks names up in them, so that the grid's many tests of missing files
// do not read the same folder again and again; any change of the folder changes its stamp.
struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    QStringList names;
};

struct ListingCache {
    std::mutex mutex;
    QHash<QString, Listing> listings;
};

ListingCache& listingCache() {
    static ListingCache cache;
    return cache;
}

constexpr qsizetype kMaxListings = 256;

// A folder changed within the last seconds may change again within the resolution of its time
// stamps, unseen by the stamp: such a listing is not kept.
bool recentlyChanged(const struct stat& folder) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - folder.st_mtim.tv_sec < 2 || now.tv_sec - folder.st_ctim.tv_sec < 2;
}

// The entry of names equal to name, else the first one equal without regard to letter case.
QString matchName(const QStringList& names, const QString& name) {
    if (names.contains(name)) return name;
    for (const QString& entry : names) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return entry;
    }
    return {};
}

// Finds an entry of folder whose name equals name without regard to letter case. folderStat is
// the folder's stat when the caller has it.
QString findCaseInsensitive(const QString& folder, const QString& name,
                            const struct stat* folderStat = nullptr) {
    const QString where = folder.isEmpty() ? QStringLiteral(".") : folder;
    struct stat st {};
    if (folderStat) {
        st = *folderStat;
    } else if (::stat(QFile::encodeName(where).constData(), &st) != 0) {
        return {};
    }
    if (!S_ISDIR(st.st_mode)) return {};
    ListingCache& cache = listingCache();
    {
        const std::lock_guard lock(cache.mutex);
        const auto found = cache.listings.constFind(where);
        if (found != cache.listings.cend() && found->device == st.st_dev &&
            found->inode == st.st_ino && sameTime(found->modified, st.st_mtim) &&
            sameTime(found->changed, st.st_ctim))
            return matchName(found->names, name);
    }
    const QStringList names = QDir(where).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    if (!recentlyChanged(st)) {
        const std::lock_guard lock(cache.mutex);
        if (cache.listings.size() >= kMaxListings) cache.listings.clear();
        cache.listings.insert(where, {st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, names});
    }
    return matchName(names, name);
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

// A path mapped onto the disk, with what the mapping learnt about its last component.
struct Resolution {
    QString native;
    bool matched = false;    // every component was found (as written or in another case)
    bool statKnown = false;  // st holds the lstat of native
    struct stat st {};
};

// The first count components of a path with "/" separators, as written.
struct SplitPath {
    bool absolute = false;
    QStringList parts;
    QString prefix(qsizetype count) const {
        QString joined = absolute ? QStringLiteral("/") : QString();
        for (qsizetype i = 0; i < count; ++i) joined = appendComponent(joined, parts[i]);
        return joined;
    }
};

// Resolves the first count components. A prefix that exists as written is taken as it is (one
// lstat); otherwise its folder is resolved first and the last component looked up in the
// folder's listing. Without "." and ".." this gives the result of a component-by-component walk
// from the root, with far fewer calls for the common case of a missing file in an existing
// folder.
Resolution resolvePrefix(const SplitPath& path, qsizetype count) {
    Resolution result;
    if (count == 0) {
        result.native = path.absolute ? QStringLiteral("/") : QString();
        result.matched = true;
        return result;
    }
    const QString written = path.prefix(count);
    if (::lstat(QFile::encodeName(written).constData(), &result.st) == 0) {
        result.native = written;
        result.matched = true;
        result.statKnown = true;
        return result;
    }
    const Resolution folder = resolvePrefix(path, count - 1);
    const QString& part = path.parts[count - 1];
    if (folder.matched) {
        const bool folderStat = folder.statKnown && !S_ISLNK(folder.st.st_mode);
        const QString found =
            findCaseInsensitive(folder.native, part, folderStat ? &folder.st : nullptr);
        if (!found.isEmpty()) {
            result.native = appendComponent(folder.native, found);
            result.matched = true;
            return result;
        }
    }
    result.native = appendComponent(folder.native, part);
    return result;
}

// The component-by-component walk from the root, for paths with "." or "..".
QString resolveWalking(const SplitPath& path) {
    QString resolved = path.absolute ? QStringLiteral("/") : QString();
    bool matching = true;
    for (const QString& part : path.parts) {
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
    return resolved;
}

Resolution resolve(const QString& path, bool* trailing) {
    QString slashed = path;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    SplitPath split;
    split.absolute = slashed.startsWith(QLatin1Char('/'));
    *trailing = slashed.endsWith(QLatin1Char('/')) && slashed.size() > 1;
    split.parts = slashed.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (split.parts.contains(QStringLiteral(".")) || split.parts.contains(QStringLiteral(".."))) {
        const QString joined = split.prefix(split.parts.size());
        Resolution walked;
        walked.native = statExists(joined) ? joined : resolveWalking(split);
        walked.matched = true;  // unknown: the callers stat the result
        return walked;
    }
    return resolvePrefix(split, split.parts.size());
}

// Whether the entry a path names exists, and whether it is a folder, following links.
struct EntryKind {
    bool exists = false;
    bool isDir = false;
};

// The stat of what a resolved path names, following links; the resolution's own lstat when
// that already tells.
bool statResolved(const Resolution& resolved, struct stat& st) {
    if (resolved.native.isEmpty() || !resolved.matched) return false;
    if (resolved.statKnown && !S_ISLNK(resolved.st.st_mode)) {
        st = resolved.st;
        return true;
    }
    return ::stat(QFile::encodeName(resolved.native).constData(), &st) == 0;
}

EntryKind entryKind(const QString& path, QString* native = nullptr) {
    bool trailing = false;
    const Resolution resolved = resolve(path, &trailing);
    if (native) *native = resolved.native;
    struct stat st {};
    if (!statResolved(resolved, st)) return {};
    return {true, S_ISDIR(st.st_mode)};
}

}  // namespace

QString NativePath(const QString& path) {
    if (path.isEmpty()) return path;
    bool trailing = false;
    const Resolution resolved = resolve(path, &trailing);
    if (resolved.native.isEmpty()) return resolved.native;
    return trailing && resolved.native != QLatin1String("/") ? resolved.native + QLatin1Char('/')
                                                             : resolved.native;
}

bool Exists(const QString& path) {
    if (path.isEmpty()) return false;
    QString native;
    const EntryKind kind = entryKind(path, &native);
    return kind.exists && !isHiddenName(native);
}

bool FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    QString native;
    const EntryKind kind = entryKind(path, &native);
    return kind.exists && !kind.isDir && !isHiddenName(native);
}

bool FolderExists(const QString& path) {
    if (path.isEmpty()) return false;
    QString native;
    const EntryKind kind = entryKind(path, &native);
    return kind.exists && kind.isDir && !isHiddenName(native);
}

FileStatus StatFile(const QString& path) {
    FileStatus status;
    if (path.isEmpty()) return status;
    bool trailing = false;
    const Resolution resolved = resolve(path, &trailing);
    status.nativePath = resolved.native;
    struct stat st {};
    if (!statResolved(resolved, st) || S_ISDIR(st.st_mode) || isHiddenName(resolved.native))
        return status;
    status.isFile = true;
    status.size = st.st_size;
    // In UTC: a conversion to local time would look at the system's time zone file each time.
    const qint64 ms = static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    status.modifiedUtc = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    return status;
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
