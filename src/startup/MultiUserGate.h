#pragma once
// The multi-user gate of the start-up: with "BKTO.tax" in the database folder the installation is
// used with user accounts (user table upgrade, login, program lock).
namespace kv {

// Runs the gate; may end the program (EndProgram).
void PassMultiUserGate();

}  // namespace kv
