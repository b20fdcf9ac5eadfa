#include "system/ChildProcesses.h"

#include <QFile>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/AppState.h"
#include "platform/LaunchTokenVariables.h"

extern char** environ;

namespace kv::child {
namespace {

// The children this program started, with their wait status once they have ended. Shared with
// the reaper threads, which may outlive every other user of the table.
struct ChildTable {
    std::mutex mutex;
    std::condition_variable ended;
    std::map<pid_t, std::optional<int>> status;
};

std::shared_ptr<ChildTable> children() {
    static const auto table = std::make_shared<ChildTable>();
    return table;
}

// Started processes are reaped by a thread of their own, so that none lingers as a zombie while
// this program runs on (with "autologin" it may run for a long time).
void reapInBackground(pid_t pid, std::function<void()> onEnded) {
    auto table = children();
    {
        const std::lock_guard lock(table->mutex);
        table->status[pid].reset();
    }
    std::thread([pid, table, onEnded = std::move(onEnded)] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (onEnded) onEnded();
        const std::lock_guard lock(table->mutex);
        table->status[pid] = status;
        table->ended.notify_all();
    }).detach();
}

// True for "NAME=..." of the variable name.
bool isVariable(const char* entry, const char* name) {
    const size_t length = std::strlen(name);
    return std::strncmp(entry, name, length) == 0 && entry[length] == '=';
}

// The environment of this process, with the Windows command line for the program to read. The
// launch's activation token and startup id were this process's to use: a started program that
// found them would take the right to come to the front, or end the desktop's launch feedback, in
// this program's name.
std::vector<QByteArray> environmentWith(const QString& windowsCommandLine) {
    std::vector<QByteArray> result;
    for (char** e = environ; e && *e; ++e) {
        if (!isVariable(*e, "KUVERO_COMMAND_LINE") && !isVariable(*e, kActivationTokenVariable) &&
            !isVariable(*e, kStartupIdVariable))
            result.emplace_back(*e);
    }
    result.push_back(QByteArray("KUVERO_COMMAND_LINE=") + windowsCommandLine.toUtf8());
    return result;
}

std::vector<char*> pointersTo(std::vector<QByteArray>& texts) {
    std::vector<char*> pointers;
    for (QByteArray& t : texts) pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

pid_t Spawn(const QStringList& argv, const QString& windowsCommandLine, QString* error,
            StandardStreams streams, std::function<void()> onEnded) {
    std::vector<QByteArray> argBytes;
    for (const QString& a : argv) argBytes.push_back(QFile::encodeName(a));
    std::vector<char*> args = pointersTo(argBytes);
    std::vector<QByteArray> envBytes = environmentWith(windowsCommandLine);
    std::vector<char*> env = pointersTo(envBytes);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (streams.input >= 0) posix_spawn_file_actions_adddup2(&actions, streams.input, 0);
    if (streams.output >= 0) posix_spawn_file_actions_adddup2(&actions, streams.output, 1);
    if (streams.error >= 0) posix_spawn_file_actions_adddup2(&actions, streams.error, 2);
    // Open files (databases, sockets) stay ours: descriptors above standard error are closed.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, args[0], &actions, &attributes, args.data(), env.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(rc));
        return 0;
    }
    reapInBackground(pid, std::move(onEnded));
    return pid;
}

bool WaitForChild(pid_t pid) {
    auto table = children();
    std::unique_lock lock(table->mutex);
    const auto entry = table->status.find(pid);
    if (entry == table->status.end()) return false;
    table->ended.wait(lock, [&] { return table->status[pid].has_value(); });
    return true;
}

std::optional<int> EndStatus(pid_t pid) {
    auto table = children();
    const std::lock_guard lock(table->mutex);
    const auto entry = table->status.find(pid);
    if (entry == table->status.end()) return std::nullopt;
    return entry->second;
}

QString StartFailureText(StartFailure failure, const QString& program, const QString& detail) {
    QString text;
    switch (failure) {
        case StartFailure::NotFound:
            //: A program could not be found. %1: the program.
            //% "Das Programm wurde nicht gefunden: %1"
            text = qtTrId("start.notFound");
            break;
        case StartFailure::NotStartable:
            //: A program cannot be started. %1: the program.
            //% "Das Programm kann nicht gestartet werden: %1"
            text = qtTrId("start.notStartable");
            break;
    }
    text = text.arg(program);
    if (!detail.isEmpty()) text += QStringLiteral(" (") + detail + QLatin1Char(')');
    return text;
}

}  // namespace kv::child
