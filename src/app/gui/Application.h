#pragma once

namespace kv {

// Creates the QApplication, runs StartUp and the event loop; returns the process exit code.
int RunApplication(int argc, char** argv);

}  // namespace kv
