#include "system/ShellProcess.h"

namespace kv {

// Placeholders until the process layer is in place.
qint64 StartProgram(const QString&, bool, QString*) { return 0; }
bool WaitForProcess(qint64) { return false; }
QStringList RunningProcessNames() { return {}; }
int ShellExecute(const QString&, const QString&, const QString&) { return 0; }
bool ShellOpen(const QString&, const QString&) { return false; }

}  // namespace kv
