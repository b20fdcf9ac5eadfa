/*
 * Picks the Authenticode check from a file's first bytes: a compound file goes to the Windows
 * Installer path, anything else to the PE path. The PE path reads the headers and certificate
 * table, then reads the file once in 1 MiB pieces. That pass feeds both the whole file's SHA-256
 * and the digests the signatures sign, leaving out the ranges the Authenticode rules exclude. The
 * installer path first checks any extended stream against a digest of the entries' metadata, then
 * digests the content. Both end in Decide, which keeps the strongest judgement that is not Broken.
 */
#include "system/SetupSignature.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <optional>

#include "system/AuthenticodeSignature.h"
#include "system/CompoundFile.h"

namespace kv {
namespace {

using authenticode::Digests;
using authenticode::Judgement;
using authenticode::Signature;

// Size of each read, so memory stays flat for setups of any size.
constexpr qint64 kPiece = 1024 * 1024;
// Upper bound on a certificate table or signature stream; anything larger is refused before it is
// read into memory.
constexpr qint64 kMaxSignatureBytes = 16 * 1024 * 1024;
const QByteArray kSha256("SHA256");

// Where the Authenticode rules leave bytes of a PE file out of its digest.
struct PeLayout {
    qint64 checksumAt = 0;   // the optional header's CheckSum, 4 bytes
    qint64 certEntryAt = 0;  // the certificate table's data directory entry, 8 bytes
    quint32 certOffset = 0;  // the certificate table: a file offset, not an address
    quint32 certSize = 0;
};

// Little-endian reads at a byte offset; each caller first makes sure the bytes at..at+4 (or +2)
// are inside the array.
quint32 U32(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
quint16 U16(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Returns an empty array for a range outside the file or a short read, so callers test the size
// they got rather than an error.
QByteArray ReadAt(QFile& file, qint64 offset, qint64 size) {
    if (offset < 0 || size < 0 || offset + size > file.size() || !file.seek(offset)) return {};
    QByteArray bytes = file.read(size);
    return bytes.size() == size ? bytes : QByteArray();
}

// The headers of a PE file; nullopt when they are not whole, or have no certificate table entry.
std::optional<PeLayout> ReadPeLayout(QFile& file) {
    // The DOS header's offset 0x3C holds the file offset of the "PE\0\0" signature; the COFF
    // header after it is 24 bytes with the signature, and its offset 20 gives the optional
    // header's size.
    const QByteArray dos = ReadAt(file, 0, 64);
    if (dos.size() != 64 || !dos.startsWith("MZ")) return std::nullopt;
    const qint64 pe = U32(dos, 0x3C);
    const QByteArray coff = ReadAt(file, pe, 24);
    if (coff.size() != 24 || !coff.startsWith(QByteArray("PE\0\0", 4))) return std::nullopt;
    const qint64 optional = pe + 24;
    const QByteArray header = ReadAt(file, optional, U16(coff, 20));
    if (header.size() < 2) return std::nullopt;
    const quint16 magic = U16(header, 0);
    // PE32 (0x10b) puts the data directories at 96 and PE32+ (0x20b) at 112. The four bytes before
    // them count the directories, and the certificate table is the fifth, so fewer than five, or a
    // header too short to hold five entries, means no usable table.
    const qsizetype directories = magic == 0x10b ? 96 : magic == 0x20b ? 112 : -1;
    if (directories < 0 || header.size() < directories + 5 * 8 || U32(header, directories - 4) < 5)
        return std::nullopt;
    PeLayout layout;
    // Offsets are kept in the file, not the header, for FeedExcept: for PE32+ with the optional
    // header at 0x98, the CheckSum sits at 0xD8 and the certificate entry at 0x98 + 112 + 32 =
    // 0x128.
    layout.checksumAt = optional + 64;
    layout.certEntryAt = optional + directories + 4 * 8;
    layout.certOffset = U32(header, directories + 4 * 8);
    layout.certSize = U32(header, directories + 4 * 8 + 4);
    return layout;
}

// The signatures of the certificate table: WIN_CERTIFICATE entries of PKCS#7 SignedData, each
// beginning at a multiple of eight.
std::vector<Signature> ReadCertificateTable(const QByteArray& table, QString* problem) {
    std::vector<Signature> found;
    for (qsizetype at = 0; at + 8 <= table.size();) {
        const quint32 length = U32(table, at);
        // A length under 8 would never advance the loop, and one past the end would read beyond
        // the table; both stop it, keeping the signatures found so far.
        if (length < 8 || length > table.size() - at) {
            *problem = QStringLiteral("a damaged certificate table");
            break;
        }
        // Only revision 2 entries of type 2 (PKCS#7 SignedData) are read; other entries are
        // stepped over.
        if (U16(table, at + 4) == 0x0200 && U16(table, at + 6) == 0x0002) {
            const std::vector<Signature> read =
                authenticode::ReadSignatures(table.mid(at + 8, length - 8), problem);
            found.insert(found.end(), read.begin(), read.end());
        }
        // Entries start on eight-byte boundaries: a length of 13 moves on by 16.
        at += (qsizetype(length) + 7) & ~qsizetype(7);
    }
    return found;
}

// Feeds the bytes [from, from + size) of the file to the digests, without those in `skipped`
// (sorted ranges of offset and length) and without anything from `end` on.
void FeedExcept(Digests& digests, const char* data, qint64 from, qint64 size,
                const std::vector<std::pair<qint64, qint64>>& skipped, qint64 end) {
    // Offsets in `skipped` are file offsets, while data holds only the piece starting at `from`.
    // For the piece [0, 1 MiB) with ranges {216, 4} and {280, 8}, it feeds [0, 216), [220, 280)
    // and [288, stop). A range that began in an earlier piece still moves `at` past its end.
    qint64 at = from;
    const qint64 stop = std::min(from + size, end);
    for (const auto& [offset, length] : skipped) {
        if (at >= stop) return;
        if (offset + length <= at) continue;
        const qint64 before = std::min(offset, stop);
        if (before > at) digests.update(data + (at - from), before - at);
        at = std::max(at, offset + length);
    }
    if (stop > at) digests.update(data + (at - from), stop - at);
}

SetupSignature Broken(const QByteArray& sha256, const QString& detail) {
    SetupSignature result;
    result.verdict = SignatureVerdict::Broken;
    result.sha256 = sha256;
    result.detail = detail;
    return result;
}

QByteArray Hex(const QByteArray& digest) {
    return digest.toHex();
}

// The best judgement among the signatures, given the digests of the file that each signs.
SetupSignature Decide(const std::vector<Signature>& signatures, Digests& fileDigests,
                      const SignatureTrust& trust, SetupSignature result) {
    // A signature whose digest algorithm is unknown is judged against an empty digest. Broken
    // judgements only supply the reason when nothing else counts, and a strict comparison keeps
    // the first of equal strength.
    std::optional<Judgement> best;
    QString firstProblem;
    for (const Signature& signature : signatures) {
        const QByteArray name = signature.fileDigestName();
        const Judgement judgement =
            signature.judge(name.isEmpty() ? QByteArray() : fileDigests.result(name), trust);
        if (judgement.verdict == SignatureVerdict::Broken) {
            if (firstProblem.isEmpty()) firstProblem = judgement.detail;
            continue;
        }
        if (!best || judgement.strength > best->strength) best = judgement;
    }
    if (!best) {
        result.verdict = SignatureVerdict::Broken;
        result.detail =
            firstProblem.isEmpty() ? QStringLiteral("an unreadable signature") : firstProblem;
        return result;
    }
    result.verdict = best->verdict;
    result.publisher = best->publisher;
    result.signedAt = best->signedAt;
    result.detail = best->detail;
    if (signatures.size() > 1)
        result.detail += QStringLiteral(" (the best of %1 signatures)").arg(signatures.size());
    return result;
}

void AddDigestsOf(const std::vector<Signature>& signatures, Digests& digests) {
    for (const Signature& signature : signatures) {
        const QByteArray name = signature.fileDigestName();
        if (!name.isEmpty()) digests.add(name);
    }
}

SetupSignature VerifyPe(QFile& file, const SignatureTrust& trust) {
    SetupSignature result;
    const qint64 size = file.size();
    const std::optional<PeLayout> layout = ReadPeLayout(file);
    std::vector<Signature> signatures;
    qint64 signedEnd = size;
    // No table leaves the default Unsigned verdict. Every branch still falls through to the
    // hashing pass, so even a Broken result carries the file's SHA-256.
    if (!layout || layout->certSize == 0) {
        result.detail = layout ? QStringLiteral("no signature")
                               : QStringLiteral("no PE headers with a certificate table");
    } else if (qint64(layout->certOffset) < layout->certEntryAt + 8 ||
               qint64(layout->certOffset) + layout->certSize > size ||
               layout->certSize > kMaxSignatureBytes) {
        result.verdict = SignatureVerdict::Broken;
        result.detail = QStringLiteral("a certificate table outside the file");
    } else if (qint64(layout->certOffset) + layout->certSize < size) {
        result.verdict = SignatureVerdict::Broken;
        result.detail = QStringLiteral("%1 bytes after the signature")
                            .arg(size - qint64(layout->certOffset) - layout->certSize);
    } else {
        // The signed digest covers the file up to the table; the table and all after it are left
        // out.
        signedEnd = layout->certOffset;
        QString problem;
        signatures = ReadCertificateTable(ReadAt(file, signedEnd, layout->certSize), &problem);
        if (signatures.empty()) {
            result.verdict = SignatureVerdict::Broken;
            result.detail =
                problem.isEmpty() ? QStringLiteral("an empty certificate table") : problem;
        }
    }

    // One pass over the file: its SHA-256, and the digests that its signatures sign.
    Digests whole, authenticode;
    whole.add(kSha256);
    AddDigestsOf(signatures, authenticode);
    std::vector<std::pair<qint64, qint64>> skipped;
    // Checksum before certificate entry keeps the ranges sorted, as FeedExcept needs, since the
    // CheckSum lies before the directories.
    if (layout) skipped = {{layout->checksumAt, 4}, {layout->certEntryAt, 8}};
    if (!file.seek(0)) return Broken({}, file.errorString());
    QByteArray buffer(kPiece, Qt::Uninitialized);
    for (qint64 at = 0; at < size;) {
        const qint64 read = file.read(buffer.data(), std::min(kPiece, size - at));
        if (read <= 0) return Broken({}, file.errorString());
        whole.update(buffer.constData(), read);
        if (!signatures.empty())
            FeedExcept(authenticode, buffer.constData(), at, read, skipped, signedEnd);
        at += read;
    }
    result.sha256 = Hex(whole.result(kSha256));
    if (signatures.empty()) return result;
    return Decide(signatures, authenticode, trust, result);
}

// The signature streams of a package's root.
struct MsiSignatureStreams {
    QByteArray signature;
    QByteArray extended;  // the extended form's digest of the metadata
    bool hasExtended = false;
    QString problem;
};

MsiSignatureStreams ReadSignatureStreams(CompoundFile& compound) {
    MsiSignatureStreams streams;
    // Only direct children of the root entry (index 0) are searched.
    for (const quint32 child : compound.children(0)) {
        const CompoundFile::Entry& entry = compound.entries()[child];
        if (entry.type != CompoundFile::Stream) continue;
        QByteArray* into = IsMsiSignatureStream(entry.name)           ? &streams.signature
                           : IsMsiExtendedSignatureStream(entry.name) ? &streams.extended
                                                                      : nullptr;
        if (!into) continue;
        // An extended stream counts as present even when it turns out empty, so its metadata check
        // still applies.
        streams.hasExtended = streams.hasExtended || into == &streams.extended;
        if (entry.size > quint64(kMaxSignatureBytes)) {
            streams.problem = QStringLiteral("a signature stream above 16 MiB");
            return streams;
        }
        // A failed read stops the search; the compound file's problem then becomes the streams'
        // problem.
        if (!compound.readStream(entry, [into](const char* data, qint64 size) {
                into->append(data, qsizetype(size));
            }))
            break;
    }
    if (streams.problem.isEmpty()) streams.problem = compound.problem();
    return streams;
}

SetupSignature VerifyMsi(QFile& file, const SignatureTrust& trust) {
    SetupSignature result;
    result.sha256 = FileSha256(file.fileName());
    CompoundFile compound(file);
    if (!compound.problem().isEmpty())
        return Broken(result.sha256,
                      QStringLiteral("a damaged compound file: ") + compound.problem());
    const MsiSignatureStreams streams = ReadSignatureStreams(compound);
    if (!streams.problem.isEmpty()) return Broken(result.sha256, streams.problem);
    const QByteArray& signature = streams.signature;
    const QByteArray& extended = streams.extended;
    const bool hasExtended = streams.hasExtended;
    if (signature.isEmpty()) {
        result.detail = QStringLiteral("no signature");
        return result;
    }
    QString problem;
    const std::vector<Signature> signatures = authenticode::ReadSignatures(signature, &problem);
    if (signatures.empty()) return Broken(result.sha256, problem);
    // The extended form: the digest of the entries' metadata, which the stream holds, comes first.
    Digests metadata, digests;
    AddDigestsOf(signatures, metadata);
    AddDigestsOf(signatures, digests);
    // The returned callback holds a reference to the Digests, which are locals of this function
    // and outlive every use.
    const auto feed = [](Digests& into) {
        return [&into](const char* data, qint64 size) { into.update(data, size); };
    };
    if (hasExtended && !FeedMsiMetadata(compound, feed(metadata)))
        return Broken(result.sha256,
                      QStringLiteral("a damaged compound file: ") + compound.problem());
    std::vector<Signature> counted;
    for (const Signature& candidate : signatures) {
        const QByteArray name = candidate.fileDigestName();
        // With an extended stream, a signature counts only when the metadata digest under its own
        // algorithm equals the stored one.
        if (hasExtended && metadata.result(name) != extended) continue;  // changed metadata
        counted.push_back(candidate);
    }
    if (counted.empty())
        return Broken(result.sha256, QStringLiteral("the metadata do not match the signature"));
    // The extended digest goes in before the content; changing this order changes every digest.
    if (hasExtended) digests.update(extended.constData(), extended.size());
    if (!FeedMsiContent(compound, feed(digests)))
        return Broken(result.sha256,
                      QStringLiteral("a damaged compound file: ") + compound.problem());
    return Decide(counted, digests, trust, result);
}

}  // namespace

SetupSignature VerifySetupSignature(const QString& nativePath, const SignatureTrust& trust) {
    QFile file(nativePath);
    if (!file.open(QIODevice::ReadOnly)) return Broken({}, file.errorString());
    // peek leaves the read position at 0; a file that is neither compound nor PE gets the "no PE
    // headers" Unsigned result.
    const QByteArray first = file.peek(8);
    if (CompoundFile::HasSignature(first)) return VerifyMsi(file, trust);
    return VerifyPe(file, trust);
}

// Reads until end of file instead of trusting the size, and returns empty on an open or read
// failure rather than a partial digest.
QByteArray FileSha256(const QString& nativePath) {
    QFile file(nativePath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    Digests digests;
    digests.add(kSha256);
    QByteArray buffer(kPiece, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(buffer.data(), kPiece);
        if (read < 0) return {};
        if (read == 0) break;
        digests.update(buffer.constData(), read);
    }
    return Hex(digests.result(kSha256));
}

// Broken, and any value outside the enum, fall through to "broken".
QString VerdictName(SignatureVerdict verdict) {
    switch (verdict) {
        case SignatureVerdict::Confirmed:
            return QStringLiteral("confirmed");
        case SignatureVerdict::Untrusted:
            return QStringLiteral("untrusted");
        case SignatureVerdict::Unsigned:
            return QStringLiteral("unsigned");
        case SignatureVerdict::Broken:
            break;
    }
    return QStringLiteral("broken");
}

}  // namespace kv
