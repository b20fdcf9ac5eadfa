#pragma once
// The download's progress for kuvero-start --install, as apt and curl show it: on a terminal one
// line that is written over (file, percent, bytes, rate, time left); into a file or a pipe
// nothing, as the command's step lines say what happens there.
#include <QString>
#include <cstdio>

#include "system/Download.h"
#include "system/DownloadProgress.h"

namespace kv {

class TerminalProgress final : public DownloadWatcher {
  public:
    // stream: where the line goes; terminal: whether it is a terminal (isatty).
    TerminalProgress(FILE* stream, bool terminal) : stream_(stream), terminal_(terminal) {}
    DownloadChoice watch(FileDownload& download, const DownloadShown& shown) override;

  private:
    void draw(const QString& text);

    FILE* stream_;
    bool terminal_;
    qsizetype drawn_ = 0;
};

// "TAXNZH26setup.exe  45%  1,2 MB von 2,6 MB  512,0 kB/s  noch 0:03" in the user's language;
// total and secondsLeft are -1 while unknown.
QString ProgressLine(const QString& file, qint64 received, qint64 total, double bytesPerSecond,
                     qint64 secondsLeft);

}  // namespace kv
