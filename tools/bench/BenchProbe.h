#pragma once
// Measurements shared by the benchmark programs: time since the kernel started this process (so
// that loading the shared libraries counts) and the peak resident memory.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

namespace kv::bench {

// Milliseconds from the process start recorded by the kernel to now. The kernel keeps the start
// in clock ticks (usually 10 ms), which bounds the resolution of a single run.
double MillisecondsSinceProcessStart();
// Processor time of the whole process (all threads, user and system) so far, in milliseconds:
// on a loaded machine it moves far less than the time from the start.
double ProcessCpuMilliseconds();
// VmHWM of /proc/self/status in KiB; -1 when it cannot be read.
qint64 PeakResidentKiB();
// A whole number from the environment; fallback when unset or not a number.
int EnvironmentNumber(const char* name, int fallback);
// Prints one line "key=value ..." on standard output and flushes it.
void Report(const QString& line);
// Watches every event of the program for the first paint of an object of the class named
// ("kv::frmAuswahlKanton") and then, after delayMs (queued: the window's children paint in the
// same frame), runs work with it. Install it before the window exists.
void AfterFirstPaint(const char* className, int delayMs, std::function<void(QObject*)> work);

}  // namespace kv::bench
