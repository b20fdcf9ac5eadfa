#include "system/WineStart.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/SupportLog.h"
#include "platform/WinePrefix.h"
#include "settings/WineSettings.h"
#include "settings/WrittenToWine.h"
#include "system/ChildProcesses.h"
#include "system/Descriptor.h"
#include "system/WineDrivePaths.h"
#include "system/WineReadyAhead.h"
#include "system/WineStartFailure.h"
#include "system/WineStarter.h"

namespace kv {
namespace {

// The reports of every Windows program started, by the id of its starter process.
struct Reports {
    std::mutex mutex;
    std::map<qint64, std::shared_ptr<StarterReport>> byProcess;
};

Reports& reports() {
    static Reports all;
    return all;
}

void remember(qint64 processId, std::shared_ptr<StarterReport> report) {
    const std::lock_guard lock(reports().mutex);
    reports().byProcess[processId] = std::move(report);
}

std::shared_ptr<StarterReport> reportOf(qint64 processId) {
    const std::lock_guard lock(reports().mutex);
    const auto entry = reports().byProcess.find(processId);
    return entry == reports().byProcess.end() ? nullptr : entry->second;
}

// The starter made ready ahead of a start (MakeStarterReady).
struct ReadyStarter {
    std::mutex mutex;
    std::unique_ptr<Starter> starter;
};

ReadyStarter& readyStarter() {
    static ReadyStarter ready;
    return ready;
}

// The ready starter, when it still runs in the prefix in use; another one is let go (its input
// closes, and it ends without a word).
std::unique_ptr<Starter> takeReadyStarter() {
    ReadyStarter& ready = readyStarter();
    const std::lock_guard lock(ready.mutex);
    std::unique_ptr<Starter> starter = std::move(ready.starter);
    if (starter &&
        (starter->prefix != wine::PrefixPath() || child::EndStatus(starter->pid).has_value()))
        starter.reset();
    return starter;
}

struct StarterRun {
    pid_t pid = 0;
    std::shared_ptr<StarterReport> report;
    QString error;  // why nothing was started
};

// Hands the request to a starter (the ready one, else a new one) and waits for its verdict.
StarterRun runStarter(const QStringList& argv, const QByteArray& request) {
    QString error;
    std::unique_ptr<Starter> starter = takeReadyStarter();
    if (!starter || !starter->send(request)) {
        starter = spawnStarter(argv, &error);
        if (!starter) return {0, nullptr, error};
        // A Wine that ended before it read the request is judged as one that ended without a
        // word: by what is known of the installation, not by the order in which it ended.
        if (!starter->send(request) && errno != EPIPE)
            return {0, nullptr, QString::fromLocal8Bit(std::strerror(errno))};
    }
    remember(starter->pid, starter->report);
    awaitVerdict(*starter);
    return {starter->pid, starter->report, {}};
}

bool prefixExists() {
    return QFileInfo::exists(wine::PrefixPath() + QStringLiteral("/system.reg"));
}

}  // namespace

qint64 StartWindowsProgram(const QString& nativeProgram, const QString& commandLine,
                           const ResolvedCommandLine& resolved, QString* errorText,
                           const std::vector<UserSetting>& settingsOnStart, WaitFor waitFor) {
    const auto fail = [errorText, &resolved](const Verdict& verdict) {
        if (errorText)
            *errorText = WindowsStartFailureText(verdict.failure, resolved.program, verdict.detail);
        return qint64(0);
    };
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (wine.isEmpty()) return fail({WindowsStartFailure::NeedsWine});
    const QString starter = starterPath();
    if (starter.isEmpty()) return fail({WindowsStartFailure::NotStartable, kStarterName});
    AwaitWinePrefix();
    const QString windowsLine = WineCommandLine(commandLine, resolved, nativeProgram);
    if (windowsLine.size() > kMaxWindowsCommandLine)
        return fail({WindowsStartFailure::CommandLineTooLong, QString::number(windowsLine.size())});
    // The program starts in the current folder, whenever its starter was started.
    const QString folder = QDir::currentPath();
    StarterRequest request(WineDrivePath(nativeProgram), windowsLine,
                           QFileInfo(folder).isDir() ? WineDrivePath(folder) : QString());
    const FamilySettings settings = FamilySettingsForWine();
    for (const LeftOutSetting& leftOut : settings.leftOut)
        SupportLog(QStringLiteral("wine"),
                   QStringLiteral("not written into Wine's registry: ") + LeftOutText(leftOut));
    if (waitFor == WaitFor::ProcessTree) request.waitForProcessTree();
    request.addFamilySettings(settings);
    request.addSettingsOnStart(settingsOnStart);
    const QString prefix = wine::PrefixPath();
    // The record is rewritten only when it changes: most starts write what the last one wrote.
    RecordedStart recorded(prefix, request.written());
    request.addRemovals(recorded.before());
    StarterRun run = runStarter({wine, starter}, request.bytes());
    // A Wine server that is just ending can turn a new program away without a word: once more,
    // when the starter has really ended.
    if (run.pid != 0 && run.report->outcome() == StarterReport::Outcome::Waiting &&
        child::EndStatus(run.pid).has_value())
        run = runStarter({wine, starter}, request.bytes());
    if (run.pid == 0) return fail({WindowsStartFailure::NotStartable, run.error});
    if (run.report->outcome() != StarterReport::Outcome::Loaded)
        return fail(judgeNotLoaded(nativeProgram, *run.report, run.pid));
    // Loaded: every value of the request was written, and the removed ones are gone.
    recorded.written();
    ForgetWineSettings();
    return run.pid;
}

void MakeStarterReady() {
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    const QString starter = starterPath();
    if (wine.isEmpty() || starter.isEmpty() || !prefixExists()) return;
    ReadyStarter& ready = readyStarter();
    const std::lock_guard lock(ready.mutex);
    if (ready.starter && ready.starter->prefix == wine::PrefixPath() &&
        !child::EndStatus(ready.starter->pid).has_value())
        return;
    // Started in the background: what Wine writes of its own (its errors, its advice about
    // wine32) never reaches the terminal.
    const Descriptor nowhere(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    QString error;
    ready.starter = spawnStarter({wine, starter}, &error, nowhere.get());
}

bool IsWindowsProgram(qint64 processId) {
    return reportOf(processId) != nullptr;
}

void ForgetWindowsProgram(qint64 processId) {
    const std::lock_guard lock(reports().mutex);
    reports().byProcess.erase(processId);
}

std::optional<quint32> WindowsExitCode(qint64 processId) {
    const auto report = reportOf(processId);
    return report ? report->exitCode() : std::nullopt;
}

}  // namespace kv
