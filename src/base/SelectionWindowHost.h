#pragma once
// What the core actions (launch, footer, migration, program runner) need of the selection window
// frmAuswahlKanton. The window implements it and registers itself in App().SelectionWindow
// while it exists; the actions reach it there (nullptr before the window exists and in tests
// that run without one).
#include <QString>

namespace kv {

class SelectionWindowHost {
  public:
    virtual ~SelectionWindowHost() = default;
    // Removes the window's subclassing hook (UnhookWindow) before a hand-over.
    virtual void removeWindowHook() = 0;
    virtual void closeWindow() = 0;           // Unload: the program ends once handlers return
    virtual void hideWindow() = 0;            // Visible = False
    virtual void showWindow() = 0;            // Visible = True
    virtual void setNormalWindowState() = 0;  // neither minimised nor maximised
    virtual void setAbxTimerEnabled(bool enabled) = 0;  // TimerAbx.Enabled
    virtual qint16& abxAppCounter() = 0;                // intAbxAppCounter
    // Shows or hides the "abx-tax Import" entry (the window's Check_migration_Status).
    virtual void refreshImportEntry() = 0;
    // A note in the window on what a click waits for (Wine's first set-up, a setup that runs);
    // an empty text removes it.
    virtual void showNote(const QString& /*text*/) {}
    // Runs the installation watch now (Timer1's tick): a program just installed turns its slot.
    virtual void checkInstallations() {}
};

}  // namespace kv
