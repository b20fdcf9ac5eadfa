// The download server's status reply: whatever it holds, only an http or https address may be
// handed to the shell.
#include "FuzzSupport.h"
#include "selection/CantonLaunch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto status = kv::ReadPackageStatusReply(kv::fuzz::Text(data, size));
    const QString& target = status.downloadTarget;
    if (!target.isEmpty() && !target.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) &&
        !target.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        __builtin_trap();
    (void)kv::FormsLevel(status.version);
    return 0;
}
