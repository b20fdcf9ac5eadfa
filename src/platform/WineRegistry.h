#pragma once
// The registry files of a Wine prefix, read without starting Wine: "system.reg" holds
// HKEY_LOCAL_MACHINE, "user.reg" HKEY_CURRENT_USER.
//
//   WINE REGISTRY Version 2
//   ;; All keys relative to \\Machine
//
//   #arch=win64
//
//   [Software\\Wow6432Node\\Corvana\\Kuvero] 1700000000
//   #time=1d9a2b3c4d5e6f7
//   "Pfad_N"="C:\\Program Files (x86)\\Kuvero\\"
//   "Count"=dword:00000005
//
// Key paths are written below the file's root, each key in brackets followed by its time stamp.
// Key paths, value names and strings escape "\" and their delimiter with a backslash, and write
// other characters as C escapes: \n, \t, ..., \ooo (octal) for other control characters, \x and
// up to four hexadecimal digits for a UTF-16 unit above 127. "str(2):" and "str(7):" mark the
// expandable and the multi-string types; "hex(N):" any other type, over several lines ending in
// "\" when long. Lines starting with "#" are options, with ";" comments.
//
// wineserver keeps the registry in memory and writes these files some seconds after a change and
// when it ends, normally into a temporary file that it renames over the old one, but into the
// file itself when the file is a link: a reader must accept a file that changes while it reads.
//
// Errors: reads never fail. A file that is missing, cannot be read or is not in this format holds
// no keys; a line that cannot be read is passed over.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/RegistryFile.h"

namespace kv::wine {

// A value as the registry holds it: its type and its bytes (strings in UTF-16LE with their
// closing NUL).
struct Value {
    quint32 type = reg::kTypeString;
    QByteArray bytes;
};

// What a value reads as in the settings store: the string types as their text up to the first
// NUL (a multi-string: its first string), a REG_DWORD as a number, anything else as its bytes,
// each byte one character.
reg::Data AsData(const Value& value);

// A parsed registry file of Wine.
class RegistryText {
  public:
    RegistryText() = default;
    // keys: the only keys kept (paths below the file's root, any letter case); empty keeps all.
    explicit RegistryText(const QByteArray& bytes, const QStringList& keys = {});

    // True when the file began with Wine's header.
    bool isRegistry() const { return registry_; }
    // True for a prefix of 32-bit Windows ("#arch=win32"): it has no separate 32-bit view.
    bool is32BitPrefix() const { return win32_; }
    // Key paths and value names are found without regard to letter case; "" names the default
    // value.
    std::optional<Value> value(const QString& key, const QString& name) const;

  private:
    bool registry_ = false;
    bool win32_ = false;
    QHash<QString, QHash<QString, Value>> keys_;  // folded key path -> folded name -> value
};

// Reads and parses a registry file of Wine so that a file replaced or rewritten meanwhile is read
// whole: the file's stamp must be the same before and after the read and its last line ended,
// else it is read again (for up to half a second, then the last read counts). Only a regular file
// (or a link to one) of at most 128 MiB is read; anything else (a FIFO, a device, a folder) reads
// as no registry, at once.
RegistryText ReadRegistryFile(const QString& path, const QStringList& keys = {});

}  // namespace kv::wine
