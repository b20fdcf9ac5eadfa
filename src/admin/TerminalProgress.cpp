#include "admin/TerminalProgress.h"

#include <QElapsedTimer>

#include <sys/ioctl.h>

#include "platform/UserInterface.h"

namespace kv {
namespace {

// The line is drawn at most this often; more would only make a slow terminal slower.
constexpr qint64 kRedrawMs = 200;

QString DurationText(qint64 seconds) {
    if (seconds < 0) return QStringLiteral("--:--");
    const qint64 hours = seconds / 3600;
    const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                          .arg(hours > 0 ? (seconds / 60) % 60 : seconds / 60,
                                               hours > 0 ? 2 : 1, 10, QLatin1Char('0'))
                                          .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours > 0 ? QString::number(hours) + QLatin1Char(':') + minutesAndSeconds
                     : minutesAndSeconds;
}

}  // namespace

QString ProgressLine(const QString& file, qint64 received, qint64 total, double bytesPerSecond,
                     qint64 secondsLeft) {
    const QString percent =
        total > 0 ? QString::number(received * 100 / total) : QStringLiteral("?");
    //: The progress line of kuvero-start --install on a terminal. %1: file name, %2: percent
    //: (a number, or ?), %3: bytes received, %4: the file's size, %5: bytes per second (a size),
    //: %6: time left (m:ss).
    //% "%1  %2%  %3 von %4  %5/s  noch %6"
    return qtTrId("install.progress")
        .arg(file, percent, SizeText(received), total >= 0 ? SizeText(total) : QStringLiteral("?"),
             SizeText(qint64(bytesPerSecond)), DurationText(secondsLeft));
}

DownloadChoice TerminalProgress::watch(FileDownload& download, const DownloadShown& shown) {
    if (!terminal_) {
        Ui().waitWithoutInput([&download] { return download.finished(); });
        return DownloadChoice::Finished;
    }
    QElapsedTimer clock;
    clock.start();
    qint64 lastDrawn = -kRedrawMs;
    TransferRate rate;
    const auto redraw = [&] {
        const qint64 now = clock.elapsed();
        if (now - lastDrawn < kRedrawMs && !download.finished()) return;
        lastDrawn = now;
        const qint64 received = download.received();
        const qint64 total = download.total();
        rate.sample(received, now);
        draw(ProgressLine(shown.file, received, total, rate.bytesPerSecond(),
                          rate.secondsLeft(received, total)));
    };
    Ui().waitWithoutInput([&] {
        redraw();
        return download.finished();
    });
    std::fputs("\n", stream_);
    std::fflush(stream_);
    drawn_ = 0;
    return DownloadChoice::Finished;
}

void TerminalProgress::draw(const QString& text) {
    // A line wider than the terminal would wrap, and the next one would not write over it.
    winsize size{};
    const bool known = ::ioctl(fileno(stream_), TIOCGWINSZ, &size) == 0 && size.ws_col > 1;
    const QString line = known ? text.left(size.ws_col - 1) : text;
    // Written over the last one; blanks clear what a longer line left.
    const QString padded = line.leftJustified(drawn_);
    drawn_ = line.size();
    std::fputs(("\r" + padded).toUtf8().constData(), stream_);
    std::fflush(stream_);
}

}  // namespace kv
