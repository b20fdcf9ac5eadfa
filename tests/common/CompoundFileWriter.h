/*
 * Builds, in memory, the bytes of a version-3 compound file from a flat list of streams and
 * storages. Streams under 4096 bytes go into the mini stream in 64-byte mini sectors, and larger
 * ones get whole 512-byte sectors. Sectors are handed out one after another from sector 1 on: the
 * directory, the mini FAT, the mini stream, then each large stream. The header then points to each
 * of these chains. A single FAT sector of 128 entries maps every sector, with sector 0 being the
 * FAT itself.
 */
#pragma once
// A small compound file (OLE2, version 3, 512-byte sectors) of the tests' own, the form of a
// Windows Installer package: streams in the root and in storages, small ones in the mini stream,
// class ids on storages. Enough for osslsigncode to sign and for the reader to be tried on.
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <vector>

namespace kv::test {

struct CompoundItem {
    QString name;
    QByteArray data;       // a stream's bytes
    bool storage = false;  // a storage instead of a stream
    // Used directly as a directory entry number, since entry 0 is the root and item i is entry i +
    // 1.
    int parent = 0;        // 0: the root; else the position + 1 of a storage in the list
    QByteArray classId;    // a storage's, 16 bytes (or empty)
};

inline QByteArray MakeCompoundFile(const std::vector<CompoundItem>& items,
                                   const QByteArray& rootClassId = {}) {
    // Chain markers: end of chain, free sector, and a sector holding the FAT.
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
    constexpr int kSector = 512, kMini = 64, kCutoff = 4096;
    const auto put32 = [](QByteArray& bytes, int at, quint32 value) {
        qToLittleEndian<quint32>(value, bytes.data() + at);
    };
    // Rounds up to a multiple of unit; padded(100, 64) gives 128.
    const auto padded = [](qsizetype size, int unit) { return (size + unit - 1) / unit * unit; };

    // The mini stream, and where each small stream begins in it.
    QByteArray miniStream;
    std::vector<quint32> start(items.size(), kEnd);
    std::vector<quint32> miniFat;
    for (size_t i = 0; i < items.size(); ++i) {
        const QByteArray& data = items[i].data;
        // Storages, empty streams and streams of 4096 bytes or more keep kEnd here; an empty
        // stream never gets a sector.
        if (items[i].storage || data.isEmpty() || data.size() >= kCutoff) continue;
        start[i] = quint32(miniStream.size() / kMini);
        const int sectors = int(padded(data.size(), kMini) / kMini);
        for (int s = 0; s < sectors; ++s)
            miniFat.push_back(s + 1 < sectors ? start[i] + s + 1 : kEnd);
        miniStream += data + QByteArray(padded(data.size(), kMini) - data.size(), '\0');
    }
    const int entryCount = int(items.size()) + 1;
    // Four 128-byte entries fit in each sector; the extra entry is the root.
    const int directorySectors = (entryCount + 3) / 4;
    const int miniFatSectors = int(padded(qsizetype(miniFat.size()) * 4, kSector) / kSector);
    const int miniStreamSectors = int(padded(miniStream.size(), kSector) / kSector);
    std::vector<quint32> fat(kSector / 4, kFree);
    int next = 0;
    // Takes count consecutive sectors from next, links each to the following one in the FAT, and
    // returns the first, or kEnd when count is zero.
    const auto chain = [&fat, &next](int count) {
        const int first = next;
        for (int s = 0; s < count; ++s) fat[size_t(next + s)] = s + 1 < count ? next + s + 1 : kEnd;
        next += count;
        return count ? quint32(first) : kEnd;
    };
    // Sector 0 holds the FAT, so the chains start at 1, in the same order as the blocks are joined
    // on return.
    fat[0] = kFatSector;
    next = 1;
    const quint32 directoryStart = chain(directorySectors);
    const quint32 miniFatStart = chain(miniFatSectors);
    const quint32 miniStreamStart = chain(miniStreamSectors);
    QByteArray regular;
    for (size_t i = 0; i < items.size(); ++i) {
        const QByteArray& data = items[i].data;
        if (items[i].storage || data.size() < kCutoff) continue;
        start[i] = chain(int(padded(data.size(), kSector) / kSector));
        regular += data + QByteArray(padded(data.size(), kSector) - data.size(), '\0');
    }

    // The directory: each storage's children linked as a chain of right siblings.
    QByteArray directory(directorySectors * kSector, '\0');
    const auto entry = [&directory](int index) { return directory.data() + index * 128; };
    for (int e = 0; e < directorySectors * 4; ++e) {
        // Left, right and child links start free, including the unused entries that fill out the
        // last directory sector.
        for (int link : {68, 72, 76}) qToLittleEndian<quint32>(kFree, entry(e) + link);
    }
    std::vector<int> lastChild(items.size() + 1, -1);
    for (int e = 0; e < entryCount; ++e) {
        const bool root = e == 0;
        const CompoundItem* item = root ? nullptr : &items[size_t(e - 1)];
        const QString name = root ? QStringLiteral("Root Entry") : item->name;
        for (int c = 0; c < name.size(); ++c)
            qToLittleEndian<quint16>(name[c].unicode(), entry(e) + 2 * c);
        // Name size in bytes including the terminating null; "Root Entry" gives 22.
        qToLittleEndian<quint16>(quint16(2 * name.size() + 2), entry(e) + 64);
        // Object type: 5 for the root, 1 for a storage, 2 for a stream.
        entry(e)[66] = char(root ? 5 : item->storage ? 1 : 2);
        entry(e)[67] = 1;  // black
        const QByteArray classId = root ? rootClassId : item->classId;
        std::copy(classId.begin(), classId.begin() + std::min<qsizetype>(classId.size(), 16),
                  entry(e) + 80);
        quint32 first =
            root ? (miniStream.isEmpty() ? kEnd : miniStreamStart) : start[size_t(e - 1)];
        qToLittleEndian<quint32>(first, entry(e) + 116);
        qToLittleEndian<quint32>(root            ? quint32(miniStream.size())
                                 : item->storage ? 0u
                                                 : quint32(item->data.size()),
                                 entry(e) + 120);
        if (root) continue;
        const int parent = item->parent;
        // The first child goes into the parent's child link, and later ones into the previous
        // sibling's right link, so each storage's children form one chain.
        if (lastChild[size_t(parent)] < 0)
            qToLittleEndian<quint32>(quint32(e), entry(parent) + 76);
        else
            qToLittleEndian<quint32>(quint32(e), entry(lastChild[size_t(parent)]) + 72);
        lastChild[size_t(parent)] = e;
    }

    QByteArray header(kSector, '\0');
    header.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    // Minor version 0x3E, major version 3, byte order mark, then the shifts 9 and 6 for 512-byte
    // sectors and 64-byte mini sectors.
    qToLittleEndian<quint16>(0x3E, header.data() + 0x18);
    qToLittleEndian<quint16>(3, header.data() + 0x1A);
    qToLittleEndian<quint16>(0xFFFE, header.data() + 0x1C);
    qToLittleEndian<quint16>(9, header.data() + 0x1E);
    qToLittleEndian<quint16>(6, header.data() + 0x20);
    // One FAT sector and no DIFAT sectors; the first DIFAT slot names sector 0 and the other 108
    // are free.
    put32(header, 0x2C, 1);
    put32(header, 0x30, directoryStart);
    put32(header, 0x38, kCutoff);
    put32(header, 0x3C, miniFatStart);
    put32(header, 0x40, quint32(miniFatSectors));
    put32(header, 0x44, kEnd);
    put32(header, 0x48, 0);
    put32(header, 0x4C, 0);
    for (int i = 1; i < 109; ++i) put32(header, 0x4C + 4 * i, kFree);

    QByteArray fatSector(kSector, '\0');
    for (size_t i = 0; i < fat.size(); ++i) put32(fatSector, int(i * 4), fat[i]);
    QByteArray miniFatBytes(miniFatSectors * kSector, '\xFF');
    for (size_t i = 0; i < miniFat.size(); ++i) put32(miniFatBytes, int(i * 4), miniFat[i]);
    // Joined in the order in which chain handed out the sectors.
    return header + fatSector + directory + miniFatBytes + miniStream +
           QByteArray(miniStreamSectors * kSector - miniStream.size(), '\0') + regular;
}

}  // namespace kv::test
