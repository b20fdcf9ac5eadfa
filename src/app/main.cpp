#include "admin/CommandLineOptions.h"
#include "app/gui/Application.h"
#include "app/gui/UnhandledError.h"

int main(int argc, char** argv) {
    try {
        // Answered before any window exists, so that they work without a display.
        if (const std::optional<int> code = kv::RunCommandLineOptions(argc, argv)) return *code;
        return kv::RunApplication(argc, argv);
    } catch (...) {
        return kv::ReportUnhandledException();
    }
}
