#pragma once
// Internal to the storage area: the SQLite plumbing shared by the engine (Database.cpp,
// DatabaseOpen.cpp, JetErrors.cpp) and the compaction (Compaction.cpp). Nothing outside
// src/storage includes this header.
#include <sqlite3.h>

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace kv::db::detail {

// The engine failures the callers can tell apart; JetErrors.cpp maps each onto its Jet number
// and description (the one mapping table of the engine).
enum class Failure {
    FileNotFound,
    InvalidPath,
    CannotOpen,
    NotADatabase,
    Damaged,
    DiskError,
    DiskFull,
    ExclusiveElsewhere,
    FileInUse,
    RecordLocked,
    TableLocked,
    ReadOnly,
    FieldExists,
    TableExists,
    IndexExists,
    NoSuchItem,
    NoSuchTable,
    TooFewParameters,
    Syntax,
    Duplicate,
    NullValue,
    ValidationRule,
    FieldTooSmall,
    TypeMismatch,
    InvalidFieldType,
    NoCurrentRecord,
    UpdateWithoutEdit,
    DatabaseExists,
    FileExists,  // a file step of a repair (Basic run-time numbers)
    FileAccess,
    ObjectInvalid,
    OutOfMemory,
    Other,
};

// What a statement was doing when SQLite failed; a lock means something else at open time than
// while saving a row.
enum class Activity { Open, OpenExclusive, CompactSource, Read, Write, Schema };

// Throws the JetError of the failure; subject fills the description's placeholder.
[[noreturn]] void Fail(Failure failure, const QString& subject = QString());
// Classifies an SQLite result (extended code and message) and throws its JetError.
[[noreturn]] void FailSqlite(sqlite3* db, int rc, Activity activity, const QString& subject);
Failure Classify(int extendedCode, const QString& message, Activity activity);

struct CloseConnection {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using ConnectionPtr = std::unique_ptr<sqlite3, CloseConnection>;
using StatementPtr = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Opens a connection with the engine's setup: the Jet text comparison as NOCASE, the busy
// timeout, extended result codes. Throws on failure (subject: the path for messages).
ConnectionPtr OpenConnection(const QString& nativePath, int flags, Activity activity,
                             const QString& subject);
StatementPtr Prepare(sqlite3* db, const QString& sql, Activity activity, const QString& subject);
// Prepares without throwing; null on failure.
StatementPtr TryPrepare(sqlite3* db, const QString& sql);
// Runs statements that return no rows (schema changes, pragmas); throws on failure.
void Exec(sqlite3* db, const QString& sql, Activity activity, const QString& subject);
// Runs a statement to its end, throwing on failure; returns the first column of the first row.
QVariant StepAll(sqlite3_stmt* statement, sqlite3* db, Activity activity, const QString& subject);

void BindAll(sqlite3_stmt* statement, const QVariantList& params);
void BindValue(sqlite3_stmt* statement, int index, const QVariant& value);

// How a declared column type is read and written.
struct ColumnKind {
    enum Kind { Plain, YesNo, Date, Text } kind = Plain;
    int size = 0;  // text columns: declared size, 0 when none
};
ColumnKind KindOfDeclaredType(const QString& declaredType);
// A stored value as the callers see it (Yes/No as bool, Date/Time as QDateTime, ...).
QVariant ReadColumn(sqlite3_stmt* statement, int column, const ColumnKind& kind);
// A caller's value as it is stored in a column of that kind.
QVariant ToStored(const QVariant& value, const ColumnKind& kind);

QString DateTimeText(const QDateTime& value);
QString Quoted(const QString& identifier);  // "identifier" for SQL texts

}  // namespace kv::db::detail
