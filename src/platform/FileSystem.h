#pragma once
// The file-system layer. The program builds paths the Windows way: by concatenation with "\",
// in whatever letter case the caller happens to use ("PGMS\TAX", "pgms\", "Kuvero.mdb",
// "kuvero.mdb"). Every file access of the program goes through this layer, which maps such a
// path onto the Linux file system as a Windows file system would resolve it:
//  - "\" and "/" both separate components, doubled separators count as one;
//  - a component is taken under its exact name when that exists, else the first entry of its
//    folder (in sorted order) whose name equals it without regard to letter case;
//  - components that match nothing are kept as written, so a path can name a file to be made.
// A file "exists" for the program when a normal directory listing finds it: hidden entries
// (names starting with ".") count as missing, as hidden and system files do on Windows.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kv::fsys {

// Windows file attribute bits that callers test.
constexpr quint32 kAttributeDirectory = 16;
constexpr quint32 kAttributeNormal = 128;
constexpr quint32 kAttributeVirtual = 65536;
constexpr quint32 kInvalidAttributes = 0xFFFFFFFFu;

QString NativePath(const QString& path);

bool Exists(const QString& path);        // file or folder
bool FileExists(const QString& path);    // anything but a folder
bool FolderExists(const QString& path);  // a folder

// What identifies one version of a file on disk; a file replaced or written changes it.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// One look at an entry, for callers that need its place, kind, size and age together (the
// picture cache asks on every redraw): isFile as FileExists counts it; size, modifiedUtc and
// stamp only then.
struct FileStatus {
    QString nativePath;
    bool isFile = false;
    qint64 size = -1;
    QDateTime modifiedUtc;
    FileStamp stamp;
};
FileStatus StatFile(const QString& path);

// A grid rebuild or a tick of the installation watch tests dozens of files in a few folders.
// While a FileTestScope lives, on the thread that made it, every folder is looked at once (one
// stat) and the names in it are answered from its listing, which is read again only when the
// folder's stamp has changed; a file is stat'ed at most once. A change made through this layer
// (copy, delete, rename, new folder) or announced by ForgetFileTests makes the scope look
// again. Scopes nest; the outermost one counts.
class FileTestScope {
  public:
    FileTestScope();
    ~FileTestScope();
    FileTestScope(const FileTestScope&) = delete;
    FileTestScope& operator=(const FileTestScope&) = delete;
};
// How many outermost scopes have begun (on any thread): a cache that has compared its copy with
// the disk in the current generation need not look again before the next scope begins.
quint64 FileTestGeneration();
// Tells the current scope that files changed behind this layer's back.
void ForgetFileTests();

// The stamp of the file at a native path (links followed); nothing when there is none.
std::optional<FileStamp> NativeFileStamp(const QString& nativePath);
// The same, looked at now also within a FileTestScope: for a reader that must notice the file
// changing while it reads.
std::optional<FileStamp> CurrentFileStamp(const QString& nativePath);

// The content of the regular file at a native path (a link to one is followed), of at most
// maxBytes; nothing for anything else. It never waits and never reads without end: a FIFO is
// opened without waiting for a writer and not read, and a device (a link to /dev/zero) or a file
// that grows past maxBytes is not read on.
std::optional<QByteArray> ReadRegularFile(const QString& nativePath, qint64 maxBytes);

// Case-insensitive wildcard match of one name ("*" any run, "?" one character), as the Windows
// directory listing matches its patterns.
bool WildcardMatch(const QString& name, const QString& pattern);

enum ListFilter { ListFiles = 1, ListFolders = 2, ListAll = 3 };
// Names of the visible entries of a folder that match the pattern, sorted; empty when the
// folder is missing.
QStringList ListFolder(const QString& folder, const QString& pattern = QStringLiteral("*"),
                       ListFilter filter = ListAll);

// The last component of path as it is stored on disk (its real letter case); empty if missing.
QString StoredName(const QString& path);

// Windows attribute bits of the entry, kInvalidAttributes when it is missing. On Linux the
// virtual-file bit is never set, except by a provider that tests install.
quint32 FileAttributes(const QString& path);
using AttributeProvider = std::function<quint32(const QString& nativePath, quint32 attributes)>;
void SetAttributeProvider(AttributeProvider provider);

QDateTime ModificationTime(const QString& path);  // invalid when missing

// File operations. Each returns true on success and never throws.
bool CopyFile(const QString& source, const QString& target, bool replace);
bool DeleteFile(const QString& path);
bool RenameFile(const QString& from, const QString& to);
bool MakeFolder(const QString& path);  // one level; true if it exists afterwards

// Appends a name to a folder that may or may not end with a separator.
QString Join(const QString& folder, const QString& name);

}  // namespace kv::fsys
