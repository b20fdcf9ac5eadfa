#pragma once
// kuvero-start --install CANTON... [--year YEAR] [--mode N|J]: the administrator installs canton
// programs on a workstation without a window, each the way a click on its missing canton does
// (the servers asked, the setup downloaded, checked, run under Wine and judged by the program's
// file), with a progress line on a terminal and a plain line per step otherwise. A canton whose
// program is installed for the year is left alone unless the servers offer a newer version. The
// summary lists each canton with its result; the texts are in the user's language.
#include <QString>
#include <QStringList>

namespace kv {

// Exit status of --install when some cantons were installed (or were there) and others not; none
// installed is 1, as for the other commands' failures.
constexpr int ExitSomeNotInstalled = 7;

struct InstallRequest {
    QStringList cantons;  // canton codes ("ZH"), or the one word "all"
    int year = 0;         // the tax year
    QString mode;         // "N" or "J"
};

// Whether a canton argument names a canton or all of them (any letter case).
bool ValidInstallCanton(const QString& argument);

// 0 when every canton asked is installed (or all that are offered, for "all"); ExitSomeNotInstalled
// when some are not; 1 when none is; ExitNotInRegistry without an installation folder.
int RunInstallCommand(const InstallRequest& request);

}  // namespace kv
