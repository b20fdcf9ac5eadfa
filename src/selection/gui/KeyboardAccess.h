#pragma once
// Keyboard access and screen-reader texts of the selection window. Tab steps through four groups
// (year rows, canton grid, language list, footer entries) and comes back to a group's last
// member; the arrow keys move inside the year lists and the grid; Enter or Space acts like the
// pointer. The focused row or slot looks as if the pointer were over it, and a frame marks the
// focus where the picture does not.
#include <QString>

class QFocusEvent;
class QKeyEvent;
class QWidget;

namespace kv {

class frmAuswahlKanton;

// What a watched control of the selection window stands for, to the pointer and the keyboard.
struct ControlTarget {
    enum class Kind { YearRow, Canton, Background, FooterEntry, Inert };
    Kind kind = Kind::Inert;
    int index = 0;
    bool isIcon = false;  // a footer icon (its own click rules)
};

class KeyboardAccess {
  public:
    explicit KeyboardAccess(frmAuswahlKanton& window) : window_(window) {}

    // The year row the keyboard starts on and Tab lands on: the one last focused, else the
    // selected year, else the first.
    QWidget* YearStop() const;
    // Tab moves between the groups, not through every row and slot of a group.
    bool TabToGroup(bool next);
    // Enter and Space do what the pointer does; the arrows move the focus. True when used.
    bool OnKey(const ControlTarget& target, const QKeyEvent& key);
    void OnFocus(const ControlTarget& target, const QFocusEvent& event);
    void ShowFocusCue(const ControlTarget& target);
    void UpdateAccessibleTexts();

  private:
    bool Reachable(const QWidget* control) const;
    int NeighbourRow(int row, int key) const;
    int NeighbourSlot(int slot, int key) const;
    QWidget* CantonStop() const;

    frmAuswahlKanton& window_;
    int focusRow_ = -1;  // year row and canton slot last holding the keyboard focus
    int focusSlot_ = -1;
    bool keyboardCues_ = false;  // focus frames only once the keyboard has been used
};

}  // namespace kv
