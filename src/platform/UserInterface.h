#pragma once
// The core never includes Qt Widgets. Whatever must reach the user goes through this interface,
// which the GUI implements (and tests script).
#include <QString>
#include <functional>

namespace kv {

enum class PlainBoxIcon { Error, Information };

// MessageStyle, the style of ShowMessage, is the sum of a button set, a picture, a default button
// and the check box with which the user asks not to see the message again: the definitive-forms
// question is kStyleYesNo + kStyleQuestion + kStyleNoMoreBox.
// Button sets.
inline constexpr int kStyleOk = 0;
inline constexpr int kStyleOkCancel = 1;
inline constexpr int kStyleAbortRetryIgnore = 2;
inline constexpr int kStyleYesNoCancel = 3;
inline constexpr int kStyleYesNo = 4;
inline constexpr int kStyleRetryCancel = 5;
inline constexpr int kStyleYesYesToAllNo = 6;
inline constexpr int kStyleYesYesToAllNoNoToAll = 7;
inline constexpr int kStyleOkSendReport = 8;
inline constexpr int kStyleAbortRetryIgnoreSendReport = 9;
// Pictures: kStylePictureStep times the picture's number, 1 to 7.
inline constexpr int kStylePictureStep = 16;
inline constexpr int kStyleError = 16;
inline constexpr int kStyleQuestion = 32;
inline constexpr int kStyleWarning = 48;
inline constexpr int kStyleInformation = 64;
inline constexpr int kStyleStop = 80;
inline constexpr int kStyleProgramIcon = 96;
inline constexpr int kStyleSmallWarning = 112;
// Default button: kStyleDefaultStep times its place, 0 (the first) to 3.
inline constexpr int kStyleDefaultStep = 256;
inline constexpr int kStyleNoMoreBox = 1024;

// ButtonKind: a button of the message dialog, and ShowMessage's answer when it is clicked.
inline constexpr int kNoButton = 0;
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerAbort = 3;
inline constexpr int kAnswerRetry = 4;
inline constexpr int kAnswerIgnore = 5;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;
inline constexpr int kAnswerYesToAll = 8;
inline constexpr int kAnswerNoToAll = 9;
inline constexpr int kAnswerSendReport = 10;
inline constexpr int kAnswerDebug = 11;
inline constexpr int kAnswerSwitchOff = 12;  // "Meldung deaktivieren"
// Added to the answer when the check box was shown and ticked (Yes with the box: 22).
inline constexpr int kAnswerNoMoreTicked = 16;

class UserInterface {
  public:
    virtual ~UserInterface() = default;
    // The message dialog frmMsgBoxCV: returns the ButtonKind of the clicked button (+16 when the
    // "do not show again" box was ticked). An empty title means the selection window's title.
    virtual int presentMessage(const QString& text, int style, const QString& title) = 0;
    // A plain system message box (start-up errors, the virtualisation notice).
    virtual void presentPlainBox(const QString& text, const QString& title, PlainBoxIcon icon) = 0;
    // Busy pointer for the whole application while long work runs.
    virtual void setBusy(bool busy) = 0;
    // Lets pending window events run (keeps windows painting during long loops).
    virtual void processEvents() = 0;
    // Blocks until done() is true while windows keep painting and timers run, but user input
    // waits (a blocking network fetch). The default runs a local event loop without user input,
    // as an OwnedWait; an end of the event loops that comes meanwhile does not cut it short.
    virtual void waitWithoutInput(const std::function<bool()>& done);
};

// A nested wait that an action owns: a launch from the release to its outcome, a network wait, a
// Windows start waiting for its verdict. The event loops of such a wait deliver queued work and
// timers; what would decide something under the action (a repair that takes a database's
// exclusive lock, the end of the program) waits until no owned wait runs. Marks one for its
// lifetime (on the thread of the user interface).
class OwnedWait {
  public:
    OwnedWait();
    ~OwnedWait();
    OwnedWait(const OwnedWait&) = delete;
    OwnedWait& operator=(const OwnedWait&) = delete;
};
bool OwnedWaitRunning();
// Ends the application's event loops with code once no owned wait runs: at once, or when the
// last one ends.
void ExitWhenWaitsAreOver(int code);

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
