#pragma once
// The options a command-line user and an administrator's scripts use, answered on the terminal
// before any window or display is needed: --help, --version, --check [--json]. Any other text
// on the command line is left to the program as before ("autologin" is the one that means
// something); an unknown option beginning with "--" is a usage error.
#include <optional>

namespace kv {

// Exit status of a wrong command line (sysexits' EX_USAGE; the low numbers are the start-up's).
constexpr int ExitUsage = 64;

// Handles the options; returns the exit code when the program is to end now, nothing when it is
// to start as usual. Costs nothing measurable when there are no arguments.
std::optional<int> RunCommandLineOptions(int argc, char** argv);

}  // namespace kv
