/*
 * Reads an OLE compound file (the container of MSI packages) from a QFile and feeds its bytes, in
 * the order Windows hashes them, to a digest callback. The constructor reads the header, the
 * allocation tables, the directory and the mini stream in that order, each step relying on the one
 * before; the first failure is kept as the problem and the entries are cleared. readStream follows
 * a stream's sector chain through the regular or mini allocation table. The feeders walk the
 * directory tree from the root through children(), whose reached_ marks are shared across one walk
 * and reset only when a walk starts at the root.
 */
#include "system/CompoundFile.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <optional>

namespace kv {
namespace {

// Sector numbers up to this one are regular; chain() ends at the first number above it, so any of
// the special markers ends a chain.
constexpr quint32 kLastRegularSector = 0xFFFFFFF9;  // above: end of chain, free, table sectors
// Marks no sibling or child in a directory entry; children() skips it.
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kHeaderSize = 512;
constexpr int kEntrySize = 128;
constexpr int kMiniSectorSize = 64;
// Streams smaller than this live in the mini stream; readHeader() accepts only a header that
// states this cutoff.
constexpr quint32 kMiniStreamCutoff = 4096;
// The header itself lists the first 109 allocation sectors at 0x4C; further ones are in chained
// index sectors.
constexpr int kHeaderDifatEntries = 109;
constexpr qint64 kMaxMiniStream = 256 * 1024 * 1024;
constexpr int kMaxDepth = 64;

const QByteArray kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// Reads little-endian at the offset; each caller passes an offset inside the header, a sector or a
// 128-byte entry.
quint32 U32(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
quint16 U16(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Builds a name's UTF-16LE bytes as the directory stores them, so they compare with Entry::name:
// u"AB" gives 41 00 42 00.
QByteArray Utf16(const char16_t* text) {
    QByteArray bytes;
    for (; *text; ++text) {
        bytes.append(char(*text & 0xFF));
        bytes.append(char(*text >> 8));
    }
    return bytes;
}

// The order in which Windows hashes the entries of a storage: the names' UTF-16LE bytes compared
// as bytes, the terminating zero included, so that a name comes before the longer names it
// begins.
bool HashedBefore(const QByteArray& a, const QByteArray& b) {
    // With the zero appended, "A" (41 00 00 00) against "AB" (41 00 42 00) differs at the third
    // byte, 00 below 42, so "A" comes first.
    const QByteArray left = a + QByteArray(2, '\0');
    const QByteArray right = b + QByteArray(2, '\0');
    const int order = std::memcmp(left.constData(), right.constData(),
                                  size_t(std::min(left.size(), right.size())));
    // Equal over the shorter length falls back to the shorter name first.
    return order != 0 ? order < 0 : left.size() < right.size();
}

}  // namespace

bool CompoundFile::HasSignature(const QByteArray& firstBytes) {
    return firstBytes.startsWith(kSignature);
}

bool IsMsiSignatureStream(const QByteArray& utf16Name) {
    static const QByteArray name = Utf16(u"\u0005DigitalSignature");
    return utf16Name == name;
}

bool IsMsiExtendedSignatureStream(const QByteArray& utf16Name) {
    static const QByteArray name = Utf16(u"\u0005MsiDigitalSignatureEx");
    return utf16Name == name;
}

// reached_ is sized only on success; an empty entries_ makes FeedMsiMetadata and FeedMsiContent
// return false.
CompoundFile::CompoundFile(QFile& file) : file_(file), fileSize_(file.size()) {
    if (readHeader() && readAllocation() && readDirectory() && readMiniStream())
        reached_.assign(entries_.size(), false);
    else
        entries_.clear();
}

// Only the first problem is kept, since later failures follow from it.
bool CompoundFile::fail(const QString& problem) {
    if (problem_.isEmpty()) problem_ = problem;
    return false;
}

bool CompoundFile::readAt(qint64 offset, char* data, qint64 size) {
    // Compares size with fileSize_ - offset rather than adding, so no sum can overflow.
    if (offset < 0 || size < 0 || offset > fileSize_ || size > fileSize_ - offset)
        return fail(QStringLiteral("a sector lies beyond the end of the file"));
    if (!file_.seek(offset) || file_.read(data, size) != size)
        return fail(QStringLiteral("the file cannot be read: ") + file_.errorString());
    return true;
}

bool CompoundFile::readSector(quint32 sector, QByteArray& into) {
    into.resize(qsizetype(1) << sectorShift_);
    // The header takes the slot of sector -1: with 512-byte sectors sector 0 starts at 512, with
    // 4096-byte sectors at 4096.
    return readAt((qint64(sector) + 1) << sectorShift_, into.data(), into.size());
}

bool CompoundFile::readHeader() {
    header_.resize(kHeaderSize);
    if (!readAt(0, header_.data(), kHeaderSize)) return false;
    if (!HasSignature(header_)) return fail(QStringLiteral("no compound file"));
    // A shift of 9 gives 512-byte sectors, 12 gives 4096; the mini sector shift at 0x20 must be 6,
    // for 64-byte mini sectors.
    sectorShift_ = U16(header_, 0x1E);
    if ((sectorShift_ != 9 && sectorShift_ != 12) || U16(header_, 0x20) != 6 ||
        U32(header_, 0x38) != kMiniStreamCutoff)
        return fail(QStringLiteral("a compound file header of an unknown kind"));
    return true;
}

// The limit bounds the chain's length, so a looping chain fails once it passes limit. With
// endsAtLimit a chain stops cleanly after limit sectors. An empty result without a problem means
// start was already a marker.
std::vector<quint32> CompoundFile::chain(quint32 start, const std::vector<quint32>& table,
                                         size_t limit, bool endsAtLimit) {
    std::vector<quint32> sectors;
    // table[sector] is read only in the increment, after 374 has checked that sector lies inside
    // the table.
    for (quint32 sector = start; sector <= kLastRegularSector; sector = table[sector]) {
        if (endsAtLimit && sectors.size() == limit) break;
        if (sector >= table.size() || sectors.size() >= limit) {
            fail(QStringLiteral("a damaged sector chain"));
            return {};
        }
        sectors.push_back(sector);
    }
    return sectors;
}

bool CompoundFile::readAllocation() {
    const qint64 sectorSize = qint64(1) << sectorShift_;
    // The count of whole sectors in the file bounds both the allocation sector count and the steps
    // through the index chain.
    const size_t sectorsInFile = size_t(fileSize_ / sectorSize);
    const quint32 fatSectors = U32(header_, 0x2C);
    if (fatSectors > sectorsInFile) return fail(QStringLiteral("too many allocation sectors"));
    std::vector<quint32> fatList;
    for (int i = 0; i < kHeaderDifatEntries && fatList.size() < fatSectors; ++i)
        fatList.push_back(U32(header_, 0x4C + 4 * i));
    quint32 difat = U32(header_, 0x44);
    QByteArray sector;
    // Each index sector holds perSector allocation sector numbers and, in its last four bytes, the
    // next index sector: 127 entries for 512-byte sectors.
    const int perSector = int(sectorSize / 4) - 1;
    // steps stops an index chain that loops back on itself.
    for (size_t steps = 0; fatList.size() < fatSectors; ++steps) {
        if (difat > kLastRegularSector || steps > sectorsInFile || !readSector(difat, sector))
            return fail(QStringLiteral("a damaged allocation index"));
        for (int i = 0; i < perSector && fatList.size() < fatSectors; ++i)
            fatList.push_back(U32(sector, 4 * i));
        difat = U32(sector, 4 * perSector);
    }
    // Each allocation sector holds sectorSize / 4 entries, 128 for 512-byte sectors.
    fat_.reserve(fatSectors * size_t(sectorSize / 4));
    for (const quint32 at : fatList) {
        if (at > kLastRegularSector || !readSector(at, sector))
            return fail(QStringLiteral("a damaged allocation table"));
        for (qsizetype i = 0; i < sector.size(); i += 4) fat_.push_back(U32(sector, i));
    }
    // The mini allocation chain starts at the sector at 0x3C; a marker there yields an empty mini
    // table without a problem.
    const std::vector<quint32> miniFatSectors = chain(U32(header_, 0x3C), fat_, sectorsInFile);
    if (!problem_.isEmpty()) return false;
    for (const quint32 at : miniFatSectors) {
        if (!readSector(at, sector)) return false;
        for (qsizetype i = 0; i < sector.size(); i += 4) miniFat_.push_back(U32(sector, i));
    }
    return true;
}

bool CompoundFile::readDirectory() {
    // The directory chain starts at the sector at 0x30.
    const std::vector<quint32> sectors =
        chain(U32(header_, 0x30), fat_, size_t(fileSize_ >> sectorShift_));
    if (sectors.empty()) return fail(QStringLiteral("no directory"));
    QByteArray sector;
    for (const quint32 at : sectors) {
        if (!readSector(at, sector)) return false;
        // A sector holds 4 entries of 128 bytes at 512 bytes, 32 at 4096.
        for (qsizetype i = 0; i + kEntrySize <= sector.size(); i += kEntrySize) {
            const QByteArray raw = sector.mid(i, kEntrySize);
            Entry entry;
            // The stored length counts the terminating zero, at most 64 bytes (32 UTF-16 units);
            // the name kept drops that zero, so it matches Utf16() output.
            const quint16 nameBytes = U16(raw, 64);
            entry.type = Type(quint8(raw[66]));
            if (entry.type != Unused && (nameBytes < 2 || nameBytes > 64 || nameBytes % 2 != 0))
                return fail(QStringLiteral("a directory entry with a damaged name"));
            if (entry.type != Unused) entry.name = raw.left(nameBytes - 2);
            entry.left = U32(raw, 68);
            entry.right = U32(raw, 72);
            entry.child = U32(raw, 76);
            entry.classId = raw.mid(80, 16);
            entry.stateBits = raw.mid(96, 4);
            entry.times = raw.mid(100, 16);
            entry.start = U32(raw, 116);
            entry.size = qFromLittleEndian<quint64>(raw.constData() + 120);
            // Version 3 files may leave the high 32 bits unset to zero, so they are dropped.
            if (sectorShift_ == 9) entry.size &= 0xFFFFFFFFu;  // version 3 keeps 32 bits
            entries_.push_back(entry);
        }
    }
    // entries_ is not empty here: the chain had a sector and every sector yields at least four
    // entries.
    if (entries_.front().type != Root) return fail(QStringLiteral("no root entry"));
    return true;
}

bool CompoundFile::readMiniStream() {
    const Entry& root = entries_.front();
    // The root's stream is the mini stream; readStream reads it through the regular table because
    // the root's type is not Stream.
    if (root.size == 0) return true;
    if (qint64(root.size) > std::min(fileSize_, kMaxMiniStream))
        return fail(QStringLiteral("a mini stream larger than the file"));
    miniStream_.reserve(qsizetype(root.size));
    return readStream(
        root, [this](const char* data, qint64 size) { miniStream_.append(data, qsizetype(size)); });
}

// Collects the entries under a storage by walking each entry's left and right links, unsorted. An
// entry reached twice within one walk (a cycle or shared subtree) fails, because reached_ is reset
// only when the walk starts at the root.
std::vector<quint32> CompoundFile::children(quint32 storage) {
    if (storage == 0) reached_.assign(entries_.size(), false);  // a walk from the root begins
    std::vector<quint32> found;
    std::vector<std::pair<quint32, int>> pending{{entries_.at(storage).child, 0}};
    while (!pending.empty()) {
        const auto [at, depth] = pending.back();
        pending.pop_back();
        if (at == kNoStream) continue;
        if (at >= entries_.size() || reached_[at] || entries_[at].type == Unused ||
            entries_[at].type == Root || depth > int(entries_.size())) {
            fail(QStringLiteral("a damaged directory tree"));
            return {};
        }
        reached_[at] = true;
        found.push_back(at);
        pending.push_back({entries_[at].left, depth + 1});
        pending.push_back({entries_[at].right, depth + 1});
    }
    return found;
}

bool CompoundFile::readStream(const Entry& entry,
                              const std::function<void(const char*, qint64)>& sink) {
    // Only a Stream below the cutoff uses mini sectors; the root and storages go through the
    // regular table.
    const bool mini = entry.type == Stream && entry.size < kMiniStreamCutoff;
    const qint64 unit = mini ? kMiniSectorSize : qint64(1) << sectorShift_;
    const qint64 size = qint64(entry.size);
    if (size < 0 || size > fileSize_ + qint64(miniStream_.size()))
        return fail(QStringLiteral("a stream larger than the file"));
    if (size == 0) return true;
    // A 5000-byte stream in 512-byte sectors needs (5000 + 511) / 512 = 10 sectors, the last
    // holding 392 bytes.
    const size_t needed = size_t((size + unit - 1) / unit);
    // A chain longer than needed is cut off without error; a shorter one fails on the next line.
    const std::vector<quint32> sectors = chain(entry.start, mini ? miniFat_ : fat_, needed, true);
    if (sectors.size() != needed) return fail(QStringLiteral("a stream shorter than its size"));
    qint64 left = size;
    if (mini) {
        for (const quint32 at : sectors) {
            const qint64 offset = qint64(at) * kMiniSectorSize;
            // The last mini sector may be only partly used, so the piece is clipped to the bytes
            // left.
            const qint64 piece = std::min<qint64>(left, kMiniSectorSize);
            if (offset + piece > miniStream_.size())
                return fail(QStringLiteral("a stream beyond the mini stream"));
            sink(miniStream_.constData() + offset, piece);
            left -= piece;
        }
        return true;
    }
    // Runs of consecutive sectors are read at once, in pieces of at most 1 MiB.
    constexpr qint64 kPiece = 1024 * 1024;
    QByteArray buffer;
    for (size_t i = 0; i < sectors.size();) {
        size_t run = 1;
        // A run grows while the next sector follows directly and the run stays within 1 MiB: at
        // most 2048 sectors of 512 bytes.
        while (i + run < sectors.size() && sectors[i + run] == sectors[i] + run &&
               qint64(run + 1) * unit <= kPiece)
            ++run;
        // The last run is clipped to the bytes left, so no padding of the final sector reaches the
        // sink.
        const qint64 piece = std::min<qint64>(left, qint64(run) * unit);
        buffer.resize(qsizetype(piece));
        if (!readAt((qint64(sectors[i]) + 1) << sectorShift_, buffer.data(), piece)) return false;
        sink(buffer.constData(), piece);
        left -= piece;
        i += run;
    }
    return true;
}

namespace {

// The entries of a storage that a digest covers, in the order Windows hashes them: the
// signature streams of the root left out. Nothing, with the file's problem, when the tree is
// damaged or too deep.
std::optional<std::vector<quint32>> HashedEntries(CompoundFile& file, quint32 storage, int depth) {
    // Depth 0 is the root; storages nested deeper than kMaxDepth are refused.
    if (depth > kMaxDepth) return std::nullopt;
    std::vector<quint32> children = file.children(storage);
    if (!file.problem().isEmpty()) return std::nullopt;
    const auto& entries = file.entries();
    // Only the root's two signature streams are left out; streams of the same names in deeper
    // storages are hashed.
    std::erase_if(children, [&entries, depth](quint32 child) {
        return depth == 0 && (IsMsiSignatureStream(entries[child].name) ||
                              IsMsiExtendedSignatureStream(entries[child].name));
    });
    // The tree's link order is not the hashing order, so the entries are sorted by HashedBefore.
    std::sort(children.begin(), children.end(), [&entries](quint32 a, quint32 b) {
        return HashedBefore(entries[a].name, entries[b].name);
    });
    return children;
}

// The streams' bytes, then the storage's class id.
bool FeedStorage(CompoundFile& file, quint32 storage, int depth,
                 const std::function<void(const char*, qint64)>& update) {
    const std::optional<std::vector<quint32>> children = HashedEntries(file, storage, depth);
    if (!children) return false;
    for (const quint32 child : *children) {
        const CompoundFile::Entry& entry = file.entries()[child];
        if (entry.type == CompoundFile::Stream && !file.readStream(entry, update)) return false;
        if (entry.type == CompoundFile::Storage && !FeedStorage(file, child, depth + 1, update))
            return false;
    }
    // A storage's class id follows the bytes of everything under it.
    const QByteArray& classId = file.entries()[storage].classId;
    update(classId.constData(), classId.size());
    return true;
}

void FeedMetadataOf(const CompoundFile::Entry& entry,
                    const std::function<void(const char*, qint64)>& update) {
    const bool root = entry.type == CompoundFile::Root;
    // The root's name and times are not fed; every other entry's are.
    if (!root) update(entry.name.constData(), entry.name.size());
    if (entry.type == CompoundFile::Stream) {
        char size[4];
        // The size is fed as 32 bits, whatever the entry stores.
        qToLittleEndian<quint32>(quint32(entry.size), size);
        update(size, 4);
    } else {
        update(entry.classId.constData(), entry.classId.size());
    }
    update(entry.stateBits.constData(), entry.stateBits.size());
    if (!root) update(entry.times.constData(), entry.times.size());
}

// The storage's metadata, then its entries'.
bool FeedStorageMetadata(CompoundFile& file, quint32 storage, int depth,
                         const std::function<void(const char*, qint64)>& update) {
    const std::optional<std::vector<quint32>> children = HashedEntries(file, storage, depth);
    if (!children) return false;
    // Metadata puts the storage's own before its entries', the opposite of FeedStorage, which ends
    // with the class id.
    FeedMetadataOf(file.entries()[storage], update);
    for (const quint32 child : *children) {
        const CompoundFile::Entry& entry = file.entries()[child];
        if (entry.type == CompoundFile::Stream) FeedMetadataOf(entry, update);
        if (entry.type == CompoundFile::Storage &&
            !FeedStorageMetadata(file, child, depth + 1, update))
            return false;
    }
    return true;
}

}  // namespace

// Both feeders start at entry 0, so children() resets reached_ at the start of each walk.
bool FeedMsiMetadata(CompoundFile& file, const std::function<void(const char*, qint64)>& update) {
    if (file.entries().empty()) return false;
    return FeedStorageMetadata(file, 0, 0, update);
}

bool FeedMsiContent(CompoundFile& file, const std::function<void(const char*, qint64)>& update) {
    if (file.entries().empty()) return false;
    return FeedStorage(file, 0, 0, update);
}

}  // namespace kv
