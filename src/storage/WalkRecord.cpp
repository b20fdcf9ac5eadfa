#include "storage/WalkRecord.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <map>
#include <mutex>
#include <vector>

#include "platform/Environment.h"

namespace kv::db::detail {
namespace {

constexpr qint64 kHeaderSize = 100;
// Files remembered; the oldest entries go first. A workstation sees few database files.
constexpr std::size_t kMaxEntries = 64;
// A record file larger than this is no record of ours and is not read.
constexpr qint64 kMaxRecordBytes = 64 * 1024;

quint32 bigEndian32(const unsigned char* bytes) {
    return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) |
           quint32(bytes[3]);
}

QString recordPath() {
    const QString folder = UserCacheFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/page-walks");
}

using Entries = std::vector<std::pair<QString, FileState>>;

Entries readRecord(const QString& path) {
    Entries entries;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxRecordBytes)
        return entries;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (auto entry = ParseRecordLine(QString::fromUtf8(line))) entries.push_back(*entry);
    }
    return entries;
}

// The passed walks of this process, and the record file's, behind one lock: walks end on a
// worker thread while the user interface opens files.
class Record {
  public:
    bool passed(const QString& native, const FileState& state) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto known = passed_.find(native);
        if (known != passed_.end() && known->second == state) return true;
        for (const auto& [path, recorded] : readRecord(recordPath())) {
            if (path == native && recorded == state) {
                passed_[native] = state;
                return true;
            }
        }
        return false;
    }

    void remember(const QString& native, const FileState& state) {
        const std::lock_guard<std::mutex> lock(mutex_);
        passed_[native] = state;
        const QString path = recordPath();
        if (path.isEmpty() || native.contains(QLatin1Char('\n'))) return;
        // Read again: another process of this user may have added its own walks meanwhile.
        Entries entries = readRecord(path);
        std::erase_if(entries, [&](const auto& entry) { return entry.first == native; });
        entries.emplace_back(native, state);
        if (entries.size() > kMaxEntries)
            entries.erase(entries.begin(), entries.end() - std::ptrdiff_t(kMaxEntries));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return;
        for (const auto& [entryPath, entryState] : entries)
            file.write(RecordLine(entryPath, entryState).toUtf8() + '\n');
        // A record that cannot be written only means that the file is walked again.
        file.commit();
    }

  private:
    std::mutex mutex_;
    std::map<QString, FileState> passed_;
};

Record& record() {
    static Record instance;
    return instance;
}

}  // namespace

std::optional<FileState> ReadFileState(sqlite3* db, const QString& native) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return std::nullopt;
    unsigned char header[kHeaderSize] = {};
    if (file->pMethods->xRead(file, header, int(kHeaderSize), 0) != SQLITE_OK) return std::nullopt;
    const std::optional<fsys::FileStamp> stamp = fsys::NativeFileStamp(native);
    if (!stamp) return std::nullopt;
    FileState state;
    state.file = *stamp;
    state.changeCounter = bigEndian32(header + 24);
    state.pageCount = bigEndian32(header + 28);
    state.validFor = bigEndian32(header + 92);
    return state;
}

bool WalkPassed(const QString& native, const FileState& state) {
    return record().passed(native, state);
}

void RememberWalkPassed(const QString& native, const FileState& state) {
    record().remember(native, state);
}

QString RecordLine(const QString& native, const FileState& state) {
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
        .arg(state.file.device)
        .arg(state.file.inode)
        .arg(state.file.size)
        .arg(state.file.modifiedNs)
        .arg(state.file.changedNs)
        .arg(state.changeCounter)
        .arg(state.pageCount)
        .arg(state.validFor)
        .arg(native);
}

std::optional<std::pair<QString, FileState>> ParseRecordLine(const QString& line) {
    // Eight numbers, then the path to the end of the line (it may hold blanks).
    constexpr int kNumbers = 8;
    QStringList parts = line.split(QLatin1Char(' '));
    if (parts.size() <= kNumbers) return std::nullopt;
    bool ok[kNumbers] = {};
    FileState state;
    state.file.device = parts[0].toULongLong(&ok[0]);
    state.file.inode = parts[1].toULongLong(&ok[1]);
    state.file.size = parts[2].toLongLong(&ok[2]);
    state.file.modifiedNs = parts[3].toLongLong(&ok[3]);
    state.file.changedNs = parts[4].toLongLong(&ok[4]);
    state.changeCounter = parts[5].toUInt(&ok[5]);
    state.pageCount = parts[6].toUInt(&ok[6]);
    state.validFor = parts[7].toUInt(&ok[7]);
    for (const bool number : ok) {
        if (!number) return std::nullopt;
    }
    const QString native = parts.mid(kNumbers).join(QLatin1Char(' '));
    if (native.isEmpty()) return std::nullopt;
    return std::pair{native, state};
}

}  // namespace kv::db::detail
