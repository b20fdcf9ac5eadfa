#pragma once
// What a launcher hands a start so that its window may come to the front: the Wayland activation
// token and the X11 startup notification id, each in an environment variable. Each is good for
// one window of this process, once: no program started from here inherits them.
#include <QProcessEnvironment>

namespace kv {

inline constexpr const char* kActivationTokenVariable = "XDG_ACTIVATION_TOKEN";
inline constexpr const char* kStartupIdVariable = "DESKTOP_STARTUP_ID";

// This process's environment without the launch's tokens, for a program started through QProcess.
inline QProcessEnvironment EnvironmentWithoutLaunchTokens() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QLatin1String(kActivationTokenVariable));
    environment.remove(QLatin1String(kStartupIdVariable));
    return environment;
}

}  // namespace kv
