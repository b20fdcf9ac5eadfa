#pragma once
// Bringing this program's window to the front when a later start asks for it. Only the display
// server decides which window has the focus:
// - On Wayland the compositor raises a window only for an activation token (xdg_activation_v1)
//   it handed out; QtWayland takes it from XDG_ACTIVATION_TOKEN when the window asks to be
//   activated, so the variable holds the later start's token for that one request and is gone
//   again afterwards. What a token brings is the compositor's policy (the focus, an urgent mark,
//   a notice); without one the window stays where it is.
// - On X11 the later start's startup id completes the desktop's launch feedback (the busy
//   pointer of the menu entry ends) and its time stamp lets the window manager's focus-stealing
//   prevention see the activation as the user's.
class QWidget;

namespace kv {

struct LaunchTokens;

// Shows window (again) when minimised, raises it and asks for the focus with the tokens given.
void BringWindowToFront(QWidget* window, const LaunchTokens& tokens);

// Forgets the tokens this process was started with once its first window is on the screen (Qt
// has used them for it there), so that a later request without a token of its own can never
// spend them.
void ForgetOwnLaunchTokens();

}  // namespace kv
