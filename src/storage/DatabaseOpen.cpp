#include "storage/Database.h"

#include <unistd.h>
#include <QFileInfo>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/FileSystem.h"
#include "storage/DatabaseConnection.h"
#include "storage/SqliteSupport.h"
#include "storage/WalkRecord.h"

namespace kv::db {

using namespace detail;

namespace {

bool folderWritable(const QString& native) {
    const QByteArray folder = QFile::encodeName(QFileInfo(native).absolutePath());
    return ::access(folder.constData(), W_OK | X_OK) == 0;
}

bool writable(const QString& native) {
    return ::access(QFile::encodeName(native).constData(), W_OK) == 0;
}

bool readable(const QString& native) {
    return ::access(QFile::encodeName(native).constData(), R_OK) == 0;
}

// What every open checks, whatever the file's size: the header (a file that is no database fails
// with 3343, one cut off below the page count its header gives with 3197) and the schema, read and
// parsed (a damaged one fails with 3197). The pages of the tables are not read here: walking them
// all costs about 5 ms per MB, so a walk of every page (PageWalk) runs apart from the open, once
// per state of the file. The check reads under a shared lock, so that a file that another process
// holds exclusively still fails at open (3356), and tells whether this state has been walked.
bool checkHeaderAndSchema(sqlite3* db, Activity activity, const QString& path,
                          const QString& native) {
    Exec(db, QStringLiteral("BEGIN"), activity, path);
    StatementPtr statement =
        Prepare(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), activity, path);
    StepAll(statement.get(), db, activity, path);
    statement.reset();
    const std::optional<FileState> state = ReadFileState(db, native);
    Exec(db, QStringLiteral("COMMIT"), activity, path);
    return state && WalkPassed(native, *state);
}

}  // namespace

Database::Database(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::~Database() {
    Close();
}

Database Database::Open(const QString& path, bool exclusive, bool readOnly) {
    const QString native = fsys::NativePath(path);
    const QFileInfo info(native);
    if (!info.exists()) {
        if (!QFileInfo(info.absolutePath()).isDir()) Fail(Failure::InvalidPath, path);
        Fail(Failure::FileNotFound, path);
    }
    if (info.isDir() || !readable(native)) Fail(Failure::CannotOpen, path);
    if (info.size() == 0) Fail(Failure::NotADatabase, path);

    const int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const Activity activity = exclusive ? Activity::OpenExclusive : Activity::Open;
    auto connection = std::make_shared<Connection>();
    connection->path = path;
    connection->db = OpenConnection(native, flags, activity, path);
    sqlite3* db = connection->db.get();
    if (exclusive) Exec(db, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"), activity, path);
    const bool pagesWalked = checkHeaderAndSchema(db, activity, path, native);
    // Writing needs the file and, for the rollback journal, its folder; Jet refuses such an open
    // the same way when it cannot make its lock file.
    if (!readOnly && (!writable(native) || !folderWritable(native))) {
        Fail(Failure::CannotOpen, path);
    }
    if (exclusive && !readOnly) {
        // Takes the exclusive lock now; locking_mode=EXCLUSIVE keeps it until the close.
        Exec(db, QStringLiteral("BEGIN EXCLUSIVE; COMMIT"), activity, path);
    }
    if (!readOnly) {
        // The files live on shared folders: keep the rollback journal even if some other
        // program switched the file to WAL, whose shared memory works on one host only.
        StatementPtr mode = TryPrepare(db, QStringLiteral("PRAGMA journal_mode"));
        if (mode && sqlite3_step(mode.get()) == SQLITE_ROW &&
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0)))
                    .compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) {
            mode.reset();
            sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        }
    }
    auto impl = std::make_unique<Impl>();
    impl->connection = std::move(connection);
    impl->pagesWalked = pagesWalked;
    return Database(std::move(impl));
}

void Database::Close() {
    if (impl_ && impl_->connection) impl_->connection->db.reset();
}

bool Database::IsOpen() const {
    return impl_ && impl_->connection && impl_->connection->db;
}

QString Database::Path() const {
    return impl_ && impl_->connection ? impl_->connection->path : QString();
}

bool Database::PagesWalked() const {
    return impl_ && impl_->pagesWalked;
}

// ---------------------------------------------------------------------------------------------
// The walk of every page.

struct PageWalk::State {
    QString path;
    bool readOnly = false;
    std::mutex mutex;  // guards db and interrupted: Interrupt comes from another thread
    sqlite3* db = nullptr;
    bool interrupted = false;
};

PageWalk::PageWalk(QString path, bool readOnly) : state_(std::make_unique<State>()) {
    state_->path = std::move(path);
    state_->readOnly = readOnly;
}

PageWalk::~PageWalk() = default;

void PageWalk::Interrupt() {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->interrupted = true;
    if (state_->db) sqlite3_interrupt(state_->db);
}

PageWalk::Result PageWalk::Run() {
    const QString& path = state_->path;
    const QString native = fsys::NativePath(path);
    std::optional<Database> database;
    try {
        // Read-write as every open of the program: a journal left by a write that failed half-way
        // is rolled back first (a read-only connection could not). The walk writes nothing.
        database.emplace(Database::Open(path, false, state_->readOnly));
    } catch (const JetError& error) {
        if (error.number == jet::Damaged || error.number == jet::UnrecognizedFormat)
            return {Verdict::Damaged, error.description};
        throw;
    }
    sqlite3* db = handleOf(database->impl_->connection);
    {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->interrupted) return {Verdict::Interrupted, {}};
        state_->db = db;
    }
    struct Detach {
        State& state;
        ~Detach() {
            const std::lock_guard<std::mutex> lock(state.mutex);
            state.db = nullptr;
        }
    } detach{*state_};

    // One read transaction: the state read is the state walked.
    Exec(db, QStringLiteral("BEGIN"), Activity::Read, path);
    StatementPtr schema =
        Prepare(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), Activity::Read, path);
    StepAll(schema.get(), db, Activity::Read, path);
    schema.reset();
    const std::optional<FileState> state = ReadFileState(db, native);
    StatementPtr check = Prepare(db, QStringLiteral("PRAGMA quick_check(1)"), Activity::Read, path);
    const int rc = sqlite3_step(check.get());
    if (rc == SQLITE_INTERRUPT) return {Verdict::Interrupted, {}};
    if (rc != SQLITE_ROW) {
        const Failure failure = Classify(sqlite3_extended_errcode(db),
                                         QString::fromUtf8(sqlite3_errmsg(db)), Activity::Read);
        if (failure == Failure::Damaged || failure == Failure::NotADatabase)
            return {Verdict::Damaged, QString::fromUtf8(sqlite3_errmsg(db))};
        FailSqlite(db, rc, Activity::Read, path);
    }
    const QString verdict =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0)));
    check.reset();
    Exec(db, QStringLiteral("COMMIT"), Activity::Read, path);
    if (verdict != QLatin1String("ok")) return {Verdict::Damaged, verdict};
    if (state) RememberWalkPassed(native, *state);
    return {Verdict::Sound, {}};
}

}  // namespace kv::db
