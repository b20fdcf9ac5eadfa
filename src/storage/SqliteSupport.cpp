/*
 * Wraps the SQLite C API for the storage engine. OpenConnection gives each connection extended
 * result codes, the waitForLock busy handler limited by the shared busy timeout, and jetCompare as
 * NOCASE. Prepare, Exec and StepAll throw through FailSqlite or Fail on any failing result, while
 * TryPrepare returns null instead. BindAll and BindValue turn QVariants into parameters, and
 * KindOfDeclaredType, ReadColumn and ToStored convert values by a column's declared type.
 */
#include "storage/SqliteSupport.h"

#include <QDateTime>
#include <QRegularExpression>
#include <atomic>
#include <chrono>

#include "platform/LockWait.h"
#include "storage/Database.h"

namespace kv::db {
namespace {

// Shared by every connection and read anew on each busy-handler call, so a SetBusyTimeout from any
// thread also applies to waits already under way; 3000 ms until set.
std::atomic<int> busyTimeoutMs{3000};

}  // namespace

void SetBusyTimeout(int milliseconds) {
    busyTimeoutMs = milliseconds;
}
int BusyTimeout() {
    return busyTimeoutMs;
}

namespace detail {
namespace {

// Any byte of 0x80 or more belongs to a multi-byte UTF-8 sequence, so a text without one is plain
// ASCII; exactly length bytes are read, so no terminator is needed.
bool isAscii(const char* text, int length) {
    for (int i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    }
    return true;
}

// Case folded, with the accents taken off: the primary key of the comparison.
QString baseLetters(const QString& folded) {
    // Form D splits a precomposed letter such as "ä" into "a" plus a combining diaeresis, a
    // non-spacing mark that the loop drops, leaving "a".
    const QString decomposed = folded.normalized(QString::NormalizationForm_D);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing) result.append(c);
    }
    return result;
}

// Jet compares text without regard to letter case, also for umlauts, and sorts an accented
// letter next to its base letter ("Ärger" before "Bach"). Registered under the name NOCASE, so
// that the schema's "COLLATE NOCASE" columns compare this way in our engine while the sqlite3
// shell (whose built-in NOCASE folds ASCII only) can still read and write the same files.
// For pure ASCII texts both comparisons agree exactly.
int jetCompare(void*, int length1, const void* data1, int length2, const void* data2) {
    const auto* text1 = static_cast<const char*>(data1);
    const auto* text2 = static_cast<const char*>(data2);
    // When both sides are ASCII, the common prefix is compared without case and then the shorter
    // text sorts first: "abc" against "ABCD" gives 0 over three bytes and returns 3 - 4 = -1.
    if (isAscii(text1, length1) && isAscii(text2, length2)) {
        const int common = std::min(length1, length2);
        const int c = sqlite3_strnicmp(text1, text2, common);
        return c != 0 ? c : length1 - length2;
    }
    // Base letters decide first, so "Ärger" (base "arger") sorts before "Bach" (base "bach"); only
    // on a tie do the accented folded texts decide, which keeps "arger" and "ärger" distinct.
    const QString folded1 = QString::fromUtf8(text1, length1).toCaseFolded();
    const QString folded2 = QString::fromUtf8(text2, length2).toCaseFolded();
    const int primary = baseLetters(folded1).compare(baseLetters(folded2));
    return primary != 0 ? primary : folded1.compare(folded2);
}

// Waits for another process's lock in short steps (platform/LockWait.h) until the busy timeout
// has passed. SQLite's own busy timeout sleeps in whole seconds where the library was built
// without usleep, which lets a process that writes often starve the readers of the others.
int waitForLock(void*, int attempt) {
    using Clock = std::chrono::steady_clock;
    // thread_local so each thread's wait keeps its own start; SQLite passes attempt 0 on the first
    // call for a new lock event, which resets the clock.
    thread_local Clock::time_point started;
    if (attempt == 0) started = Clock::now();
    // Returning 0 makes SQLite give up and hand SQLITE_BUSY to the statement; a timeout of 0 or
    // less gives up at the first call.
    if (Clock::now() - started >= std::chrono::milliseconds(BusyTimeout())) return 0;
    PauseBeforeRetry(attempt);
    return 1;
}

}  // namespace

ConnectionPtr OpenConnection(const QString& nativePath, int flags, Activity activity,
                             const QString& subject) {
    sqlite3* raw = nullptr;
    // The handle is wrapped before the check because SQLite can return one even on failure, and it
    // must be closed when FailSqlite throws; a null handle comes only from a failed allocation.
    const int rc = sqlite3_open_v2(nativePath.toUtf8().constData(), &raw, flags, nullptr);
    ConnectionPtr db(raw);
    if (rc != SQLITE_OK) {
        if (!db) Fail(Failure::OutOfMemory);
        FailSqlite(db.get(), rc, activity, subject);
    }
    sqlite3_extended_result_codes(db.get(), 1);
    // Installing a handler replaces any SQLite busy timeout, so waitForLock alone governs lock
    // waits on this connection.
    sqlite3_busy_handler(db.get(), waitForLock, nullptr);
    sqlite3_create_collation(db.get(), "NOCASE", SQLITE_UTF8, nullptr, jetCompare);
    return db;
}

StatementPtr TryPrepare(sqlite3* db, const QString& sql) {
    sqlite3_stmt* raw = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &raw, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(raw);
        return {};
    }
    return StatementPtr(raw);
}

StatementPtr Prepare(sqlite3* db, const QString& sql, Activity activity, const QString& subject) {
    sqlite3_stmt* raw = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc =
        sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &raw, nullptr);
    StatementPtr statement(raw);
    if (rc != SQLITE_OK) FailSqlite(db, rc, activity, subject);
    // SQLITE_OK with no statement happens for text that is empty or holds only whitespace or
    // comments.
    if (!statement) Fail(Failure::Syntax, sql);  // empty text
    return statement;
}

void Exec(sqlite3* db, const QString& sql, Activity activity, const QString& subject) {
    const QByteArray text = sql.toUtf8();
    // sqlite3_exec runs each statement of the text in turn and stops at the first failure; the
    // statements before it stay applied.
    const int rc = sqlite3_exec(db, text.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) FailSqlite(db, rc, activity, subject);
}

QVariant StepAll(sqlite3_stmt* statement, sqlite3* db, Activity activity, const QString& subject) {
    QVariant first;
    bool haveFirst = false;
    // Stepping continues past the first row so the statement runs to completion. Only column 0 of
    // the first row is kept, read as a Plain column with no Yes/No or Date conversion; no row or
    // no column gives an invalid QVariant.
    for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE) return first;
        if (rc != SQLITE_ROW) FailSqlite(db, rc, activity, subject);
        if (!haveFirst && sqlite3_column_count(statement) > 0) {
            first = ReadColumn(statement, 0, {});
            haveFirst = true;
        }
    }
}

QString DateTimeText(const QDateTime& value) {
    // Second precision, 24-hour clock, no zone, so milliseconds are dropped; parseDateTime tries
    // this format first, so values written here read back as QDateTime.
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString Quoted(const QString& identifier) {
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

void BindValue(sqlite3_stmt* statement, int index, const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(statement, index);
        return;
    }
    switch (value.typeId()) {
        case QMetaType::Bool:
            // Jet keeps True as -1.
            sqlite3_bind_int64(statement, index, value.toBool() ? -1 : 0);
            return;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            sqlite3_bind_int64(statement, index, value.toLongLong());
            return;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            sqlite3_bind_int64(statement, index, static_cast<sqlite3_int64>(value.toULongLong()));
            return;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(statement, index, value.toDouble());
            return;
        case QMetaType::QDateTime: {
            const QByteArray text = DateTimeText(value.toDateTime()).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the QByteArray
            // is destroyed when the case returns.
            sqlite3_bind_text(statement, index, text.constData(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
            return;
        }
        case QMetaType::QDate: {
            const QByteArray text = DateTimeText(value.toDate().startOfDay()).toUtf8();
            sqlite3_bind_text(statement, index, text.constData(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
            return;
        }
        case QMetaType::QByteArray: {
            const QByteArray blob = value.toByteArray();
            sqlite3_bind_blob(statement, index, blob.constData(), static_cast<int>(blob.size()),
                              SQLITE_TRANSIENT);
            return;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(statement, index, text.constData(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
            return;
        }
    }
}

void BindAll(sqlite3_stmt* statement, const QVariantList& params) {
    // The number of values must match the statement's parameters exactly; with 3 expected and 1
    // given, the failure reports "2".
    const int expected = sqlite3_bind_parameter_count(statement);
    if (params.size() < expected) {
        Fail(Failure::TooFewParameters, QString::number(expected - params.size()));
    }
    if (params.size() > expected) Fail(Failure::Other, QStringLiteral("too many parameters"));
    for (int i = 0; i < expected; ++i) BindValue(statement, i + 1, params.at(i));
}

// Substring tests on the upper-cased type, where the first match wins: "BIT" gives YesNo,
// "TIMESTAMP" gives Date, "VARCHAR(50)" gives Text of size 50, and "INTEGER" gives Plain.
ColumnKind KindOfDeclaredType(const QString& declaredType) {
    const QString type = declaredType.toUpper();
    ColumnKind kind;
    if (type.contains(QLatin1String("BOOL")) || type.contains(QLatin1String("BIT")) ||
        type.contains(QLatin1String("YESNO"))) {
        kind.kind = ColumnKind::YesNo;
    } else if (type.contains(QLatin1String("DATE")) || type.contains(QLatin1String("TIME"))) {
        kind.kind = ColumnKind::Date;
    } else if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("TEXT")) ||
               type.contains(QLatin1String("CLOB"))) {
        kind.kind = ColumnKind::Text;
        // The first number in parentheses is taken, with spaces allowed: "CHAR( 10 )" gives 10.
        static const QRegularExpression sizePattern(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
        const QRegularExpressionMatch match = sizePattern.match(type);
        if (match.hasMatch()) kind.size = match.captured(1).toInt();
    }
    return kind;
}

namespace {

QDateTime parseDateTime(const QString& text) {
    // Formats are tried in order on the trimmed text. A date without a time matches only the last
    // format and gives midnight; no match gives an invalid QDateTime.
    for (const QString& format :
         {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
          QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd")}) {
        const QDateTime parsed = QDateTime::fromString(text.trimmed(), format);
        if (parsed.isValid()) return parsed;
    }
    return {};
}

QVariant integerVariant(sqlite3_int64 value) {
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
        return QVariant(static_cast<int>(value));
    }
    return QVariant(static_cast<qlonglong>(value));
}

}  // namespace

QVariant ReadColumn(sqlite3_stmt* statement, int column, const ColumnKind& kind) {
    // The branch follows the storage class of this row's value, not the declared type, so one
    // column can yield different variant types from row to row.
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER: {
            const sqlite3_int64 value = sqlite3_column_int64(statement, column);
            // Any non-zero value is true, so Jet's -1 and a 1 both read as true.
            if (kind.kind == ColumnKind::YesNo) return QVariant(value != 0);
            return integerVariant(value);
        }
        case SQLITE_FLOAT: {
            const double value = sqlite3_column_double(statement, column);
            if (kind.kind == ColumnKind::YesNo) return QVariant(value != 0.0);
            return QVariant(value);
        }
        case SQLITE_BLOB: {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
            return QVariant(QByteArray(data, sqlite3_column_bytes(statement, column)));
        }
        default: {
            const auto* data =
                reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            const QString text = QString::fromUtf8(data, sqlite3_column_bytes(statement, column));
            if (kind.kind == ColumnKind::YesNo) return QVariant(AsYesNo(text));
            // A Date column whose text matches no format comes back as the plain string, without
            // failing.
            if (kind.kind == ColumnKind::Date) {
                const QDateTime parsed = parseDateTime(text);
                if (parsed.isValid()) return parsed;
            }
            return text;
        }
    }
}

QVariant ToStored(const QVariant& value, const ColumnKind& kind) {
    if (!value.isValid() || value.isNull()) return {};
    switch (kind.kind) {
        case ColumnKind::YesNo:
            return QVariant(AsYesNo(value) ? -1 : 0);
        case ColumnKind::Date:
            if (value.typeId() == QMetaType::QDateTime) return DateTimeText(value.toDateTime());
            if (value.typeId() == QMetaType::QDate) {
                return DateTimeText(value.toDate().startOfDay());
            }
            return value;
        case ColumnKind::Text: {
            const QString text = value.toString();
            // The size counts UTF-16 code units, and 0 means no limit: with size 10, an
            // 11-character text throws FieldTooSmall. Any value is stored as its text, so 5
            // becomes "5".
            if (kind.size > 0 && text.size() > kind.size) Fail(Failure::FieldTooSmall);
            return text;
        }
        case ColumnKind::Plain:
            break;
    }
    // A bool headed for a Plain column is still stored as -1 or 0, matching BindValue.
    if (value.typeId() == QMetaType::Bool) return QVariant(value.toBool() ? -1 : 0);
    return value;
}

}  // namespace detail
}  // namespace kv::db
