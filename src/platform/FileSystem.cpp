#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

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

// What a directory entry is, as the listing tells it without a stat of the entry.
enum class EntryType { Unknown, File, Folder };

struct ListedEntry {
    QString name;
    EntryType type = EntryType::Unknown;
};

// The entries of a folder as last read, sorted by name, with the stamp of the folder at that
// time. Letter-case resolution and the tests of a FileTestScope look names up in them, so that
// the grid's many tests do not read the same folder again and again; any change of the folder
// changes its stamp.
struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    std::vector<ListedEntry> entries;

    bool matches(const struct stat& st) const {
        return device == st.st_dev && inode == st.st_ino && sameTime(modified, st.st_mtim) &&
               sameTime(changed, st.st_ctim);
    }
    // The entry named name, else the first one equal without regard to letter case.
    const ListedEntry* find(const QString& name) const {
        const auto exact = std::lower_bound(
            entries.begin(), entries.end(), name,
            [](const ListedEntry& entry, const QString& key) { return entry.name < key; });
        if (exact != entries.end() && exact->name == name) return &*exact;
        for (const ListedEntry& entry : entries) {
            if (entry.name.compare(name, Qt::CaseInsensitive) == 0) return &entry;
        }
        return nullptr;
    }
};
using SharedListing = std::shared_ptr<const Listing>;

struct ListingCache {
    std::mutex mutex;
    QHash<QString, SharedListing> listings;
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

EntryType typeOf(unsigned char direntType) {
    switch (direntType) {
        case DT_REG:
            return EntryType::File;
        case DT_DIR:
            return EntryType::Folder;
        default:  // links and file systems that do not tell: a stat decides
            return EntryType::Unknown;
    }
}

SharedListing readListing(const QString& folder, const struct stat& st) {
    auto listing = std::make_shared<Listing>();
    listing->device = st.st_dev;
    listing->inode = st.st_ino;
    listing->modified = st.st_mtim;
    listing->changed = st.st_ctim;
    struct CloseDir {
        void operator()(DIR* dir) const { ::closedir(dir); }
    };
    const std::unique_ptr<DIR, CloseDir> dir(::opendir(QFile::encodeName(folder).constData()));
    if (!dir) return listing;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
        listing->entries.push_back({name, typeOf(entry->d_type)});
    }
    std::sort(listing->entries.begin(), listing->entries.end(),
              [](const ListedEntry& a, const ListedEntry& b) { return a.name < b.name; });
    return listing;
}

// The listing of a folder whose stat the caller has: the kept one while the stamp is the same.
SharedListing folderListing(const QString& folder, const struct stat& st) {
    ListingCache& cache = listingCache();
    {
        const std::lock_guard lock(cache.mutex);
        const auto found = cache.listings.constFind(folder);
        if (found != cache.listings.cend() && (*found)->matches(st)) return *found;
    }
    SharedListing listing = readListing(folder, st);
    if (!recentlyChanged(st)) {
        const std::lock_guard lock(cache.mutex);
        if (cache.listings.size() >= kMaxListings) cache.listings.clear();
        cache.listings.insert(folder, listing);
    }
    return listing;
}

// What the innermost FileTestScope of this thread has seen: stats of paths (nothing for a
// missing one) and the listings of the folders it looked into.
struct ScopeState {
    int depth = 0;
    QHash<QString, std::optional<struct stat>> stats;
    QHash<QString, SharedListing> listings;
    void forget() {
        stats.clear();
        listings.clear();
    }
};

ScopeState& scope() {
    thread_local ScopeState state;
    return state;
}

std::atomic<quint64>& generation() {
    static std::atomic<quint64> value{0};
    return value;
}

bool inScope() {
    return scope().depth > 0;
}

// The version of a file that a stat() found.
FileStamp stampOf(const struct stat& st) {
    const auto ns = [](const timespec& t) {
        return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    return FileStamp{static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino),
                     static_cast<qint64>(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

// stat() of a native path, once per scope.
bool statPath(const QString& native, struct stat& st) {
    const QString& key = native.isEmpty() ? QStringLiteral(".") : native;
    ScopeState& state = scope();
    if (state.depth > 0) {
        const auto found = state.stats.constFind(key);
        if (found != state.stats.cend()) {
            if (*found) st = **found;
            return found->has_value();
        }
    }
    const bool exists = ::stat(QFile::encodeName(key).constData(), &st) == 0;
    if (state.depth > 0) state.stats.insert(key, exists ? std::optional(st) : std::nullopt);
    return exists;
}

// The listing of a folder for the current scope: looked at once per scope.
SharedListing scopedListing(const QString& folder, const struct stat& st) {
    ScopeState& state = scope();
    const auto found = state.listings.constFind(folder);
    if (found != state.listings.cend()) return *found;
    SharedListing listing = folderListing(folder, st);
    state.listings.insert(folder, listing);
    return listing;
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
    const SharedListing listing = folderListing(where, st);
    const ListedEntry* entry = listing->find(name);
    return entry ? entry->name : QString();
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
    EntryType listed = EntryType::Unknown;  // what the folder's listing says native is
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

Resolution rootOf(const SplitPath& path) {
    Resolution root;
    root.native = path.absolute ? QStringLiteral("/") : QString();
    root.matched = true;
    return root;
}

Resolution resolveInScope(const SplitPath& path, qsizetype count);

// A folder of a path inside a FileTestScope: as written when it is there (one stat per scope),
// else found in its own folder's listing.
Resolution resolveFolderInScope(const SplitPath& path, qsizetype count) {
    if (count == 0) return rootOf(path);
    Resolution folder;
    const QString written = path.prefix(count);
    if (statPath(written, folder.st)) {
        folder.native = written;
        folder.matched = true;
        folder.statKnown = true;  // followed links: st is what the folder is
        return folder;
    }
    return resolveInScope(path, count);
}

// Inside a FileTestScope the last component is looked up in its folder's listing, which the
// scope reads or checks once, instead of being stat'ed on its own.
Resolution resolveInScope(const SplitPath& path, qsizetype count) {
    if (count == 0) return rootOf(path);
    Resolution folder = resolveFolderInScope(path, count - 1);
    const QString& part = path.parts[count - 1];
    Resolution result;
    result.native = appendComponent(folder.native, part);
    if (!folder.matched) return result;
    const QString where = folder.native.isEmpty() ? QStringLiteral(".") : folder.native;
    struct stat st {};
    if (folder.statKnown && !S_ISLNK(folder.st.st_mode)) {
        st = folder.st;
    } else if (!statPath(where, st)) {
        return result;
    }
    if (!S_ISDIR(st.st_mode)) return result;
    const ListedEntry* entry = scopedListing(where, st)->find(part);
    if (!entry) return result;
    result.native = appendComponent(folder.native, entry->name);
    result.matched = true;
    result.listed = entry->type;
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
    if (inScope()) return resolveInScope(split, split.parts.size());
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
    if (inScope()) return statPath(resolved.native, st);
    return ::stat(QFile::encodeName(resolved.native).constData(), &st) == 0;
}

EntryKind entryKind(const QString& path, QString* native = nullptr) {
    bool trailing = false;
    const Resolution resolved = resolve(path, &trailing);
    if (native) *native = resolved.native;
    if (resolved.matched && resolved.listed != EntryType::Unknown)
        return {true, resolved.listed == EntryType::Folder};
    struct stat st {};
    if (!statResolved(resolved, st)) return {};
    return {true, S_ISDIR(st.st_mode)};
}

}  // namespace

FileTestScope::FileTestScope() {
    if (scope().depth++ == 0) generation().fetch_add(1);
}

FileTestScope::~FileTestScope() {
    if (--scope().depth == 0) scope().forget();
}

quint64 FileTestGeneration() {
    return generation().load();
}

void ForgetFileTests() {
    scope().forget();
}

std::optional<FileStamp> NativeFileStamp(const QString& nativePath) {
    struct stat st {};
    if (nativePath.isEmpty() || !statPath(nativePath, st)) return std::nullopt;
    return stampOf(st);
}

std::optional<FileStamp> CurrentFileStamp(const QString& nativePath) {
    struct stat st {};
    if (nativePath.isEmpty() || ::stat(QFile::encodeName(nativePath).constData(), &st) != 0)
        return std::nullopt;
    return stampOf(st);
}

std::optional<QByteArray> ReadRegularFile(const QString& nativePath, qint64 maxBytes) {
    struct OpenFile {
        int fd;
        ~OpenFile() {
            if (fd >= 0) ::close(fd);
        }
    };
    const OpenFile file{::open(QFile::encodeName(nativePath).constData(),
                               O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    struct stat status {};
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > maxBytes)
        return std::nullopt;
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return bytes;
        if (bytes.size() + n > maxBytes) return std::nullopt;
        bytes.append(buffer, n);
    }
}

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
    status.stamp = stampOf(st);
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

// A change of files makes the current scope look again, once the change is done.
struct ForgetAfterChange {
    ForgetAfterChange() = default;
    ForgetAfterChange(const ForgetAfterChange&) = delete;
    ForgetAfterChange& operator=(const ForgetAfterChange&) = delete;
    ~ForgetAfterChange() { ForgetFileTests(); }
};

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
    const ForgetAfterChange forget;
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
    const ForgetAfterChange forget;
    const QString native = NativePath(path);
    if (QFileInfo(native).isDir()) return false;
    return QFile::remove(native);
}

bool RenameFile(const QString& from, const QString& to) {
    const ForgetAfterChange forget;
    return ::rename(QFile::encodeName(NativePath(from)).constData(),
                    QFile::encodeName(NativePath(to)).constData()) == 0;
}

bool MakeFolder(const QString& path) {
    const ForgetAfterChange forget;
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
