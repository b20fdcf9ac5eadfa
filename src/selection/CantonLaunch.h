#pragma once
// LaunchSelectedCanton: what a release on a canton slot does. The window sets LastCanton and
// LastYear (the captured canton and year) before the call.
namespace kv {

enum class LaunchOutcome { KeepWindow, EndProgram };

// launchNeedsDownload: the slot's canton program is not installed (not CantonInstalled).
// EndProgram: a program was started or a download handed over; the window closes.
LaunchOutcome LaunchSelectedCanton(bool launchNeedsDownload);

}  // namespace kv
