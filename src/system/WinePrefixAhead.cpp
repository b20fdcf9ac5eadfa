#include "system/WinePrefixAhead.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QStandardPaths>

#include <atomic>

#include "base/AppState.h"
#include "base/SelectionWindowHost.h"
#include "platform/SupportLog.h"
#include "platform/UserInterface.h"
#include "platform/WinePrefix.h"
#include "system/ChildProcesses.h"
#include "system/WineStart.h"

namespace kv {
namespace {

std::atomic<pid_t>& maker() {
    static std::atomic<pid_t> pid{0};
    return pid;
}

bool prefixThere() {
    return QFileInfo::exists(wine::PrefixPath() + QStringLiteral("/system.reg"));
}

// Once, whoever comes first: the queued call after the end, or a click that waited for it.
void prefixMade() {
    const pid_t pid = maker().exchange(0);
    if (pid == 0) return;
    const int status = child::EndStatus(pid).value_or(-1);
    SupportLog(
        QStringLiteral("wine"),
        QStringLiteral("prefix %1 made ahead: %2")
            .arg(wine::PrefixPath(), prefixThere() ? QStringLiteral("there")
                                                   : QStringLiteral("not there (%1)").arg(status)));
    if (prefixThere()) PrepareWindowsProgramStart();
}

}  // namespace

void PrepareWindowsProgramsAhead() {
    if (WinePrefixBeingMade()) return;
    prefixMade();  // one that has ended before its queued call came
    if (prefixThere()) {
        PrepareWindowsProgramStart();
        return;
    }
    const QString wineboot = QStandardPaths::findExecutable(QStringLiteral("wineboot"));
    const QString wineserver = QStandardPaths::findExecutable(QStringLiteral("wineserver"));
    const QString nice = QStandardPaths::findExecutable(QStringLiteral("nice"));
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sh"));
    if (wineboot.isEmpty() || wineserver.isEmpty() || shell.isEmpty()) return;
    // The prefix's registry files are written when Wine's server ends: the prefix is made once
    // they are there.
    QStringList argv{shell, QStringLiteral("-c"), QStringLiteral("\"$0\" -i && \"$1\" -w"),
                     wineboot, wineserver};
    if (!nice.isEmpty())
        argv = QStringList{nice, QStringLiteral("-n"), QStringLiteral("19")} + argv;
    QString error;
    // Ended on the reaper thread; the starter is made ready on the user-interface thread.
    QObject* application = QCoreApplication::instance();
    const pid_t pid = child::Spawn(argv, QString(), &error, {}, [application] {
        if (application) QMetaObject::invokeMethod(application, &prefixMade, Qt::QueuedConnection);
    });
    maker() = pid;
    SupportLog(QStringLiteral("wine"),
               pid == 0
                   ? QStringLiteral("prefix %1 not made ahead: %2").arg(wine::PrefixPath(), error)
                   : QStringLiteral("making prefix %1 ahead, process %2")
                         .arg(wine::PrefixPath())
                         .arg(pid));
}

bool WinePrefixBeingMade() {
    const pid_t pid = maker().load();
    return pid != 0 && !child::EndStatus(pid).has_value();
}

void AwaitWinePrefix() {
    if (!WinePrefixBeingMade()) return;
    SelectionWindowHost* window = App().SelectionWindow;
    //: A note in the selection window while a click waits for Wine's first set-up.
    //% "Wine wird für den ersten Start eines Windows-Programms eingerichtet …"
    if (window) window->showNote(qtTrId("wine.preparing"));
    Ui().waitWithoutInput([] { return !WinePrefixBeingMade(); });
    if (window) window->showNote(QString());
    prefixMade();
}

}  // namespace kv
