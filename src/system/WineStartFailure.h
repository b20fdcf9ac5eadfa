#pragma once
// The verdict on a Windows program that was not started, and its wording.
#include <QString>

#include <sys/types.h>

namespace kv {

// Why a Windows program was not started. Judged once for each start (judgeNotLoaded), from what is
// known of the program (its PE machine) and of the installation (wine, wine32), and only then from
// what Wine answered: Wine answers the same failure with different codes on different machines.
enum class WindowsStartFailure {
    NeedsWine,           // Wine is not installed
    NeedsWine32,         // a 32-bit program, and Wine's 32-bit support (wine32) is not installed
    Wine32CannotRun,     // a 32-bit program, and wine32 is installed but the kernel cannot run it
    Wine32StopsWine,     // Wine did not run: wine32, which Debian's wine picks, cannot run here
    NotLoadable,         // Wine cannot load the file: damaged, or no Windows program
    CommandLineTooLong,  // detail: the length of the command line
    NotStartable         // anything else; detail: what failed (Wine's error, wine's exit status)
};

// The text of a failed Windows start in the current interface language; program as the user
// named it.
QString WindowsStartFailureText(WindowsStartFailure failure, const QString& program,
                                const QString& detail);

// Inside kv_system (StartWindowsProgram):

class StarterReport;  // system/WineStarter.h

// What a failed start comes to: the failure and its detail, worded once by
// WindowsStartFailureText.
struct Verdict {
    WindowsStartFailure failure;
    QString detail = {};
};

// Why the starter did not load the program. What is known decides first: a file cut short, or
// one that is no PE file, cannot be loaded; a 32-bit program on a Wine without working 32-bit
// support is refused for that, whatever Wine answered (193, 1359, an early end, or nothing
// because Wine itself did not run); a Wine that did not run at all is explained by a wine32 that
// cannot run here, which Debian's wine then always picks. Only then does Wine's answer tell.
Verdict judgeNotLoaded(const QString& nativeProgram, const StarterReport& report, pid_t starter);

}  // namespace kv
