#pragma once
// Windows programs (PE files) run through Wine. Wine's own command line cannot carry a Windows
// command line unchanged (it is split into words and joined again), so Wine runs our starter,
// kuvero-wine-start.exe, which hands the verbatim text to CreateProcessW, tells whether the
// program was loaded, waits for it and reports its full 32-bit exit code.
//
// The program path in the command line becomes its Wine drive form ("Z:\srv\Kuvero\...", or
// "C:\..." for a program installed into the prefix), so that the program finds its own folder. The
// family's settings go with it: before the program runs, the starter writes every value below the
// family's keys (settings/WineSettings.h) of both settings files into Wine's registry, the machine
// values in its 64-bit and its 32-bit view, the values that hold a folder or file of ours in their
// Wine drive form; a value written at an earlier start that the files no longer hold is removed
// there (settings/WrittenToWine.h). Settings that the caller writes after a successful start are
// written into Wine's registry once the program is loaded, before its first instruction. The
// program gets standard handles of its own (NUL): nothing it writes reaches the starter's report.
// The user's Wine prefix is used (WINEPREFIX, else
// ~/.wine); a first start that creates the prefix takes a while, during which the windows keep
// painting under the busy pointer.
//
// Here: the start and the bookkeeping of the programs started. The starter's protocol is
// system/WineStarter.h, the verdict on a failed start and its wording system/WineStartFailure.h,
// the Wine drive form of paths and command lines system/WineDrivePaths.h.
#include <QString>

#include <optional>
#include <vector>

#include "system/ShellProcess.h"
#include "system/WindowsCommandLine.h"

namespace kv {

// Exit codes from here on are exception codes (0xC0000005 access violation, ...): a crash.
constexpr quint32 kFirstExceptionCode = 0xC0000000u;

// The longest command line a Windows program receives, in UTF-16 units (CreateProcessW's limit
// of 32767 with the closing NUL).
constexpr qsizetype kMaxWindowsCommandLine = 32766;

// Starts the Windows program nativeProgram, which the command line names as resolved tells.
// Returns the id of a process that lasts as long as the program, 0 when the program was not
// started; errorText (if given) then says why, in the current language.
// settingsOnStart: user settings that the caller writes after a successful start. waitFor: with
// ProcessTree the process lasts until every process the program started has ended too (the
// starter keeps them in a job object), and the exit code is the program's own.
qint64 StartWindowsProgram(const QString& nativeProgram, const QString& commandLine,
                           const ResolvedCommandLine& resolved, QString* errorText,
                           const std::vector<UserSetting>& settingsOnStart = {},
                           WaitFor waitFor = WaitFor::Program);

// Starts the starter ahead of the next StartWindowsProgram, which then hands it its request:
// Wine's start of the starter, the larger part of what the starter adds to a start, falls into
// the time before the user's click. Only where Wine and the user's prefix are there (a first start
// that makes the prefix waits for it as before). A starter that gets no request ends with this
// program; one of another prefix is not used.
void MakeStarterReady();

// True for a process id that StartWindowsProgram returned, until the id is given to another
// program (ForgetWindowsProgram).
bool IsWindowsProgram(qint64 processId);

// The process id now belongs to a program started otherwise (ids are used again once they wrap
// around): what was kept of a Windows program under it no longer applies.
void ForgetWindowsProgram(qint64 processId);

// The full exit code of a Windows program started here, once it has ended and reported it.
std::optional<quint32> WindowsExitCode(qint64 processId);

}  // namespace kv
