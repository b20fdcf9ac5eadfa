// The signature check of setups on a signed setup with damage done to it, and on any bytes.
// The first input byte chooses: 0 the signed seed (fuzz/signed/setup.exe, made by
// fuzz/signed/make.sh), anything else the rest of the input itself as a file (PE or compound).
// For the seed, the next two bytes (little-endian) are the length it is cut to (a length beyond
// its end keeps it whole), then groups of three bytes, a 16-bit offset (modulo the size) and the
// byte written there; a length of 0xFFFF appends the groups' bytes instead.
// The oracle: a seed changed anywhere that its signature covers (every byte before the
// certificate table but the checksum and the table's directory entry), or cut, or with data
// after the signature, is never found signed; the seed unchanged is always confirmed.
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include "FuzzSupport.h"
#include "system/SetupSignature.h"

namespace {

const QString kSigned = QStringLiteral(KUVERO_SOURCE_DIR "/fuzz/signed/");

const QByteArray& Seed() {
    static const QByteArray seed = [] {
        QFile file(kSigned + QStringLiteral("setup.exe"));
        if (!file.open(QIODevice::ReadOnly)) __builtin_trap();
        return file.readAll();
    }();
    return seed;
}

struct Covered {
    qint64 checksum = 0, certEntry = 0, certTable = 0;
};

const Covered& SeedLayout() {
    static const Covered layout = [] {
        const QByteArray& s = Seed();
        const qint64 optional = qFromLittleEndian<quint32>(s.constData() + 0x3C) + 24;
        const qint64 directories =
            optional + (qFromLittleEndian<quint16>(s.constData() + optional) == 0x20b ? 112 : 96);
        return Covered{optional + 64, directories + 32,
                       qFromLittleEndian<quint32>(s.constData() + directories + 32)};
    }();
    return layout;
}

bool ChangedWhereSigned(const QByteArray& bytes) {
    const QByteArray& seed = Seed();
    if (bytes.size() != seed.size()) return true;
    const Covered& c = SeedLayout();
    for (qint64 i = 0; i < c.certTable; ++i) {
        const bool left =
            (i >= c.checksum && i < c.checksum + 4) || (i >= c.certEntry && i < c.certEntry + 8);
        if (!left && bytes[i] != seed[i]) return true;
    }
    return false;
}

QByteArray Damaged(const uint8_t* data, size_t size) {
    QByteArray bytes = Seed();
    const quint32 length = size >= 3 ? quint32(data[1]) | quint32(data[2]) << 8 : 0xFFFE;
    for (size_t at = 3; at + 3 <= size; at += 3) {
        if (length == 0xFFFF) {
            bytes.append(reinterpret_cast<const char*>(data + at), 3);
            continue;
        }
        const quint32 offset = quint32(data[at]) | quint32(data[at + 1]) << 8;
        bytes[qsizetype(offset % quint32(bytes.size()))] = char(data[at + 2]);
    }
    if (length != 0xFFFF) bytes.truncate(qsizetype(length));
    return bytes;
}

QString Scratch() {
    static const QString path =
        QDir::tempPath() + QStringLiteral("/kuvero-fuzz-signature-%1").arg(getpid());
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool seeded = data[0] == 0;
    const QByteArray bytes = seeded ? Damaged(data, size) : kv::fuzz::Bytes(data + 1, size - 1);
    {
        QFile file(Scratch());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            __builtin_trap();
    }
    kv::SignatureTrust trust;
    trust.anchorsFile = kSigned + QStringLiteral("anchor.pem");
    trust.systemStore = false;
    const kv::SetupSignature result = kv::VerifySetupSignature(Scratch(), trust);
    if (!seeded) return 0;
    const bool signedVerdict = result.verdict == kv::SignatureVerdict::Confirmed ||
                               result.verdict == kv::SignatureVerdict::Untrusted;
    if (ChangedWhereSigned(bytes) && signedVerdict) __builtin_trap();
    if (bytes == Seed() && result.verdict != kv::SignatureVerdict::Confirmed) __builtin_trap();
    return 0;
}
