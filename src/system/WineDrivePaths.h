#pragma once
// How a Windows program under Wine names our files: a Linux path in its Wine drive form, and the
// command line with the program's path in that form.
#include <QString>

#include "system/WindowsCommandLine.h"

namespace kv {

// How a Windows program under Wine names a Linux path: through the drive of the user's prefix
// whose folder holds it ("C:\Program Files (x86)\..." for a file below drive_c), else through
// Wine's default drive Z: for the root folder ("Z:" and the absolute path with backslashes).
QString WineDrivePath(const QString& nativeAbsolutePath);

// The command line as the Windows program receives it: the program's text replaced by its
// Wine drive form, everything else unchanged.
QString WineCommandLine(const QString& commandLine, const ResolvedCommandLine& resolved,
                        const QString& nativeProgram);

}  // namespace kv
