#pragma once
// Ending the program from deep inside the logic is one explicit path: EndProgram throws
// ProgramExit, which main() catches (and tests observe) and turns into the process exit code.
#include <exception>

namespace kv {

struct ProgramExit : std::exception {
    explicit ProgramExit(int exitCode) : code(exitCode) {}
    const char* what() const noexcept override { return "program end requested"; }
    int code;
};

[[noreturn]] inline void EndProgram(int exitCode = 0) { throw ProgramExit(exitCode); }

}  // namespace kv
