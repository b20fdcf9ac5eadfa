#include "system/ShellProcess.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "base/AppState.h"
#include "platform/FileSystem.h"
#include "system/WindowsCommandLine.h"

extern char** environ;

namespace kv {
namespace {

// Reasons for a failed start, in the interface languages (1 de, 2 fr, 3 it).
enum class StartFailure { NotFound, NeedsWine, NotStartable };

QString failureText(StartFailure failure, const QString& program, const QString& detail) {
    const int language = App().CurrentLanguage;
    QString text;
    switch (failure) {
        case StartFailure::NotFound:
            text = language == 2   ? QStringLiteral("Le programme est introuvable : %1")
                   : language == 3 ? QStringLiteral("Il programma non è stato trovato: %1")
                                   : QStringLiteral("Das Programm wurde nicht gefunden: %1");
            break;
        case StartFailure::NeedsWine:
            text = language == 2 ? QStringLiteral(
                                       "%1 est un programme Windows ; pour le lancer, il faut "
                                       "Wine, qui n'est pas installé.")
                   : language == 3 ? QStringLiteral(
                                         "%1 è un programma Windows; per avviarlo serve Wine, "
                                         "che non è installato.")
                                   : QStringLiteral(
                                         "%1 ist ein Windows-Programm; zum Starten wird Wine "
                                         "benötigt, das nicht installiert ist.");
            break;
        case StartFailure::NotStartable:
            text = language == 2   ? QStringLiteral("Le programme ne peut pas être lancé : %1")
                   : language == 3 ? QStringLiteral("Il programma non può essere avviato: %1")
                                   : QStringLiteral("Das Programm kann nicht gestartet werden: %1");
            break;
    }
    text = text.arg(program);
    if (!detail.isEmpty()) text += QStringLiteral(" (") + detail + QLatin1Char(')');
    return text;
}

bool isPeFile(const QString& nativePath) {
    QFile file(nativePath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return file.read(2) == "MZ";
}

// The native path of the program named in a command line; empty when there is none.
QString locateProgram(const QString& program) {
    if (program.isEmpty()) return {};
    if (!program.contains(QLatin1Char('/')) && !program.contains(QLatin1Char('\\'))) {
        if (fsys::FileExists(program))
            return QFileInfo(fsys::NativePath(program)).absoluteFilePath();
        return QStandardPaths::findExecutable(program);
    }
    if (!fsys::FileExists(program)) return {};
    return QFileInfo(fsys::NativePath(program)).absoluteFilePath();
}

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
void reapInBackground(pid_t pid) {
    auto table = children();
    {
        const std::lock_guard lock(table->mutex);
        table->status[pid].reset();
    }
    std::thread([pid, table] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        const std::lock_guard lock(table->mutex);
        table->status[pid] = status;
        table->ended.notify_all();
    }).detach();
}

// Blocks until a child of ours has been reaped; false when pid is not one of them.
bool waitForChild(pid_t pid) {
    auto table = children();
    std::unique_lock lock(table->mutex);
    const auto entry = table->status.find(pid);
    if (entry == table->status.end()) return false;
    table->ended.wait(lock, [&] { return table->status[pid].has_value(); });
    return true;
}

// Starts argv[0] with the given arguments; returns the pid, or 0 with errno's text in error.
pid_t spawn(const QStringList& argv, const QString& commandLine, QString* error) {
    std::vector<QByteArray> argBytes;
    for (const QString& a : argv) argBytes.push_back(QFile::encodeName(a));
    std::vector<char*> args;
    for (QByteArray& a : argBytes) args.push_back(a.data());
    args.push_back(nullptr);

    // The environment of this process, with the Windows command line for the program to read.
    std::vector<QByteArray> envBytes;
    for (char** e = environ; e && *e; ++e) {
        if (std::strncmp(*e, "KUVERO_COMMAND_LINE=", 20) != 0) envBytes.emplace_back(*e);
    }
    envBytes.push_back(QByteArray("KUVERO_COMMAND_LINE=") + commandLine.toUtf8());
    std::vector<char*> env;
    for (QByteArray& e : envBytes) env.push_back(e.data());
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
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
    reapInBackground(pid);
    return pid;
}

QString openCommand() {
    QString command = qEnvironmentVariable("KUVERO_OPEN_COMMAND");
    if (command.isEmpty()) command = QStringLiteral("xdg-open");
    if (command.contains(QLatin1Char('/')))
        return QFileInfo(command).isExecutable() ? command : QString();
    return QStandardPaths::findExecutable(command);
}

// Hands one target (an address or a native path) to the open command.
int runOpenCommand(const QString& target) {
    const QString command = openCommand();
    if (command.isEmpty()) return 31;  // no association
    return spawn({command, target}, command + QLatin1Char(' ') + target, nullptr) != 0 ? 42 : 31;
}

int openInTextEditor(const QString& parameters) {
    const QStringList files = SplitWindowsArguments(parameters);
    if (files.isEmpty() || !fsys::FileExists(files.first())) return 2;
    const QString file = QFileInfo(fsys::NativePath(files.first())).absoluteFilePath();
    // The desktop's text editor; without a desktop opener, the editor the user has named.
    const int opened = runOpenCommand(file);
    if (opened > 32) return opened;
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        const QString editor = QStandardPaths::findExecutable(qEnvironmentVariable(variable));
        if (!editor.isEmpty() &&
            spawn({editor, file}, editor + QLatin1Char(' ') + file, nullptr) != 0)
            return 42;
    }
    return opened;
}

QString unquoted(const QString& text) {
    QString t = text.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        t = t.mid(1, t.size() - 2);
    return t;
}

bool looksLikeAddress(const QString& target) {
    // A scheme of two or more letters ("C:" is a drive, not a scheme).
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(target).hasMatch();
}

}  // namespace

qint64 StartProgram(const QString& commandLine, bool /*activate*/, QString* errorText) {
    // Window placement and focus are the window manager's business on Linux.
    const ResolvedCommandLine resolved = ResolveCommandLine(commandLine);
    const QString native = locateProgram(resolved.program);
    const QString shown = resolved.program.isEmpty() ? commandLine : resolved.program;
    if (native.isEmpty()) {
        if (errorText) *errorText = failureText(StartFailure::NotFound, shown, {});
        return 0;
    }
    QStringList argv{native};
    if (isPeFile(native)) {
        const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
        if (wine.isEmpty()) {
            if (errorText) *errorText = failureText(StartFailure::NeedsWine, shown, {});
            return 0;
        }
        argv.prepend(wine);
    } else if (!QFileInfo(native).isExecutable()) {
        if (errorText)
            *errorText = failureText(StartFailure::NotStartable, shown,
                                     QString::fromLocal8Bit(std::strerror(EACCES)));
        return 0;
    }
    argv << SplitWindowsArguments(resolved.arguments);
    QString error;
    const pid_t pid = spawn(argv, commandLine, &error);
    if (pid == 0 && errorText) *errorText = failureText(StartFailure::NotStartable, shown, error);
    return pid;
}

bool WaitForProcess(qint64 processId) {
    if (processId <= 0) return false;
    const pid_t pid = static_cast<pid_t>(processId);
    if (waitForChild(pid)) return true;
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        pollfd item{fd, POLLIN, 0};
        while (::poll(&item, 1, -1) < 0 && errno == EINTR) {
        }
        ::close(fd);
        return true;
    }
    if (errno != ENOSYS) return false;
    // Older kernels: watch /proc until the process is gone or a zombie.
    const QString stat = QStringLiteral("/proc/%1/stat").arg(processId);
    if (!QFileInfo::exists(stat)) return false;
    for (;;) {
        QFile file(stat);
        if (!file.open(QIODevice::ReadOnly)) return true;
        const QByteArray line = file.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0 || line.mid(close + 2, 1) == "Z") return true;
        ::usleep(50000);
    }
}

bool ProcessCrashed(qint64 processId) {
    auto table = children();
    const std::lock_guard lock(table->mutex);
    const auto entry = table->status.find(static_cast<pid_t>(processId));
    return entry != table->status.end() && entry->second && WIFSIGNALED(*entry->second);
}

QStringList RunningProcessNames() {
    QStringList names;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (!numeric) continue;
        QFile commFile(QStringLiteral("/proc/") + entry + QStringLiteral("/comm"));
        if (!commFile.open(QIODevice::ReadOnly)) continue;
        QString name = QString::fromLocal8Bit(commFile.readAll()).trimmed();
        if (name.isEmpty()) continue;
        // comm holds at most 15 characters of the name; the command line has it whole (Wine puts
        // the Windows path of the program there, an interpreter the script's path).
        QFile cmdFile(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
        if (cmdFile.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> args = cmdFile.readAll().split('\0');
            for (const QByteArray& arg : args) {
                QString base = QString::fromLocal8Bit(arg);
                base = base.mid(std::max(base.lastIndexOf(QLatin1Char('/')),
                                         base.lastIndexOf(QLatin1Char('\\'))) +
                                1);
                if (base.size() > name.size() && base.startsWith(name)) {
                    name = base;
                    break;
                }
            }
        }
        names << name.left(260);
    }
    return names;
}

int ShellExecute(const QString& /*verb*/, const QString& target, const QString& parameters) {
    // "open" and "Open" are the only verbs in use; every verb opens.
    const QString t = unquoted(target);
    if (t.isEmpty()) return 2;
    if (t.compare(QStringLiteral("Notepad"), Qt::CaseInsensitive) == 0 ||
        t.compare(QStringLiteral("notepad.exe"), Qt::CaseInsensitive) == 0)
        return openInTextEditor(parameters);
    if (looksLikeAddress(t)) return runOpenCommand(t);
    if (fsys::FileExists(t)) {
        const QString native = QFileInfo(fsys::NativePath(t)).absoluteFilePath();
        if (isPeFile(native) || QFileInfo(native).isExecutable()) {
            // Opening a program runs it, as on Windows.
            QString line = QLatin1Char('"') + t + QLatin1Char('"');
            if (!parameters.isEmpty()) line += QLatin1Char(' ') + parameters;
            return StartProgram(line, true) != 0 ? 42 : 2;
        }
        return runOpenCommand(native);
    }
    if (fsys::FolderExists(t))
        return runOpenCommand(QFileInfo(fsys::NativePath(t)).absoluteFilePath());
    return 2;
}

bool ShellOpen(const QString& file, const QString& parameters) {
    if (ShellExecute(QStringLiteral("open"), file, parameters) > 32) return true;
    QString line =
        file.startsWith(QLatin1Char('"')) ? file : QLatin1Char('"') + file + QLatin1Char('"');
    if (!parameters.isEmpty()) line += QLatin1Char(' ') + parameters;
    return StartProgram(line, true) != 0;
}

bool IsWebAddress(const QString& target) {
    const QUrl url(target.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace kv
