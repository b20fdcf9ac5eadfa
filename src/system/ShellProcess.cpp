#include "system/ShellProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/FileSystem.h"
#include "system/ChildProcesses.h"
#include "system/WindowsCommandLine.h"
#include "system/WineStart.h"

namespace kv {
namespace {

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
    return child::Spawn({command, target}, command + QLatin1Char(' ') + target, nullptr) != 0 ? 42
                                                                                              : 31;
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
            child::Spawn({editor, file}, editor + QLatin1Char(' ') + file, nullptr) != 0)
            return 42;
    }
    return opened;
}

QString baseName(const QString& path) {
    return path.mid(
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
}

// Wine gives a Windows program the arguments of its Windows command line, split anew (a path
// with blanks, or text after a closing quote, spreads over several): the program is the text up
// to the first ".exe" of the joined arguments.
QString windowsProgramName(const QList<QByteArray>& args) {
    QStringList parts;
    for (const QByteArray& arg : args) parts << QString::fromLocal8Bit(arg);
    const QString line = parts.join(QLatin1Char(' '));
    const qsizetype exe = line.indexOf(QStringLiteral(".exe"), 0, Qt::CaseInsensitive);
    return exe < 0 ? QString() : baseName(line.left(exe + 4));
}

bool isWineProcess(const QString& procEntry) {
    const QString executable = QFileInfo(procEntry + QStringLiteral("/exe")).symLinkTarget();
    return baseName(executable).startsWith(QStringLiteral("wine"));
}

// The executable file name of a process: the Windows program's name for a process of Wine.
// Empty for a process that has ended and waits to be reaped.
QString processName(const QString& procEntry) {
    QFile statFile(procEntry + QStringLiteral("/stat"));
    if (!statFile.open(QIODevice::ReadOnly)) return {};
    const QByteArray stat = statFile.read(512);
    const qsizetype open = stat.indexOf('(');
    const qsizetype close = stat.lastIndexOf(')');
    if (open < 0 || close < open || stat.mid(close + 2, 1) == "Z") return {};
    QString name = QString::fromLocal8Bit(stat.mid(open + 1, close - open - 1));
    QFile cmdFile(procEntry + QStringLiteral("/cmdline"));
    if (name.isEmpty() || !cmdFile.open(QIODevice::ReadOnly)) return name;
    const QList<QByteArray> args = cmdFile.readAll().split('\0');
    if (isWineProcess(procEntry)) {
        const QString windowsName = windowsProgramName(args);
        if (!windowsName.isEmpty()) return windowsName;
    }
    // The kernel keeps at most 15 characters of the name; the command line has it whole (an
    // interpreter's holds the script's path).
    for (const QByteArray& arg : args) {
        const QString base = baseName(QString::fromLocal8Bit(arg));
        if (base.size() > name.size() && base.startsWith(name)) return base;
    }
    return name;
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

qint64 StartProgram(const QString& commandLine, QString* errorText,
                    const std::vector<UserSetting>& settingsOnStart, WaitFor waitFor) {
    const ResolvedCommandLine resolved = ResolveCommandLine(commandLine);
    const QString native = locateProgram(resolved.program);
    const QString shown = resolved.program.isEmpty() ? commandLine : resolved.program;
    const auto fail = [errorText, &shown](child::StartFailure failure, const QString& detail) {
        if (errorText) *errorText = child::StartFailureText(failure, shown, detail);
        return qint64(0);
    };
    if (native.isEmpty()) return fail(child::StartFailure::NotFound, {});
    if (IsWindowsExecutable(native))
        return StartWindowsProgram(native, commandLine, resolved, errorText, settingsOnStart,
                                   waitFor);
    if (!QFileInfo(native).isExecutable())
        return fail(child::StartFailure::NotStartable,
                    QString::fromLocal8Bit(std::strerror(EACCES)));
    QString error;
    const pid_t pid = child::Spawn(QStringList{native} << SplitWindowsArguments(resolved.arguments),
                                   commandLine, &error);
    if (pid == 0) return fail(child::StartFailure::NotStartable, error);
    ForgetWindowsProgram(pid);  // an id an ended Windows program had may come round again
    return pid;
}

bool IsWindowsExecutable(const QString& nativePath) {
    QFile file(nativePath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return file.read(2) == "MZ";
}

bool WaitForProcess(qint64 processId) {
    if (processId <= 0) return false;
    const pid_t pid = static_cast<pid_t>(processId);
    if (child::WaitForChild(pid)) return true;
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
    const std::optional<int> status = child::EndStatus(static_cast<pid_t>(processId));
    if (!status) return false;
    if (WIFSIGNALED(*status)) return true;
    if (!IsWindowsProgram(processId)) return false;
    // A Windows program crashed when it ended with an exception code, or when its end was not
    // reported at all.
    const std::optional<quint32> code = WindowsExitCode(processId);
    return !code || *code >= kFirstExceptionCode;
}

QStringList RunningProcessNames() {
    QStringList names;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (!numeric) continue;
        const QString name = processName(QStringLiteral("/proc/") + entry);
        if (!name.isEmpty()) names << name.left(260);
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
        if (IsWindowsExecutable(native) || QFileInfo(native).isExecutable()) {
            // Opening a program runs it, as on Windows.
            QString line = QLatin1Char('"') + t + QLatin1Char('"');
            if (!parameters.isEmpty()) line += QLatin1Char(' ') + parameters;
            return StartProgram(line) != 0 ? 42 : 2;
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
    return StartProgram(line) != 0;
}

bool IsWebAddress(const QString& target) {
    const QUrl url(target.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace kv
