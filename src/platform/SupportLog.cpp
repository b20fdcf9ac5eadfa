#include "platform/SupportLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <vector>

#include "platform/LockWait.h"

namespace kv {
namespace {

std::atomic<qint64> limit{1000000};

// XDG: a relative XDG_STATE_HOME is invalid and must be ignored.
QString stateFolder() {
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!state.isEmpty() && QDir::isAbsolutePath(state)) return state;
    return QDir::homePath() + QStringLiteral("/.local/state");
}

QString oneLine(QString text) {
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
    }
    return text;
}

// A file descriptor that closes itself.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() { reset(); }
    void reset(int f = -1) {
        if (fd >= 0) ::close(fd);
        fd = f;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

int openForAppend(const QByteArray& path) {
    int fd;
    do {
        fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool full(const struct stat& status, const QByteArray& line) {
    return status.st_size > 0 && status.st_size + line.size() >= limit.load();
}

// How long a writer that finds the log full waits for the rotation lock. Its holder may be stopped
// (Ctrl-Z) or hang on a network file system: the line is then written without rotating.
constexpr std::chrono::milliseconds kRotationLockWait(500);

// Takes the lock of fd within kRotationLockWait.
bool lockWithin(int fd) {
    const auto deadline = std::chrono::steady_clock::now() + kRotationLockWait;
    for (int attempt = 0;; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        PauseBeforeRetry(attempt);
    }
}

// The lock under which the log is rotated: a lock file beside it, held until the descriptor
// closes; -1 when it cannot be had in time.
int lockRotation(const QByteArray& logPath) {
    int fd;
    do {
        fd = ::open((logPath + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                    0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    if (!lockWithin(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const QByteArray& bytes) {
    // One write call, so that lines of two processes appending at once do not interleave.
    ssize_t written;
    do {
        written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
    } while (written < 0 && errno == EINTR);
    return written == bytes.size();
}

const QString kMask = QStringLiteral("***");

// Marks the value of each query item and each bare token (no "=") of rest[begin, end).
void markQuery(const QString& rest, qsizetype begin, qsizetype end, std::vector<bool>& masked) {
    for (qsizetype item = begin; item < end;) {
        qsizetype itemEnd = rest.indexOf(QLatin1Char('&'), item);
        if (itemEnd < 0 || itemEnd > end) itemEnd = end;
        const qsizetype equals = rest.indexOf(QLatin1Char('='), item);
        const qsizetype valueBegin = equals >= 0 && equals < itemEnd ? equals + 1 : item;
        for (qsizetype i = valueBegin; i < itemEnd; ++i) masked[size_t(i)] = true;
        item = itemEnd + 1;
    }
}

}  // namespace

QString MaskedForLog(const QString& text) {
    const qsizetype scheme = text.indexOf(QLatin1String("://"));
    if (scheme < 0) return text;
    const QString rest = text.mid(scheme + 3);
    // Each part is found in the text as it stands, so that a secret that holds another part's
    // delimiter is masked by the part it belongs to as well.
    std::vector<bool> masked(size_t(rest.size()), false);
    // A user information ends at the last "@": a password may hold anything, "/", "?" and "#"
    // included.
    const qsizetype at = rest.lastIndexOf(QLatin1Char('@'));
    for (qsizetype i = 0; i < at; ++i) masked[size_t(i)] = true;
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    const qsizetype queryEnd = hash < 0 ? rest.size() : hash;
    const qsizetype question = rest.left(queryEnd).indexOf(QLatin1Char('?'));
    if (question >= 0) markQuery(rest, question + 1, queryEnd, masked);
    for (qsizetype i = hash + 1; hash >= 0 && i < rest.size(); ++i) masked[size_t(i)] = true;
    // Each run of masked characters becomes one mask.
    QString shown = text.left(scheme + 3);
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (!masked[size_t(i)])
            shown += rest[i];
        else if (i == 0 || !masked[size_t(i - 1)])
            shown += kMask;
    }
    return shown;
}

QString SupportLogPath() {
    return stateFolder() + QStringLiteral("/kuvero/kuvero-start.log");
}

void SetSupportLogLimit(qint64 bytes) {
    limit = bytes;
}

void SupportLog(const QString& area, const QString& text) {
    const QString path = SupportLogPath();
    const QByteArray nativePath = QFile::encodeName(path);
    // The offset is written out, so that lines read on another machine keep their meaning.
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray line =
        (now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
         oneLine(area) + QStringLiteral(": ") + oneLine(text) + QLatin1Char('\n'))
            .toUtf8();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    Fd file(openForAppend(nativePath));
    if (file.fd < 0) return;
    struct stat status {};
    if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) return;
    if (full(status, line)) {
        // Several processes may find the file full at once. One of them rotates it under the
        // lock; the others then find a fresh file under the name and write to that one, rather
        // than rotate again and put the fresh file in the place of the older log.
        // Without the lock in time the line goes into the full file: a little over the limit
        // is better than a writer that waits for ever, or a rotation that puts a fresh log in
        // the place of the older one.
        if (Fd lock(lockRotation(nativePath)); lock.fd >= 0) {
            Fd current(openForAppend(nativePath));
            if (current.fd < 0 || ::fstat(current.fd, &status) != 0 || !S_ISREG(status.st_mode))
                return;
            if (full(status, line)) {
                const QByteArray older = nativePath + ".1";
                if (::rename(nativePath.constData(), older.constData()) != 0) return;
                current.reset(openForAppend(nativePath));
                if (current.fd < 0 || ::fstat(current.fd, &status) != 0) return;
            }
            std::swap(file.fd, current.fd);
        }
    }
    // A file made by hand, or by an older version, gets the owner-only mode as well.
    if ((status.st_mode & 0777) != 0600) ::fchmod(file.fd, 0600);
    writeAll(file.fd, line);
}

}  // namespace kv
