#pragma once
// The shell and process services the program relies on, for Linux: starting a program from a
// Windows-style command line, waiting for it, the list of running processes, and the shell's
// "open" action (xdg-open).
//
// Conventions: program paths may be written the Windows way (see platform/FileSystem.h). A
// Windows executable (a PE file) runs through Wine when "wine" is on PATH. Started programs
// inherit no open file of ours beyond standard input, output and error; they see the original
// command line in the environment variable KUVERO_COMMAND_LINE, as a Windows program would
// through GetCommandLine. The open command is "xdg-open", or the program named by
// $KUVERO_OPEN_COMMAND (tests and the demo observe with it what was opened).
#include <QString>
#include <QStringList>
#include <vector>

namespace kv {

// A value of the user's settings under the product key (HKEY_CURRENT_USER).
struct UserSetting {
    QString name;
    QString value;
};

// Starts the program named at the front of a Windows-style command line (quoted, or unquoted
// with blanks resolved as Windows does); the rest is split into arguments by the Windows rules.
// A Windows executable runs through Wine (system/WineStart.h); without Wine it is not started,
// and errorText says that Wine is missing. settingsOnStart
// are settings the caller writes once the program has started, which a Windows program finds in
// its registry from its start on. Returns the process id, 0 when nothing was started; errorText
// (if given) then says why, in the current language. Whether the new window takes the focus is
// the window manager's decision on Linux, so a caller has no say in it.
// waitFor: what the returned process lasts for, for a Windows program: the program's own process,
// or every process it starts as well (a setup that hands over to its installer and ends).
enum class WaitFor { Program, ProcessTree };
qint64 StartProgram(const QString& commandLine, QString* errorText = nullptr,
                    const std::vector<UserSetting>& settingsOnStart = {},
                    WaitFor waitFor = WaitFor::Program);

// True for a Windows executable (a PE file: "MZ" at its start), which runs through Wine.
bool IsWindowsExecutable(const QString& nativePath);

// Blocks until the process has ended; false when no such process could be waited for (it had
// ended already, or never existed). Works for any process, not only our own children.
bool WaitForProcess(qint64 processId);

// True when a process started by StartProgram has ended through a signal (a crash, or killed),
// rather than by exiting. False while it runs and for processes that are not ours.
bool ProcessCrashed(qint64 processId);

// Executable file names of the running processes (at most 260 characters each).
QStringList RunningProcessNames();

// The shell's open action on a web address, a file or a program name ("Notepad" opens the
// file given as parameters in the user's text editor). Returns a number above 32 on success,
// 2 when the target is not found, 31 when nothing can open it.
int ShellExecute(const QString& verb, const QString& target, const QString& parameters);

// Opens a file with the shell, and when that fails starts it as a program (quoted file, a blank
// and the parameters). True when either worked.
bool ShellOpen(const QString& file, const QString& parameters);

// True for http and https addresses with a host: the only targets of outside origin (a
// download server's reply) that are handed to the shell.
bool IsWebAddress(const QString& target);

}  // namespace kv
