#pragma once
// Screen readers meet each year and each canton once, as its radio button or button: the caption
// drawn over a picture is already the picture's accessible name, so it is left out of the
// accessibility tree instead of being read a second time as a bare label.
class QWidget;

namespace kv {

// The caption stays on screen but is no element of its own for a screen reader. Its parent
// leaves it out of its accessible children.
void HideFromScreenReaders(QWidget* caption);

}  // namespace kv
