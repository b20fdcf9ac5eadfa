/*
 * Runs the program's Jet SQL against a SQLite connection and offers DAO-like record sets and table
 * definitions on top of it. Each query and schema method first gets the raw handle through
 * handleOf, so a closed or moved database fails with ObjectInvalid before any SQL runs, and SQL
 * texts pass through translateJetLiterals before they are prepared. OpenRecordset reads every row
 * up front into a Recordset::Impl that shares the connection. Edits collect in pending until
 * Update writes them as one INSERT or UPDATE keyed by the remembered row id. Schema methods turn
 * DAO field and index definitions into SQLite declared types and table-prefixed index names, and
 * read them back the same way.
 */
#include "storage/Database.h"

#include <QRegularExpression>
#include <utility>

#include "storage/DatabaseConnection.h"
#include "storage/SqliteSupport.h"

namespace kv::db {

using namespace detail;

// Null or invalid reads as false and a bool is taken as is. A string is trimmed, then is true for
// one of the listed words in any letter case, otherwise for any nonzero number. So " -1 " and "2"
// are true, while "0", "no" and "x" are false.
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
            // Text that is none of the words falls back to its numeric value. Text that does not
            // parse gives numeric false, and so false.
            bool numeric = false;
            const double number = text.toDouble(&numeric);
            return numeric && number != 0.0;
        }
        // Numbers count as true whenever nonzero, so -1 and 1 both read as true.
        default: {
            bool numeric = false;
            const double number = value.toDouble(&numeric);
            return numeric && number != 0.0;
        }
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

// Jet writes True and False as literals; SQLite's TRUE is 1, Jet's is -1.
QString translateJetLiterals(const QString& sql) {
    QString result;
    result.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        // Quoted strings, double-quoted names and bracketed names are copied unchanged up to their
        // closing character, so 'true' and [True] keep their words. A doubled quote as in 'it''s'
        // closes and reopens at once, which still copies it whole.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype end = sql.indexOf(close, i + 1);
            // An unclosed quote or bracket copies the rest of the text unchanged.
            if (end < 0) end = sql.size() - 1;
            result += sql.mid(i, end - i + 1);
            i = end + 1;
            continue;
        }
        // Words are scanned whole, so only standalone true and false tokens change. TrueValue and
        // is_true stay as they are, while WHERE Done = True becomes WHERE Done = -1.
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
        // Everything else, digits and operators included, passes one character at a time.
        result += c;
        ++i;
    }
    return result;
}

// Alias of the row id that prepareWithRowId puts first. OpenRecordset skips that column by
// position, not by this name.
constexpr const char* kRowIdColumn = "kv_rowid__";

}  // namespace

// Prepares under Activity::Write, but the activity given to StepAll follows sqlite3_stmt_readonly,
// so a select run here is treated as a read. The result is sqlite3_changes, the count of the
// connection's most recent INSERT, UPDATE or DELETE.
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
    // Shared with the Database. Once Database::Close resets its db, handleOf in requireOpen fails
    // with ObjectInvalid.
    SharedConnection connection;
    QString table;  // the one table the columns come from; empty: not updatable
    // Result column names without the row id column, in select order. Index i here matches
    // origins, kinds and entry i of each row.
    QStringList columns;
    QStringList origins;  // the table's column names behind the columns
    std::vector<ColumnKind> kinds;
    // Every row read at open. rowIds holds the row id of rows[i] at the same index, or 0 when the
    // select had no row id.
    std::vector<QVariantList> rows;
    std::vector<qint64> rowIds;
    // Index of the current row, equal to rows.size() at EOF. It only ever grows.
    std::size_t position = 0;
    // Set by Edit or AddNew and set back to None by Update or MoveNext. SetField and Update
    // require it not to be None.
    enum class Mode { None, Editing, Adding } mode = Mode::None;
    std::vector<std::pair<int, QVariant>> pending;  // column index, value
    // Set by Close. The rows stay in memory, but every checked access fails.
    bool closed = false;

    // Fails with ObjectInvalid when this set was closed or its database's connection was.
    void requireOpen() const {
        if (closed) Fail(Failure::ObjectInvalid);
        handleOf(connection);
    }
    // Looks up the first column of that name without regard to case, so a later column with the
    // same name cannot be reached. An unknown name fails with NoSuchItem naming it.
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
    // The prefix is not inserted before DISTINCT, where an extra row id would make every row
    // distinct. It is also skipped before TOP or ALL, which must stay right after select.
    static const QRegularExpression selectStart(
        QStringLiteral("^\\s*select\\s+(?!distinct\\b|top\\b|all\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = selectStart.match(sql);
    if (!match.hasMatch()) return {};
    // For example, "SELECT Name FROM Items" becomes "SELECT _rowid_ AS kv_rowid__, Name FROM
    // Items".
    const QString withRowId = sql.left(match.capturedEnd()) + QStringLiteral("_rowid_ AS ") +
                              QLatin1String(kRowIdColumn) + QStringLiteral(", ") +
                              sql.mid(match.capturedEnd());
    // When this text does not prepare, OpenRecordset prepares the text as written instead.
    return TryPrepare(db, withRowId);
}

// SQLite gives null for a column that is no plain table column, such as an expression or a count.
// Here that becomes an empty string.
QString columnTable(sqlite3_stmt* statement, int column) {
    const char* table = sqlite3_column_table_name(statement, column);
    return table ? QString::fromUtf8(table) : QString();
}

}  // namespace

// Runs the select to the end at once and keeps all values, so RecordCount is exact from the start
// and no statement stays open afterwards.
Recordset Database::OpenRecordset(const QString& sql, const QVariantList& params) {
    sqlite3* db = handleOf(impl_ ? impl_->connection : nullptr);
    const QString text = translateJetLiterals(sql);
    StatementPtr statement = prepareWithRowId(db, text);
    const bool withRowId = statement != nullptr;
    // Without a row id the set still reads, but stays read-only because oneTable starts false.
    if (!statement) statement = Prepare(db, text, Activity::Read, Path());
    BindAll(statement.get(), params);

    auto impl = std::make_unique<Recordset::Impl>();
    impl->connection = impl_->connection;
    // When there is a row id, column 0 holds it and the result columns start after it.
    const int first = withRowId ? 1 : 0;
    const int count = sqlite3_column_count(statement.get());
    // A set is updatable only with a row id, at least one result column, and every column taken
    // straight from the same table. SELECT Name, Price*2 AS P FROM Items fails the test, because P
    // has no origin.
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
        // The first non-empty table becomes the reference. A column from another table, compared
        // without case, clears oneTable.
        if (impl->table.isEmpty()) impl->table = table;
        if (table.compare(impl->table, Qt::CaseInsensitive) != 0) oneTable = false;
    }
    // An empty table makes Edit and AddNew fail with ReadOnly.
    if (!oneTable) impl->table.clear();

    const Activity activity =
        sqlite3_stmt_readonly(statement.get()) ? Activity::Read : Activity::Write;
    // Steps until SQLITE_DONE. Any code other than a row fails, reported as a read or a write
    // according to what the statement does.
    for (;;) {
        const int rc = sqlite3_step(statement.get());
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) FailSqlite(db, rc, activity, Path());
        QVariantList row;
        row.reserve(count - first);
        for (int i = first; i < count; ++i) {
            // kinds is indexed without the row id column, hence i - first. ReadColumn converts
            // each value by the kind taken from the declared type.
            row << ReadColumn(statement.get(), i, impl->kinds[static_cast<std::size_t>(i - first)]);
        }
        impl->rows.push_back(std::move(row));
        // Row id 0 stands for none. Update only reads row ids on a set that has a table, and such
        // a set always has real row ids.
        impl->rowIds.push_back(withRowId ? sqlite3_column_int64(statement.get(), 0) : 0);
    }
    return Recordset(std::move(impl));
}

// Lists user tables only, sorted without case. The pattern escapes the underscore, so names
// starting with sqlite_ are dropped but a table named sqliteData stays.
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

// Returns the name in the letter case the file stores, so Items finds a table stored as ITEMS. A
// missing table fails with NoSuchItem. Each call lists all tables again.
QString storedTableName(Database& database, const QString& table) {
    for (const QString& name : database.TableNames()) {
        if (name.compare(table, Qt::CaseInsensitive) == 0) return name;
    }
    Fail(Failure::NoSuchItem, table);
}

// Declared types carry the DAO type, so that a table definition reads back as it was made.
QString declaredType(const FieldDef& field) {
    // Unknown type codes fail with InvalidFieldType. A text size of 0 or less becomes 255, while
    // size 50 gives VARCHAR(50) COLLATE NOCASE.
    switch (field.type) {
        case dbBoolean:
            return QStringLiteral("BOOLEAN DEFAULT 0");
        case 2:  // Byte
        case 3:  // Integer
        case dbLong:
            // SQLite allows AUTOINCREMENT only on an INTEGER PRIMARY KEY, so an AutoIncrement
            // field also becomes the table's primary key.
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

// Checks in this order: Yes/No, Date, then LONGTEXT or MEMO before the general text kind so a memo
// keeps its own type, then INT, then the floating types. Anything else reads as Text. The
// upper-cased text makes the substring tests ignore case.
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
    // Items and PrimaryKey give Items_PrimaryKey. TableDefinition strips the same prefix when it
    // reads indexes back.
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
    // AutoIncrement is recognised from the table's CREATE text as a whole, then given to the
    // primary key column below.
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
        // Column 5 of table_info is the column's place in the primary key, 1 for a single-column
        // key.
        if (autoIncrement && sqlite3_column_int(columns.get(), 5) == 1) {
            field.attributes = dbAutoIncrField;
        }
        // Zero-length values are reported as allowed for Text fields only, not for Memo (type 12).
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
        // Indexes made by CreateIndex lose their table prefix. Others, such as sqlite_autoindex_
        // ones, keep their stored name.
        index.name =
            stored.startsWith(prefix, Qt::CaseInsensitive) ? stored.mid(prefix.size()) : stored;
        index.unique = sqlite3_column_int(indexes.get(), 2) != 0;
        // Only the name decides primary: an index named PrimaryKey, in any case.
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

// Fails with TableExists for an existing name in any case, and with FieldExists for a repeated
// field. The columns go into one CREATE TABLE, then each index goes through CreateIndex, which
// rereads the definition every time. When an index fails, the table stays created.
void Database::CreateTable(const TableDef& table) {
    sqlite3* db = handleOf(impl_ ? impl_->connection : nullptr);
    for (const QString& name : TableNames()) {
        if (name.compare(table.name, Qt::CaseInsensitive) == 0) Fail(Failure::TableExists, name);
    }
    QStringList columns;
    for (const FieldDef& field : table.fields) {
        for (const QString& column : columns) {
            // A duplicate is found as the quoted name plus a space at the start of an earlier
            // column definition, without case, so Name and NAME collide.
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

// TableDefinition resolves the table, failing with NoSuchItem when it is missing, and lists its
// fields for the case-insensitive duplicate check. An AutoIncrement field fails with
// InvalidFieldType, since ADD COLUMN cannot add a primary key.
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

// Names are compared with the stripped names TableDefinition reports, so PrimaryKey clashes only
// within this table. Primary and unique indexes both become UNIQUE; a primary index on Items is
// stored as Items_PrimaryKey.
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

// Returns the implementation after both checks. Callers then use impl_ directly.
Recordset::Impl& Recordset::checked() const {
    if (!impl_) Fail(Failure::ObjectInvalid);  // moved from
    impl_->requireOpen();
    return *impl_;
}

// True for an empty set right after opening, and after MoveNext passes the last row.
bool Recordset::IsEOF() const {
    checked();
    return impl_->position >= impl_->rows.size();
}

// Fails with NoCurrentRecord at EOF. Moving drops a pending Edit or AddNew without writing it.
void Recordset::MoveNext() {
    if (IsEOF()) Fail(Failure::NoCurrentRecord);
    impl_->mode = Impl::Mode::None;
    impl_->pending.clear();
    ++impl_->position;
}

// A value set but not yet saved wins over the stored one. During AddNew an unset field reads as
// null. During Edit with pending Price 5, Field("Price") gives 5 and Field("Name") gives the row's
// value.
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

// Counts the rows read at open. Rows inserted through AddNew and Update are not added to the set.
int Recordset::RecordCount() const {
    checked();
    return static_cast<int>(impl_->rows.size());
}

// Needs an updatable set and a current row. Starting an edit drops values set before.
void Recordset::Edit() {
    checked();
    if (impl_->table.isEmpty()) Fail(Failure::ReadOnly);
    if (IsEOF()) Fail(Failure::NoCurrentRecord);
    impl_->mode = Impl::Mode::Editing;
    impl_->pending.clear();
}

// Needs no current row, so it works at EOF and on an empty set. The position does not move.
void Recordset::AddNew() {
    checked();
    if (impl_->table.isEmpty()) Fail(Failure::ReadOnly);
    impl_->mode = Impl::Mode::Adding;
    impl_->pending.clear();
}

// Fails with UpdateWithoutEdit outside Edit or AddNew, and with NoSuchItem for an unknown name.
// The caller's value is kept, and Update converts it again when it writes.
void Recordset::SetField(const QString& name, const QVariant& value) {
    checked();
    if (impl_->mode == Impl::Mode::None) Fail(Failure::UpdateWithoutEdit);
    const int column = impl_->columnIndex(name);
    // Converting now reports a text that does not fit at once, as Jet does.
    ToStored(value, impl_->kinds[static_cast<std::size_t>(column)]);
    // Setting the same column twice keeps one entry holding the later value.
    for (auto& [index, pendingValue] : impl_->pending) {
        if (index == column) {
            pendingValue = value;
            return;
        }
    }
    impl_->pending.emplace_back(column, value);
}

// Writes through origins, the table's own column names, so a column selected as Name AS N writes
// to Name.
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
        // An AddNew with no field set inserts a row of the table's defaults.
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
        // The current row's id binds the last placeholder, after the SET values.
        values << QVariant(static_cast<qlonglong>(impl_->rowIds[impl_->position]));
    }
    if (!sql.isEmpty()) {
        StatementPtr statement = Prepare(db, sql, Activity::Write, subject);
        BindAll(statement.get(), values);
        StepAll(statement.get(), db, Activity::Write, subject);
    }
    // After an edit the cached row is updated, so Field reads the new values without reopening. A
    // Yes/No value becomes a bool through AsYesNo of its stored form, while other values stay as
    // the caller gave them.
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
    // Reached only when writing succeeded. A failed write throws first and leaves the mode and
    // pending values for another Update.
    impl_->mode = Impl::Mode::None;
    impl_->pending.clear();
}

// Only marks this set closed; the shared connection and the rows are left alone. On a moved-from
// set it does nothing.
void Recordset::Close() {
    if (impl_) impl_->closed = true;
}

}  // namespace kv::db
