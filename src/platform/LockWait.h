#pragma once
// Waiting for a lock that another process holds. Locks of files (the settings files, SQLite's
// database locks, the single-instance lock) are not queued: a waiter that looks again only
// after a long pause loses to a process that takes the lock back to back. Every wait therefore
// looks again in short, slightly irregular steps.
#include <QLockFile>

namespace kv {

// Sleeps before the next attempt: 1 to 14 ms, a little longer with each attempt (0, 1, ...).
void PauseBeforeRetry(int attempt);

// Takes the lock within timeoutMs (0: one attempt). False when it is held the whole time, or
// at once when the lock file cannot be made at all (no such folder, no permission).
bool TryLockWithin(QLockFile& lock, int timeoutMs);

}  // namespace kv
