#pragma once
// ShowMessage, the front of the message dialog frmMsgBoxCV, and what it needs: the decoding of
// MessageStyle, the button sets, and the selection window's title for messages without one.
#include <QString>
#include <array>

class QWidget;

namespace kv {

class frmMsgBoxCV;

// MessageStyle = button set + 16 x picture + 256 x default button + 1024 for the check box.
struct MessageStyleParts {
    bool dontShowAgainBox = false;
    int defaultSelect = 0;  // 0..3
    int picture = 0;        // 0..7
    int buttonSet = 0;      // 0..9 select a set; any other value selects none
};
MessageStyleParts DecodeMessageStyle(int style);

// The button kinds that a set puts on places 0..3. A value outside 0..9 selects no set; the
// dialog then shows OK alone, since without a button it could never close.
std::array<int, 4> ButtonSetKinds(int buttonSet);

// The title of the selection window: the live window's title, or, before it exists, the title it
// gets for CurrentLanguage.
QString SelectionWindowTitle();
// The selection window's title in language ("Kuvero - Steuererklärung"); German for a number
// without a row in the language table.
QString SelectionWindowCaption(int language);

// The window a dialog of the program opens over: the active window, else (the program has not
// got the focus) the modal dialog that is open, else the program's main window; null when none
// is shown. Never the dialog itself.
QWidget* DialogOwner(const QWidget* dialog);

// The dialog that every message uses; created at the first message and kept.
frmMsgBoxCV& MessageDialog();

// Shows text modally with the buttons, picture, default button and check box of style; returns
// the kind of the clicked button, + 16 when the check box was ticked. An empty title means the
// selection window's title.
int ShowMessageDialog(const QString& text, int style, const QString& title);

}  // namespace kv
