#include "admin/CommandLineOptions.h"
#include "app/gui/Application.h"

int main(int argc, char** argv) {
    // Answered before any window exists, so that they work without a display.
    if (const std::optional<int> code = kv::RunCommandLineOptions(argc, argv)) return *code;
    return kv::RunApplication(argc, argv);
}
