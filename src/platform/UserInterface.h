#pragma once
// The core never includes Qt Widgets. Whatever must reach the user goes through this interface,
// which the GUI implements (and tests script).
#include <QString>
#include <functional>

namespace kv {

enum class PlainBoxIcon { Error, Information };

class UserInterface {
  public:
    virtual ~UserInterface() = default;
    // The message dialog frmMsgBoxCV: returns the ButtonKind of the clicked button (+16 when the
    // "do not show again" box was ticked). An empty title means the selection window's title.
    virtual int showMessage(const QString& text, int style, const QString& title) = 0;
    // A plain system message box (start-up errors, the virtualisation notice).
    virtual void showPlainBox(const QString& text, const QString& title, PlainBoxIcon icon) = 0;
    // Busy pointer for the whole application while long work runs.
    virtual void setBusy(bool busy) = 0;
    // Lets pending window events run (keeps windows painting during long loops).
    virtual void processEvents() = 0;
    // Blocks until done() is true while windows keep painting and timers run, but user input
    // waits (a blocking network fetch). The default runs a local event loop without user input.
    virtual void waitWithoutInput(const std::function<bool()>& done);
};

// Installs the implementation used from now on; nullptr restores the headless fallback, which
// writes messages to standard error and answers with the default button.
void SetUserInterface(UserInterface* ui);
UserInterface& Ui();

// modMsgBoxCV's entry point; every message of the program goes through it. Both this and the
// plain box note what the user saw (and answered) in the support log.
int ShowMessage(const QString& text, int style = 0, const QString& title = QString());
void ShowPlainBox(const QString& text, const QString& title, PlainBoxIcon icon);

// Shows the busy pointer for the lifetime of the object.
class BusyPointer {
  public:
    BusyPointer() { Ui().setBusy(true); }
    ~BusyPointer() { Ui().setBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace kv
