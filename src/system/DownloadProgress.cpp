/*
 * Feeds a download to the registered watcher, or waits for it with the windows painting, and turns
 * the received bytes into a smoothed rate and time left. Before a reply begins, no sample is
 * taken.
 */
#include "system/DownloadProgress.h"

#include <QLocale>

#include <algorithm>

#include "base/AppState.h"
#include "platform/UserInterface.h"

namespace kv {
namespace {

DownloadWatcher*& watcher() {
    static DownloadWatcher* current = nullptr;
    return current;
}

}  // namespace

void SetDownloadWatcher(DownloadWatcher* value) {
    watcher() = value;
}

DownloadChoice WatchDownload(FileDownload& download, const DownloadShown& shown) {
    if (watcher()) return watcher()->watch(download, shown);
    // Without a watcher the user cannot cancel, so the only outcome is Finished.
    Ui().waitWithoutInput([&download] { return download.finished(); });
    return DownloadChoice::Finished;
}

QString SizeText(qint64 bytes) {
    return QLocale(App().CurrentLanguageCode)
        .formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

void TransferRate::sample(const FileDownload& download, qint64 milliseconds) {
    if (download.replyFrom() >= 0) sample(download.received(), milliseconds);
}

void TransferRate::sample(qint64 bytes, qint64 milliseconds) {
    if (lastBytes_ >= 0 && milliseconds > lastMs_) {
        // Example: 2,000,000 more bytes over 500 ms is 4,000,000 bytes/s; after a rate of
        // 1,000,000, the new rate is 0.7·1,000,000 + 0.3·4,000,000 = 1,900,000.
        const double now = double(bytes - lastBytes_) * 1000.0 / double(milliseconds - lastMs_);
        // Smoothed, so that the time left does not jump with every sample.
        rate_ = rate_ <= 0 ? now : 0.7 * rate_ + 0.3 * now;
    }
    lastBytes_ = bytes;
    lastMs_ = milliseconds;
}

qint64 TransferRate::secondsLeft(qint64 received, qint64 total) const {
    if (total < 0 || rate_ <= 0) return -1;
    // Rounded to the nearest second: 5,000,000 bytes left at 2,000,000 bytes/s gives 2.5 + 0.5, so
    // 3.
    return qint64(double(std::max<qint64>(0, total - received)) / rate_ + 0.5);
}

}  // namespace kv
