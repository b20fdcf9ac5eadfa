#include "app/gui/WindowActivation.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/gui/LaunchTokens.h"
#include "platform/LaunchTokenVariables.h"
#include "platform/SupportLog.h"

#include <xcb/xcb.h>

namespace kv {
namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

xcb_window_t RootOf(xcb_connection_t* connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The time stamp a startup id carries ("..._TIME<number>"), 0 when it has none.
quint32 StartupTime(const QByteArray& startupId) {
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0) return 0;
    bool ok = false;
    const quint32 time = startupId.mid(at + 5).toUInt(&ok);
    return ok ? time : 0;
}

// The startup notification message ending the launch: "remove: ID=...", sent to the root window
// in pieces of 20 bytes, the first typed _NET_STARTUP_INFO_BEGIN, with its closing NUL byte.
void SendStartupRemove(xcb_connection_t* connection, xcb_window_t window, const QByteArray& id) {
    QByteArray quoted = id;
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    const QByteArray message = "remove: ID=\"" + quoted + '"';
    const xcb_window_t root = RootOf(connection);
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = window;
    event.type = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
    const qsizetype length = message.size() + 1;
    for (qsizetype sent = 0; sent < length; sent += 20) {
        std::memset(event.data.data8, 0, sizeof event.data.data8);
        std::memcpy(event.data.data8, message.constData() + sent,
                    size_t(std::min<qsizetype>(20, length - sent)));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
        event.type = more;
    }
}

// Tells the window manager which launch the activation belongs to and when the user asked for
// it, ends the launch feedback and asks for the focus with that time.
void ActivateOnX11(QWidget* window, const QByteArray& startupId) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || startupId.isEmpty()) {
        window->activateWindow();
        return;
    }
    const auto id = xcb_window_t(window->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, Atom(connection, "_NET_STARTUP_ID"),
                        Atom(connection, "UTF8_STRING"), 8, uint32_t(startupId.size()),
                        startupId.constData());
    const quint32 time = StartupTime(startupId);
    if (time == 0) {
        window->activateWindow();
    } else {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id,
                            Atom(connection, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1, &time);
        // _NET_ACTIVE_WINDOW from an application (source 1) with the launch's time.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = Atom(connection, "_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 1;
        event.data.data32[1] = time;
        xcb_send_event(connection, 0, RootOf(connection),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    }
    SendStartupRemove(connection, id, startupId);
    xcb_flush(connection);
}

// QtWayland reads the token when the window asks to be activated and unsets it once used; it is
// unset here as well for a window that could not use it (not shown yet).
void ActivateOnWayland(QWidget* window, const QByteArray& token) {
    if (!token.isEmpty()) qputenv(kActivationTokenVariable, token);
    window->activateWindow();
    qunsetenv(kActivationTokenVariable);
}

}  // namespace

void BringWindowToFront(QWidget* window, const LaunchTokens& tokens) {
    const QString platform = QGuiApplication::platformName();
    // Whether the tokens came, never the tokens: they are short-lived permissions.
    SupportLog(QStringLiteral("start"),
               QStringLiteral("a later start asked for the window (%1, activation token: %2, "
                              "startup id: %3)")
                   .arg(platform, tokens.activationToken.isEmpty() ? "no" : "yes",
                        tokens.startupId.isEmpty() ? "no" : "yes"));
    if (window->isMinimized()) window->showNormal();
    window->raise();
    if (platform.startsWith(QLatin1String("wayland")))
        ActivateOnWayland(window, tokens.activationToken);
    else if (platform == QLatin1String("xcb"))
        ActivateOnX11(window, tokens.startupId);
    else
        window->activateWindow();
}

void ForgetOwnLaunchTokens() {
    qunsetenv(kActivationTokenVariable);
    qunsetenv(kStartupIdVariable);
}

}  // namespace kv
