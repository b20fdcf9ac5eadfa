/*
 * Keeps one process-wide hook: HookWindow moves the pass-through filter onto one window,
 * UnhookWindow takes it off, and HookedWindow reports that window.
 */
#include "system/gui/WindowHook.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kv {

namespace {

// SelectionWindowProc: every event, the session-end query included, goes on to the window.
class SelectionWindowProc final : public QObject {
  public:
    bool eventFilter(QObject*, QEvent*) override { return false; }
};

struct HookState {
    QPointer<QWidget> window;
    SelectionWindowProc filter;
};

HookState& State() {
    static HookState state;
    return state;
}

}  // namespace

void HookWindow(QWidget* window) {
    // Unhooking first keeps the filter on at most one window, so passing a null window just leaves
    // nothing hooked.
    UnhookWindow();
    if (!window) return;
    State().window = window;
    window->installEventFilter(&State().filter);
}

void UnhookWindow() {
    HookState& state = State();
    if (state.window) state.window->removeEventFilter(&state.filter);
    state.window = nullptr;
}

QWidget* HookedWindow() {
    return State().window;
}

}  // namespace kv
