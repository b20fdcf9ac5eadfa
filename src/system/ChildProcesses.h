#pragma once
// The processes this program starts: spawned with no open file of ours beyond standard input,
// output and error, reaped by a thread of their own, and their end awaited. Shared by the
// native and the Windows (Wine) road of StartProgram.
#include <QString>
#include <QStringList>

#include <sys/types.h>
#include <functional>
#include <optional>

namespace kv::child {

// Descriptors that become the child's standard input, output and error; -1 leaves ours.
struct StandardStreams {
    int input = -1;
    int output = -1;
    int error = -1;
};

// Starts argv[0] with argv; windowsCommandLine is put into KUVERO_COMMAND_LINE for programs
// that read their command line the Windows way. onEnded runs on the reaper thread once the
// process has ended, before a waiter learns of it. Returns the pid, or 0 with errno's text.
pid_t Spawn(const QStringList& argv, const QString& windowsCommandLine, QString* error,
            StandardStreams streams = {}, std::function<void()> onEnded = {});

// Blocks until a child of ours has been reaped; false when pid is none of them.
bool WaitForChild(pid_t pid);

// The wait status of a child of ours that has ended; nothing while it runs or for other pids.
std::optional<int> EndStatus(pid_t pid);

// Why a program was not started; the text in the current interface language. A Windows
// program's start is judged and worded in WineStart.cpp, which takes NotStartable from here.
enum class StartFailure { NotFound, NotStartable };
QString StartFailureText(StartFailure failure, const QString& program, const QString& detail);

}  // namespace kv::child
