#include "storage/Database.h"

#include <unistd.h>
#include <QFileInfo>
#include <QRegularExpression>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/FileSystem.h"
#include "storage/SqliteSupport.h"
#include "storage/WalkRecord.h"

namespace kv::db {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// The one mapping of engine failures onto Jet error numbers and descriptions.
//
// The callers decide by number: the damage numbers (3000, 3018, 3020, 3021, 3040, 3167, 3197,
// 3343) make DBOeffnen repair the file, 3356 is the database held exclusively elsewhere, 3186
// and 3262 are locks, 3191 a field that exists, 3265 a missing item. So only real damage may map
// onto a damage number; everything else takes the closest Jet number outside that set.
//
//   SQLite condition                                    Jet   failure
//   file missing at open / folder missing                3024  FileNotFound / 3044 InvalidPath
//   folder in place of the file, no read permission,
//     read-write open of a file or folder not writable,
//     SQLITE_CANTOPEN, SQLITE_PERM, SQLITE_AUTH          3051  CannotOpen
//   zero-byte file, SQLITE_NOTADB                        3343  NotADatabase (damage)
//   SQLITE_CORRUPT*, integrity check not "ok"            3197  Damaged (damage)
//   SQLITE_IOERR* (reads included: an error that may
//     pass is no damage and must not start a repair)     3043  DiskError
//   SQLITE_FULL                                          3026  DiskFull
//   SQLITE_BUSY/LOCKED while opening shared or while
//     reading the source of a compaction                 3356  ExclusiveElsewhere
//   SQLITE_BUSY/LOCKED while opening exclusively         3045  FileInUse
//   SQLITE_BUSY/LOCKED while saving rows                 3186  RecordLocked
//   SQLITE_BUSY/LOCKED while reading or changing tables  3262  TableLocked
//   SQLITE_READONLY*                                     3027  ReadOnly
//   "duplicate column name"                              3191  FieldExists
//   "table ... already exists"                           3010  TableExists
//   "index ... already exists"                           3284  IndexExists
//   unknown table definition, field or index by name     3265  NoSuchItem
//   "no such table"                                      3078  NoSuchTable
//   "no such column", unbound "?" parameters             3061  TooFewParameters
//   other syntax errors                                  3075  Syntax
//   SQLITE_CONSTRAINT_UNIQUE/PRIMARYKEY/ROWID            3022  Duplicate
//   SQLITE_CONSTRAINT_NOTNULL                            3314  NullValue
//   other SQLITE_CONSTRAINT*                             3317  ValidationRule
//   text longer than its field, SQLITE_TOOBIG            3163  FieldTooSmall
//   SQLITE_MISMATCH                                      3464  TypeMismatch
//   unknown DAO field type                               3259  InvalidFieldType
//   record set at end of file                            3021  NoCurrentRecord
//   Update without Edit or AddNew                        3020  UpdateWithoutEdit
//   compaction into an existing file                     3204  DatabaseExists
//   backup of a repair exists / cannot be written          58  FileExists / 75 FileAccess
//   closed database or record set                        3420  ObjectInvalid
//   SQLITE_NOMEM                                            7  OutOfMemory
//   anything else                                        3001  Other (SQLite's message kept)
//
// 3021 and 3020 are damage numbers too, but they only arise on record sets, never while a
// database is being opened, which is where DBOeffnen looks at them.
// ---------------------------------------------------------------------------------------------
namespace {

struct JetMessage {
    Failure failure;
    int number;
    const char* id;  // of the description; %1: the subject (path, table, field, count)
};

// The descriptions are the Jet engine's own English ones, in every language of the program.
constexpr JetMessage kJetMessages[] = {
    {Failure::FileNotFound, jet::CouldNotFindFile,
     //: Description of database engine error 3024. %1: the path.
     //% "Could not find file '%1'."
     QT_TRID_NOOP("jet.3024")},
    {Failure::InvalidPath, jet::InvalidPath,
     //: Description of database engine error 3044. %1: the path.
     //% "'%1' isn't a valid path. Make sure that the path name is spelled correctly and that you "
     //% "are connected to the server on which the file resides."
     QT_TRID_NOOP("jet.3044")},
    {Failure::CannotOpen, jet::CannotOpen,
     //: Description of database engine error 3051. %1: the path.
     //% "The database engine cannot open the file '%1'. It is already opened exclusively by "
     //% "another user, or you need permission to view its data."
     QT_TRID_NOOP("jet.3051")},
    {Failure::NotADatabase, jet::UnrecognizedFormat,
     //: Description of database engine error 3343. %1: the path.
     //% "Unrecognized database format '%1'."
     QT_TRID_NOOP("jet.3343")},
    {Failure::Damaged, jet::Damaged,
     //: Description of database engine error 3197. %1: the path.
     //% "The database engine stopped the process because the database '%1' is damaged."
     QT_TRID_NOOP("jet.3197")},
    {Failure::DiskError, jet::DiskError,
     //: Description of database engine error 3043.
     //% "Disk or network error."
     QT_TRID_NOOP("jet.3043")},
    {Failure::DiskFull, jet::DiskFull,
     //: Description of database engine error 3026.
     //% "Not enough space on disk."
     QT_TRID_NOOP("jet.3026")},
    {Failure::ExclusiveElsewhere, jet::ExclusiveElsewhere,
     //: Description of database engine error 3356.
     //% "You attempted to open a database that is already opened exclusively by another user. Try "
     //% "again when the database is available."
     QT_TRID_NOOP("jet.3356")},
    {Failure::FileInUse, jet::FileInUse,
     //: Description of database engine error 3045. %1: the path.
     //% "Could not use '%1'; file already in use."
     QT_TRID_NOOP("jet.3045")},
    {Failure::RecordLocked, jet::RecordLocked,
     //: Description of database engine error 3186.
     //% "Could not save; currently locked by another user."
     QT_TRID_NOOP("jet.3186")},
    {Failure::TableLocked, jet::TableLocked,
     //: Description of database engine error 3262. %1: the table.
     //% "Could not lock table '%1'; currently in use by another user."
     QT_TRID_NOOP("jet.3262")},
    {Failure::ReadOnly, jet::ReadOnly,
     //: Description of database engine error 3027.
     //% "Cannot update. Database or object is read-only."
     QT_TRID_NOOP("jet.3027")},
    {Failure::FieldExists, jet::FieldExists,
     //: Description of database engine error 3191.
     //% "Cannot define field more than once."
     QT_TRID_NOOP("jet.3191")},
    {Failure::TableExists, jet::TableExists,
     //: Description of database engine error 3010. %1: the table.
     //% "Table '%1' already exists."
     QT_TRID_NOOP("jet.3010")},
    {Failure::IndexExists, jet::IndexExists,
     //: Description of database engine error 3284.
     //% "Index already exists."
     QT_TRID_NOOP("jet.3284")},
    {Failure::NoSuchItem, jet::NoSuchItem,
     //: Description of database engine error 3265.
     //% "Item not found in this collection."
     QT_TRID_NOOP("jet.3265")},
    {Failure::NoSuchTable, jet::NoSuchTable,
     //: Description of database engine error 3078. %1: the table or query.
     //% "The database engine cannot find the input table or query '%1'. Make sure it exists and "
     //% "that its name is spelled correctly."
     QT_TRID_NOOP("jet.3078")},
    {Failure::TooFewParameters, jet::TooFewParameters,
     //: Description of database engine error 3061. %1: the number of parameters expected.
     //% "Too few parameters. Expected %1."
     QT_TRID_NOOP("jet.3061")},
    {Failure::Syntax, jet::Syntax,
     //: Description of database engine error 3075. %1: the expression.
     //% "Syntax error in query expression '%1'."
     QT_TRID_NOOP("jet.3075")},
    {Failure::Duplicate, jet::Duplicate,
     //: Description of database engine error 3022.
     //% "The changes you requested to the table were not successful because they would create "
     //% "duplicate values in the index, primary key, or relationship."
     QT_TRID_NOOP("jet.3022")},
    {Failure::NullValue, jet::NullValue,
     //: Description of database engine error 3314. %1: the field.
     //% "The field '%1' cannot contain a Null value."
     QT_TRID_NOOP("jet.3314")},
    {Failure::ValidationRule, jet::ValidationRule,
     //: Description of database engine error 3317. %1: the field.
     //% "One or more values are prohibited by the validation rule set for '%1'."
     QT_TRID_NOOP("jet.3317")},
    {Failure::FieldTooSmall, jet::FieldTooSmall,
     //: Description of database engine error 3163.
     //% "The field is too small to accept the amount of data you attempted to add."
     QT_TRID_NOOP("jet.3163")},
    {Failure::TypeMismatch, jet::TypeMismatch,
     //: Description of database engine error 3464.
     //% "Data type mismatch in criteria expression."
     QT_TRID_NOOP("jet.3464")},
    {Failure::InvalidFieldType, jet::InvalidFieldType,
     //: Description of database engine error 3259.
     //% "Invalid field data type."
     QT_TRID_NOOP("jet.3259")},
    {Failure::NoCurrentRecord, jet::NoCurrentRecord,
     //: Description of database engine error 3021.
     //% "No current record."
     QT_TRID_NOOP("jet.3021")},
    {Failure::UpdateWithoutEdit, jet::UpdateWithoutEdit,
     //: Description of database engine error 3020.
     //% "Update or CancelUpdate without AddNew or Edit."
     QT_TRID_NOOP("jet.3020")},
    {Failure::DatabaseExists, jet::DatabaseExists,
     //: Description of database engine error 3204.
     //% "Database already exists."
     QT_TRID_NOOP("jet.3204")},
    {Failure::FileExists, jet::BasicFileExists,
     //: Description of database engine error 58.
     //% "File already exists"
     QT_TRID_NOOP("jet.58")},
    {Failure::FileAccess, jet::BasicPathFileAccess,
     //: Description of database engine error 75.
     //% "Path/File access error"
     QT_TRID_NOOP("jet.75")},
    {Failure::ObjectInvalid, jet::ObjectInvalid,
     //: Description of database engine error 3420.
     //% "Object invalid or no longer set."
     QT_TRID_NOOP("jet.3420")},
    {Failure::OutOfMemory, jet::OutOfMemory,
     //: Description of database engine error 7.
     //% "Out of memory."
     QT_TRID_NOOP("jet.7")},
    {Failure::Other, jet::Other,
     //: Description of database engine error 3001. %1: the engine's own message.
     //% "Invalid argument (%1)."
     QT_TRID_NOOP("jet.3001")},
};

// Basic run-time errors of the file steps of a repair and of an object left unset, which have no
// failure of the engine of their own.
constexpr std::pair<int, const char*> kRuntimeMessages[] = {
    {jet::BasicFileNotFound,
     //: Description of Basic run-time error 53.
     //% "File not found"
     QT_TRID_NOOP("jet.53")},
    {jet::BasicPermissionDenied,
     //: Description of Basic run-time error 70.
     //% "Permission denied"
     QT_TRID_NOOP("jet.70")},
    {jet::BasicObjectNotSet,
     //: Description of Basic run-time error 91.
     //% "Object variable or With block variable not set"
     QT_TRID_NOOP("jet.91")},
};

// The description of id in the current language, %1 filled with subject.
QString jetDescription(const char* id, const QString& subject) {
    QString description = qtTrId(id);
    if (description.contains(QLatin1String("%1"))) description = description.arg(subject);
    return description;
}

const JetMessage& messageOf(Failure failure) {
    for (const JetMessage& message : kJetMessages) {
        if (message.failure == failure) return message;
    }
    return kJetMessages[std::size(kJetMessages) - 1];
}

// The name after "prefix" in an SQLite message such as "no such table: Kanton".
QString nameAfter(const QString& message, const QString& prefix) {
    const qsizetype at = message.indexOf(prefix);
    return at < 0 ? QString() : message.mid(at + prefix.size()).trimmed();
}

}  // namespace

namespace detail {

void Fail(Failure failure, const QString& subject) {
    const JetMessage& message = messageOf(failure);
    throw JetError(message.number, jetDescription(message.id, subject));
}

Failure Classify(int extendedCode, const QString& message, Activity activity) {
    const int primary = extendedCode & 0xFF;
    switch (primary) {
        case SQLITE_NOTADB:
            return Failure::NotADatabase;
        case SQLITE_CORRUPT:
            return Failure::Damaged;
        case SQLITE_IOERR:
            if (extendedCode == SQLITE_IOERR_NOMEM) return Failure::OutOfMemory;
            return Failure::DiskError;
        case SQLITE_FULL:
            return Failure::DiskFull;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            switch (activity) {
                case Activity::Open:
                case Activity::CompactSource:
                    return Failure::ExclusiveElsewhere;
                case Activity::OpenExclusive:
                    return Failure::FileInUse;
                case Activity::Write:
                    return Failure::RecordLocked;
                case Activity::Read:
                case Activity::Schema:
                    return Failure::TableLocked;
            }
            return Failure::TableLocked;
        case SQLITE_READONLY:
            return Failure::ReadOnly;
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return Failure::CannotOpen;
        case SQLITE_NOMEM:
            return Failure::OutOfMemory;
        case SQLITE_TOOBIG:
            return Failure::FieldTooSmall;
        case SQLITE_MISMATCH:
            return Failure::TypeMismatch;
        case SQLITE_CONSTRAINT:
            if (extendedCode == SQLITE_CONSTRAINT_UNIQUE ||
                extendedCode == SQLITE_CONSTRAINT_PRIMARYKEY ||
                extendedCode == SQLITE_CONSTRAINT_ROWID) {
                return Failure::Duplicate;
            }
            if (extendedCode == SQLITE_CONSTRAINT_NOTNULL) return Failure::NullValue;
            return Failure::ValidationRule;
        case SQLITE_ERROR:
            if (message.startsWith(QLatin1String("no such table"))) return Failure::NoSuchTable;
            if (message.startsWith(QLatin1String("no such column"))) {
                return Failure::TooFewParameters;
            }
            if (message.startsWith(QLatin1String("duplicate column name"))) {
                return Failure::FieldExists;
            }
            if (message.startsWith(QLatin1String("table ")) &&
                message.contains(QLatin1String("already exists"))) {
                return Failure::TableExists;
            }
            if (message.startsWith(QLatin1String("index ")) &&
                message.contains(QLatin1String("already exists"))) {
                return Failure::IndexExists;
            }
            if (message.contains(QLatin1String("syntax error")) ||
                message.startsWith(QLatin1String("near ")) ||
                message.startsWith(QLatin1String("unrecognized token"))) {
                return Failure::Syntax;
            }
            return Failure::Other;
        default:
            return Failure::Other;
    }
}

void FailSqlite(sqlite3* db, int rc, Activity activity, const QString& subject) {
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    const int code = (extended & 0xFF) == (rc & 0xFF) ? extended : rc;
    const QString message =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const Failure failure = Classify(code, message, activity);
    switch (failure) {
        case Failure::NoSuchTable:
            Fail(failure, nameAfter(message, QStringLiteral("no such table:")));
        case Failure::TooFewParameters:
            Fail(failure, QStringLiteral("1"));
        case Failure::NullValue:
        case Failure::ValidationRule:
            Fail(failure, nameAfter(message, QStringLiteral("failed:")));
        case Failure::TableExists:
            Fail(failure, subject);
        case Failure::Other:
            Fail(failure, message);
        default:
            Fail(failure, subject);
    }
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------

JetError JetErrorOf(int number, const QString& subject) {
    for (const JetMessage& message : kJetMessages)
        if (message.number == number) return JetError(number, jetDescription(message.id, subject));
    for (const auto& [runtimeNumber, id] : kRuntimeMessages)
        if (runtimeNumber == number) return JetError(number, jetDescription(id, subject));
    return JetError(number, jetDescription(messageOf(Failure::Other).id, subject));
}

JetError::JetError(int number_, QString description_)
    : number(number_), description(std::move(description_)) {
    utf8_ = (QString::number(number) + QStringLiteral(": ") + description).toUtf8();
}

const char* JetError::what() const noexcept {
    return utf8_.constData();
}

bool JetError::isDamage() const {
    switch (number) {
        case jet::ReservedError:
        case jet::FieldNotFound:
        case jet::UpdateWithoutEdit:
        case jet::NoCurrentRecord:
        case jet::ReadError:
        case jet::RecordDeleted:
        case jet::Damaged:
        case jet::UnrecognizedFormat:
            return true;
        default:
            return false;
    }
}

bool AsYesNo(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return false;
    switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::QString: {
            const QString text = value.toString().trimmed();
            for (const char* word : {"true", "yes", "on", "wahr", "ja", "vrai", "oui", "vero"}) {
                if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) return true;
            }
            bool numeric = false;
            const double number = text.toDouble(&numeric);
            return numeric && number != 0.0;
        }
        default: {
            bool numeric = false;
            const double number = value.toDouble(&numeric);
            return numeric && number != 0.0;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Connections are shared between a database and its record sets, so that a record set used after
// its database was closed reports 3420 rather than touching a closed handle.

namespace {

struct Connection {
    ConnectionPtr db;
    QString path;  // as the caller gave it, for messages
};
using SharedConnection = std::shared_ptr<Connection>;

sqlite3* handleOf(const SharedConnection& connection) {
    if (!connection || !connection->db) Fail(Failure::ObjectInvalid);
    return connection->db.get();
}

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

// Jet writes True and False as literals; SQLite's TRUE is 1, Jet's is -1.
QString translateJetLiterals(const QString& sql) {
    QString result;
    result.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype end = sql.indexOf(close, i + 1);
            if (end < 0) end = sql.size() - 1;
            result += sql.mid(i, end - i + 1);
            i = end + 1;
            continue;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype end = i;
            while (end < sql.size() &&
                   (sql[end].isLetterOrNumber() || sql[end] == QLatin1Char('_')))
                ++end;
            const QString word = sql.mid(i, end - i);
            if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
                result += QLatin1String("-1");
            } else if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                result += QLatin1String("0");
            } else {
                result += word;
            }
            i = end;
            continue;
        }
        result += c;
        ++i;
    }
    return result;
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

constexpr const char* kRowIdColumn = "kv_rowid__";

}  // namespace

struct Database::Impl {
    SharedConnection connection;
    bool pagesWalked = false;
};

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

int Database::Execute(const QString& sql, const QVariantList& params) {
    sqlite3* db = handleOf(impl_ ? impl_->connection : nullptr);
    const QString text = translateJetLiterals(sql);
    StatementPtr statement = Prepare(db, text, Activity::Write, Path());
    const Activity activity =
        sqlite3_stmt_readonly(statement.get()) ? Activity::Read : Activity::Write;
    BindAll(statement.get(), params);
    StepAll(statement.get(), db, activity, Path());
    return sqlite3_changes(db);
}

// ---------------------------------------------------------------------------------------------
// Record sets read all their rows when they are opened (a snapshot, as small as these tables
// are) and hold no lock afterwards; Edit/AddNew + Update write one row in its own transaction.
// This is Jet's optimistic locking: the row is locked only while it is saved.

struct Recordset::Impl {
    SharedConnection connection;
    QString table;  // the one table the columns come from; empty: not updatable
    QStringList columns;
    QStringList origins;  // the table's column names behind the columns
    std::vector<ColumnKind> kinds;
    std::vector<QVariantList> rows;
    std::vector<qint64> rowIds;
    std::size_t position = 0;
    enum class Mode { None, Editing, Adding } mode = Mode::None;
    std::vector<std::pair<int, QVariant>> pending;  // column index, value
    bool closed = false;

    void requireOpen() const {
        if (closed) Fail(Failure::ObjectInvalid);
        handleOf(connection);
    }
    int columnIndex(const QString& name) const {
        for (int i = 0; i < columns.size(); ++i) {
            if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
        }
        Fail(Failure::NoSuchItem, name);
    }
};

namespace {

// "Select ..." with the table's row id in front, so that rows can be saved back; null when the
// text is no plain select of one table.
StatementPtr prepareWithRowId(sqlite3* db, const QString& sql) {
    static const QRegularExpression selectStart(
        QStringLiteral("^\\s*select\\s+(?!distinct\\b|top\\b|all\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = selectStart.match(sql);
    if (!match.hasMatch()) return {};
    const QString withRowId = sql.left(match.capturedEnd()) + QStringLiteral("_rowid_ AS ") +
                              QLatin1String(kRowIdColumn) + QStringLiteral(", ") +
                              sql.mid(match.capturedEnd());
    return TryPrepare(db, withRowId);
}

QString columnTable(sqlite3_stmt* statement, int column) {
    const char* table = sqlite3_column_table_name(statement, column);
    return table ? QString::fromUtf8(table) : QString();
}

}  // namespace

Recordset Database::OpenRecordset(const QString& sql, const QVariantList& params) {
    sqlite3* db = handleOf(impl_ ? impl_->connection : nullptr);
    const QString text = translateJetLiterals(sql);
    StatementPtr statement = prepareWithRowId(db, text);
    const bool withRowId = statement != nullptr;
    if (!statement) statement = Prepare(db, text, Activity::Read, Path());
    BindAll(statement.get(), params);

    auto impl = std::make_unique<Recordset::Impl>();
    impl->connection = impl_->connection;
    const int first = withRowId ? 1 : 0;
    const int count = sqlite3_column_count(statement.get());
    bool oneTable = withRowId && count > first;
    for (int i = first; i < count; ++i) {
        impl->columns << QString::fromUtf8(sqlite3_column_name(statement.get(), i));
        const char* origin = sqlite3_column_origin_name(statement.get(), i);
        impl->origins << (origin ? QString::fromUtf8(origin) : QString());
        const char* declared = sqlite3_column_decltype(statement.get(), i);
        impl->kinds.push_back(
            KindOfDeclaredType(declared ? QString::fromUtf8(declared) : QString()));
        const QString table = columnTable(statement.get(), i);
        if (table.isEmpty() || !origin) oneTable = false;
        if (impl->table.isEmpty()) impl->table = table;
        if (table.compare(impl->table, Qt::CaseInsensitive) != 0) oneTable = false;
    }
    if (!oneTable) impl->table.clear();

    const Activity activity =
        sqlite3_stmt_readonly(statement.get()) ? Activity::Read : Activity::Write;
    for (;;) {
        const int rc = sqlite3_step(statement.get());
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) FailSqlite(db, rc, activity, Path());
        QVariantList row;
        row.reserve(count - first);
        for (int i = first; i < count; ++i) {
            row << ReadColumn(statement.get(), i, impl->kinds[static_cast<std::size_t>(i - first)]);
        }
        impl->rows.push_back(std::move(row));
        impl->rowIds.push_back(withRowId ? sqlite3_column_int64(statement.get(), 0) : 0);
    }
    return Recordset(std::move(impl));
}

QStringList Database::TableNames() {
    sqlite3* db = handleOf(impl_ ? impl_->connection : nullptr);
    StatementPtr statement = Prepare(
        db,
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                       "'sqlite\\_%' ESCAPE '\\' ORDER BY name COLLATE NOCASE"),
        Activity::Read, Path());
    QStringList names;
    for (;;) {
        const int rc = sqlite3_step(statement.get());
        if (rc == SQLITE_DONE) return names;
        if (rc != SQLITE_ROW) FailSqlite(db, rc, Activity::Read, Path());
        names << QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)));
    }
}

namespace {

QString storedTableName(Database& database, const QString& table) {
    for (const QString& name : database.TableNames()) {
        if (name.compare(table, Qt::CaseInsensitive) == 0) return name;
    }
    Fail(Failure::NoSuchItem, table);
}

// Declared types carry the DAO type, so that a table definition reads back as it was made.
QString declaredType(const FieldDef& field) {
    switch (field.type) {
        case dbBoolean:
            return QStringLiteral("BOOLEAN DEFAULT 0");
        case 2:  // Byte
        case 3:  // Integer
        case dbLong:
            return (field.attributes & dbAutoIncrField)
                       ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                       : QStringLiteral("INTEGER");
        case 5:  // Currency
        case 6:  // Single
        case 7:  // Double
            return QStringLiteral("DOUBLE");
        case dbDate:
            return QStringLiteral("DATETIME");
        case dbText:
            return QStringLiteral("VARCHAR(%1) COLLATE NOCASE")
                .arg(field.size > 0 ? field.size : 255);
        case 12:  // Memo
            return QStringLiteral("LONGTEXT COLLATE NOCASE");
        default:
            Fail(Failure::InvalidFieldType);
    }
}

int daoType(const QString& declared) {
    const QString type = declared.toUpper();
    const ColumnKind kind = KindOfDeclaredType(type);
    if (kind.kind == ColumnKind::YesNo) return dbBoolean;
    if (kind.kind == ColumnKind::Date) return dbDate;
    if (type.contains(QLatin1String("LONGTEXT")) || type.contains(QLatin1String("MEMO"))) return 12;
    if (kind.kind == ColumnKind::Text) return dbText;
    if (type.contains(QLatin1String("INT"))) return dbLong;
    if (type.contains(QLatin1String("DOUB")) || type.contains(QLatin1String("REAL")) ||
        type.contains(QLatin1String("FLOA"))) {
        return 7;
    }
    return dbText;
}

// SQLite index names are unique per file, Jet's per table ("PrimaryKey" is everywhere).
QString sqliteIndexName(const QString& table, const QString& index) {
    return table + QLatin1Char('_') + index;
}

}  // namespace

TableDef Database::TableDefinition(const QString& table) {
    sqlite3* db = handleOf(impl_ ? impl_->connection : nullptr);
    TableDef def;
    def.name = storedTableName(*this, table);
    StatementPtr sqlText = Prepare(
        db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"),
        Activity::Read, Path());
    BindAll(sqlText.get(), {def.name});
    const bool autoIncrement = StepAll(sqlText.get(), db, Activity::Read, Path())
                                   .toString()
                                   .contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);

    StatementPtr columns = Prepare(
        db, QStringLiteral("PRAGMA table_info(%1)").arg(Quoted(def.name)), Activity::Read, Path());
    while (sqlite3_step(columns.get()) == SQLITE_ROW) {
        FieldDef field;
        field.name =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1)));
        const QString declared =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 2)));
        field.type = daoType(declared);
        field.size = field.type == dbText ? KindOfDeclaredType(declared).size : 0;
        if (autoIncrement && sqlite3_column_int(columns.get(), 5) == 1) {
            field.attributes = dbAutoIncrField;
        }
        field.allowZeroLength = field.type == dbText;
        def.fields.push_back(field);
    }

    StatementPtr indexes = Prepare(
        db, QStringLiteral("PRAGMA index_list(%1)").arg(Quoted(def.name)), Activity::Read, Path());
    while (sqlite3_step(indexes.get()) == SQLITE_ROW) {
        IndexDef index;
        const QString stored =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(indexes.get(), 1)));
        const QString prefix = def.name + QLatin1Char('_');
        index.name =
            stored.startsWith(prefix, Qt::CaseInsensitive) ? stored.mid(prefix.size()) : stored;
        index.unique = sqlite3_column_int(indexes.get(), 2) != 0;
        index.primary = index.name.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0;
        StatementPtr info = Prepare(db, QStringLiteral("PRAGMA index_info(%1)").arg(Quoted(stored)),
                                    Activity::Read, Path());
        while (sqlite3_step(info.get()) == SQLITE_ROW) {
            index.fields << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 2)));
        }
        def.indexes.push_back(index);
    }
    return def;
}

void Database::CreateTable(const TableDef& table) {
    sqlite3* db = handleOf(impl_ ? impl_->connection : nullptr);
    for (const QString& name : TableNames()) {
        if (name.compare(table.name, Qt::CaseInsensitive) == 0) Fail(Failure::TableExists, name);
    }
    QStringList columns;
    for (const FieldDef& field : table.fields) {
        for (const QString& column : columns) {
            if (column.startsWith(Quoted(field.name) + QLatin1Char(' '), Qt::CaseInsensitive)) {
                Fail(Failure::FieldExists);
            }
        }
        columns << Quoted(field.name) + QLatin1Char(' ') + declaredType(field);
    }
    Exec(db,
         QStringLiteral("CREATE TABLE %1 (%2)")
             .arg(Quoted(table.name), columns.join(QStringLiteral(", "))),
         Activity::Schema, table.name);
    for (const IndexDef& index : table.indexes) CreateIndex(table.name, index);
}

void Database::AppendField(const QString& table, const FieldDef& field) {
    sqlite3* db = handleOf(impl_ ? impl_->connection : nullptr);
    const TableDef def = TableDefinition(table);
    for (const FieldDef& existing : def.fields) {
        if (existing.name.compare(field.name, Qt::CaseInsensitive) == 0) {
            Fail(Failure::FieldExists);
        }
    }
    if (field.attributes & dbAutoIncrField) Fail(Failure::InvalidFieldType);
    Exec(db,
         QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
             .arg(Quoted(def.name), Quoted(field.name), declaredType(field)),
         Activity::Schema, def.name);
}

void Database::CreateIndex(const QString& table, const IndexDef& index) {
    sqlite3* db = handleOf(impl_ ? impl_->connection : nullptr);
    const TableDef def = TableDefinition(table);
    for (const IndexDef& existing : def.indexes) {
        if (existing.name.compare(index.name, Qt::CaseInsensitive) == 0) Fail(Failure::IndexExists);
    }
    QStringList fields;
    for (const QString& field : index.fields) fields << Quoted(field);
    Exec(db,
         QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
             .arg(index.unique || index.primary ? QStringLiteral("UNIQUE ") : QString(),
                  Quoted(sqliteIndexName(def.name, index.name)), Quoted(def.name),
                  fields.join(QStringLiteral(", "))),
         Activity::Schema, def.name);
}

// ---------------------------------------------------------------------------------------------

Recordset::Recordset(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::~Recordset() = default;

Recordset::Impl& Recordset::checked() const {
    if (!impl_) Fail(Failure::ObjectInvalid);  // moved from
    impl_->requireOpen();
    return *impl_;
}

bool Recordset::IsEOF() const {
    checked();
    return impl_->position >= impl_->rows.size();
}

void Recordset::MoveNext() {
    if (IsEOF()) Fail(Failure::NoCurrentRecord);
    impl_->mode = Impl::Mode::None;
    impl_->pending.clear();
    ++impl_->position;
}

QVariant Recordset::Field(const QString& name) const {
    checked();
    const int column = impl_->columnIndex(name);
    for (const auto& [index, value] : impl_->pending) {
        if (index == column) return value;
    }
    if (impl_->mode == Impl::Mode::Adding) return {};
    if (IsEOF()) Fail(Failure::NoCurrentRecord);
    return impl_->rows[impl_->position].at(column);
}

int Recordset::RecordCount() const {
    checked();
    return static_cast<int>(impl_->rows.size());
}

void Recordset::Edit() {
    checked();
    if (impl_->table.isEmpty()) Fail(Failure::ReadOnly);
    if (IsEOF()) Fail(Failure::NoCurrentRecord);
    impl_->mode = Impl::Mode::Editing;
    impl_->pending.clear();
}

void Recordset::AddNew() {
    checked();
    if (impl_->table.isEmpty()) Fail(Failure::ReadOnly);
    impl_->mode = Impl::Mode::Adding;
    impl_->pending.clear();
}

void Recordset::SetField(const QString& name, const QVariant& value) {
    checked();
    if (impl_->mode == Impl::Mode::None) Fail(Failure::UpdateWithoutEdit);
    const int column = impl_->columnIndex(name);
    // Converting now reports a text that does not fit at once, as Jet does.
    ToStored(value, impl_->kinds[static_cast<std::size_t>(column)]);
    for (auto& [index, pendingValue] : impl_->pending) {
        if (index == column) {
            pendingValue = value;
            return;
        }
    }
    impl_->pending.emplace_back(column, value);
}

void Recordset::Update() {
    checked();
    if (impl_->mode == Impl::Mode::None) Fail(Failure::UpdateWithoutEdit);
    sqlite3* db = handleOf(impl_->connection);
    const QString subject = impl_->table;
    QStringList names;
    QVariantList values;
    for (const auto& [index, value] : impl_->pending) {
        const auto column = static_cast<std::size_t>(index);
        names << Quoted(impl_->origins.at(index));
        values << ToStored(value, impl_->kinds[column]);
    }
    QString sql;
    if (impl_->mode == Impl::Mode::Adding) {
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
        sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Quoted(subject))
                              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(Quoted(subject), names.join(QStringLiteral(", ")),
                                         marks.join(QStringLiteral(", ")));
    } else if (!names.isEmpty()) {
        QStringList assignments;
        for (const QString& column : names) assignments << column + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_ = ?")
                  .arg(Quoted(subject), assignments.join(QStringLiteral(", ")));
        values << QVariant(static_cast<qlonglong>(impl_->rowIds[impl_->position]));
    }
    if (!sql.isEmpty()) {
        StatementPtr statement = Prepare(db, sql, Activity::Write, subject);
        BindAll(statement.get(), values);
        StepAll(statement.get(), db, Activity::Write, subject);
    }
    if (impl_->mode == Impl::Mode::Editing) {
        QVariantList& row = impl_->rows[impl_->position];
        for (const auto& [index, value] : impl_->pending) {
            const ColumnKind& kind = impl_->kinds[static_cast<std::size_t>(index)];
            const QVariant stored = ToStored(value, kind);
            row[index] = kind.kind == ColumnKind::YesNo && stored.isValid()
                             ? QVariant(AsYesNo(stored))
                             : value;
        }
    }
    impl_->mode = Impl::Mode::None;
    impl_->pending.clear();
}

void Recordset::Close() {
    if (impl_) impl_->closed = true;
}

}  // namespace kv::db
