#include "storage/DeferredWalks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/SupportLog.h"
#include "platform/UserInterface.h"
#include "storage/DBOeffnen.h"
#include "storage/Database.h"

namespace kv {
namespace {

struct Noted {
    QString path;
    QString folder;
    // The path as the file system names it, resolved once when the file is noted: the worker
    // compares it under the lock, and a resolution may read folders.
    QString native;
};

struct Outcome {
    Noted file;
    std::optional<db::PageWalk::Result> result;  // nothing: the file could not be walked
    QString failure;                             // why not
    qint64 milliseconds = 0;
};

Outcome walk(db::PageWalk& pageWalk, const Noted& file) {
    Outcome outcome{file, std::nullopt, {}, 0};
    QElapsedTimer clock;
    clock.start();
    try {
        outcome.result = pageWalk.Run();
    } catch (const db::JetError& error) {
        outcome.failure = error.description + QLatin1Char(' ') + QString::number(error.number);
    }
    outcome.milliseconds = clock.elapsed();
    return outcome;
}

// Queued to the application object: a repair takes the exclusive lock and may end the program,
// neither of which may happen under a launch or another owned wait. It runs once they are over.
void handleOutsideOwnedWaits() {
    if (OwnedWaitRunning()) {
        QTimer::singleShot(50, QCoreApplication::instance(), handleOutsideOwnedWaits);
        return;
    }
    HandleFinishedWalks();
}

bool interrupted(const Outcome& outcome) {
    return outcome.result && outcome.result->verdict == db::PageWalk::Verdict::Interrupted;
}

class Walks {
  public:
    ~Walks() { stop(); }

    void note(const QString& path, const QString& folder) {
        const QString native = fsys::NativePath(path);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            const auto same = [&](const Noted& noted) { return noted.native == native; };
            if (std::any_of(pending_.begin(), pending_.end(), same) ||
                (walking_ && same(*walking_)))
                return;
            pending_.push_back({path, folder, native});
        }
        wake_.notify_all();
    }

    void start() {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (worker_.joinable()) return;
        stopping_ = false;
        worker_ = std::thread([this] { work(); });
    }

    void stop() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            if (current_) current_->Interrupt();
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    // Walks the noted files on the calling thread.
    void runHere() {
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex_);
            if (nextWalkable() == pending_.end()) return;
            const Noted next = takeNext();
            db::PageWalk pageWalk(next.path);
            lock.unlock();
            Outcome outcome = walk(pageWalk, next);
            lock.lock();
            finish(std::move(outcome), false);
        }
    }

    // The worker walks no file that is held, and lets go of one it walks when it is held.
    bool hold(const QString& path, int milliseconds) {
        const QString native = fsys::NativePath(path);
        std::unique_lock<std::mutex> lock(mutex_);
        held_.push_back(native);
        const auto walksIt = [&] { return walking_ && walking_->native == native; };
        if (!walksIt()) return true;
        const Noted again = *walking_;
        if (current_) current_->Interrupt();
        const bool free = idle_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                         [&] { return !walksIt(); });
        pending_.push_back(again);
        return free;
    }

    void release(const QString& path) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            const auto found = std::find(held_.begin(), held_.end(), fsys::NativePath(path));
            if (found != held_.end()) held_.erase(found);
        }
        wake_.notify_all();
    }

    bool waitUntilIdle(int milliseconds) {
        std::unique_lock<std::mutex> lock(mutex_);
        return idle_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [&] { return pending_.empty() && !walking_; });
    }

    std::vector<Outcome> takeOutcomes() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(outcomes_, {});
    }

    void forget() {
        const std::lock_guard<std::mutex> lock(mutex_);
        pending_.clear();
        outcomes_.clear();
    }

  private:
    // The first noted file that is not held; pending_.end() when there is none.
    std::deque<Noted>::iterator nextWalkable() {
        return std::find_if(pending_.begin(), pending_.end(), [this](const Noted& noted) {
            return std::find(held_.begin(), held_.end(), noted.native) == held_.end();
        });
    }

    Noted takeNext() {
        const auto next = nextWalkable();
        Noted taken = *next;
        pending_.erase(next);
        walking_ = taken;
        return taken;
    }

    // Called with the lock held. announce: ask the application object to handle the outcome.
    void finish(Outcome outcome, bool announce) {
        walking_.reset();
        // An interrupted walk proves nothing either way: the file is walked at the next start.
        if (!interrupted(outcome)) {
            outcomes_.push_back(std::move(outcome));
            // Before anyone waiting sees the worker idle. The application object lives until the
            // worker has stopped (StopDeferredWalks).
            if (announce && QCoreApplication::instance()) {
                QMetaObject::invokeMethod(QCoreApplication::instance(), handleOutsideOwnedWaits,
                                          Qt::QueuedConnection);
            }
        }
        idle_.notify_all();
    }

    void work() {
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || nextWalkable() != pending_.end(); });
            if (stopping_) return;
            const Noted next = takeNext();
            auto pageWalk = std::make_unique<db::PageWalk>(next.path);
            current_ = pageWalk.get();
            lock.unlock();
            Outcome outcome = walk(*pageWalk, next);
            lock.lock();
            current_ = nullptr;
            finish(std::move(outcome), true);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Noted> pending_;
    std::optional<Noted> walking_;
    std::vector<QString> held_;        // native paths that a repair holds
    db::PageWalk* current_ = nullptr;  // the worker's walk in progress
    std::vector<Outcome> outcomes_;
    bool stopping_ = false;
    std::thread worker_;
};

Walks& walks() {
    static Walks instance;
    return instance;
}

}  // namespace

void NoteUnwalkedDatabase(const QString& path, const QString& folder) {
    walks().note(path, folder);
}

void StartDeferredWalks() {
    walks().start();
}

void StopDeferredWalks() {
    walks().stop();
}

HeldFromWalks::HeldFromWalks(const QString& path, int milliseconds)
    : path_(path), free_(walks().hold(path, milliseconds)) {}

HeldFromWalks::~HeldFromWalks() {
    walks().release(path_);
}

void HandleFinishedWalks() {
    for (const Outcome& outcome : walks().takeOutcomes()) {
        const QString& path = outcome.file.path;
        if (!outcome.result) {
            SupportLog(QStringLiteral("walk"),
                       path + QStringLiteral(": not walked: ") + outcome.failure);
            continue;
        }
        if (outcome.result->verdict == db::PageWalk::Verdict::Sound) {
            SupportLog(QStringLiteral("walk"),
                       path + QStringLiteral(": every page walked in %1 ms, sound")
                                  .arg(outcome.milliseconds));
            continue;
        }
        RepairDamagedOrEnd(
            path, outcome.file.folder,
            QStringLiteral("found by the walk of every page: ") + outcome.result->finding);
    }
}

void RunDeferredWalksNow() {
    walks().runHere();
    HandleFinishedWalks();
}

bool WaitForDeferredWalks(int milliseconds) {
    return walks().waitUntilIdle(milliseconds);
}

void ForgetDeferredWalks() {
    walks().forget();
}

}  // namespace kv
