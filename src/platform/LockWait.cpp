/*
 * Retry loops for taking file locks that other processes hold. TryLockWithin polls a QLockFile
 * with zero-wait attempts until a deadline. FileLock opens its lock file and polls a non-blocking
 * flock the same way. Both sleep through PauseBeforeRetry between attempts, and a FileLock that
 * fails closes its descriptor so that held() reports false.
 */
#include "platform/LockWait.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <thread>

namespace kv {

void PauseBeforeRetry(int attempt) {
    // bounded(5) adds 0 to 4 ms: attempt 0 pauses 1 to 5 ms, and attempt 9 or later pauses 10 to
    // 14 ms.
    const int pause = std::min(1 + attempt, 10) + QRandomGenerator::global()->bounded(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
}

bool TryLockWithin(QLockFile& lock, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (int attempt = 0;; ++attempt) {
        if (lock.tryLock(0)) return true;
        // Errors other than contention end the wait at once. The deadline is checked only after an
        // attempt, so a timeout of 0 still gets one try.
        if (lock.error() != QLockFile::LockFailedError || Clock::now() >= deadline) return false;
        PauseBeforeRetry(attempt);
    }
}

namespace {

int openLockFile(const QString& path) {
    int fd;
    do {
        // Retried when a signal interrupts it; O_NOFOLLOW refuses a symbolic link as the lock
        // file.
        fd = ::open(QFile::encodeName(path).constData(),
                    O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool flockWithin(int fd, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (int attempt = 0;; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        // An interrupted flock counts as contention and is tried again.
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        PauseBeforeRetry(attempt);
    }
}

}  // namespace

FileLock::FileLock(const QString& lockFile, std::chrono::milliseconds wait)
    : fd_(openLockFile(lockFile)) {
    // When open failed, fd_ is already negative and nothing is closed.
    if (fd_ >= 0 && !flockWithin(fd_, wait)) {
        ::close(fd_);
        fd_ = -1;
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace kv
