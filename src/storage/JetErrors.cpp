#include "storage/Database.h"

#include "storage/SqliteSupport.h"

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

}  // namespace kv::db
