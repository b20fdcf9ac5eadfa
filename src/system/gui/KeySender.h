#pragma once
// SendKeyString: synthetic keyboard input for the widget that has the focus. The events are
// queued, so they arrive after the current event handler has returned, each one at the widget
// that has the focus when it is processed (a Tab moves the focus before the next key arrives).
// The grammar is system/KeyString.h.
#include <QString>

namespace kv {

void SendKeyString(const QString& keys);

}  // namespace kv
