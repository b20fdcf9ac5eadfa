#pragma once
// The shell and process services the program relies on, for Linux: starting a program from a
// Windows-style command line, waiting for it, the list of running processes, and the shell's
// "open" action (xdg-open).
#include <QString>
#include <QStringList>

namespace kv {

// Starts the program named at the front of a Windows-style command line (quoted, or unquoted
// with blanks resolved as Windows does); the rest is split into arguments by the Windows rules.
// A Windows executable runs through Wine where installed. Returns the process id, 0 when nothing
// was started; errorText (if given) then says why.
qint64 StartProgram(const QString& commandLine, bool activate, QString* errorText = nullptr);

// Blocks until the process has ended; false when no such process could be waited for.
bool WaitForProcess(qint64 processId);

// Executable file names of the running processes.
QStringList RunningProcessNames();

// The shell's open action on a web address, a file or a program name ("Notepad" opens the
// file given as parameters in the user's text editor). Returns a number above 32 on success.
int ShellExecute(const QString& verb, const QString& target, const QString& parameters);

// Opens a file with the shell, and when that fails starts it as a program (quoted file, a blank
// and the parameters). True when either worked.
bool ShellOpen(const QString& file, const QString& parameters);

}  // namespace kv
