#pragma once
// Repair of product databases that file virtualisation has split into private per-user copies:
// the database folder, as the user sees it, is copied below the common application data folder,
// the new folder is recorded for the product's administration tool "PGMS\DIVAZIDE.exe", and the
// tool is started to finish the move with administrator rights.
//
// On Linux nothing is virtualised and "ProgramData" and "LOCALAPPDATA" are normally unset, so the
// repair does nothing; its logic still runs wherever those variables are set.
#include <QString>

namespace kv {

// How many copies are attempted for a user ("VSKopieCounter" stops them at this value).
constexpr int VirtualStoreCopyLimit = 10;

// Runs early in the start-up, before the installation is located. May end the program (EndProgram)
// after starting the administration tool; any other failure ends the repair without a message.
void RepairVirtualisedDatabases();

// Copies the tree below source into target (both ending in "\"), replacing files of the same
// name. createMissing: create the target's missing parent folders as well. False when a folder
// could not be made, a file could not be copied, or a folder holds more than 1000 sub-folders.
bool CopyFolderTree(const QString& source, const QString& target, bool createMissing);

// Creates every missing folder along path, ignoring every error.
void CreateFolderPath(const QString& path);

}  // namespace kv
