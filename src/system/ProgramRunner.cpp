#include "system/ProgramRunner.h"

#include <QDateTime>
#include <QDir>
#include <QTime>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "base/AppState.h"
#include "base/SelectionWindowHost.h"
#include "platform/FileSystem.h"
#include "platform/UserInterface.h"
#include "system/ShellProcess.h"
#include "text/Catalogue.h"

namespace kv {
namespace {

struct RunFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
    QString reason;  // for the user, in the interface language
};

// Makes the working folder current for the start; remembers the folder it replaced.
class WorkingFolderSwitch {
  public:
    explicit WorkingFolderSwitch(QString& workingFolder) {
        if (workingFolder.trimmed().isEmpty() || !fsys::Exists(workingFolder)) return;
        saved_ = QDir::currentPath();
        if (IsUncPath(workingFolder)) workingFolder = UncToDrivePath(workingFolder, true);
        // Linux has no drive letters, so there is no drive to switch.
        if (!QDir::setCurrent(fsys::NativePath(workingFolder)))
            throw RunFailure("working folder cannot be made current");
        changed_ = true;
    }
    // Only the success path puts the previous folder back, as the Windows program did.
    void restore() const {
        if (changed_ && QDir::currentPath().trimmed() != saved_.trimmed()) QDir::setCurrent(saved_);
    }

  private:
    QString saved_;
    bool changed_ = false;
};

// The message of the Windows program, with the reason of a failed start below it.
void ReportFailure(const QString& commandLine, const QString& reason = QString()) {
    QString text = CatalogueText(QStringLiteral("Datei nicht gefunden")) + QStringLiteral(" (") +
                   commandLine + QLatin1Char(')');
    if (!reason.isEmpty()) text += QStringLiteral("\r\n\r\n") + reason;
    ShowMessage(text, kStyleOk, QString());
}

void SetSelectionWindowNormal() {
    if (App().SelectionWindow) App().SelectionWindow->setNormalWindowState();
}

}  // namespace

bool ShellRun(const QString& commandLine, bool keepWindowState, qint32 waitSeconds,
              QString& workingFolder, bool noProcessWait, qint64* startedProcess) {
    App().ErrorSourceName = QStringLiteral("ShellRun");
    if (startedProcess) *startedProcess = 0;
    bool result = false;
    try {
        WorkingFolderSwitch folder(workingFolder);
        RunFailure notStarted("program not started");
        const qint64 processId = StartProgram(commandLine, &notStarted.reason);
        if (startedProcess) *startedProcess = processId;
        if (processId == 0) throw notStarted;
        folder.restore();
        if (waitSeconds > 0) PauseSeconds(waitSeconds);
        if (!noProcessWait) WaitForProcessEnd(processId);
        result = true;
    } catch (const RunFailure& failure) {
        ReportFailure(commandLine, failure.reason);
    } catch (const std::invalid_argument&) {  // from the drive mapping
        ReportFailure(commandLine);
    }
    if (!keepWindowState) SetSelectionWindowNormal();
    return result;
}

void PauseSeconds(qint32 seconds) {
    // Elapsed time rather than the clock's seconds since midnight: the same length of pause,
    // also across midnight.
    if (seconds <= 0) return;
    const qint64 end = QDateTime::currentMSecsSinceEpoch() + qint64(seconds) * 1000;
    while (QDateTime::currentMSecsSinceEpoch() < end) {
        Ui().processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void WaitForProcessEnd(qint64 processId) {
    if (processId == 0) return;
    WaitForProcess(processId);
}

bool IsUncPath(const QString& path) {
    return path.startsWith(QStringLiteral("\\\\"));
}

// Linux has no drive letters and no mapped network drives: a network path stays as it is.
QString UncToDrivePath(const QString& path, bool keepIfUnmapped) {
    const QString withSeparator =
        path.endsWith(QLatin1Char('\\')) ? path : path + QLatin1Char('\\');
    if (!keepIfUnmapped) throw std::invalid_argument("no drive is mapped to the path");
    return withSeparator;
}

QStringList LogicalDriveList() {
    return {};
}

QString DriveToUncPath(const QString& drivePath, bool keepIfUnconnected) {
    QString p = drivePath;
    if (p.size() == 1) p += QLatin1Char(':');
    if (!p.endsWith(QLatin1Char('\\'))) p += QLatin1Char('\\');
    if (!keepIfUnconnected) throw std::invalid_argument("the drive is no network connection");
    return p;
}

}  // namespace kv
