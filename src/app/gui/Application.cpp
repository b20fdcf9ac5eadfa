#include "app/gui/Application.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "app/gui/PlainUserInterface.h"
#include "app/gui/SingleInstance.h"
#include "platform/ProgramExit.h"
#include "platform/UserInterface.h"
#include "startup/AppState.h"
#include "startup/StartUp.h"

namespace kv {
namespace {

// Brings a window of this program to the front: a modal dialog that is open (the login during
// start-up), else the main window.
void BringToFront(QWidget* mainWindow) {
    QWidget* window = QApplication::activeModalWidget();
    if (!window) window = mainWindow;
    if (!window) return;
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
}

// Stands in for the selection window frmAuswahlKanton.
std::unique_ptr<QMainWindow> CreateSelectionWindow() {
    auto window = std::make_unique<QMainWindow>();
    const qint16 language = App().CurrentLanguage;
    window->setWindowTitle(language == 2   ? QStringLiteral("Kuvero - Déclaration d'impôt")
                           : language == 3 ? QStringLiteral("Kuvero - Dichiarazione d'imposta")
                                           : QStringLiteral("Kuvero - Steuererklärung"));
    window->resize(800, 600);
    return window;
}

// The installed user interface must not outlive the object that implements it.
struct UserInterfaceScope {
    explicit UserInterfaceScope(UserInterface* ui) { SetUserInterface(ui); }
    ~UserInterfaceScope() { SetUserInterface(nullptr); }
};

}  // namespace

int RunApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kuvero-start"));
    App().CommandLine = QApplication::arguments().mid(1);

    PlainUserInterface ui;
    UserInterfaceScope uiScope(&ui);
    SingleInstance instance;
    QPointer<QWidget> mainWindow;
    QObject::connect(&instance, &SingleInstance::activationRequested,
                     [&mainWindow] { BringToFront(mainWindow); });
    try {
        if (StartUp([&instance] { return instance.otherInstanceRunning(); }) ==
            StartUpResult::Exit) {
            return 0;
        }
        const std::unique_ptr<QMainWindow> window = CreateSelectionWindow();
        mainWindow = window.get();
        window->show();
        return QApplication::exec();
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
}

}  // namespace kv
