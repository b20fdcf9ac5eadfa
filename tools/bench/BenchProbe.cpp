/*
 * Reads the kernel's per-process files under /proc and the process clocks for the benchmark
 * programs, and installs a one-shot event filter on the application. AfterFirstPaint parents a
 * FirstPaintWatch to qApp. Its filter fires on the first Paint of the named class and queues the
 * work. The readers return -1 when their file cannot be opened or their field is missing.
 */
#include "BenchProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QList>
#include <QTimer>

#include <unistd.h>
#include <cstdio>
#include <ctime>

namespace kv::bench {
namespace {

class FirstPaintWatch final : public QObject {
  public:
    FirstPaintWatch(const char* className, int delayMs, std::function<void(QObject*)> work)
        : QObject(qApp), className_(className), delayMs_(delayMs), work_(std::move(work)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!done_ && event->type() == QEvent::Paint && watched->inherits(className_)) {
            // Set before queuing, so later paints of this or any other matching object queue
            // nothing more.
            done_ = true;
            // The watched object is the timer's context, so the work is dropped if the window is
            // destroyed first.
            QTimer::singleShot(delayMs_, watched, [this, watched] { work_(watched); });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    const char* className_;
    int delayMs_;
    std::function<void(QObject*)> work_;
    bool done_ = false;
};

}  // namespace

void AfterFirstPaint(const char* className, int delayMs, std::function<void(QObject*)> work) {
    qApp->installEventFilter(new FirstPaintWatch(className, delayMs, std::move(work)));
}

double MillisecondsSinceProcessStart() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = stat.readAll();
    // The command name in parentheses may hold blanks; the fields after it are numbered from 3.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0) return -1;
    // Skipping ') ' makes fields[0] field 3, the state, so starttime, field 22, is at index 19.
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    constexpr int kStartTimeField = 22;
    const int index = kStartTimeField - 3;
    if (fields.size() <= index) return -1;
    const double startTicks = fields[index].toDouble();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs =
        static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
    // starttime counts clock ticks since boot, hence CLOCK_BOOTTIME. For example, 12345 ticks at
    // 100 Hz is 123450 ms, and a clock reading of 125000 ms gives 1550 ms.
    return nowMs - startTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ProcessCpuMilliseconds() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1000.0 + static_cast<double>(used.tv_nsec) / 1.0e6;
}

qint64 PeakResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    // Files of /proc report no size: read to the end instead of asking for it.
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

int EnvironmentNumber(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

void Report(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace kv::bench
