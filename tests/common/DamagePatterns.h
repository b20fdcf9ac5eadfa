#pragma once
// Damage done to a database for the runs of the repair (tests, fault runs, fuzzing), and what a
// repair must keep of it: every row that can still be read by its row id. The judgement uses the
// plain SQLite library and nothing of the program, so that it does not rest on the code it
// judges: each row id of the healthy file is looked up in the damaged file, one at a time.
#include <sqlite3.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace kv::damage {

namespace detail {

struct Connection {
    Connection(const QString& path, int flags) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK)
            close();
    }
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    void close() {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    sqlite3* db = nullptr;
};

struct Statement {
    Statement(sqlite3* db, const QString& sql) {
        if (db) sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* statement = nullptr;
};

inline QString quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// Every value of the row with its type, so that two rows compare equal only when they are.
inline QByteArray rowBytes(sqlite3_stmt* statement) {
    QByteArray bytes;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const int type = sqlite3_column_type(statement, i);
        bytes += char('0' + type);
        if (type == SQLITE_NULL) continue;
        if (type == SQLITE_INTEGER) {
            bytes += QByteArray::number(sqlite3_column_int64(statement, i));
        } else if (type == SQLITE_FLOAT) {
            bytes += QByteArray::number(sqlite3_column_double(statement, i), 'g', 17);
        } else {
            const char* data = static_cast<const char*>(sqlite3_column_blob(statement, i));
            bytes += QByteArray(data, sqlite3_column_bytes(statement, i)).toHex();
        }
        bytes += '|';
    }
    return bytes;
}

// A damaged record can hold a value in a storage class its column never stores (an integer in
// a text column): any copy into a table with the same column types converts it, as SQLite does
// on every write. Such rows are compared as such a table stores them: they go through a table
// with the declared types of the columns read, in memory.
class StoredForm {
  public:
    explicit StoredForm(sqlite3_stmt* lookup)
        : memory_(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE) {
        QStringList columns, marks;
        for (int i = 0; i < sqlite3_column_count(lookup); ++i) {
            const char* declared = sqlite3_column_decltype(lookup, i);
            affinities_.push_back(affinity(declared));
            columns << QStringLiteral("c%1 %2").arg(QString::number(i),
                                                    QString::fromUtf8(declared ? declared : ""));
            marks << QStringLiteral("?");
        }
        if (!memory_.db ||
            sqlite3_exec(memory_.db,
                         ("CREATE TABLE v (" + columns.join(QStringLiteral(", ")) + ')')
                             .toUtf8()
                             .constData(),
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            return;
        insert_ = std::make_unique<Statement>(
            memory_.db, "INSERT INTO v VALUES (" + marks.join(QStringLiteral(", ")) + ')');
        read_ = std::make_unique<Statement>(memory_.db, QStringLiteral("SELECT * FROM v"));
        clear_ = std::make_unique<Statement>(memory_.db, QStringLiteral("DELETE FROM v"));
    }

    // The row as bytes, with every value as the table stores it.
    QByteArray of(sqlite3_stmt* row) {
        if (!insert_ || !insert_->statement || !changedOnWrite(row)) return rowBytes(row);
        for (int i = 0; i < sqlite3_column_count(row); ++i)
            sqlite3_bind_value(insert_->statement, i + 1, sqlite3_column_value(row, i));
        sqlite3_step(insert_->statement);
        sqlite3_reset(insert_->statement);
        QByteArray bytes = sqlite3_step(read_->statement) == SQLITE_ROW ? rowBytes(read_->statement)
                                                                        : rowBytes(row);
        sqlite3_reset(read_->statement);
        sqlite3_step(clear_->statement);
        sqlite3_reset(clear_->statement);
        return bytes;
    }

  private:
    enum class Affinity { Text, Numeric, Integer, Real, Blob };

    // SQLite's rules for the affinity of a declared type.
    static Affinity affinity(const char* declared) {
        const QByteArray type = QByteArray(declared ? declared : "").toUpper();
        if (type.contains("INT")) return Affinity::Integer;
        if (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"))
            return Affinity::Text;
        if (type.contains("BLOB") || type.isEmpty()) return Affinity::Blob;
        if (type.contains("REAL") || type.contains("FLOA") || type.contains("DOUB"))
            return Affinity::Real;
        return Affinity::Numeric;
    }

    bool changedOnWrite(sqlite3_stmt* row) const {
        for (int i = 0; i < sqlite3_column_count(row) && size_t(i) < affinities_.size(); ++i) {
            const int type = sqlite3_column_type(row, i);
            switch (affinities_[size_t(i)]) {
                case Affinity::Text:
                    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return true;
                    break;
                case Affinity::Numeric:
                case Affinity::Integer:
                    if (type == SQLITE_TEXT || type == SQLITE_FLOAT) return true;
                    break;
                case Affinity::Real:
                    if (type == SQLITE_TEXT) return true;
                    break;
                case Affinity::Blob:
                    break;
            }
        }
        return false;
    }

    Connection memory_;
    std::vector<Affinity> affinities_;
    std::unique_ptr<Statement> insert_, read_, clear_;
};

inline bool exec(const QString& path, const QString& sql) {
    Connection connection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    return connection.db && sqlite3_exec(connection.db, sql.toUtf8().constData(), nullptr, nullptr,
                                         nullptr) == SQLITE_OK;
}

inline QString formatFile(const char* name) {
    QFile file(QStringLiteral(KUVERO_SOURCE_DIR "/db/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace detail

// The highest row id of every table of a healthy file (SQLite's own tables left out).
inline std::map<QString, qint64> RowIdRanges(const QString& healthy) {
    std::map<QString, qint64> ranges;
    detail::Connection connection(healthy, SQLITE_OPEN_READONLY);
    detail::Statement tables(connection.db,
                             QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                            "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    while (tables.statement && sqlite3_step(tables.statement) == SQLITE_ROW) {
        const QString table = QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(tables.statement, 0)));
        detail::Statement highest(
            connection.db, QStringLiteral("SELECT max(rowid) FROM ") + detail::quoted(table));
        if (highest.statement && sqlite3_step(highest.statement) == SQLITE_ROW)
            ranges[table] = sqlite3_column_int64(highest.statement, 0);
    }
    return ranges;
}

// (table, row id) -> the row's values, for every row that "SELECT * FROM table WHERE rowid = ?"
// reads whole, for each row id from 1 to the table's highest one; each value as a table with the
// same column types stores it.
using Rows = std::map<std::pair<QString, qint64>, QByteArray>;

inline Rows RowsReadableById(const QString& database, const std::map<QString, qint64>& ranges) {
    Rows rows;
    detail::Connection connection(database, SQLITE_OPEN_READONLY);
    // Without it SQLite reads nothing at all of a file shorter than its header says.
    if (connection.db)
        sqlite3_exec(connection.db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    for (const auto& [table, highest] : ranges) {
        detail::Statement lookup(connection.db, QStringLiteral("SELECT * FROM ") +
                                                    detail::quoted(table) +
                                                    QStringLiteral(" WHERE rowid = ?"));
        if (!lookup.statement) continue;
        detail::StoredForm stored(lookup.statement);
        for (qint64 id = 1; id <= highest; ++id) {
            sqlite3_bind_int64(lookup.statement, 1, id);
            if (sqlite3_step(lookup.statement) == SQLITE_ROW)
                rows[{table, id}] = stored.of(lookup.statement);
            sqlite3_reset(lookup.statement);
        }
    }
    return rows;
}

// The rows of readable that kept lacks or holds with other values: "table:id" each.
inline QStringList RowsLost(const Rows& readable, const Rows& kept) {
    QStringList lost;
    for (const auto& [key, values] : readable) {
        const auto found = kept.find(key);
        if (found == kept.end() || found->second != values)
            lost << key.first + QLatin1Char(':') + QString::number(key.second);
    }
    return lost;
}

// A product database (the format files in db/) with a table "Konten" of `rows` rows on pages of
// pageSize bytes, so that the table spans many leaves and, with small pages, interior pages below
// its root. The values are the same in every file made.
inline bool MakeFilledDatabase(const QString& path, int rows, int pageSize) {
    QFile::remove(path);
    // The page size holds from the first table on, so it goes with the schema.
    return detail::exec(path, QStringLiteral("PRAGMA page_size = %1;\n").arg(pageSize) +
                                  detail::formatFile("product-schema.sql")) &&
           detail::exec(path, detail::formatFile("product-data.sql")) &&
           detail::exec(
               path,
               QStringLiteral("CREATE TABLE \"Konten\" (\"ID\" INTEGER PRIMARY KEY, \"Name\" "
                              "VARCHAR(50) COLLATE NOCASE, \"Kennwort\" VARCHAR(100) COLLATE "
                              "NOCASE); INSERT INTO Konten (Name, Kennwort) WITH RECURSIVE c(x) AS "
                              "(SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) SELECT 'user' "
                              "|| x, printf('%080d', x * 7919) FROM c")
                   .arg(rows));
}

inline int PageSize(const QString& database) {
    detail::Connection connection(database, SQLITE_OPEN_READONLY);
    detail::Statement size(connection.db, QStringLiteral("PRAGMA page_size"));
    return size.statement && sqlite3_step(size.statement) == SQLITE_ROW
               ? sqlite3_column_int(size.statement, 0)
               : 0;
}

// The page numbers of a table's b-tree of one kind ("leaf", or "internal" for the interior pages
// with the root first) in the order of their keys.
inline std::vector<int> TablePages(const QString& database, const QString& table,
                                   const char* kind) {
    std::vector<int> pages;
    detail::Connection connection(database, SQLITE_OPEN_READONLY);
    detail::Statement query(connection.db, QStringLiteral("SELECT pageno FROM dbstat WHERE name = "
                                                          "? AND pagetype = ? ORDER BY path"));
    if (!query.statement) return pages;
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(query.statement, 1, name.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(query.statement, 2, kind, -1, SQLITE_STATIC);
    while (sqlite3_step(query.statement) == SQLITE_ROW)
        pages.push_back(sqlite3_column_int(query.statement, 0));
    return pages;
}

// Writes bytes at offset, or cuts the file off at size.
inline bool Overwrite(const QString& database, qint64 offset, const QByteArray& bytes) {
    QFile file(database);
    return file.open(QIODevice::ReadWrite) && file.seek(offset) &&
           file.write(bytes) == bytes.size();
}
inline bool CutOff(const QString& database, qint64 size) {
    return QFile(database).resize(size);
}

// Overwrites a page (numbered from 1) with bytes that make no b-tree page.
inline bool OverwritePage(const QString& database, int page) {
    const int pageSize = PageSize(database);
    return page > 0 &&
           Overwrite(database, qint64(page - 1) * pageSize, QByteArray(pageSize, '\xAB'));
}

// One way of damaging a healthy file made by MakeFilledDatabase (false when its table has too
// few pages for it).
struct Pattern {
    const char* name;
    const char* what;  // for the figures
    std::function<bool(const QString& database)> apply;
    // Found by the open (the file is shorter than its header says, the schema is damaged); else
    // by the walk of every page.
    bool foundAtOpen = false;
};

// The damage patterns the repair is run over: damaged leaves of the table in the middle, side by
// side, at both ends and spread over it, a damaged interior page, a few overwritten bytes in a
// leaf, and files cut off.
inline const std::vector<Pattern>& RepairPatterns() {
    static const std::vector<Pattern> patterns = [] {
        // The leaves with these indexes (in key order; negative ones count from the end).
        const auto leaves = [](std::vector<int> indexes) {
            return [indexes](const QString& database) {
                const std::vector<int> all = TablePages(database, QStringLiteral("Konten"), "leaf");
                std::vector<int> pages;
                for (const int index : indexes) {
                    const int at = index < 0 ? int(all.size()) + index : index;
                    if (at < 0 || at >= int(all.size())) return false;
                    pages.push_back(all[size_t(at)]);
                }
                for (const int page : pages) {
                    if (!OverwritePage(database, page)) return false;
                }
                return true;
            };
        };
        const auto everyThirdLeaf = [](const QString& database) {
            const std::vector<int> all = TablePages(database, QStringLiteral("Konten"), "leaf");
            if (all.size() < 9) return false;
            for (size_t i = 1; i < all.size(); i += 3) {
                if (!OverwritePage(database, all[i])) return false;
            }
            return true;
        };
        // An interior page below the root (the second in key order): every leaf below it is
        // out of reach of a lookup, the leaves on both sides are not.
        const auto interiorPage = [](const QString& database) {
            const std::vector<int> interior =
                TablePages(database, QStringLiteral("Konten"), "internal");
            return interior.size() >= 4 && OverwritePage(database, interior[2]);
        };
        // The first bytes of the 2nd and the 5th cell of the 4th leaf: those two rows can no
        // longer be read, the other rows of the leaf mostly can.
        const auto cellsOfALeaf = [](const QString& database) {
            const std::vector<int> all = TablePages(database, QStringLiteral("Konten"), "leaf");
            const int pageSize = PageSize(database);
            if (all.size() <= 4) return false;
            const qint64 start = qint64(all[3] - 1) * pageSize;
            QFile file(database);
            if (!file.open(QIODevice::ReadOnly) || !file.seek(start)) return false;
            const QByteArray page = file.read(pageSize);
            file.close();
            const auto number = [&page](int at) {
                return quint8(page[at]) << 8 | quint8(page[at + 1]);
            };
            if (page.size() != pageSize || number(3) < 6) return false;
            for (const int cell : {1, 4}) {
                if (!Overwrite(database, start + number(8 + 2 * cell), QByteArray(4, '\xFF')))
                    return false;
            }
            return true;
        };
        // One byte of a cell of the 4th leaf: its row id becomes that of a row in the 6th leaf.
        // The rows read in order then meet that id twice; a lookup by it finds the 6th leaf's.
        const auto cellKey = [](const QString& database) {
            const std::vector<int> all = TablePages(database, QStringLiteral("Konten"), "leaf");
            const int pageSize = PageSize(database);
            if (all.size() <= 5) return false;
            QFile file(database);
            if (!file.open(QIODevice::ReadOnly)) return false;
            const auto page = [&](int index) {
                file.seek(qint64(all[size_t(index)] - 1) * pageSize);
                return file.read(pageSize);
            };
            const QByteArray fourth = page(3), sixth = page(5);
            file.close();
            const auto cell = [](const QByteArray& leaf, int n) {
                return quint8(leaf[8 + 2 * n]) << 8 | quint8(leaf[9 + 2 * n]);
            };
            // Payload sizes and row ids below 128 take one byte each.
            const char laterId = sixth[cell(sixth, 1) + 1];
            const int at = cell(fourth, 2) + 1;
            return laterId > 0 && fourth[at] > 0 &&
                   Overwrite(database, qint64(all[3] - 1) * pageSize + at, QByteArray(1, laterId));
        };
        // A byte of a table's definition that is no UTF-8 any more (a column name of
        // "Sprache"), and a damaged leaf of "Konten", so that the tables are copied row by row.
        const auto definitionAndLeaf = [leaves](const QString& database) {
            QFile file(database);
            if (!file.open(QIODevice::ReadOnly)) return false;
            const qsizetype at = file.readAll().indexOf("\"SpracheBez\"");
            file.close();
            return at >= 0 && Overwrite(database, at + 7, QByteArray(1, '\xFF')) &&
                   leaves({3})(database);
        };
        // The type column of the table's definition ("table") no longer reads as such, and a
        // damaged leaf: SQLite still reads the table by its statement.
        const auto typeOfTheDefinitionAndLeaf = [leaves](const QString& database) {
            QFile file(database);
            if (!file.open(QIODevice::ReadOnly)) return false;
            const qsizetype at = file.readAll().indexOf("tableKontenKonten");
            file.close();
            // The leaf first: its pages are found through the intact definition.
            return at >= 0 && leaves({3})(database) &&
                   Overwrite(database, at + 2, QByteArray(1, '\0'));
        };
        const auto cutInsideALeaf = [](const QString& database) {
            const std::vector<int> all = TablePages(database, QStringLiteral("Konten"), "leaf");
            return all.size() > 4 &&
                   CutOff(database, qint64(all[all.size() / 2] - 1) * PageSize(database) + 100);
        };
        const auto cutAtTwoThirds = [](const QString& database) {
            return CutOff(database, QFile(database).size() * 2 / 3);
        };
        return std::vector<Pattern>{
            {"OneLeaf", "one leaf (the 4th)", leaves({3})},
            {"TwoLeaves", "two leaves (the 4th and the 6th)", leaves({3, 5})},
            {"TwoLeavesSideBySide", "two leaves side by side", leaves({4, 5})},
            {"ThreeLeaves", "three leaves", leaves({2, 5, 9})},
            {"EveryThirdLeaf", "every third leaf", everyThirdLeaf},
            {"FirstAndLastLeaf", "the first and the last leaf", leaves({0, -1})},
            {"InteriorPage", "an interior page below the root", interiorPage},
            {"TwoCellsOfALeaf", "two cells of a leaf", cellsOfALeaf},
            {"RowIdOfALaterLeaf", "a cell's row id changed into one of a later leaf", cellKey},
            {"DefinitionNoLongerUtf8", "a table definition no longer UTF-8, and a leaf",
             definitionAndLeaf},
            {"TypeOfADefinitionNoLongerTable",
             "the type of a table's definition no longer \"table\", and a leaf",
             typeOfTheDefinitionAndLeaf, true},
            {"CutOffInsideALeaf", "cut off inside a leaf in the middle", cutInsideALeaf, true},
            {"CutOffAtTwoThirds", "cut off at two thirds", cutAtTwoThirds, true},
        };
    }();
    return patterns;
}

}  // namespace kv::damage
