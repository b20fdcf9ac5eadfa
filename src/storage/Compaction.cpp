// Compaction of a database file into a new file, which also repairs: a readable file is copied
// with VACUUM INTO; a damaged one is salvaged table by table with ordinary queries, keeping every
// row that can still be read: in order up to the first damage, then every row that a lookup by
// its row id finds, the row ids taken from the table's b-tree pages (Debian's SQLite has no
// page-level recovery extension).
// The new file is built under a hidden work name beside the destination and only renamed to the
// destination when it is complete, so a failed compaction leaves no destination file.
// The repair of a shared file does all of this under the file's exclusive lock and writes the
// result back into the file itself.
#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/FileSystem.h"
#include "storage/Database.h"
#include "storage/SqliteSupport.h"

namespace kv::db {

using namespace detail;

namespace {

// True when the file passes SQLite's structural check; a file that is no database at all, or one
// held exclusively elsewhere, throws.
bool structureIntact(sqlite3* db, const QString& source) {
    try {
        StatementPtr check =
            Prepare(db, QStringLiteral("PRAGMA quick_check(1)"), Activity::CompactSource, source);
        return StepAll(check.get(), db, Activity::CompactSource, source).toString() ==
               QLatin1String("ok");
    } catch (const JetError& error) {
        if (error.number == jet::Damaged) return false;
        throw;
    }
}

void vacuumInto(sqlite3* db, const QString& work, const QString& source) {
    StatementPtr vacuum =
        Prepare(db, QStringLiteral("VACUUM INTO ?"), Activity::CompactSource, source);
    BindAll(vacuum.get(), {work});
    StepAll(vacuum.get(), db, Activity::CompactSource, source);
}

// Names and statements as the file holds them, byte for byte: damage can leave bytes in them
// that are no UTF-8, and a table made from a converted statement would not match the columns
// of the file it is copied from.
struct SchemaEntry {
    QByteArray type;
    QByteArray name;
    QByteArray sql;
    qint64 rootPage = 0;
    // SQLite knows a table by its statement; damage to the type column alone leaves the table
    // readable, so the statement decides where there is one.
    bool isTable() const {
        if (sql.isEmpty()) return type == "table";
        return sql.trimmed().left(12).toUpper() == "CREATE TABLE";
    }
    bool isInternal() const { return name.toLower().startsWith("sqlite_"); }
};

// The schema as far as it can be read.
std::vector<SchemaEntry> readableSchema(sqlite3* source) {
    std::vector<SchemaEntry> entries;
    StatementPtr statement = TryPrepare(
        source,
        QStringLiteral("SELECT type, name, sql, rootpage FROM sqlite_master ORDER BY rowid"));
    if (!statement) return entries;
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        auto text = [&](int column) {
            return QByteArray(
                reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), column)),
                sqlite3_column_bytes(statement.get(), column));
        };
        entries.push_back({text(0), text(1), text(2), sqlite3_column_int64(statement.get(), 3)});
    }
    return entries;
}

// The database file under the connection, read through SQLite's own handle (opening another
// descriptor of the file would drop the POSIX locks this process holds on it); null when there
// is none.
sqlite3_file* mainFile(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods) {
        return nullptr;
    }
    return file;
}

// The page size the file's header gives (0 when the header cannot be read).
int pageSizeOf(sqlite3_file* file) {
    unsigned char header[18] = {};
    if (!file || file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK) return 0;
    const int stored = header[16] << 8 | header[17];
    return stored == 1 ? 65536 : stored;
}

// The pages of the file as they lie on the disk, read as SQLite reads them: what lies beyond
// the end of a cut-off file reads as zeros.
class PageReader {
  public:
    explicit PageReader(sqlite3* db) : file_(mainFile(db)), pageSize_(pageSizeOf(file_)) {
        sqlite3_int64 size = 0;
        const bool powerOfTwo = pageSize_ >= 512 && (pageSize_ & (pageSize_ - 1)) == 0;
        if (!powerOfTwo || file_->pMethods->xFileSize(file_, &size) != SQLITE_OK) pageSize_ = 0;
        if (pageSize_ > 0) pages_ = quint32((size + pageSize_ - 1) / pageSize_);
    }
    int pageSize() const { return pageSize_; }
    quint32 pages() const { return pages_; }
    // Page number (from 1), padded with zeros so that a read a few bytes past its end, as a
    // damaged cell may ask for, stays inside.
    QByteArray page(quint32 number) const {
        QByteArray bytes(pageSize_ + kPadding, '\0');
        const int rc = file_->pMethods->xRead(file_, bytes.data(), pageSize_,
                                              sqlite3_int64(number - 1) * pageSize_);
        if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return {};
        std::fill(bytes.begin() + pageSize_, bytes.end(), '\0');  // a short read fills with zeros
        return bytes;
    }

  private:
    static constexpr int kPadding = 32;
    sqlite3_file* file_;
    int pageSize_;
    quint32 pages_ = 0;
};

quint32 bigEndian(const QByteArray& bytes, qsizetype at, int length) {
    quint32 value = 0;
    for (int i = 0; i < length; ++i) value = value << 8 | quint8(bytes[at + i]);
    return value;
}

// SQLite's variable-length integer at bytes[at]: up to nine bytes, seven bits from each of the
// first eight, all eight from the ninth. at moves past it.
quint64 varint(const QByteArray& bytes, qsizetype& at) {
    quint64 value = 0;
    for (int i = 0; i < 8; ++i) {
        const quint8 byte = quint8(bytes[at++]);
        value = value << 7 | (byte & 0x7F);
        if (!(byte & 0x80)) return value;
    }
    return value << 8 | quint8(bytes[at++]);
}

// Row ids of every cell that a lookup by row id in the table's b-tree could reach: the tree is
// walked from its root through every child that an interior page names (a lookup takes one of
// them), and the keys of the cells of every leaf reached are collected. Pages are read as SQLite
// reads them (cell offsets within the page, only interior and leaf pages of a table), so that a
// row SQLite can find by its id is among them; a page that is no such page ends its branch, as
// it ends every lookup through it. A cell without any content (a zeroed part of a page) is no row.
std::vector<qint64> rowIdsOfReachableCells(const PageReader& reader, qint64 root) {
    std::vector<qint64> ids;
    const int pageSize = reader.pageSize();
    if (pageSize == 0) return ids;
    std::vector<bool> seen(size_t(reader.pages()) + 1, false);
    std::vector<quint64> pending{quint64(root)};
    while (!pending.empty()) {
        const quint64 number = pending.back();
        pending.pop_back();
        if (number == 0 || number > reader.pages() || seen[number]) continue;
        seen[number] = true;
        const QByteArray page = reader.page(quint32(number));
        if (page.isEmpty()) continue;
        const int header = number == 1 ? 100 : 0;
        const quint8 type = quint8(page[header]);
        constexpr quint8 interior = 0x05, leaf = 0x0D;
        if (type != interior && type != leaf) continue;
        const quint32 cells = bigEndian(page, header + 3, 2);
        const int pointers = header + (type == leaf ? 8 : 12);
        if (type == interior) pending.push_back(bigEndian(page, header + 8, 4));
        for (quint32 i = 0; i < cells && pointers + 2 * qsizetype(i) + 2 <= pageSize; ++i) {
            qsizetype cell = bigEndian(page, pointers + 2 * qsizetype(i), 2) & (pageSize - 1);
            if (type == interior) {
                pending.push_back(bigEndian(page, cell, 4));
                continue;
            }
            const quint64 payload = varint(page, cell);
            const quint64 rowId = varint(page, cell);
            if (payload > 0) ids.push_back(qint64(rowId));
        }
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

StatementPtr prepareBytes(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return {};
    }
    return StatementPtr(raw);
}

QByteArray quoted(QByteArray name) {
    return '"' + name.replace('"', "\"\"") + '"';
}

class TableCopy {
  public:
    TableCopy(sqlite3* source, sqlite3* target, const QByteArray& table)
        : source_(source), target_(target), table_(quoted(table)) {
        QByteArrayList columns;
        bool rowIdAlias = false;
        StatementPtr info = prepareBytes(target, "PRAGMA table_info(" + table_ + ')');
        int keys = 0;
        while (info && sqlite3_step(info.get()) == SQLITE_ROW) {
            columns << quoted(
                QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1)),
                           sqlite3_column_bytes(info.get(), 1)));
            if (sqlite3_column_int(info.get(), 5) > 0) {
                ++keys;
                rowIdAlias = QString::fromUtf8(
                                 reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 2)))
                                 .compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            }
        }
        rowIdAlias = rowIdAlias && keys == 1;
        // The row id goes along, so that every row keeps its id; a table whose key is the row id
        // carries it in that column already.
        selectList_ = "_rowid_, " + columns.join(", ");
        firstValue_ = rowIdAlias ? 1 : 0;
        const QByteArrayList targetColumns =
            rowIdAlias ? columns : QByteArrayList{"_rowid_"} + columns;
        QByteArrayList marks;
        for (qsizetype i = 0; i < targetColumns.size(); ++i) marks << "?";
        insert_ = prepareBytes(target, "INSERT OR IGNORE INTO " + table_ + " (" +
                                           targetColumns.join(", ") + ") VALUES (" +
                                           marks.join(", ") + ')');
    }

    // Copies every row of the table that can still be read. The rows are read in order. When a
    // damaged page ends the scan, or the scan meets row ids out of order (cells of a damaged page
    // that a lookup would never find there), every row that a lookup by its row id finds is
    // copied as the lookup reads it: the rows of the intact pages between and after damaged
    // ones, wherever they lie, each in place of anything the scan took for it.
    void run(const PageReader& pages, qint64 rootPage) {
        if (!insert_ || copyInOrder()) return;
        StatementPtr lookup = prepareBytes(
            source_, "SELECT " + selectList_ + " FROM " + table_ + " WHERE _rowid_ = ?");
        StatementPtr remove = prepareBytes(target_, "DELETE FROM " + table_ + " WHERE _rowid_ = ?");
        if (!lookup || !remove) return;
        for (const qint64 rowId : rowIdsOfReachableCells(pages, rootPage)) {
            sqlite3_bind_int64(lookup.get(), 1, rowId);
            if (sqlite3_step(lookup.get()) == SQLITE_ROW) {
                sqlite3_bind_int64(remove.get(), 1, rowId);
                sqlite3_step(remove.get());
                sqlite3_reset(remove.get());
                copyRow(lookup.get());
            }
            sqlite3_reset(lookup.get());
        }
    }

  private:
    // The rows in the order of their ids; true when the scan read the whole table in order.
    bool copyInOrder() {
        StatementPtr select = prepareBytes(
            source_, "SELECT " + selectList_ + " FROM " + table_ + " ORDER BY _rowid_");
        if (!select) return false;
        bool ordered = true;
        bool first = true;
        qint64 previous = 0;
        for (;;) {
            const int rc = sqlite3_step(select.get());
            if (rc == SQLITE_DONE) return ordered;
            if (rc != SQLITE_ROW) return false;
            const qint64 rowId = sqlite3_column_int64(select.get(), 0);
            if (!first && rowId <= previous) ordered = false;
            first = false;
            previous = rowId;
            copyRow(select.get());
        }
    }

    void copyRow(sqlite3_stmt* select) {
        const int count = sqlite3_column_count(select);
        for (int i = firstValue_; i < count; ++i) {
            sqlite3_bind_value(insert_.get(), i - firstValue_ + 1, sqlite3_column_value(select, i));
        }
        sqlite3_step(insert_.get());
        sqlite3_reset(insert_.get());
        sqlite3_clear_bindings(insert_.get());
    }

    sqlite3* source_;
    sqlite3* target_;
    QByteArray table_;  // quoted
    QByteArray selectList_;
    int firstValue_ = 0;
    StatementPtr insert_;
};

void copySequences(sqlite3* source, sqlite3* target) {
    StatementPtr read = TryPrepare(source, QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
    StatementPtr raise = TryPrepare(
        target, QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"));
    if (!read || !raise) return;
    while (sqlite3_step(read.get()) == SQLITE_ROW) {
        sqlite3_bind_value(raise.get(), 1, sqlite3_column_value(read.get(), 0));
        sqlite3_bind_value(raise.get(), 2, sqlite3_column_value(read.get(), 1));
        sqlite3_step(raise.get());
        sqlite3_reset(raise.get());
    }
}

void salvage(sqlite3* source, const QString& work, const QString& sourceName,
             const QString& destination) {
    sqlite3_exec(source, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
    const std::vector<SchemaEntry> schema = readableSchema(source);
    if (schema.empty()) Fail(Failure::Damaged, sourceName);

    ConnectionPtr target = OpenConnection(work, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                          Activity::Write, destination);
    // The work file is private until it is renamed, so no journal is needed while it is built.
    Exec(target.get(), QStringLiteral("PRAGMA journal_mode=OFF; BEGIN"), Activity::Write,
         destination);
    auto isUserTable = [](const SchemaEntry& entry) {
        return entry.isTable() && !entry.isInternal() && !entry.sql.isEmpty();
    };
    const PageReader pages(source);
    for (const SchemaEntry& entry : schema) {
        if (!isUserTable(entry)) continue;
        if (sqlite3_exec(target.get(), entry.sql.constData(), nullptr, nullptr, nullptr) ==
            SQLITE_OK) {
            TableCopy(source, target.get(), entry.name).run(pages, entry.rootPage);
        }
    }
    copySequences(source, target.get());
    // Indexes, views and triggers last; one that the salvaged rows violate is left out.
    for (const SchemaEntry& entry : schema) {
        if (isUserTable(entry) || entry.sql.isEmpty() || entry.isTable()) {
            continue;
        }
        sqlite3_exec(target.get(), entry.sql.constData(), nullptr, nullptr, nullptr);
    }
    Exec(target.get(), QStringLiteral("COMMIT"), Activity::Write, destination);
}

QStringList userTables(const std::vector<SchemaEntry>& schema) {
    QStringList tables;
    for (const SchemaEntry& entry : schema) {
        if (entry.isTable() && !entry.isInternal()) {
            tables << QString::fromUtf8(entry.name);
        }
    }
    return tables;
}

// The first page holds the list of the file's tables. A file cut off within it can no longer
// say which tables it had, and a copy of what is left would pass for the whole database.
bool firstPageComplete(sqlite3* db) {
    sqlite3_file* file = mainFile(db);
    sqlite3_int64 size = 0;
    const int pageSize = pageSizeOf(file);
    return pageSize > 0 && file->pMethods->xFileSize(file, &size) == SQLITE_OK && size >= pageSize;
}

// A compaction that would hand back a file without tables (an empty source, a schema that could
// not be read, a first page cut off) or without a table of the source has not repaired anything:
// it fails, and the source stays as it is.
void requireEveryTable(sqlite3* source, const QString& work, const QString& sourceName) {
    if (!firstPageComplete(source)) Fail(Failure::Damaged, sourceName);
    const QStringList wanted = userTables(readableSchema(source));
    if (wanted.isEmpty()) Fail(Failure::NotADatabase, sourceName);
    ConnectionPtr result =
        OpenConnection(work, SQLITE_OPEN_READONLY, Activity::CompactSource, sourceName);
    const QStringList present = userTables(readableSchema(result.get()));
    for (const QString& table : wanted) {
        if (!present.contains(table, Qt::CaseInsensitive)) Fail(Failure::Damaged, sourceName);
    }
}

bool syncPath(const QString& native, int flags) {
    const int fd = ::open(QFile::encodeName(native).constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Renames without replacing: a destination that appeared meanwhile is never overwritten.
void publish(const QString& work, const QString& destination, const QString& destinationName) {
    if (!syncPath(work, O_RDONLY)) Fail(Failure::DiskError);
    const QByteArray from = QFile::encodeName(work);
    const QByteArray to = QFile::encodeName(destination);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST) Fail(Failure::DatabaseExists, destinationName);
        // File systems without RENAME_NOREPLACE: a hard link fails on an existing name too.
        if (::link(from.constData(), to.constData()) != 0) {
            if (errno == EEXIST) Fail(Failure::DatabaseExists, destinationName);
            Fail(Failure::DiskError);
        }
        ::unlink(from.constData());
    }
    syncPath(QFileInfo(destination).absolutePath(), O_RDONLY | O_DIRECTORY);
}

}  // namespace

namespace {

void requireReadableSource(const QString& from, const QString& source) {
    const QFileInfo sourceInfo(from);
    if (!sourceInfo.exists()) {
        if (!QFileInfo(sourceInfo.absolutePath()).isDir()) Fail(Failure::InvalidPath, source);
        Fail(Failure::FileNotFound, source);
    }
    if (sourceInfo.isDir() || ::access(QFile::encodeName(from).constData(), R_OK) != 0) {
        Fail(Failure::CannotOpen, source);
    }
}

void requireNewDestination(const QString& to, const QString& destination) {
    const QFileInfo targetInfo(to);
    if (targetInfo.exists() || targetInfo.isSymLink()) Fail(Failure::DatabaseExists, destination);
    if (!QFileInfo(targetInfo.absolutePath()).isDir()) Fail(Failure::InvalidPath, destination);
}

// Compacts what the connection reads into the new file "to": built under a hidden work name,
// checked for every table of the source and only then renamed to its name.
void compactInto(sqlite3* db, const QString& to, const QString& source,
                 const QString& destination) {
    if (QFileInfo(fsys::NativePath(source)).size() == 0) Fail(Failure::NotADatabase, source);
    const QFileInfo targetInfo(to);
    const QString work = targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() +
                         QStringLiteral(".compacting-") +
                         QString::number(QCoreApplication::applicationPid());
    QFile::remove(work);
    try {
        bool copied = false;
        if (structureIntact(db, source)) {
            try {
                vacuumInto(db, work, source);
                copied = true;
            } catch (const JetError& error) {
                if (!error.isDamage()) throw;
                QFile::remove(work);
            }
        }
        if (!copied) salvage(db, work, source, destination);
        requireEveryTable(db, work, source);
        publish(work, to, destination);
    } catch (...) {
        QFile::remove(work);
        throw;
    }
}

// Keeps the file's exclusive lock from now until the connection closes; waits for other users
// up to the busy timeout (3356 when they keep the file).
void lockExclusively(sqlite3* db, const QString& subject) {
    // A file shorter than its header says is damaged, not unwritable: writable_schema lets
    // SQLite write to it, which the lock and the write-back need.
    Exec(db, QStringLiteral("PRAGMA writable_schema=ON"), Activity::CompactSource, subject);
    Exec(db, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"), Activity::CompactSource, subject);
    // Rolled back, so that even the header of a truncated file stays as it is for the backup.
    Exec(db, QStringLiteral("BEGIN EXCLUSIVE; ROLLBACK"), Activity::CompactSource, subject);
}

// Writes the repaired file into the locked original through SQLite's backup, page by page under
// the rollback journal: the file keeps its identity (connections other processes hold stay
// valid) and a failure half-way leaves the original as it was.
void writeBack(sqlite3* target, const QString& repaired, const QString& subject) {
    ConnectionPtr source =
        OpenConnection(repaired, SQLITE_OPEN_READONLY, Activity::CompactSource, subject);
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source.get(), "main");
    if (!backup) FailSqlite(target, sqlite3_errcode(target), Activity::Write, subject);
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) FailSqlite(target, stepped, Activity::Write, subject);
    if (finished != SQLITE_OK) FailSqlite(target, finished, Activity::Write, subject);
}

// Copies the file through the connection's own handle. Opening and closing another descriptor
// of the file would drop every POSIX lock this process holds on it, the repair's lock included.
void copyThroughConnection(sqlite3* db, const QString& target) {
    sqlite3_file* file = mainFile(db);
    sqlite3_int64 size = 0;
    if (!file || file->pMethods->xFileSize(file, &size) != SQLITE_OK) Fail(Failure::FileAccess);
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        Fail(QFileInfo::exists(target) ? Failure::FileExists : Failure::FileAccess);
    }
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (sqlite3_int64 offset = 0; offset < size;) {
        const int length = static_cast<int>(std::min<sqlite3_int64>(chunk.size(), size - offset));
        if (file->pMethods->xRead(file, chunk.data(), length, offset) != SQLITE_OK ||
            out.write(chunk.constData(), length) != length) {
            out.remove();
            Fail(Failure::FileAccess);
        }
        offset += length;
    }
    if (!out.flush()) {
        out.remove();
        Fail(Failure::FileAccess);
    }
}

}  // namespace

void CompactDatabase(const QString& source, const QString& destination) {
    const QString from = fsys::NativePath(source);
    const QString to = fsys::NativePath(destination);
    requireReadableSource(from, source);
    if (QFileInfo(from).size() == 0) Fail(Failure::NotADatabase, source);
    requireNewDestination(to, destination);
    ConnectionPtr db = OpenConnection(from, SQLITE_OPEN_READONLY, Activity::CompactSource, source);
    compactInto(db.get(), to, source, destination);
}

void RepairInPlace(const QString& database, const QString& work,
                   const std::function<QString()>& backupPath) {
    const QString from = fsys::NativePath(database);
    const QString to = fsys::NativePath(work);
    requireReadableSource(from, database);
    const bool empty = QFileInfo(from).size() == 0;
    ConnectionPtr db =
        OpenConnection(from, SQLITE_OPEN_READWRITE, Activity::CompactSource, database);
    std::optional<JetError> notLocked;
    if (!empty) {  // even the lock would write a header into an empty file
        try {
            lockExclusively(db.get(), database);
        } catch (const JetError& error) {
            // Others keep the file: nothing is touched. Any other failure (no database at all,
            // a read-only file) still leaves its backup.
            if (error.number == jet::ExclusiveElsewhere) throw;
            notLocked = error;
        }
    }
    copyThroughConnection(db.get(), backupPath());
    if (notLocked) throw *notLocked;
    if (empty) Fail(Failure::NotADatabase, database);
    if (::access(QFile::encodeName(from).constData(), W_OK) != 0) Fail(Failure::FileAccess);
    requireNewDestination(to, work);
    compactInto(db.get(), to, database, work);
    try {
        writeBack(db.get(), to, database);
    } catch (...) {
        QFile::remove(to);
        throw;
    }
    QFile::remove(to);
}

}  // namespace kv::db
