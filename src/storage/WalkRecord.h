#pragma once
// Internal to the storage area: which states of which database files have passed a walk of every
// page (PageWalk), so that an unchanged file is walked once, not at every start. Nothing outside
// src/storage includes this header.
//
// The record lives in the process and in the file "page-walks" of the user's cache folder
// (UserCacheFolder), one line per database file. A file whose state cannot be told is never
// taken as walked.
#include <sqlite3.h>

#include <QString>
#include <QtGlobal>
#include <optional>

#include "platform/FileSystem.h"

namespace kv::db::detail {

// One state of a database file. The files lie on file servers and are written by several
// workstations, so the state is more than a size and a time: a time stamp may be coarse, set by
// the server or by the client, and a change in place keeps the size. SQLite counts every
// committed change in the file's header (the file change counter), on whichever workstation it
// was made; with the header's page count and the file's identity and times, a file that any
// program of the family wrote differs from the state that was walked.
struct FileState {
    fsys::FileStamp file;
    quint32 changeCounter = 0;  // header bytes 24-27
    quint32 pageCount = 0;      // header bytes 28-31
    quint32 validFor = 0;       // header bytes 92-95: the counter for which the page count holds
    bool operator==(const FileState&) const = default;
};

// The state of the file that db has open, read through the connection's own file handle (a
// descriptor of our own would drop the locks this process holds when closed). Call it under a
// shared lock, inside a read transaction, so that nobody changes the file meanwhile; nothing when
// the file cannot be read.
std::optional<FileState> ReadFileState(sqlite3* db, const QString& native);

// Whether this state of the file (a native path) passed a walk, in this process or an earlier
// one on this workstation.
bool WalkPassed(const QString& native, const FileState& state);
// Remembers a passed walk in the process and, as far as it can be written, in the record file.
void RememberWalkPassed(const QString& native, const FileState& state);

// The record file's line of a state, and back; nothing for a line that is not one.
QString RecordLine(const QString& native, const FileState& state);
std::optional<std::pair<QString, FileState>> ParseRecordLine(const QString& line);

}  // namespace kv::db::detail
