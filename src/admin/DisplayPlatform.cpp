/*
 * Reproduces Qt's start-up choice of display platform from the environment. QT_QPA_PLATFORM wins
 * outright. Otherwise a Wayland session is used when the Wayland plugin file is present, and X11
 * when DISPLAY is set. When none of these applies, the struct keeps kind None with an empty name
 * and display.
 */
#include "admin/DisplayPlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

namespace kv {

DisplayPlatform DisplayPlatformInUse(const QString& platformsFolder) {
    DisplayPlatform platform;
    const QString waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QString x11Display = qEnvironmentVariable("DISPLAY");
    // This is set before the early return, so a chosen platform still reports whether the session
    // is Wayland.
    platform.waylandSession = !waylandDisplay.isEmpty() ||
                              qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!chosen.isEmpty()) {
        platform.kind = DisplayPlatformKind::Chosen;
        // A value such as "wayland;xcb" or "xcb:opt=1" is cut to its first platform name,
        // "wayland" or "xcb".
        platform.name = chosen.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0);
        return platform;
    }
    const QString folder = platformsFolder.isEmpty()
                               ? QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath))
                                     .filePath(QStringLiteral("platforms"))
                               : platformsFolder;
    const bool waylandPlugin =
        QFileInfo::exists(QDir(folder).filePath(QStringLiteral("libqwayland-generic.so")));
    if (platform.waylandSession && waylandPlugin) {
        platform.kind = DisplayPlatformKind::Wayland;
        platform.name = QStringLiteral("wayland");
        // Without WAYLAND_DISPLAY (the session known only from XDG_SESSION_TYPE) the socket falls
        // back to "wayland-0".
        platform.display = waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : waylandDisplay;
    } else if (!x11Display.isEmpty()) {
        platform.kind =
            platform.waylandSession ? DisplayPlatformKind::XWayland : DisplayPlatformKind::X11;
        platform.name = QStringLiteral("xcb");
        platform.display = x11Display;
    }
    return platform;
}

}  // namespace kv
