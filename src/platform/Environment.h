#pragma once
// Platform services behind small functions: environment variables, known folders, the system
// language. Each honours an environment variable so that tests and the demo never touch a real
// user's files.
#include <QString>

namespace kv {

// The value of an environment variable, empty when unset. Like the Windows call with a buffer
// of 255 characters, a value of 255 characters or more comes back empty.
QString GetEnvVar(const QString& name);

// The common application data folder (Windows CSIDL 35): $KUVERO_COMMON_APPDATA, else
// "/var/lib" (ProgramData's counterpart on Linux). No trailing separator.
QString CommonAppDataFolder();

// The user's personal documents folder (Windows CSIDL 5): $KUVERO_DOCUMENTS, else the XDG
// documents folder, else "$HOME/Documents". Empty when it cannot be determined.
QString PersonalDocumentsFolder();

// Makes folder (a native path) a folder that only this user may enter: created with mode 0700
// when missing, closed to group and others when it is the user's own. Returns the folder, or
// empty when the name is held by something that cannot be made private (a link, a file, a
// folder of another user).
QString PrivateFolder(const QString& folder);
// The user's private folder in the temporary folder ($TMPDIR, else /tmp): "kuvero-start-<uid>",
// made private as by PrivateFolder; empty when that fails.
QString PrivateTemporaryFolder();

// The program's folder in the user's cache ($XDG_CACHE_HOME/kuvero, else ~/.cache/kuvero), made
// private as by PrivateFolder (the cache folder itself is made when missing); empty when that
// fails. What lies there can be made again from the installation: it only spares work.
QString UserCacheFolder();

// The system's locale for messages: the first of LC_ALL, LC_MESSAGES and LANG that is set
// ("de_CH.UTF-8"); empty when none is. The language table (text/Languages.h) maps it to a
// language, as the Windows programs map the system's default language identifier.
QString SystemLocale();

// The application title that plain message boxes carry ("Kuvero").
QString ApplicationTitle();

}  // namespace kv
