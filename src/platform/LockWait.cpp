#include "platform/LockWait.h"

#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <thread>

namespace kv {

void PauseBeforeRetry(int attempt) {
    const int pause = std::min(1 + attempt, 10) + QRandomGenerator::global()->bounded(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
}

bool TryLockWithin(QLockFile& lock, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (int attempt = 0;; ++attempt) {
        if (lock.tryLock(0)) return true;
        if (lock.error() != QLockFile::LockFailedError || Clock::now() >= deadline) return false;
        PauseBeforeRetry(attempt);
    }
}

}  // namespace kv
