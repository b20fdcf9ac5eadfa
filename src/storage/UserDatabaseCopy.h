#pragma once
// Per-user working copies of the product databases: when the databases lie in the common
// application data folder and the installation does not declare them shared by all users, each
// user works on copies in the personal documents folder. A database the user already has is never
// replaced; the text catalogue is refreshed whenever the common one is newer. Nothing here reports
// a failure: a folder that cannot be made or a file that cannot be copied is skipped.
#include <QString>

namespace kv {

// Copies the mode's database ("Kuvero.mdb" for "N", "KuveroJur.mdb" otherwise) and
// "SprachWahl.xml" from source to target (both folders ending in "\"), creating target's folders.
void CopyDatabasesToUserFolder(const QString& source, const QString& target, const QString& mode);

// Copies sourceFolder + (sourceName, or name when empty) to targetFolder + name: replacing the
// target when force is set or (newerCheck) the source is newer by whole seconds, otherwise only
// when the target is missing.
void CopyFileIfNeeded(const QString& sourceFolder, const QString& targetFolder, const QString& name,
                      bool newerCheck, bool force, const QString& sourceName = QString());

}  // namespace kv
