#pragma once
// kuvero-start --run-windows FILE [ARGUMENT]...: runs a Windows program, typically the setup of a
// canton program that the download road delivered, the way Kuvero Start runs every Windows
// program of the family: through the starter under Wine, with the family's settings in Wine's
// registry (so that the setup installs where Kuvero Start looks for the program). Waits for the
// program to end; problems are told on standard error in the interface language.
#include <QStringList>

namespace kv {

// arguments: FILE and its arguments. Returns 0 when the program ended with exit code 0; 1 when it
// could not be started, ended with another code or crashed; ExitUsage without a FILE.
int RunWindowsProgram(const QStringList& arguments);

}  // namespace kv
