#pragma once
// What a start brings from its launcher that lets a window come to the front: on Wayland the
// activation token of xdg_activation_v1 (XDG_ACTIVATION_TOKEN), on X11 the startup notification
// id (DESKTOP_STARTUP_ID), whose end also stops the desktop's launch feedback. A second start
// hands its own over to the running instance with its request (SingleInstance), since only the
// window that exists can use them; the compositor drops an unused token after about 30 seconds.
#include <QByteArray>
#include <optional>

namespace kv {

struct LaunchTokens {
    QByteArray activationToken;
    QByteArray startupId;
    bool operator==(const LaunchTokens&) const = default;
};

// The tokens this process was started with, read from its environment (before the platform
// plugin takes them). A value that is not a plain token is left out.
LaunchTokens LaunchTokensOfThisStart();

// The request a later start sends: "activate", each token as " name=value", and a line end.
QByteArray ActivationRequest(const LaunchTokens& tokens);

// The tokens of one request line (without its line end); nothing when the line is no request.
// Names it does not know are passed over, so that a later version may send more.
std::optional<LaunchTokens> ParseActivationRequest(const QByteArray& line);

// True while what a peer has sent so far may still begin a request line: every request begins
// with its verb.
bool MayBeginActivationRequest(const QByteArray& received);

// The longest request line a start of this program sends.
constexpr qsizetype kActivationRequestLimit = 1100;

}  // namespace kv
