#pragma once
// The display platform the program's window takes, chosen as Qt chooses it at the start:
// QT_QPA_PLATFORM when set; else Wayland in a Wayland session (WAYLAND_DISPLAY, or
// XDG_SESSION_TYPE=wayland) where Qt's Wayland plugin (package qt6-wayland) is installed; else
// X11 where there is a display (DISPLAY; in a Wayland session that is XWayland). --check
// reports it, since the window behaves differently on each (docs/architecture.md).
#include <QString>

namespace kv {

enum class DisplayPlatformKind {
    Chosen,    // QT_QPA_PLATFORM names it
    Wayland,   // native Wayland window
    X11,       // an X11 desktop
    XWayland,  // a Wayland session without Qt's Wayland plugin: X11 through XWayland
    None,      // a Wayland session with neither the plugin nor XWayland, or no display at all
};

struct DisplayPlatform {
    DisplayPlatformKind kind = DisplayPlatformKind::None;
    QString name;     // Qt's name of the platform ("wayland", "xcb"), empty for None
    QString display;  // the display or socket it reaches, as the environment names it
    bool waylandSession = false;
};

// The platform for this process's environment; platformsFolder is where Qt's platform plugins
// lie (empty: Qt's own plugin folder).
DisplayPlatform DisplayPlatformInUse(const QString& platformsFolder = {});

}  // namespace kv
