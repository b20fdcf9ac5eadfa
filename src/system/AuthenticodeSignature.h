#pragma once
// One Authenticode signature, a PKCS#7 SignedData of SpcIndirectDataContent, read and judged with
// OpenSSL's libcrypto: the digest it signs, the signer's signature over the signed attributes,
// the signer's chain, and its time stamp (RFC 3161, or an Authenticode counter-signature).
// SetupSignature.h finds the signatures of a file and computes the digests they sign.
//
// Errors: none are thrown; a signature that cannot be read is left out with the reason, one that
// fails is judged Broken with the reason.
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "system/SetupSignature.h"

typedef struct pkcs7_st PKCS7;

namespace kv::authenticode {

struct Judgement {
    SignatureVerdict verdict = SignatureVerdict::Broken;
    int strength = 0;  // among signatures that count: the higher decides
    QString publisher;
    QDateTime signedAt;
    QString detail;
};

class Signature {
  public:
    explicit Signature(std::shared_ptr<PKCS7> signedData) : signedData_(std::move(signedData)) {}
    // The digest algorithm of the file digest ("SHA256"), empty when the content is unreadable.
    QByteArray fileDigestName() const;
    // Judges the signature given the digest of the file computed with fileDigestName().
    Judgement judge(const QByteArray& fileDigest, const SignatureTrust& trust) const;

  private:
    std::shared_ptr<PKCS7> signedData_;
};

// The signature in DER and every signature nested in it (at most a few levels deep). Empty, with
// the problem, when the outer one cannot be read.
std::vector<Signature> ReadSignatures(const QByteArray& der, QString* problem);

// Several digests of the same bytes, by algorithm name, computed in one pass.
class Digests {
  public:
    Digests();
    ~Digests();
    Digests(const Digests&) = delete;
    Digests& operator=(const Digests&) = delete;
    // False when OpenSSL does not know the algorithm.
    bool add(const QByteArray& name);
    void update(const char* data, qint64 size);
    // The digest of an algorithm added before; empty otherwise.
    QByteArray result(const QByteArray& name);

  private:
    struct Running;
    std::vector<std::unique_ptr<Running>> running_;
};

}  // namespace kv::authenticode
