#include "storage/StorageTestSupport.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>

#include "storage/Database.h"
#include "storage/DeferredWalks.h"

namespace kv::test {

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

QString MakeDatabase(const QString& path, const QStringList& formatFiles, const QString& extraSql) {
    QFile::remove(path);
    for (const QString& file : formatFiles) RawExec(path, FormatFile(file));
    if (!extraSql.isEmpty()) RawExec(path, extraSql);
    return path;
}

ShellHolder::ShellHolder(const QString& database, const QString& statements) {
    process_.setProgram(QStringLiteral("sqlite3"));
    process_.setArguments({database});
    process_.start();
    if (!process_.waitForStarted(20000)) return;
    process_.write((statements + QStringLiteral("\nSELECT 'kv-ready';\n")).toUtf8());
    QByteArray output;
    while (!output.contains("kv-ready") && process_.waitForReadyRead(20000)) {
        output += process_.readAllStandardOutput();
    }
    started_ = output.contains("kv-ready");
}

ShellHolder::~ShellHolder() {
    Release();
}

void ShellHolder::Release() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.write("COMMIT;\n.quit\n");
    process_.closeWriteChannel();
    if (!process_.waitForFinished(20000)) process_.kill();
    process_.waitForFinished(20000);
}

void ShellHolder::ReleaseAfter(double seconds) {
    process_.write(QStringLiteral(".shell sleep %1\nCOMMIT;\n.quit\n").arg(seconds).toUtf8());
    process_.waitForBytesWritten(20000);
    process_.closeWriteChannel();
}

int RunUnprivileged(const QString& folder, const std::function<int()>& check) {
    if (::geteuid() != 0) return check();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(255);
        }
        if (::access(QFile::encodeName(folder).constData(), R_OK | X_OK) != 0) ::_exit(255);
        ::_exit(check() & 0xFF);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -2;
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

void OpenForEveryone(const QString& folder) {
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

void FillRows(const QString& database, const QString& table, int rows) {
    RawExec(database,
            QStringLiteral("INSERT INTO \"%1\" (Name, Kennwort) WITH RECURSIVE c(x) AS (SELECT 1 "
                           "UNION ALL SELECT x + 1 FROM c WHERE x < %2) SELECT 'user' || x, "
                           "hex(randomblob(40)) FROM c")
                .arg(table)
                .arg(rows));
}

int LeafPage(const QString& database, const QString& table, int n) {
    return RawValue(database, QStringLiteral("SELECT pageno FROM dbstat WHERE name = '%1' AND "
                                             "pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET %2")
                                  .arg(table)
                                  .arg(n))
        .toInt();
}

void OverwritePage(const QString& database, int page) {
    const int pageSize = RawValue(database, QStringLiteral("PRAGMA page_size")).toInt();
    QFile file(database);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(qint64(page - 1) * pageSize));
    file.write(QByteArray(pageSize, '\xAB'));
}

void StorageTest::SetUp() {
    KvTest::SetUp();
    // Lock tests wait for the busy timeout; keep it short (it still proves the bounded wait).
    db::SetBusyTimeout(500);
    ForgetDeferredWalks();
}

void StorageTest::TearDown() {
    StopDeferredWalks();
    ForgetDeferredWalks();
    db::SetBusyTimeout(3000);
    KvTest::TearDown();
}

QString StorageTest::supportLog() const {
    QFile file(stateDir.filePath(QStringLiteral("kuvero/kuvero-start.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace kv::test
