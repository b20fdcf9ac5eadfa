#include "system/ProgramRunner.h"

namespace kv {

// Placeholders until the program runner is in place.
bool ShellRun(const QString&, bool, qint32, QString&, bool) { return false; }
void PauseSeconds(qint32) {}
void WaitForProcessEnd(qint64) {}
bool IsUncPath(const QString& path) { return path.startsWith(QStringLiteral("\\\\")); }
QString UncToDrivePath(const QString& path, bool) { return path; }
QStringList LogicalDriveList() { return {}; }
QString DriveToUncPath(const QString& drivePath, bool) { return drivePath; }

}  // namespace kv
