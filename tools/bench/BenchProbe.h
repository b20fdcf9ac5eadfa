#pragma once
// Measurements shared by the benchmark programs: time since the kernel started this process (so
// that loading the shared libraries counts) and the peak resident memory.
#include <QByteArray>
#include <QString>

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

}  // namespace kv::bench
