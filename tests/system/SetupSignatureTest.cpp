// The signature check of downloaded setups, on the demo's setup and on a compound file of the
// tests' own, signed by osslsigncode with certificate authorities of the tests' own.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "common/CodeSigning.h"
#include "common/CompoundFileWriter.h"
#include "common/TestSupport.h"
#include "system/SetupSignature.h"

namespace kv {
namespace {

using test::Certified;
using test::Signing;

// Gives empty bytes when the file cannot be opened, so a failed read shows up as a digest
// mismatch.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte was written.
bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Lower-case hex, as toHex gives, compared with the verifier's sha256 read as Latin-1.
QString Sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The certificate table's offset in a signed PE file.
qint64 CertificateTableOffset(const QByteArray& pe) {
    // The PE header's offset is stored at 0x3C; skipping the 4-byte PE signature and the 20-byte
    // file header gives the start of the optional header.
    const qint64 optional = qFromLittleEndian<quint32>(pe.constData() + 0x3C) + 24;
    // Magic 0x20b marks PE32+, whose data directories begin 16 bytes later than those of PE32.
    const bool plus = qFromLittleEndian<quint16>(pe.constData() + optional) == 0x20b;
    // The directories begin at 96 or 112, each 8 bytes long, so +32 is entry 4, the certificate
    // table, whose first field is its file offset; for an optional header at 0x98 in PE32 this
    // reads 0x98+96+32 = 0x118.
    return qFromLittleEndian<quint32>(pe.constData() + optional + (plus ? 112 : 96) + 32);
}

// Everyone who signs in these tests, made once: a trusted authority and a stranger's, a
// publisher of each, a publisher whose certificate expired a week ago, one without the
// code-signing usage, and a time-stamping authority under the trusted one.
class SetupSignatureTest : public ::testing::Test {
  protected:
    // Runs once for the whole suite; the objects are held by static raw pointers until
    // TearDownTestSuite deletes them.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        const QString d = dir_->path();
        using O = Certified::Options;
        root_ =
            new Certified(d, "root", O{"Kuvero Test Code Authority", {}, -30, 30, true, nullptr});
        stranger_ =
            new Certified(d, "stranger", O{"Somebody's Authority", {}, -30, 30, true, nullptr});
        // This publisher's organisation, Kuvero Test AG, is the name that Verify reports as
        // result.publisher.
        publisher_ = new Certified(
            d, "publisher", O{"Kuvero Setup", "Kuvero Test AG", -30, 30, false, "codeSigning"},
            root_);
        strangers_ =
            new Certified(d, "strangers",
                          O{"Other Setup", "Other Ltd", -30, 30, false, "codeSigning"}, stranger_);
        // With -20 and -5 the validity lies wholly before today, which is what the time-stamp
        // cases depend on.
        expired_ = new Certified(
            d, "expired", O{"Old Setup", "Kuvero Test AG", -20, -5, false, "codeSigning"}, root_);
        serverOnly_ = new Certified(
            d, "serveronly", O{"Web", "Kuvero Test AG", -30, 30, false, "serverAuth"}, root_);
        timeStamper_ = new Certified(
            d, "tsa", O{"Kuvero Time", {}, -30, 30, false, "critical,timeStamping"}, root_);
        for (const Certified* c :
             {root_, stranger_, publisher_, strangers_, expired_, serverOnly_, timeStamper_})
            ASSERT_TRUE(c->made());
        // Writes each signer's chain file: its own certificate, then its issuer's, which is the
        // stranger for strangers and the root for every other signer.
        for (const char* name : {"publisher", "strangers", "expired", "serveronly", "tsa"}) {
            const QString n = QLatin1String(name);
            const QString issuer = n == QLatin1String("strangers") ? QStringLiteral("stranger")
                                                                   : QStringLiteral("root");
            ASSERT_TRUE(test::JoinPem(d + QLatin1Char('/') + n + QStringLiteral("-chain.pem"),
                                      {d + QLatin1Char('/') + n + QStringLiteral(".pem"),
                                       d + QLatin1Char('/') + issuer + QStringLiteral(".pem")}));
        }
    }
    static void TearDownTestSuite() {
        for (Certified* c :
             {root_, stranger_, publisher_, strangers_, expired_, serverOnly_, timeStamper_})
            delete c;
        delete dir_;
    }

    static QString At(const QString& name) { return dir_->path() + QLatin1Char('/') + name; }

    // A signing with the named signer's chain and key, using SHA-256 unless another digest is
    // given.
    static Signing SignedBy(const char* who, const QString& digest = QStringLiteral("sha256")) {
        Signing signing;
        signing.chainFile = At(QLatin1String(who) + QStringLiteral("-chain.pem"));
        signing.keyFile = At(QLatin1String(who) + QStringLiteral(".key"));
        signing.digest = digest;
        return signing;
    }
    // Adds a time stamp by tsa dated daysAgo days back; against expired_'s validity of 20 to 5
    // days ago, 10 falls inside it and 1 falls after it.
    static Signing TimeStamped(Signing signing, qint64 daysAgo) {
        signing.timeStampChainFile = At(QStringLiteral("tsa-chain.pem"));
        signing.timeStampKeyFile = At(QStringLiteral("tsa.key"));
        signing.timeStampAt = QDateTime::currentDateTimeUtc().addDays(-daysAgo);
        return signing;
    }

    // Signs the demo setup (or `in`) into the test's folder; the signed file's path.
    QString Sign(const QString& name, const Signing& signing, const QString& in = DemoSetup()) {
        const QString out = work_.filePath(name);
        const QString problem = test::SignWithOsslsigncode(in, out, signing);
        EXPECT_EQ(problem, QString());
        return out;
    }

    // The path is fixed at build time by KUVERO_DEMO_SETUP; the file is unsigned, as
    // AnUnsignedSetupIsUnsigned expects.
    static QString DemoSetup() { return QStringLiteral(KUVERO_DEMO_SETUP); }

    // Only the test root is trusted and the system store is off, so a chain under the stranger's
    // authority cannot be confirmed.
    SetupSignature Verify(const QString& file) const {
        SignatureTrust trust;
        trust.anchorsFile = At(QStringLiteral("root.pem"));
        trust.systemStore = false;
        return VerifySetupSignature(file, trust);
    }

    // Each test gets its own folder for signed files, while the certificates stay in the suite's
    // shared dir_.
    QTemporaryDir work_;
    static QTemporaryDir* dir_;
    static Certified *root_, *stranger_, *publisher_, *strangers_, *expired_, *serverOnly_,
        *timeStamper_;
};

QTemporaryDir* SetupSignatureTest::dir_ = nullptr;
Certified *SetupSignatureTest::root_, *SetupSignatureTest::stranger_,
    *SetupSignatureTest::publisher_, *SetupSignatureTest::strangers_, *SetupSignatureTest::expired_,
    *SetupSignatureTest::serverOnly_, *SetupSignatureTest::timeStamper_;

TEST_F(SetupSignatureTest, ASignedSetupNamesItsPublisherAndTheFilesSha256) {
    const QString file = Sign(QStringLiteral("setup.exe"), SignedBy("publisher"));
    const SetupSignature result = Verify(file);
    EXPECT_EQ(result.verdict, SignatureVerdict::Confirmed) << result.detail.toStdString();
    EXPECT_EQ(result.publisher, QStringLiteral("Kuvero Test AG"));
    // The digest covers the whole signed file, signature included, and FileSha256 must give the
    // same value.
    EXPECT_EQ(QString::fromLatin1(result.sha256), Sha256Hex(ReadAll(file)));
    EXPECT_EQ(QString::fromLatin1(FileSha256(file)), Sha256Hex(ReadAll(file)));
}

// Who signed, and when, against whom the check trusts.
TEST_F(SetupSignatureTest, ThePublisherIsConfirmedOnlyThroughATrustedChainForCodeSigning) {
    struct Case {
        const char* name;
        Signing signing;
        SignatureVerdict verdict;
        bool stamped;
    };
    // stamped tells whether signedAt must be valid; Untrusted comes from a foreign authority, a
    // stamp after expiry, no stamp, a missing code-signing usage, or SHA-1 as the only digest.
    const Case cases[] = {
        {"stranger", SignedBy("strangers"), SignatureVerdict::Untrusted, false},
        {"expired, time-stamped while valid", TimeStamped(SignedBy("expired"), 10),
         SignatureVerdict::Confirmed, true},
        {"expired, time-stamped after it expired", TimeStamped(SignedBy("expired"), 1),
         SignatureVerdict::Untrusted, true},
        {"expired, no time stamp", SignedBy("expired"), SignatureVerdict::Untrusted, false},
        {"no code-signing usage", SignedBy("serveronly"), SignatureVerdict::Untrusted, false},
        {"SHA-1 only", SignedBy("publisher", QStringLiteral("sha1")), SignatureVerdict::Untrusted,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SetupSignature result = Verify(Sign(QStringLiteral("setup.exe"), c.signing));
        EXPECT_EQ(result.verdict, c.verdict) << result.detail.toStdString();
        // The publisher is reported even when the chain is not trusted.
        EXPECT_FALSE(result.publisher.isEmpty());
        EXPECT_EQ(result.signedAt.isValid(), c.stamped) << result.detail.toStdString();
    }
}

// A file changed after signing is broken, wherever the change is, unless it is one of the
// places that the Authenticode digest leaves out (the checksum).
TEST_F(SetupSignatureTest, AFileChangedAfterSigningIsBroken) {
    const QByteArray signedBytes =
        ReadAll(Sign(QStringLiteral("signed.exe"), SignedBy("publisher")));
    // Above 1024, table/2 lies past the headers and before the signature, inside the signed
    // content.
    const qint64 table = CertificateTableOffset(signedBytes);
    ASSERT_GT(table, 1024);
    // The same start of the optional header, plus 64, gives the CheckSum field, which the
    // Authenticode digest leaves out.
    const qint64 checksum = qFromLittleEndian<quint32>(signedBytes.constData() + 0x3C) + 24 + 64;
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> change;
        SignatureVerdict verdict;
    };
    const Case cases[] = {
        {"one byte of the code", [table](QByteArray& b) { b[table / 2] = char(b[table / 2] ^ 1); },
         SignatureVerdict::Broken},
        {"the first byte after the headers",
         [](QByteArray& b) { b[0x400] = char(b[0x400] ^ 0x80); }, SignatureVerdict::Broken},
        {"4 KiB after the signature", [](QByteArray& b) { b += QByteArray(4096, 'x'); },
         SignatureVerdict::Broken},
        {"the signature cut short", [](QByteArray& b) { b.chop(16); }, SignatureVerdict::Broken},
        {"the signed message digest",
         [](QByteArray& b) {
             // The messageDigest attribute's OID, then SET, OCTET STRING, and the digest.
             const qsizetype at =
                 b.lastIndexOf(QByteArray("\x06\x09\x2A\x86\x48\x86\xF7\x0D\x01\x09\x04"));
             // at + 15 skips the 11 bytes of the OID and the two-byte headers of the SET and the
             // OCTET STRING, landing on the digest's first byte.
             b[at + 15] = char(b[at + 15] ^ 1);
         },
         SignatureVerdict::Broken},
        {"the checksum", [checksum](QByteArray& b) { b[checksum] = char(b[checksum] ^ 0xFF); },
         SignatureVerdict::Confirmed},
    };
    // Each case starts from a fresh copy of the signed bytes and writes over changed.exe.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = signedBytes;
        c.change(bytes);
        const QString file = work_.filePath(QStringLiteral("changed.exe"));
        ASSERT_TRUE(WriteAll(file, bytes));
        const SetupSignature result = Verify(file);
        EXPECT_EQ(result.verdict, c.verdict) << result.detail.toStdString();
        // The reported digest is that of the changed bytes, even when the verdict is Broken.
        EXPECT_EQ(QString::fromLatin1(result.sha256), Sha256Hex(bytes));
    }
}

// The time stamp of the form before RFC 3161, an Authenticode counter-signature: it keeps an
// expired signer confirmed only when its own signer is for time stamping and trusted.
TEST_F(SetupSignatureTest, AnAuthenticodeCounterSignatureDatesTheSignature) {
    // Signed by the expired publisher without a stamp; each case adds a counter-signature to this
    // file.
    const QString expired = Sign(QStringLiteral("expired.exe"), SignedBy("expired"));
    // Ten days ago lies within expired_'s validity, so only the standing of the counter-signer
    // decides the verdict.
    const QDateTime tenDaysAgo = QDateTime::currentDateTimeUtc().addDays(-10);
    const struct {
        const char* name;
        const Certified* by;
        SignatureVerdict verdict;
    } cases[] = {
        {"by the time-stamping authority", timeStamper_, SignatureVerdict::Confirmed},
        {"by a publisher, not for time stamping", publisher_, SignatureVerdict::Untrusted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = work_.filePath(QStringLiteral("countersigned.exe"));
        // An empty string back means the counter-signature was added.
        ASSERT_EQ(test::AddCounterSignature(expired, DemoSetup(), file, *c.by, tenDaysAgo,
                                            root_->certificateFile()),
                  QString());
        const SetupSignature result = Verify(file);
        EXPECT_EQ(result.verdict, c.verdict) << result.detail.toStdString();
        // A confirmed verdict comes with a valid signing time; the publisher's counter-signature
        // yields no time.
        EXPECT_EQ(result.signedAt.isValid(), c.verdict == SignatureVerdict::Confirmed);
    }
}

TEST_F(SetupSignatureTest, AnUnsignedSetupIsUnsigned) {
    const SetupSignature result = Verify(DemoSetup());
    EXPECT_EQ(result.verdict, SignatureVerdict::Unsigned) << result.detail.toStdString();
    EXPECT_TRUE(result.publisher.isEmpty());
    EXPECT_EQ(QString::fromLatin1(result.sha256), Sha256Hex(ReadAll(DemoSetup())));
}

// A file signed twice is judged by the stronger signature that verifies, whichever comes first;
// a change breaks both.
TEST_F(SetupSignatureTest, ADualSignedSetupIsJudgedByItsStrongestSignature) {
    // The outer signature is a stranger's SHA-1 one; the publisher's SHA-256 signature is nested
    // into it.
    const QString sha1ByStranger =
        Sign(QStringLiteral("first.exe"), SignedBy("strangers", QStringLiteral("sha1")));
    Signing nested = SignedBy("publisher");
    nested.nest = true;
    const QString dual = Sign(QStringLiteral("dual.exe"), nested, sha1ByStranger);
    SetupSignature result = Verify(dual);
    EXPECT_EQ(result.verdict, SignatureVerdict::Confirmed) << result.detail.toStdString();
    EXPECT_EQ(result.publisher, QStringLiteral("Kuvero Test AG"));

    // The reverse order, the publisher's SHA-256 first and a stranger's nested, is also Confirmed,
    // so the order does not decide.
    const QString sha256ByPublisher = Sign(QStringLiteral("first2.exe"), SignedBy("publisher"));
    Signing nestedStranger = SignedBy("strangers");
    nestedStranger.nest = true;
    result = Verify(Sign(QStringLiteral("dual2.exe"), nestedStranger, sha256ByPublisher));
    EXPECT_EQ(result.verdict, SignatureVerdict::Confirmed) << result.detail.toStdString();

    QByteArray bytes = ReadAll(dual);
    // One flipped byte in the signed content makes the whole file Broken, not just one of its
    // signatures.
    bytes[0x500] = char(bytes[0x500] ^ 1);
    ASSERT_TRUE(WriteAll(dual, bytes));
    EXPECT_EQ(Verify(dual).verdict, SignatureVerdict::Broken);
}

// A root of the system's store confirms a publisher only when every certificate below it is for
// code signing; below a pinned anchor, one that names no usage at all does not exclude it.
TEST_F(SetupSignatureTest, TheSystemStoreConfirmsOnlyCodeSigningChains) {
    using O = Certified::Options;
    const QString d = work_.path();
    // An authority with no usage named, between the test root and a code-signing leaf.
    const Certified intermediate(d, "web-ca", O{"Unrestricted CA", {}, -30, 30, true, nullptr},
                                 root_);
    const Certified signer(d, "signer", O{"S", "Signed Via Web CA", -30, 30, false, "codeSigning"},
                           &intermediate);
    ASSERT_TRUE(intermediate.made() && signer.made());
    // The chain file holds the leaf and the intermediate but not the root.
    ASSERT_TRUE(test::JoinPem(d + QStringLiteral("/signer-chain.pem"),
                              {signer.certificateFile(), intermediate.certificateFile()}));
    Signing signing;
    signing.chainFile = d + QStringLiteral("/signer-chain.pem");
    signing.keyFile = signer.keyFile();
    const QString file = Sign(QStringLiteral("setup.exe"), signing);

    // SSL_CERT_FILE and SSL_CERT_DIR are the variables OpenSSL reads for its default store, so the
    // test root becomes the system store's root.
    const test::ScopedVariable systemStore("SSL_CERT_FILE", root_->certificateFile().toUtf8());
    const test::ScopedVariable systemFolder("SSL_CERT_DIR", d.toUtf8());
    SignatureTrust system;
    system.systemStore = true;
    // Through the system store the unrestricted intermediate makes the chain untrusted, while
    // Verify, which pins the root, confirms the same file.
    EXPECT_EQ(VerifySetupSignature(file, system).verdict, SignatureVerdict::Untrusted);
    EXPECT_EQ(Verify(file).verdict, SignatureVerdict::Confirmed);

    // Pinning the publisher's own certificate confirms it without its authority.
    SignatureTrust pinned;
    pinned.systemStore = false;
    // The anchor is the leaf itself, so no authority above it is needed.
    pinned.anchorsFile = signer.certificateFile();
    EXPECT_EQ(VerifySetupSignature(file, pinned).verdict, SignatureVerdict::Confirmed);
    // A trust built from empty values and false has no anchor at all.
    EXPECT_EQ(VerifySetupSignature(file, SignatureTrust{{}, false, {}}).verdict,
              SignatureVerdict::Untrusted);
}

// A Windows Installer package: names that begin one another, a storage, small and large streams
// and class ids, all under the digest.
TEST_F(SetupSignatureTest, AnMsiIsCheckedOverItsStreams) {
    // 13 bytes repeated 500 times make 6500 bytes, above the 4096-byte cutoff of compound files,
    // so AB lies in regular sectors while A's short text sits in the mini stream.
    const QByteArray large = QByteArray("large stream ").repeated(500);
    const QByteArray classId("0123456789abcdef", 16);
    // A and AB share the prefix A, and B is a storage with a class id; the root gets a class id of
    // its own as well.
    const QByteArray msi = test::MakeCompoundFile(
        {{QStringLiteral("A"), "small stream of A", false, 0, {}},
         {QStringLiteral("AB"), large, false, 0, {}},
         {QStringLiteral("B"), {}, true, 0, classId},
         {QStringLiteral("C"), "inside the storage", false, 3, {}},
         {QString(QChar(0x4840)) + QStringLiteral("Table"), "a table", false, 0, {}}},
        QByteArray("fedcba9876543210", 16));
    const QString unsignedMsi = work_.filePath(QStringLiteral("package.msi"));
    ASSERT_TRUE(WriteAll(unsignedMsi, msi));
    EXPECT_EQ(Verify(unsignedMsi).verdict, SignatureVerdict::Unsigned);

    // The directory entry of the stream "C": its name, then its name's length and its type.
    const QByteArray entryOfC = QByteArray("C\0", 2) + QByteArray(62, '\0') + "\x04\x00\x02";
    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended form" : "plain form");
        Signing signing = SignedBy("publisher");
        signing.msiExtended = extended;
        // The same unsigned package is signed anew for each form.
        const QString signedMsi = Sign(QStringLiteral("signed.msi"), signing, unsignedMsi);
        const SetupSignature result = Verify(signedMsi);
        EXPECT_EQ(result.verdict, SignatureVerdict::Confirmed) << result.detail.toStdString();
        EXPECT_EQ(result.publisher, QStringLiteral("Kuvero Test AG"));

        const QByteArray signedBytes = ReadAll(signedMsi);
        const qsizetype entry = signedBytes.indexOf(entryOfC);
        ASSERT_GE(entry, 0);
        // entry + 108 is the modification time field in C's directory entry.
        const struct {
            const char* name;
            qsizetype at;
            SignatureVerdict verdict;
        } changes[] = {
            {"a small stream", signedBytes.indexOf("small stream"), SignatureVerdict::Broken},
            {"a large stream", signedBytes.indexOf("large stream"), SignatureVerdict::Broken},
            {"a stream in a storage", signedBytes.indexOf("inside the"), SignatureVerdict::Broken},
            // A stream's time: metadata, which only the extended form signs.
            {"a stream's modification time", entry + 108,
             extended ? SignatureVerdict::Broken : SignatureVerdict::Confirmed},
        };
        for (const auto& change : changes) {
            SCOPED_TRACE(change.name);
            ASSERT_GE(change.at, 0);
            QByteArray bytes = signedBytes;
            // XOR 0x20 flips one bit of the byte found.
            bytes[change.at] = char(bytes[change.at] ^ 0x20);
            // Each change is written over signed.msi from the untouched signedBytes, so only one
            // change is present at a time.
            ASSERT_TRUE(WriteAll(signedMsi, bytes));
            const SetupSignature changed = Verify(signedMsi);
            EXPECT_EQ(changed.verdict, change.verdict) << changed.detail.toStdString();
        }
    }
}

}  // namespace
}  // namespace kv
