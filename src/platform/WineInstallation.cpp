#include "platform/WineInstallation.h"

#include <QFileInfo>
#include <QProcess>

#include "platform/LaunchTokenVariables.h"

namespace kv::wine {
namespace {

QString loaderPath() {
    const QString loader = qEnvironmentVariable("KUVERO_WINE32_LOADER");
    return loader.isEmpty() ? QStringLiteral("/usr/lib/wine/wine") : loader;
}

// Whether the kernel executes the loader: one without 32-bit support refuses it (ENOEXEC). What
// the loader does once it runs is not the question; it is given a moment to end.
bool kernelRuns(const QString& loader) {
    QProcess version;
    version.setProcessEnvironment(EnvironmentWithoutLaunchTokens());
    version.setStandardOutputFile(QProcess::nullDevice());
    version.setStandardErrorFile(QProcess::nullDevice());
    version.start(loader, {QStringLiteral("--version")});
    if (!version.waitForStarted()) return false;
    if (!version.waitForFinished(10000)) version.kill();
    return true;
}

}  // namespace

Bits32 ThirtyTwoBitSupport() {
    const QString loader = loaderPath();
    if (!QFileInfo::exists(loader)) return Bits32::Missing;
    return kernelRuns(loader) ? Bits32::Runs : Bits32::CannotRun;
}

}  // namespace kv::wine
