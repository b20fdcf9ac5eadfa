#pragma once
// The one place where an error that nothing below handled ends the program: the event delivery
// of the application and the program's entry catch every exception here, so that none of them
// reaches std::terminate.

namespace kv {

// Exit code of a program ended by an error that nothing below the top handled.
constexpr int ExitUnhandledError = 6;

// Call only inside a catch block. Shows the exception in flight to the user (a JetError as its
// description and Jet number, as the database messages are shown) and returns the exit code with
// which the program ends; a ProgramExit is the requested ending itself and shows nothing. Only
// the first error of a run is shown as a message, later ones go to standard error: the program
// is ending already.
int ReportUnhandledException() noexcept;

}  // namespace kv
