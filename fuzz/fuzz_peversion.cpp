// The PE version reader on real PE files with damage done to them, and on any bytes.
// The first input byte chooses the file: 0 the 32-bit seed, 1 the 64-bit seed (each with a
// version resource), anything else the rest of the input itself. For a seed, the next two bytes
// (little-endian) are the length it is cut to (a length beyond its end keeps it whole), then
// groups of three bytes, a 16-bit offset (modulo the size) and the byte written there.
// A version read is always the one the file's fixed file information holds (found here by its
// signature, without the reader); a seed without damage gives its version.
#include <QBuffer>
#include <QFile>

#include "FuzzSupport.h"
#include "system/FileVersion.h"

namespace {

const QByteArray& Seed(int bits) {
    static const auto read = [](const char* name) {
        QFile file(QStringLiteral(KUVERO_SOURCE_DIR "/fuzz/pe/") + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly)) __builtin_trap();
        return file.readAll();
    };
    static const QByteArray pe32 = read("pe32.exe"), pe64 = read("pe64.exe");
    return bits == 32 ? pe32 : pe64;
}

quint32 LittleEndian(const QByteArray& bytes, qsizetype at, int width) {
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// The product versions of every VS_FIXEDFILEINFO signature in the bytes.
QList<quint64> FixedInfoVersions(const QByteArray& bytes) {
    static const QByteArray signature("\xBD\x04\xEF\xFE", 4);
    QList<quint64> versions;
    for (qsizetype at = bytes.indexOf(signature); at >= 0 && at + 24 <= bytes.size();
         at = bytes.indexOf(signature, at + 1)) {
        versions << (quint64(LittleEndian(bytes, at + 16, 4)) << 32 |
                     LittleEndian(bytes, at + 20, 4));
    }
    return versions;
}

QByteArray Damaged(const QByteArray& seed, const uint8_t* data, size_t size) {
    QByteArray bytes = seed;
    for (size_t at = 3; at + 3 <= size; at += 3) {
        const quint32 offset = quint32(data[at]) | quint32(data[at + 1]) << 8;
        bytes[qsizetype(offset % quint32(bytes.size()))] = char(data[at + 2]);
    }
    const quint32 length = size >= 3 ? quint32(data[1]) | quint32(data[2]) << 8 : 0xFFFF;
    bytes.truncate(qsizetype(length));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int bits = data[0] == 0 ? 32 : data[0] == 1 ? 64 : 0;
    QByteArray bytes = bits ? Damaged(Seed(bits), data, size) : kv::fuzz::Bytes(data + 1, size - 1);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const auto version = kv::ReadProductVersion(buffer);
    if (bits && bytes == Seed(bits) && !version) __builtin_trap();
    if (!version) return 0;
    const quint64 read = quint64(version->major) << 48 | quint64(version->minor) << 32 |
                         quint64(version->build) << 16 | version->revision;
    if (!FixedInfoVersions(bytes).contains(read)) __builtin_trap();
    return 0;
}
