#pragma once
// The user's Wine prefix as files: where it is, and how a Windows path in it names a Linux file.
// Windows programs under Wine see drives that are symbolic links in the prefix's "dosdevices"
// folder: "c:" -> "../drive_c", "z:" -> "/".
#include <QString>
#include <optional>

namespace kv::wine {

// $WINEPREFIX, else ~/.wine: the prefix in which Kuvero Start runs Windows programs.
QString PrefixPath();

// The Linux path that a Windows path ("C:\Program Files (x86)\Abraxas\", "z:/srv/kuvero") names
// in the prefix: the drive through its link, the rest with each name taken in the letter case it
// has on disk (Windows names ignore letter case, Linux names do not; a name that is not there
// yet stays as written). A trailing separator is kept. Nothing for a path without a drive letter
// (relative, UNC) or on a drive the prefix does not have.
std::optional<QString> LinuxPathOf(const QString& windowsPath, const QString& prefix);

}  // namespace kv::wine
