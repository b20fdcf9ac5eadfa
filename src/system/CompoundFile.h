#pragma once
// A reader of the compound file (OLE2 structured storage) that a Windows Installer package is,
// enough to hash its streams the way Authenticode does. Our own rather than libgsf's: that would
// bring GLib and GObject into a library of Qt Core, for the few hundred lines needed here. Every
// sector number, chain and tree link is checked against the file's size, a chain may not loop,
// and no entry may be reached twice, so a hostile file gives a problem, never a read outside it.
//
// Errors: problem() says what is wrong (English, for the support log); the reader then has no
// entries.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <vector>

namespace kv {

class CompoundFile {
  public:
    enum Type : quint8 { Unused = 0, Storage = 1, Stream = 2, Root = 5 };
    struct Entry {
        QByteArray name;  // UTF-16LE, without the terminating zero
        Type type = Unused;
        quint32 left = 0, right = 0, child = 0;
        QByteArray classId;    // 16 bytes
        QByteArray stateBits;  // 4 bytes
        QByteArray times;      // creation and modification, 8 bytes each
        quint32 start = 0;
        quint64 size = 0;
    };

    // Reads the header, the allocation tables and the directory of an open file.
    explicit CompoundFile(QFile& file);

    const QString& problem() const { return problem_; }
    const std::vector<Entry>& entries() const { return entries_; }
    // The entries below a storage (or the root, entry 0), as their tree holds them; a problem when
    // the tree is damaged or an entry was reached before in this walk (which the root begins).
    std::vector<quint32> children(quint32 storage);
    // Hands a stream's bytes to `sink` in pieces; false on a damaged chain or a failed read.
    bool readStream(const Entry& entry, const std::function<void(const char*, qint64)>& sink);

    // The compound file's first bytes.
    static bool HasSignature(const QByteArray& firstBytes);

  private:
    bool readHeader();
    bool readAllocation();
    bool readDirectory();
    bool readMiniStream();
    bool readAt(qint64 offset, char* data, qint64 size);
    bool readSector(quint32 sector, QByteArray& into);
    // The sectors of a chain; with endsAtLimit the first `limit` of a longer one, else a chain
    // longer than `limit` is damaged (it loops).
    std::vector<quint32> chain(quint32 start, const std::vector<quint32>& table, size_t limit,
                               bool endsAtLimit = false);
    bool fail(const QString& problem);

    QFile& file_;
    qint64 fileSize_ = 0;
    int sectorShift_ = 9;
    QByteArray header_;
    std::vector<quint32> fat_;
    std::vector<quint32> miniFat_;
    QByteArray miniStream_;
    std::vector<Entry> entries_;
    std::vector<bool> reached_;
    QString problem_;
};

// What the Authenticode digest of a Windows Installer package covers, handed to `update` in order:
// every stream in the order Windows sorts them, storages recursively, each storage's class id
// after its children, the signature streams left out. False (with problem()) when the file is
// damaged.
bool FeedMsiContent(CompoundFile& file, const std::function<void(const char*, qint64)>& update);

// What the extended signature ("\005MsiDigitalSignatureEx") covers besides the streams: the
// entries' metadata (names, class ids, sizes, state bits, times), storages recursively, in the
// same order as the streams, the signature streams left out. Its digest is the content of
// the extended stream, and comes first in the digest of the package.
bool FeedMsiMetadata(CompoundFile& file, const std::function<void(const char*, qint64)>& update);

// The names of the signature streams of a Windows Installer package.
bool IsMsiSignatureStream(const QByteArray& utf16Name);
bool IsMsiExtendedSignatureStream(const QByteArray& utf16Name);

}  // namespace kv
