// kv-bench-download URL FOLDER NAME: one download as the program makes it (FileDownload), to
// FOLDER/NAME; prints the seconds it took, the bytes, the failure (0: none) and the peak resident
// memory of the process (VmHWM, kB). Used by scripts/bench-download.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstdio>

#include "system/Download.h"

namespace {

long PeakKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: kv-bench-download URL FOLDER NAME\n", stderr);
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    kv::FileDownload download({arguments[1], arguments[2], arguments[3], 0, false, {}});
    while (!download.finished()) QThread::msleep(5);
    const kv::DownloadResult& result = download.result();
    std::printf("seconds=%.3f bytes=%lld failure=%d peak_kb=%ld\n",
                double(clock.nsecsElapsed()) / 1e9, static_cast<long long>(result.size),
                static_cast<int>(result.failure), PeakKilobytes());
    return result.failure == kv::DownloadFailure::None ? 0 : 1;
}
