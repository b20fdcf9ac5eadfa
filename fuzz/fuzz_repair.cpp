// The repair of a damaged database. The input describes damage done to a healthy product
// database: its first four bytes (little-endian) the length the file is cut to (taken modulo the
// file's size plus one, so that 0xFFFFFFFF keeps the whole file), then groups of four bytes, a
// 24-bit offset (modulo the size) and the byte written there. The repair must end (libFuzzer's
// -timeout), and leave either the file as it was or a file that passes SQLite's integrity check.
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FuzzSupport.h"
#include "storage/Database.h"

namespace {

QString FolderPath() {
    static QTemporaryDir folder(QDir("/dev/shm").exists()
                                    ? QStringLiteral("/dev/shm/kv-fuzz-XXXXXX")
                                    : QDir::tempPath() + "/kv-fuzz-XXXXXX");
    return folder.path();
}

bool Exec(const QString& path, const QByteArray& sql) {
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

QByteArray IntegrityOf(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    QByteArray result;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The product database with a table of some hundred rows over several pages.
const QByteArray& Healthy() {
    static const QByteArray bytes = [] {
        const QString path = FolderPath() + QStringLiteral("/healthy.mdb");
        const bool made =
            Exec(path, ReadAll(QStringLiteral(KUVERO_SOURCE_DIR "/db/product-schema.sql"))) &&
            Exec(path, ReadAll(QStringLiteral(KUVERO_SOURCE_DIR "/db/product-data.sql"))) &&
            Exec(path,
                 "CREATE TABLE Konten (ID INTEGER PRIMARY KEY, Name VARCHAR(50), Kennwort "
                 "VARCHAR(100)); INSERT INTO Konten (Name, Kennwort) WITH RECURSIVE c(x) AS "
                 "(SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300) SELECT 'user' || x, "
                 "printf('%080d', x) FROM c;");
        if (!made) __builtin_trap();
        return ReadAll(path);
    }();
    return bytes;
}

quint32 Number(const uint8_t* data, int bytes) {
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i) value |= quint32(data[i]) << (8 * i);
    return value;
}

QByteArray Damaged(const uint8_t* data, size_t size) {
    QByteArray bytes = Healthy();
    if (size < 4) return bytes;
    for (size_t at = 4; at + 4 <= size; at += 4) {
        bytes[qsizetype(Number(data + at, 3) % quint32(bytes.size()))] = char(data[at + 3]);
    }
    bytes.truncate(qsizetype(Number(data, 4) % quint32(bytes.size() + 1)));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString folder = FolderPath();
    const QString database = folder + QStringLiteral("/Kuvero.mdb");
    const QString work = folder + QStringLiteral("/Kuvero.work.mdb");
    const QString backup = folder + QStringLiteral("/Kuvero.backup.mdb");
    for (const QString& file : {database, work, backup, database + QStringLiteral("-journal")})
        QFile::remove(file);
    const QByteArray damaged = Damaged(data, size);
    {
        QFile file(database);
        if (!file.open(QIODevice::WriteOnly)) return 0;
        file.write(damaged);
    }
    try {
        kv::db::RepairInPlace(database, work, [&] { return backup; });
        if (IntegrityOf(database) != "ok") __builtin_trap();
    } catch (const kv::db::JetError&) {
        if (ReadAll(database) != damaged) __builtin_trap();
    }
    if (QFile::exists(work)) __builtin_trap();
    return 0;
}
