/*
 * Reads a Windows PE file's product version by walking its headers. readFileHeader checks the MZ
 * and PE signatures. readHeaders takes the resource directory's RVA and the section table.
 * versionResource follows the three-level resource tree, with fileOffset turning each RVA into a
 * file offset. fixedInfo decodes the fixed file information. Every read goes through PeReader,
 * which fails rather than read outside the device. ReadPeFileHeader reuses only the file header
 * and section table to tell whether each section's data lies within the file.
 */
#include "system/FileVersion.h"

#include <QFile>

#include "platform/FileSystem.h"
#include "text/Catalogue.h"

namespace kv {
namespace {

constexpr quint32 kResourceTypeVersion = 16;  // RT_VERSION
constexpr quint32 kFixedInfoSignature = 0xFEEF04BD;
// The fixed file information is 13 four-byte fields; a block whose value is shorter has no usable
// version.
constexpr qint64 kFixedInfoSize = 52;
// In a resource directory entry the high bit marks a named entry (in the name field) or a
// subdirectory (in the offset field).
constexpr quint32 kHighBit = 0x80000000u;

// Bounds-checked little-endian reads from the file; every read outside the file fails.
class PeReader {
  public:
    // The bounds follow the size at construction.
    explicit PeReader(QIODevice& device) : file_(device), size_(device.size()) {}

    std::optional<QByteArray> bytes(qint64 offset, qint64 count) {
        // Written as count > size_ - offset so that offset + count cannot overflow.
        if (offset < 0 || count < 0 || offset > size_ || count > size_ - offset) return {};
        if (!file_.seek(offset)) return {};
        QByteArray data = file_.read(count);
        // A short read counts as a failure too.
        if (data.size() != count) return {};
        return data;
    }
    std::optional<quint32> u32(qint64 offset) { return number(offset, 4); }
    std::optional<quint32> u16(qint64 offset) { return number(offset, 2); }

  private:
    std::optional<quint32> number(qint64 offset, int width) {
        const auto data = bytes(offset, width);
        if (!data) return {};
        quint32 value = 0;
        // Little-endian: bytes 4C 01 give 0x014C, with the highest-addressed byte shifted in
        // first.
        for (int i = width - 1; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(data->at(i));
        return value;
    }

    QIODevice& file_;
    qint64 size_ = 0;
};

struct Section {
    quint32 virtualAddress, virtualSize, rawSize, rawOffset;
};

struct Image {
    QList<Section> sections;
    quint32 resourceRva = 0;
};

// The COFF file header of a PE file: where it lies, and what it tells.
struct FileHeader {
    qint64 offset = 0;
    quint16 machine = 0;
    quint16 sectionCount = 0;
    quint16 optionalSize = 0;

    // The COFF header is 20 bytes, so the optional header follows it, and the section table
    // follows the optional header's declared size.
    qint64 optional() const { return offset + 20; }
    qint64 sectionTable() const { return optional() + optionalSize; }
};

std::optional<FileHeader> readFileHeader(PeReader& pe) {
    if (pe.bytes(0, 2) != QByteArray("MZ")) return {};
    const auto peOffset = pe.u32(0x3C);
    if (!peOffset || pe.bytes(*peOffset, 4) != QByteArray("PE\0\0", 4)) return {};
    // The PE header's offset is the 32-bit value at 0x3C; the COFF header starts after its four
    // signature bytes.
    const qint64 coff = qint64(*peOffset) + 4;
    const auto machine = pe.u16(coff);
    const auto sectionCount = pe.u16(coff + 2);
    const auto optionalSize = pe.u16(coff + 16);
    if (!machine || !sectionCount || !optionalSize) return {};
    return FileHeader{coff, quint16(*machine), quint16(*sectionCount), quint16(*optionalSize)};
}

std::optional<Image> readHeaders(PeReader& pe) {
    const std::optional<FileHeader> header = readFileHeader(pe);
    if (!header) return {};
    const auto sectionCount = header->sectionCount;
    const auto optionalSize = header->optionalSize;
    const qint64 optional = header->optional();
    const auto magic = pe.u16(optional);
    if (!magic) return {};
    qint64 directories = 0;
    if (*magic == 0x10B)
        directories = optional + 96;  // PE32
    else if (*magic == 0x20B)
        directories = optional + 112;  // PE32+
    else
        return {};
    // The data directories begin 96 bytes into a PE32 optional header and 112 into a PE32+ one;
    // their count is the four bytes just before them.
    const auto directoryCount = pe.u32(directories - 4);
    if (!directoryCount || *directoryCount < 3) return {};
    // The resource directory is entry 2 of 8-byte (RVA, size) entries, hence at least three
    // entries, and the entry must also fit inside the declared optional header.
    const qint64 resourceEntry = directories + 2 * 8;
    if (resourceEntry + 8 > optional + optionalSize) return {};
    const auto resourceRva = pe.u32(resourceEntry);
    // An RVA of 0 means the file has no resources.
    if (!resourceRva || *resourceRva == 0) return {};

    Image image;
    image.resourceRva = *resourceRva;
    const qint64 table = header->sectionTable();
    for (quint32 i = 0; i < sectionCount; ++i) {
        // Each section header is 40 bytes: virtual size at +8, virtual address at +12, raw size at
        // +16 and raw offset at +20.
        const qint64 at = table + qint64(i) * 40;
        const auto vsize = pe.u32(at + 8), va = pe.u32(at + 12), rsize = pe.u32(at + 16),
                   roff = pe.u32(at + 20);
        if (!vsize || !va || !rsize || !roff) return {};
        image.sections.append({*va, *vsize, *rsize, *roff});
    }
    return image;
}

// File offset of an RVA that lies within the raw data of a section, with room for count bytes.
std::optional<qint64> fileOffset(const Image& image, quint32 rva, quint32 count) {
    for (const Section& s : image.sections) {
        // Example: a section at RVA 0x1000 with 0x200 raw bytes at offset 0x400 maps RVA 0x1010
        // with count 16 to 0x410, since 0x10 + 16 <= 0x200. The first section that fits wins.
        // quint64 keeps delta + count from overflowing.
        const quint64 start = s.virtualAddress;
        if (rva < start) continue;
        const quint64 delta = rva - start;
        if (delta + count <= s.rawSize) return qint64(s.rawOffset) + qint64(delta);
    }
    return {};
}

// The entry of a resource directory with the given id, or the first entry when id is 0 or no
// entry carries it. Returns the entry's offset field.
std::optional<quint32> pickEntry(PeReader& pe, qint64 directory, quint32 wantedId) {
    // The directory header is 16 bytes, with its named and id entry counts at +12 and +14; 8-byte
    // entries follow it.
    const auto named = pe.u16(directory + 12), ids = pe.u16(directory + 14);
    if (!named || !ids) return {};
    const quint32 total = *named + *ids;
    if (total == 0) return {};
    std::optional<quint32> first;
    for (quint32 i = 0; i < total; ++i) {
        const qint64 entry = directory + 16 + qint64(i) * 8;
        const auto name = pe.u32(entry), target = pe.u32(entry + 4);
        if (!name || !target) return {};
        if (!first) first = *target;
        // Only id entries (high bit clear) can match; a named entry can still be the first.
        if (wantedId != 0 && !(*name & kHighBit) && *name == wantedId) return *target;
    }
    if (wantedId == kResourceTypeVersion) return {};  // a type must match exactly
    return first;
}

std::optional<QByteArray> versionResource(PeReader& pe, const Image& image) {
    const auto root = fileOffset(image, image.resourceRva, 16);
    if (!root) return {};
    // Three levels: type (RT_VERSION), name (VS_VERSION_INFO is 1), language (the first).
    const quint32 wanted[] = {kResourceTypeVersion, 1, 0};
    qint64 directory = *root;
    quint32 target = 0;
    for (int level = 0; level < 3; ++level) {
        const auto entry = pickEntry(pe, directory, wanted[level]);
        if (!entry) return {};
        target = *entry;
        const bool isDirectory = target & kHighBit;
        // Levels 0 and 1 must lead to subdirectories and level 2 to a data entry; any other shape
        // is refused.
        if (isDirectory != (level < 2)) return {};
        if (level < 2) {
            // Offsets inside the tree count from the resource directory's start, so the high bit
            // is cleared and the offset is added to resourceRva.
            const auto next = fileOffset(image, image.resourceRva + (target & ~kHighBit), 16);
            if (!next) return {};
            directory = *next;
        }
    }
    const auto dataEntry = fileOffset(image, image.resourceRva + target, 16);
    if (!dataEntry) return {};
    // The data entry holds the data's own RVA, not one relative to the resource directory, and its
    // size.
    const auto dataRva = pe.u32(*dataEntry), dataSize = pe.u32(*dataEntry + 4);
    if (!dataRva || !dataSize || *dataSize == 0) return {};
    const auto data = fileOffset(image, *dataRva, *dataSize);
    if (!data) return {};
    return pe.bytes(*data, *dataSize);
}

// It has no bounds check of its own; fixedInfo keeps every read within length.
quint32 le(const QByteArray& data, qint64 offset, int width) {
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(data.at(offset + i));
    return value;
}

// The root block "\" of VS_VERSIONINFO: the fixed file information after the key.
std::optional<ProductVersion> fixedInfo(const QByteArray& resource) {
    if (resource.size() < 6) return {};
    // The block's length field, capped at the bytes actually read, bounds every later read.
    const qint64 length = std::min<qint64>(le(resource, 0, 2), resource.size());
    const quint32 valueLength = le(resource, 2, 2);
    if (valueLength < kFixedInfoSize) return {};
    const QByteArray key = QStringLiteral("VS_VERSION_INFO").toUtf8();
    qint64 at = 6;
    // The key is stored as UTF-16 little-endian, so each ASCII character is compared as one
    // two-byte unit, followed by a zero terminator.
    for (const char c : key) {
        if (at + 2 > length || le(resource, at, 2) != quint32(static_cast<unsigned char>(c)))
            return {};
        at += 2;
    }
    if (at + 2 > length || le(resource, at, 2) != 0) return {};
    // The fixed information is aligned to 4 bytes: after the key, at is 36, and (36 + 2 + 3) & ~3
    // gives 40.
    at = (at + 2 + 3) & ~qint64(3);
    if (at + kFixedInfoSize > length) return {};
    if (le(resource, at, 4) != kFixedInfoSignature) return {};
    // The product version is held in the two fields at +16 and +20, each with two 16-bit
    // components, high word first: 0x0002000F gives 2 and 15.
    const quint32 high = le(resource, at + 16, 4), low = le(resource, at + 20, 4);
    return ProductVersion{quint16(high >> 16), quint16(high & 0xFFFF), quint16(low >> 16),
                          quint16(low & 0xFFFF)};
}

}  // namespace

std::optional<ProductVersion> ReadProductVersion(const QString& path) {
    if (!fsys::FileExists(path)) return {};
    QFile file(fsys::NativePath(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return ReadProductVersion(file);
}

std::optional<ProductVersion> ReadProductVersion(QIODevice& device) {
    // PeReader seeks, so a sequential device is refused.
    if (!device.isReadable() || device.isSequential()) return {};
    PeReader pe(device);
    const auto image = readHeaders(pe);
    if (!image) return {};
    const auto resource = versionResource(pe, *image);
    if (!resource) return {};
    return fixedInfo(*resource);
}

PeFileHeader ReadPeFileHeader(const QString& nativePath) {
    QFile file(nativePath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    PeReader pe(file);
    const std::optional<FileHeader> header = readFileHeader(pe);
    if (!header) return {};
    PeFileHeader result;
    result.machine = header->machine;
    for (quint32 i = 0; i < header->sectionCount; ++i) {
        const qint64 at = header->sectionTable() + qint64(i) * 40;
        const auto rawSize = pe.u32(at + 16), rawOffset = pe.u32(at + 20);
        // Stops at the first section whose table entry cannot be read or whose raw data ends past
        // the file, returning the machine with whole false; the sum is done in qint64, so it
        // cannot overflow.
        if (!rawSize || !rawOffset || qint64(*rawOffset) + *rawSize > file.size()) return result;
    }
    result.whole = true;
    return result;
}

QString ProductVersionText(const ProductVersion& version) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(version.major)
        .arg(version.minor)
        .arg(version.build)
        .arg(version.revision);
}

QString GetFileVersion(const QString& path) {
    const auto version = ReadProductVersion(path);
    if (!version) return CatalogueText(QStringLiteral("NotAvailable"));
    return QStringLiteral("%1.%2.%3")
        .arg(version->major)
        .arg(version->minor)
        .arg(version->revision);
}

}  // namespace kv
