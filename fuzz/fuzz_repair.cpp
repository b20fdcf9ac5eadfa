// The repair of a damaged database. The input describes damage done to a healthy product
// database: its first four bytes (little-endian) the length the file is cut to (taken modulo the
// file's size plus one; 0xFFFFFFFF keeps the whole file), then groups of four bytes, a
// 24-bit offset (modulo the size) and the byte written there. The repair must end (libFuzzer's
// -timeout), and leave either the file as it was, or a file that passes SQLite's integrity check
// and holds every row that a lookup by its row id could still read in the damaged file.
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "FuzzSupport.h"
#include "common/DamagePatterns.h"
#include "storage/Database.h"

namespace {

QString FolderPath() {
    static QTemporaryDir folder(QDir("/dev/shm").exists()
                                    ? QStringLiteral("/dev/shm/kv-fuzz-XXXXXX")
                                    : QDir::tempPath() + "/kv-fuzz-XXXXXX");
    return folder.path();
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

QString HealthyPath() {
    return FolderPath() + QStringLiteral("/healthy.mdb");
}

// The product database with a table of 600 rows on pages of 512 bytes: 120 leaves below two
// interior pages below the root (68 KB).
const QByteArray& Healthy() {
    static const QByteArray bytes = [] {
        if (!kv::damage::MakeFilledDatabase(HealthyPath(), 600, 512)) __builtin_trap();
        return ReadAll(HealthyPath());
    }();
    return bytes;
}

// The row ids each table of the healthy file has.
const std::map<QString, qint64>& Ranges() {
    static const std::map<QString, qint64> ranges = [] {
        Healthy();
        return kv::damage::RowIdRanges(HealthyPath());
    }();
    return ranges;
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
    const quint32 cut = Number(data, 4);
    if (cut != 0xFFFFFFFF) bytes.truncate(qsizetype(cut % quint32(bytes.size() + 1)));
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
    const kv::damage::Rows readable = kv::damage::RowsReadableById(database, Ranges());
    try {
        kv::db::RepairInPlace(database, work, [&] { return backup; });
        if (IntegrityOf(database) != "ok") __builtin_trap();
        const QStringList lost =
            kv::damage::RowsLost(readable, kv::damage::RowsReadableById(database, Ranges()));
        if (!lost.isEmpty()) {
            std::fprintf(stderr, "readable rows lost: %s\n", qPrintable(lost.join(' ')));
            __builtin_trap();
        }
    } catch (const kv::db::JetError&) {
        if (ReadAll(database) != damaged) __builtin_trap();
    }
    if (QFile::exists(work)) __builtin_trap();
    return 0;
}
