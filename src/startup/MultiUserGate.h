#pragma once
// The multi-user gate of the start-up: with "BKTO.tax" in the database folder the installation is
// used with user accounts (user table upgrade, login, program lock).
#include <QString>
#include <functional>

namespace kv {

// Exit codes of the gate's endings: the login failed (cancelled, or the fifth wrong password),
// the program is locked for the user.
constexpr int ExitLoginFailed = 4;
constexpr int ExitProgramLocked = 5;

// Runs the gate; may end the program (EndProgram).
void PassMultiUserGate();

// The login dialog's CheckPassword(strPassword, coded): true when the user has logged in. The
// dialog is a window and the start-up is not, so the windowed program installs it here
// (InstallLoginDialog in dialogs/Anmeldung.h) and tests install a script. Without one every
// login fails.
using CheckPasswordFunction = std::function<bool(const QString& strPassword, bool coded)>;
void SetCheckPassword(CheckPasswordFunction loginDialog);
bool CheckPassword(const QString& strPassword, bool coded);

}  // namespace kv
