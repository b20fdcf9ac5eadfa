#include "app/gui/Application.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

#include "app/gui/SingleInstance.h"
#include "app/gui/UnhandledError.h"
#include "app/gui/WindowActivation.h"
#include "base/AppState.h"
#include "dialogs/Anmeldung.h"
#include "dialogs/GuiUserInterface.h"
#include "dialogs/frmDownload.h"
#include "platform/UserInterface.h"
#include "selection/DownloadRoad.h"
#include "selection/gui/frmAuswahlKanton.h"
#include "startup/StartUp.h"
#include "storage/DeferredWalks.h"
#include "text/Texts.h"

namespace kv {
namespace {

const QString kAppId = QStringLiteral("ch.corvana.KuveroStart");

// What waits until the selection window has painted:
// - Looking the icon up in the desktop's icon theme reads and parses the theme's index, a sixth
//   of the work before the first paint. The windows start with the built-in picture; the theme's
//   icon, where the desktop has one, takes its place afterwards.
// - The walk of every page of the databases opened so far (and of those opened later), which
//   grows with the files: the open reads only their header and schema.
// - The launch tokens of this start, which have served the window now on the screen: forgotten.
// - Parts and setups that downloads left in the user's cache and no try has touched for long.
class AfterFirstPaint final : public QObject {
  public:
    explicit AfterFirstPaint(QWidget* window) : QObject(window) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued: the paint of the whole window ends first.
            QTimer::singleShot(0, this, [] {
                StartDeferredWalks();
                ForgetOwnLaunchTokens();
                CleanOldDownloads();
                QApplication::setWindowIcon(
                    QIcon::fromTheme(kAppId, QIcon(QStringLiteral(":/msgbox/kuvero.png"))));
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

// The walks end with the event loop: a walk's shared lock must not keep the program that was
// handed over to from writing, and the worker must not outlive the application object.
struct DeferredWalksScope {
    ~DeferredWalksScope() { StopDeferredWalks(); }
};

// Brings a window of this program to the front with the tokens of the start that asked: a modal
// dialog that is open (the login during start-up), else the main window.
void BringToFront(QWidget* mainWindow, const LaunchTokens& tokens) {
    QWidget* window = QApplication::activeModalWidget();
    if (!window) window = mainWindow;
    if (window) BringWindowToFront(window, tokens);
}

// Ending the program from inside an event handler (a database that can be neither opened nor
// repaired, an error nothing handled) must not unwind through Qt's event loop: every exception
// is caught at the door of every event delivery and turned into the end of the event loops with
// the exit code of the first ending.
class KuveroApplication final : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            const int code = ReportUnhandledException();
            if (!exitCode_) exitCode_ = code;
            // Not under a launch or a Windows start: they finish what they began first.
            ExitWhenWaitsAreOver(*exitCode_);
            return true;
        }
    }

  private:
    std::optional<int> exitCode_;
};

// The installed user interface must not outlive the object that implements it.
struct UserInterfaceScope {
    explicit UserInterfaceScope(UserInterface* ui) { SetUserInterface(ui); }
    ~UserInterfaceScope() { SetUserInterface(nullptr); }
};

}  // namespace

int RunApplication(int argc, char** argv) {
    // Read before the platform plugin takes them from the environment: a second start hands
    // them over to the running instance.
    const LaunchTokens launchTokens = LaunchTokensOfThisStart();
    KuveroApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kuvero-start"));
    // Lets the desktop group the window with its menu entry and show the entry's icon.
    QGuiApplication::setDesktopFileName(kAppId);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/msgbox/kuvero.png")));
    App().CommandLine = QApplication::arguments().mid(1);
    InstallTexts();

    GuiUserInterface ui;
    UserInterfaceScope uiScope(&ui);
    const DownloadDialogScope downloadDialog;
    InstallLoginDialog();
    SingleInstance instance;
    QPointer<QWidget> mainWindow;
    QObject::connect(
        &instance, &SingleInstance::activationRequested,
        [&mainWindow](const LaunchTokens& tokens) { BringToFront(mainWindow, tokens); });
    try {
        if (StartUp([&instance, &launchTokens] {
                return instance.otherInstanceRunning(launchTokens);
            }) == StartUpResult::Exit) {
            return 0;
        }
        // The selection window, shown without waiting; the program lives in its handlers
        // until it is closed.
        const DeferredWalksScope walks;
        const auto window = std::make_unique<frmAuswahlKanton>();
        mainWindow = window.get();
        new AfterFirstPaint(window.get());
        window->show();
        return QApplication::exec();
    } catch (...) {
        return ReportUnhandledException();
    }
}

}  // namespace kv
