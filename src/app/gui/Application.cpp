#include "app/gui/Application.h"

#include <QApplication>
#include <QMainWindow>

#include "platform/ProgramExit.h"

namespace kv {

int RunApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kuvero-start"));
    try {
        QMainWindow window;
        window.setWindowTitle(QString::fromUtf8("Kuvero - Steuererklärung"));
        window.resize(800, 600);
        window.show();
        return QApplication::exec();
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
}

}  // namespace kv
