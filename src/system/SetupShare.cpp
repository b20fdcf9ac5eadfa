#include "system/SetupShare.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/UserInterface.h"

namespace kv {
namespace {

constexpr qint64 kChunkBytes = 1024 * 1024;

ShareLockLimits& limits() {
    static ShareLockLimits value;
    return value;
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// This workstation and process, unique among the writers of the share.
QString writerTag() {
    return QSysInfo::machineHostName() + QLatin1Char('-') + QString::number(::getpid());
}

struct Record {
    qint64 size = -1;
    QByteArray validator;
    QByteArray digest;  // BLAKE2b-256, hex
};

QByteArray recordText(const Record& record) {
    return "size=" + QByteArray::number(record.size) + "\nvalidator=" + record.validator +
           "\nblake2b256=" + record.digest + "\n";
}

std::optional<Record> readRecord(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    Record record;
    for (const QByteArray& line : file.read(4096).split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) continue;
        const QByteArray key = line.left(equals);
        const QByteArray value = line.mid(equals + 1);
        if (key == "size") record.size = value.toLongLong();
        if (key == "validator") record.validator = value;
        if (key == "blake2b256") record.digest = value;
    }
    if (record.size < 0 || record.digest.size() != 64) return std::nullopt;
    return record;
}

// Copies from to to (created anew), flushed to disk when durable; the digest of what was copied,
// empty when the copy failed (why in detail).
QByteArray copyWithDigest(const QString& from, const QString& to, bool durable, QString* detail) {
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly)) {
        *detail = from + QStringLiteral(": ") + source.errorString();
        return {};
    }
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *detail = to + QStringLiteral(": ") + target.errorString();
        return {};
    }
    // BLAKE2b: as sure as SHA-256 against a changed file, and twice as fast as Qt's SHA-256, which
    // counts when a whole office copies a setup at once.
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kChunkBytes);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            *detail = from + QStringLiteral(": ") + source.errorString();
            return {};
        }
        hash.addData(chunk);
        if (target.write(chunk) != chunk.size()) {
            *detail = to + QStringLiteral(": ") + target.errorString();
            return {};
        }
    }
    if (!target.flush() || (durable && ::fsync(target.handle()) != 0)) {
        *detail = to + QStringLiteral(": ") + systemError(errno);
        return {};
    }
    return hash.result().toHex();
}

bool renameOver(const QString& from, const QString& to, QString* detail) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *detail = to + QStringLiteral(": ") + systemError(errno);
    QFile::remove(from);
    return false;
}

// What a lock file is now, to see whether its holder still keeps it fresh.
struct LockState {
    bool exists = false;
    qint64 inode = 0;
    qint64 modifiedNs = 0;
    qint64 size = 0;
    bool operator==(const LockState&) const = default;
};

LockState lockState(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
    return {true, qint64(info.st_ino),
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, qint64(info.st_size)};
}

// Takes a stale lock away: renamed first, so that of two workstations that find it stale at once
// only one removes it, and never a new lock made meanwhile.
void removeStaleLock(const QString& path) {
    const QString aside = path + QStringLiteral(".stale.") + writerTag();
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0)
        QFile::remove(aside);
}

// The lock this process holds, for a signal handler: it may only use what is async-signal-safe.
struct HeldLock {
    std::atomic_bool held{false};
    char path[4096] = {};
    char token[512] = {};
};
HeldLock heldLock;

void remember(const QByteArray& path, const QByteArray& token) {
    if (path.size() >= qsizetype(sizeof heldLock.path) ||
        token.size() >= qsizetype(sizeof heldLock.token))
        return;
    std::memcpy(heldLock.path, path.constData(), size_t(path.size()) + 1);
    std::memcpy(heldLock.token, token.constData(), size_t(token.size()) + 1);
    heldLock.held = true;
}

// Removes the lock that this process holds, when its file still holds this process's token.
void releaseOnSignal(int signal) {
    if (heldLock.held.exchange(false)) {
        const int fd = ::open(heldLock.path, O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            char content[sizeof heldLock.token] = {};
            const ssize_t n = ::read(fd, content, sizeof content - 1);
            ::close(fd);
            if (n > 0 && std::strcmp(content, heldLock.token) == 0) ::unlink(heldLock.path);
        }
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

void ReleaseShareLockOnSignals() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        action.sa_handler = &releaseOnSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

ShareLockLimits CurrentShareLockLimits() {
    return limits();
}

void SetShareLockLimits(const ShareLockLimits& value) {
    limits() = value;
}

QString SetupShare::path() const {
    return QDir(folder_).filePath(name_);
}

ShareFound SetupShare::copyOut(const RemoteFile& now, const QString& target) const {
    const std::optional<Record> record = readRecord(path() + QStringLiteral(".info"));
    if (!record || record->size != now.size || record->validator != now.validator ||
        now.validator.isEmpty())
        return {ShareLookup::Missing,
                record ? QStringLiteral("another version") : QStringLiteral("not there")};
    if (QFileInfo(path()).size() != now.size)
        return {ShareLookup::Refused, QStringLiteral("its size is not the recorded one")};
    const QString part = target + QStringLiteral(".share");
    QString detail;
    // The private copy need not outlast a crash: it is taken anew for every run.
    const QByteArray digest = copyWithDigest(path(), part, false, &detail);
    if (digest.isEmpty()) {
        QFile::remove(part);
        return {ShareLookup::Missing, detail};
    }
    if (digest != record->digest) {
        QFile::remove(part);
        return {ShareLookup::Refused, QStringLiteral("its digest is not the recorded one")};
    }
    if (!renameOver(part, target, &detail)) return {ShareLookup::Missing, detail};
    return {ShareLookup::Hit, {}};
}

bool SetupShare::place(const QString& verifiedFile, const RemoteFile& now, QString* detail) const {
    if (!now.known || now.validator.isEmpty()) {
        *detail = QStringLiteral("the server gives no validator for it");
        return false;
    }
    const QString tag = writerTag();
    const QString temporary = QDir(folder_).filePath(QLatin1Char('.') + name_ + QLatin1Char('.') +
                                                     tag + QStringLiteral(".tmp"));
    const QByteArray digest = copyWithDigest(verifiedFile, temporary, true, detail);
    if (digest.isEmpty()) {
        QFile::remove(temporary);
        return false;
    }
    QFile(temporary).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // The file first: a record that matches the server's file then always describes a file that
    // is in place.
    if (!renameOver(temporary, path(), detail)) return false;
    const QString recordTemporary = QDir(folder_).filePath(
        QLatin1Char('.') + name_ + QStringLiteral(".info.") + tag + QStringLiteral(".tmp"));
    QFile record(recordTemporary);
    if (!record.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        record.write(recordText({now.size, now.validator, digest})) <= 0 || !record.flush() ||
        ::fsync(record.handle()) != 0) {
        *detail = recordTemporary + QStringLiteral(": ") + record.errorString();
        record.remove();
        return false;
    }
    record.close();
    record.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                          QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return renameOver(recordTemporary, path() + QStringLiteral(".info"), detail);
}

std::unique_ptr<ShareLock> ShareLock::TryTake(const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(name + QStringLiteral(".lock"));
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    const QByteArray token = writerTag().toUtf8() + ' ' +
                             QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() + '\n';
    const bool written = ::write(fd, token.constData(), size_t(token.size())) == token.size();
    ::close(fd);
    if (!written) {
        QFile::remove(path);
        return nullptr;
    }
    return std::unique_ptr<ShareLock>(new ShareLock(path, token));
}

ShareLock::ShareLock(QString path, QByteArray token)
    : path_(std::move(path)), token_(std::move(token)) {
    remember(QFile::encodeName(path_), token_);
    // Touched while held, so that the others see it alive.
    keeper_ = std::jthread([path = QFile::encodeName(path_)](std::stop_token stop) {
        const auto every = std::chrono::seconds(CurrentShareLockLimits().refreshSeconds);
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        while (!stop.stop_requested()) {
            wake.wait_for(lock, stop, every, [] { return false; });
            if (!stop.stop_requested()) ::utimensat(AT_FDCWD, path.constData(), nullptr, 0);
        }
    });
}

ShareLock::~ShareLock() {
    heldLock.held = false;
    keeper_.request_stop();
    keeper_.join();
    QFile file(path_);
    // Another workstation may have taken it over as stale: that one is not this holder's.
    if (file.open(QIODevice::ReadOnly) && file.read(4096) == token_) {
        file.close();
        file.remove();
    }
}

ShareTurn AwaitShareTurn(const SetupShare& share, const RemoteFile& now, const QString& target,
                         const std::function<void()>& waiting) {
    ShareTurn turn;
    const QString lockPath =
        QDir(share.folder()).filePath(QFileInfo(share.path()).fileName() + QStringLiteral(".lock"));
    const QString name = QFileInfo(share.path()).fileName();
    LockState seen;
    QElapsedTimer unchanged;
    QElapsedTimer sincePoll;
    bool told = false;
    const auto look = [&] {
        turn.found = share.copyOut(now, target);
        if (turn.found.lookup == ShareLookup::Hit) return true;
        // A refused copy is downloaded anew under the lock too, or waited for while another
        // workstation replaces it.
        if (turn.found.lookup == ShareLookup::Refused && turn.refused.isEmpty())
            turn.refused = turn.found.detail;
        turn.lock = ShareLock::TryTake(share.folder(), name);
        if (turn.lock) {
            // Another workstation may have placed it between the look and the lock.
            if (ShareFound again = share.copyOut(now, target); again.lookup == ShareLookup::Hit) {
                turn.found = again;
                turn.lock.reset();
            }
            return true;
        }
        const LockState state = lockState(lockPath);
        // No lock there, and none could be made: a share this workstation cannot write to.
        if (!state.exists) return true;
        if (!(state == seen) || !unchanged.isValid()) {
            seen = state;
            unchanged.start();
        } else if (unchanged.elapsed() >= qint64(CurrentShareLockLimits().staleSeconds) * 1000) {
            removeStaleLock(lockPath);
            unchanged.invalidate();
        }
        if (!told && waiting) waiting();
        told = true;
        return false;
    };
    if (look()) return turn;
    sincePoll.start();
    bool ended = false;  // the wait may ask once more after its end: nothing is looked at again
    Ui().waitWithoutInput([&] {
        if (ended) return true;
        if (sincePoll.elapsed() < CurrentShareLockLimits().pollMilliseconds) return false;
        sincePoll.restart();
        ended = look();
        return ended;
    });
    return turn;
}

}  // namespace kv
