#pragma once
// Waiting for a lock that another process holds. Locks of files (the settings files, SQLite's
// database locks, the single-instance lock) are not queued: a waiter that looks again only
// after a long pause loses to a process that takes the lock back to back. Every wait therefore
// looks again in short, slightly irregular steps.
#include <QLockFile>
#include <QString>
#include <chrono>

namespace kv {

// Sleeps before the next attempt: 1 to 14 ms, a little longer with each attempt (0, 1, ...).
void PauseBeforeRetry(int attempt);

// Takes the lock within timeoutMs (0: one attempt). False when it is held the whole time, or
// at once when the lock file cannot be made at all (no such folder, no permission).
bool TryLockWithin(QLockFile& lock, int timeoutMs);

// An exclusive lock (flock) on a lock file, made when missing (owner-only), taken within wait
// and held until the object ends. The system lets it go when its holder ends, however it ends,
// so a killed process leaves no stale lock behind. Not held when it could not be had in time,
// or the file could not be opened (no such folder, no permission).
class FileLock {
  public:
    FileLock(const QString& lockFile, std::chrono::milliseconds wait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace kv
