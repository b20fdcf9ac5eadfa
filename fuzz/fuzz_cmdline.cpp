// The Windows command-line rules: resolution of the program and splitting of the arguments.
#include "FuzzSupport.h"
#include "system/WindowsCommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString line = kv::fuzz::Text(data, size);
    const auto resolved = kv::ResolveCommandLine(
        line, [](const QString& candidate) { return candidate.endsWith(QLatin1Char('e')); });
    (void)kv::SplitWindowsArguments(resolved.arguments);
    (void)kv::SplitWindowsArguments(line);
    return 0;
}
