#pragma once
// The walk of every page of the databases the program opened, kept off the road to the first
// paint. An open reads only the header and the schema (db::Database::Open); DBOeffnen notes every
// file whose state has not passed a walk yet (db::Database::PagesWalked), and once the selection
// window has painted, a worker thread walks the noted files one after the other
// (db::PageWalk). A file that passes is remembered by its state and not walked again while it
// stays unchanged, also at later starts. A damaged one goes the road of damage found at open, on
// the thread of the user interface: DBRepair, or "msgReperatur" and the end of the program.
#include <QString>

namespace kv {

// A file DBOeffnen opened whose state has not passed a walk (folder: DBOeffnen's folder argument,
// for the repair's backup folder). Noting a file that is noted already does nothing.
void NoteUnwalkedDatabase(const QString& path, const QString& folder);

// From now on the noted files, also those noted later, are walked on a worker thread. Each walk
// that ends asks the application object (queued) to run HandleFinishedWalks, once no owned wait
// (a launch, a network wait, a Windows start: platform/UserInterface.h) runs.
void StartDeferredWalks();
// Ends the walk in progress at once and stops the worker; what was not walked to its end is
// walked at the next start. The program stops the walks before it ends, so that its shared lock
// does not keep the programs it hands over to from writing.
void StopDeferredWalks();

// Keeps the worker from walking path while it lives (a repair of the file): a walk of it in
// progress is interrupted and waited for, up to milliseconds, and noted again; free() tells
// whether the worker let go of the file in that time.
class HeldFromWalks {
  public:
    HeldFromWalks(const QString& path, int milliseconds);
    ~HeldFromWalks();
    HeldFromWalks(const HeldFromWalks&) = delete;
    HeldFromWalks& operator=(const HeldFromWalks&) = delete;
    bool free() const { return free_; }

  private:
    QString path_;
    bool free_;
};

// On the thread of the user interface: notes each finished walk in the support log and repairs
// each file found damaged as DBOeffnen repairs damage found at open (may end the program).
void HandleFinishedWalks();

// Walks the noted files on this thread, then runs HandleFinishedWalks: for programs without a
// window, and for the tests.
void RunDeferredWalksNow();
// Waits until no noted file is left to walk; false when milliseconds passed first.
bool WaitForDeferredWalks(int milliseconds);
// Forgets every noted file and finished walk (the worker must be stopped): for the tests.
void ForgetDeferredWalks();

}  // namespace kv
