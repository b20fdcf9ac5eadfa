#pragma once
// The registry of a platform without one: each root (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER) is a
// text file in the export format that Windows administrators know, written in UTF-8:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Corvana\Kuvero]
//   "Pfad_N"="C:\\Kuvero\\"
//   "Count"=dword:00000005
//
// Strings escape "\" and '"' with a backslash; values of other types ("hex:...", "hex(2):...")
// are kept as they stand and read as text. Key paths and value names are found without regard
// to letter case and keep the case they were written with. A line the store cannot parse is kept
// byte for byte and otherwise ignored.
//
// Errors: reads never fail (a file that is missing or cannot be read is an empty registry);
// writes return false when the file system refuses them and the caller decides whether that
// matters (the settings store ignores it). A write replaces the file atomically (temporary file
// in the same folder, fsync, rename) under a lock file shared by all processes, and re-reads the
// file under that lock, so that concurrent writers lose no update and a crash leaves either the
// old or the new file.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace kv::reg {

enum class Hive { Machine, User };

// Where the hive's file lives: $KUVERO_MACHINE_REGISTRY, else /etc/kuvero/machine.reg;
// $KUVERO_USER_REGISTRY, else $XDG_CONFIG_HOME/kuvero/user.reg (XDG_CONFIG_HOME defaults to
// ~/.config).
QString HiveFilePath(Hive hive);
// "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER": the root named in the file's key lines.
QString HiveRootName(Hive hive);

// A REG_DWORD reads as a number, every other type as text.
using Data = std::variant<QString, qint32>;

// Windows registry value types that the files write or name.
enum : quint32 { kTypeString = 1, kTypeExpandString = 2, kTypeBinary = 3, kTypeDword = 4 };

// A value as Windows stores it: its type and its bytes (a string in UTF-16LE with its closing
// NUL, a dword in four bytes, least significant first).
struct StoredValue {
    QString key;   // path below the root, as written in the file
    QString name;  // "" for the default value
    quint32 type = kTypeString;
    QByteArray bytes;
};

// A parsed registry file. Keeps every line it read, so that writing it back changes only the
// lines that were changed.
class RegistryDocument {
  public:
    RegistryDocument() = default;
    RegistryDocument(const QByteArray& bytes, const QString& rootName);

    QByteArray toBytes() const;

    // True when the key, or a key below it, is in the document.
    bool hasKey(const QString& key) const;
    std::optional<Data> value(const QString& key, const QString& name) const;
    // Every value of the key and of the keys below it, in the order of the file; a value written
    // more than once counts once, with its last line (as an import would leave it).
    std::vector<StoredValue> valuesBelow(const QString& key) const;
    // Sets a string value (REG_SZ), creating the key when it is missing. False when nothing
    // changed (the value already held that text).
    bool setString(const QString& key, const QString& name, const QString& text);
    // Removes the value wherever the key holds it. False when there was none.
    bool removeValue(const QString& key, const QString& name);
    // Line numbers (from 1) of the lines the store cannot use: text that is neither a key line,
    // a value line, a comment, a blank line nor the header, and key lines of another root.
    std::vector<int> unreadableLines() const;

  private:
    enum class Kind { Other, Section, Value };
    struct Entry {
        QByteArray raw;  // the line(s) as read or written, without the final line break
        Kind kind = Kind::Other;
        bool ours = false;  // Section: names a key of this document's root
        QString key;        // Section: key path below the root
        QString name;       // Value: its name as written ("" for the default value "@")
        Data data;          // Value: what it reads as
        quint32 type = 0;   // Value: its registry type
        QByteArray bytes;   // Value: its data as Windows stores it
        int section = -1;   // Value, Other: index of the section entry it stands in, -1 before any
    };

    void parse(const QByteArray& bytes);
    void appendLine(const QByteArray& raw);
    int valueIndex(const QString& key, const QString& name) const;
    int lastSectionIndex(const QString& key) const;
    int sectionEnd(int sectionIndex) const;
    void renumberSections();
    void endContinuation(int index, bool crlf);

    QString root_;
    std::vector<Entry> entries_;
    bool trailingNewline_ = true;
};

// One registry file on disk. A read parses the file only when it changed since it was last
// parsed (another stamp: device, inode, size, modification and change time), so a value written
// by another process is seen by the next read, and a read of an unchanged file costs one stat.
class RegistryFile {
  public:
    // newFileMode: permissions of the file when it has to be created (an existing file keeps its
    // own).
    RegistryFile(QString path, QString rootName, unsigned newFileMode);
    static RegistryFile ForHive(Hive hive);

    const QString& path() const { return path_; }

    RegistryDocument read() const;
    bool keyExists(const QString& key) const;
    std::optional<Data> value(const QString& key, const QString& name) const;

    bool setString(const QString& key, const QString& name, const QString& text);
    bool removeValue(const QString& key, const QString& name);

  private:
    std::shared_ptr<const RegistryDocument> document() const;
    template <typename Change>
    bool update(Change change);
    bool writeAtomically(const QByteArray& bytes) const;

    QString path_;
    QString root_;
    unsigned newFileMode_;
};

}  // namespace kv::reg
