/*
 * Helpers that the storage tests use to build and inspect SQLite files without the program's own
 * storage layer. Format files from the source tree's db folder run through a short-lived raw
 * connection, and rows are added the same way. A table's leaf page can be found and overwritten to
 * damage the file, and single values can be read back. StorageTest's SetUp and TearDown set the
 * busy timeout and clear deferred walks around each test, so walks started in one test do not
 * reach into the next.
 */
#include "storage/StorageTestSupport.h"

#include <QFile>
#include <QFileInfo>

#include "common/DamagePatterns.h"
#include "storage/Database.h"
#include "storage/DeferredWalks.h"

namespace kv::test {

// A missing file records a test failure but still returns an empty string, so the caller goes on
// and runs empty SQL.
QString FormatFile(const QString& name) {
    QFile file(QStringLiteral(KUVERO_SOURCE_DIR "/db/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing format file " << name.toStdString();
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

namespace {

struct RawConnection {
    // The file is opened read-write and created if absent. The 10-second busy timeout makes these
    // helpers wait out locks held by other processes.
    explicit RawConnection(const QString& path) {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr);
        sqlite3_busy_timeout(db, 10000);
    }
    ~RawConnection() { sqlite3_close_v2(db); }
    sqlite3* db = nullptr;
};

}  // namespace

void RawExec(const QString& database, const QString& sql) {
    RawConnection connection(database);
    char* error = nullptr;
    if (sqlite3_exec(connection.db, sql.toUtf8().constData(), nullptr, nullptr, &error) !=
        SQLITE_OK) {
        ADD_FAILURE() << "SQL failed: " << (error ? error : "?") << " in " << sql.toStdString();
    }
    sqlite3_free(error);
}

// Only the first column of the first row is read. No row, a failed prepare or NULL give an invalid
// QVariant; integers come back as qlonglong, and anything else as text.
QVariant RawValue(const QString& database, const QString& sql) {
    RawConnection connection(database);
    sqlite3_stmt* statement = nullptr;
    QVariant value;
    if (sqlite3_prepare_v2(connection.db, sql.toUtf8().constData(), -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        switch (sqlite3_column_type(statement, 0)) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER:
                value = qlonglong(sqlite3_column_int64(statement, 0));
                break;
            default:
                value = QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
    }
    sqlite3_finalize(statement);
    return value;
}

// Removing the file first makes each database start empty. Format files run in the order given,
// then extraSql.
QString MakeDatabase(const QString& path, const QStringList& formatFiles, const QString& extraSql) {
    QFile::remove(path);
    for (const QString& file : formatFiles) RawExec(path, FormatFile(file));
    if (!extraSql.isEmpty()) RawExec(path, extraSql);
    return path;
}

QByteArray ContentOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void FillRows(const QString& database, const QString& table, int rows) {
    RawExec(database,
            QStringLiteral("INSERT INTO \"%1\" (Name, Kennwort) WITH RECURSIVE c(x) AS (SELECT 1 "
                           "UNION ALL SELECT x + 1 FROM c WHERE x < %2) SELECT 'user' || x, "
                           "hex(randomblob(40)) FROM c")
                .arg(table, QString::number(rows)));
}

// n counts from zero; with three leaves, n = 4 gives 0.
int LeafPage(const QString& database, const QString& table, int n) {
    const std::vector<int> leaves = damage::TablePages(database, table, "leaf");
    return n < int(leaves.size()) ? leaves[size_t(n)] : 0;
}

// A failed overwrite fails the current test.
void OverwritePage(const QString& database, int page) {
    ASSERT_TRUE(damage::OverwritePage(database, page));
}

void StorageTest::SetUp() {
    KvTest::SetUp();
    // Lock tests wait for the busy timeout; keep it short (it still proves the bounded wait).
    db::SetBusyTimeout(500);
    ForgetDeferredWalks();
}

// Walks are stopped before they are forgotten. The timeout goes back to 3000, the workstation wait
// that one test also sets.
void StorageTest::TearDown() {
    StopDeferredWalks();
    ForgetDeferredWalks();
    db::SetBusyTimeout(3000);
    KvTest::TearDown();
}

// An empty string means the log was never written.
QString StorageTest::supportLog() const {
    QFile file(stateDir.filePath(QStringLiteral("kuvero/kuvero-start.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace kv::test
