#pragma once
// The office's share of setups: a folder on the office's file server where the first workstation
// that downloads a canton program's setup leaves it for the others. The share is a cache, never a
// source of trust: a setup is taken from it only when its file name, size and validator are those
// the server gives for it now, it is copied into the user's private cache and its digest checked
// there against the share's record, and only that copy goes on to the setup check and the run.
//
// Layout of the share, for a setup NAME:
//   NAME          the setup, whole (written under a temporary name, flushed, renamed)
//   NAME.info     its record: size, the server's validator, BLAKE2b-256 digest (renamed into
//                 place after the setup)
//   NAME.lock     while one workstation downloads NAME for the share (see ShareLock)
//   .NAME.HOST-PID.tmp, .NAME.info.HOST-PID.tmp   a placement under way
//
// Errors: every operation returns whether it succeeded and why not, as a text for the support log;
// nothing is thrown. A share that cannot be read or written is a miss, never a failure of the road.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <thread>

#include "system/Download.h"

namespace kv {

// What the share holds of a setup, against what the server gives now.
enum class ShareLookup {
    Hit,      // copied into the private cache, and the copy's digest is the recorded one
    Missing,  // not there, or another version of it (the server's file has changed)
    Refused,  // there, but the copy does not match its record: not to be used
};
struct ShareFound {
    ShareLookup lookup = ShareLookup::Missing;
    QString detail;  // why not, for the support log
};

class SetupShare {
  public:
    SetupShare(QString folder, QString name) : folder_(std::move(folder)), name_(std::move(name)) {}

    const QString& folder() const { return folder_; }
    QString path() const;  // the setup in the share

    // Copies the share's setup to target (in the private cache: written beside it and renamed)
    // when its record names the size and validator of now; removes what it copied unless it is a
    // hit.
    ShareFound copyOut(const RemoteFile& now, const QString& target) const;

    // Places a setup that has passed the check into the share: the file, then its record, each
    // under a temporary name that is renamed, so that no workstation sees half of either. False,
    // with why, when the share cannot take it.
    bool place(const QString& verifiedFile, const RemoteFile& now, QString* detail) const;

  private:
    QString folder_;
    QString name_;
};

// A lock in the share while one workstation downloads a setup for it: the file NAME.lock, made
// with O_CREAT|O_EXCL (atomic on local file systems, NFS version 3 and later, and SMB), holding
// host, process and time. Its holder touches it every few seconds; a lock whose file has not
// changed for ShareLockLimits::staleSeconds, measured on the waiting workstation's own clock (the
// workstations' clocks may differ), is left by a workstation that died and is taken over.
struct ShareLockLimits {
    int refreshSeconds = 5;
    int staleSeconds = 120;  // above NFS's longest attribute caching (acregmax, 60 s)
    int pollMilliseconds = 500;
};
ShareLockLimits CurrentShareLockLimits();
void SetShareLockLimits(const ShareLockLimits& limits);  // tests shorten them

class ShareLock {
  public:
    // The lock when it could be made now, else nothing.
    static std::unique_ptr<ShareLock> TryTake(const QString& folder, const QString& name);
    ~ShareLock();  // removes the file while it is still this holder's
    ShareLock(const ShareLock&) = delete;
    ShareLock& operator=(const ShareLock&) = delete;

  private:
    ShareLock(QString path, QByteArray token);
    QString path_;
    QByteArray token_;
    std::jthread keeper_;
};

// A command that a person may end with Ctrl-C (kuvero-start --install): SIGINT, SIGTERM and
// SIGHUP remove the share's lock this process holds before the process ends as the signal says,
// so that the other workstations need not wait for it to go stale.
void ReleaseShareLockOnSignals();

// Waits until the share holds the setup the server gives now (a hit, copied to target) or this
// workstation holds its lock, looking again every pollMilliseconds; a lock left stale is taken
// over. waiting() is called once when another workstation's lock makes it wait. A copy that is
// refused is treated as none: this workstation downloads it anew under the lock, or waits while
// another does.
struct ShareTurn {
    ShareFound found;                 // Hit: target holds the verified copy
    std::unique_ptr<ShareLock> lock;  // when found is no hit: held, unless it could not be made
    QString refused;                  // why a copy was refused on the way, for the support log
};
ShareTurn AwaitShareTurn(const SetupShare& share, const RemoteFile& now, const QString& target,
                         const std::function<void()>& waiting);

}  // namespace kv
