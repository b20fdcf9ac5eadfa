#pragma once
// Starting another program from a complete command line, with an optional working folder,
// pause and wait; the message of key "Datei nicht gefunden" when anything fails.
#include <QString>
#include <QStringList>

namespace kv {

// startedProcess (if given) receives the id of the started process, 0 when none was started.
bool ShellRun(const QString& commandLine, bool keepWindowState, qint32 waitSeconds,
              QString& workingFolder, bool noProcessWait, qint64* startedProcess = nullptr);
void PauseSeconds(qint32 seconds);         // keeps windows responsive
void WaitForProcessEnd(qint64 processId);  // blocks; 0 means no process

bool IsUncPath(const QString& path);
QString UncToDrivePath(const QString& path, bool keepIfUnmapped);
QStringList LogicalDriveList();
QString DriveToUncPath(const QString& drivePath, bool keepIfUnconnected);

}  // namespace kv
