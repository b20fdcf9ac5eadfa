#pragma once
// What the user sees of a download while it runs: its size and rate in the user's language, and
// the watcher (the progress dialog of the windows) that shows it and takes the user's choice. The
// transfer itself is system/Download.h.
#include <QString>

#include "system/Download.h"

namespace kv {

// A size as the user's language writes it ("1,5 MB" in German).
QString SizeText(qint64 bytes);

// Rate and time left from the bytes seen over the last seconds. Samples count only the bytes of
// the running reply: none before it has begun, so that the part of an earlier try is no rate.
class TransferRate {
  public:
    void sample(const FileDownload& download, qint64 milliseconds);
    void sample(qint64 bytes, qint64 milliseconds);
    double bytesPerSecond() const { return rate_; }
    // -1 while unknown (no rate yet, or no total).
    qint64 secondsLeft(qint64 received, qint64 total) const;

  private:
    qint64 lastBytes_ = -1;
    qint64 lastMs_ = 0;
    double rate_ = 0;
};

// What the user sees of a download while it runs: the progress dialog of the windows, which
// registers itself while the program runs. The choice ends the watch.
enum class DownloadChoice { Finished, Cancelled, InBrowser };
struct DownloadShown {
    QString canton;  // the canton's name in the user's language
    QString file;    // the file's name
};
class DownloadWatcher {
  public:
    virtual ~DownloadWatcher() = default;
    // Returns once the download has finished (Finished) or the user has chosen otherwise; a
    // choice other than Finished has cancelled the download.
    virtual DownloadChoice watch(FileDownload& download, const DownloadShown& shown) = 0;
};
void SetDownloadWatcher(DownloadWatcher* watcher);  // nullptr: wait without a dialog
// Through the registered watcher; without one the windows keep painting until the end.
DownloadChoice WatchDownload(FileDownload& download, const DownloadShown& shown);

}  // namespace kv
