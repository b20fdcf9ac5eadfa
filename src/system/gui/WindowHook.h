#pragma once
// The selection window's subclassing hook. The window is hooked for its whole life by an event
// filter that passes every event on unchanged (SelectionWindowProc); the hook exists so that the
// places that remove it (closing the window, hand-overs to the shell) stay where they belong.
// Removing it twice is harmless.
class QWidget;

namespace kv {

void HookWindow(QWidget* window);
void UnhookWindow();

// The window the hook is installed on, or nullptr (tests).
QWidget* HookedWindow();

}  // namespace kv
