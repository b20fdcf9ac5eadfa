/*
 * Reads the Authenticode signatures that a DER PKCS#7 blob carries and judges each one against a
 * digest of the signed file. ReadSignatures returns the outer signature and the signatures nested
 * in it, within fixed depth and count limits; each Signature shares ownership of its PKCS7
 * structure. A caller asks each Signature for fileDigestName, adds that name to one Digests, feeds
 * the file through it once, and passes result(name) to judge. judge then checks, in this order:
 * the file digest, the signer's signed attributes and signature, an RFC 3161 time stamp or
 * counter-signature, and a chain to a pinned or system anchor at the stamped or current time.
 */
#include "system/AuthenticodeSignature.h"

#include <openssl/asn1.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/ts.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QFile>
#include <ctime>

namespace kv::authenticode {
namespace {

// Object identifiers of Authenticode.
constexpr char kIndirectData[] = "1.3.6.1.4.1.311.2.1.4";
constexpr char kNestedSignature[] = "1.3.6.1.4.1.311.2.4.1";
constexpr char kRfc3161TimeStamp[] = "1.3.6.1.4.1.311.3.3.1";
constexpr char kCounterSignature[] = "1.2.840.113549.1.9.6";
// The outer signature is depth 0 and nested ones are read only while depth is below 3. One chain
// of signatures can therefore reach four levels (depths 0 to 3).
constexpr int kMaxNesting = 3;
// Checked before each nested signature is read, and each recursion adds exactly one signature, so
// found never holds more than 16.
constexpr size_t kMaxSignatures = 16;

// Lets unique_ptr release each OpenSSL handle with its own free function on every return path.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Object = std::unique_ptr<ASN1_OBJECT, Deleter<ASN1_OBJECT, ASN1_OBJECT_free>>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;
using DigestInfo = std::unique_ptr<X509_SIG, Deleter<X509_SIG, X509_SIG_free>>;
using Store = std::unique_ptr<X509_STORE, Deleter<X509_STORE, X509_STORE_free>>;
using StoreContext = std::unique_ptr<X509_STORE_CTX, Deleter<X509_STORE_CTX, X509_STORE_CTX_free>>;
using TimeStampInfo = std::unique_ptr<TS_TST_INFO, Deleter<TS_TST_INFO, TS_TST_INFO_free>>;
using VerifyContext = std::unique_ptr<TS_VERIFY_CTX, Deleter<TS_VERIFY_CTX, TS_VERIFY_CTX_free>>;
using CounterSigner =
    std::unique_ptr<PKCS7_SIGNER_INFO, Deleter<PKCS7_SIGNER_INFO, PKCS7_SIGNER_INFO_free>>;

// Releases buffers that OpenSSL allocates for the caller, such as the output of ASN1_item_i2d and
// ASN1_STRING_to_UTF8.
struct OpenSslFree {
    void operator()(unsigned char* p) const { OPENSSL_free(p); }
};

// The second argument 1 makes OpenSSL accept only dotted numeric text, not short or long names.
Object Oid(const char* text) {
    return Object(OBJ_txt2obj(text, 1));
}

bool IsOid(const ASN1_OBJECT* object, const char* text) {
    return object && OBJ_cmp(object, Oid(text).get()) == 0;
}

// Copies the string's bytes. A null string gives an empty array, which later comparisons treat as
// no value.
QByteArray Bytes(const ASN1_STRING* string) {
    if (!string) return {};
    return QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(string)),
                      ASN1_STRING_length(string));
}

// A shared_ptr with PKCS7_free as its deleter, so each Signature can keep its own structure alive.
// It is null when the bytes do not parse.
std::shared_ptr<PKCS7> ReadPkcs7(const QByteArray& der) {
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    PKCS7* read = d2i_PKCS7(nullptr, &p, long(der.size()));
    if (!read) return {};
    return std::shared_ptr<PKCS7>(read, PKCS7_free);
}

// Returns an empty array for a null algorithm or a failed digest; TimeStamp relies on this to
// reject a token whose algorithm is unknown.
QByteArray Digest(const EVP_MD* md, const QByteArray& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!md || EVP_Digest(data.constData(), size_t(data.size()), out, &length, md, nullptr) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char*>(out), int(length));
}

// The only signer of a SignedData, as Authenticode requires.
PKCS7_SIGNER_INFO* OnlySigner(PKCS7* p7) {
    // No signer list, or two or more signers, gives null, which judge reports as an unreadable
    // signature.
    STACK_OF(PKCS7_SIGNER_INFO)* signers = PKCS7_get_signer_info(p7);
    if (!signers || sk_PKCS7_SIGNER_INFO_num(signers) != 1) return nullptr;
    return sk_PKCS7_SIGNER_INFO_value(signers, 0);
}

X509* SignerCertificate(PKCS7* p7, PKCS7_SIGNER_INFO* signer) {
    // A signer identified by subject key identifier has no issuer_and_serial and gets no
    // certificate here.
    if (!signer->issuer_and_serial) return nullptr;
    return X509_find_by_issuer_and_serial(p7->d.sign->cert, signer->issuer_and_serial->issuer,
                                          signer->issuer_and_serial->serial);
}

// The values of an unsigned attribute of the signer.
std::vector<ASN1_TYPE*> UnsignedValues(PKCS7_SIGNER_INFO* signer, const char* oid) {
    // Gathers every value of every attribute with that identifier. A signer without unsigned
    // attributes gives an empty list.
    std::vector<ASN1_TYPE*> values;
    const Object wanted = Oid(oid);
    for (int i = 0; i < X509at_get_attr_count(signer->unauth_attr); ++i) {
        X509_ATTRIBUTE* attribute = X509at_get_attr(signer->unauth_attr, i);
        if (OBJ_cmp(X509_ATTRIBUTE_get0_object(attribute), wanted.get()) != 0) continue;
        for (int j = 0; j < X509_ATTRIBUTE_count(attribute); ++j)
            values.push_back(X509_ATTRIBUTE_get0_type(attribute, j));
    }
    return values;
}

// The bytes of the SpcIndirectDataContent that the signer's messageDigest covers: the value of
// the outer SEQUENCE without its tag and length, as Authenticode defines it.
struct IndirectData {
    // The content octets that the messageDigest attribute must hash to, without the SEQUENCE tag
    // and length.
    QByteArray signedBytes;
    QByteArray fileDigest;
    const EVP_MD* fileDigestAlgorithm = nullptr;
};

std::optional<IndirectData> ReadIndirectData(PKCS7* p7) {
    if (!PKCS7_type_is_signed(p7) || !p7->d.sign || !p7->d.sign->contents) return std::nullopt;
    const PKCS7* content = p7->d.sign->contents;
    if (!IsOid(content->type, kIndirectData) || !content->d.other ||
        content->d.other->type != V_ASN1_SEQUENCE)
        return std::nullopt;
    // The stored sequence holds the whole DER encoding, tag and length included, so the header is
    // parsed below and skipped.
    const QByteArray der = Bytes(content->d.other->value.sequence);
    const auto* begin = reinterpret_cast<const unsigned char*>(der.constData());
    const unsigned char* p = begin;
    long length = 0;
    int tag = 0, cls = 0;
    // ASN1_get_object returns 0x20 for a constructed definite-length object. The error bit (0x80)
    // and the indefinite form (0x21) both fail this equality.
    if (ASN1_get_object(&p, &length, &tag, &cls, long(der.size())) != V_ASN1_CONSTRUCTED ||
        tag != V_ASN1_SEQUENCE)
        return std::nullopt;
    IndirectData data;
    // Example: for a header 30 82 01 0A, p is 4 bytes past begin and length is 266, so bytes 4 to
    // 269 are kept.
    data.signedBytes = der.mid(p - begin, length);
    // SpcAttributeTypeAndOptionalValue, then the DigestInfo of the file.
    const unsigned char* element = p;
    long elementLength = 0;
    // Reads only the first element's header and then jumps over its content, so that element need
    // not be parsed.
    if (ASN1_get_object(&element, &elementLength, &tag, &cls, length) & 0x80) return std::nullopt;
    element += elementLength;
    // What remains of the sequence after the first element. It must hold the DigestInfo of the
    // file.
    const long rest = length - long(element - p);
    if (rest <= 0) return std::nullopt;
    const DigestInfo info(d2i_X509_SIG(nullptr, &element, rest));
    if (!info) return std::nullopt;
    const X509_ALGOR* algorithm = nullptr;
    const ASN1_OCTET_STRING* digest = nullptr;
    X509_SIG_get0(info.get(), &algorithm, &digest);
    // An algorithm that OpenSSL does not know leaves this null, and the check below rejects the
    // whole indirect data.
    data.fileDigestAlgorithm = EVP_get_digestbyobj(algorithm->algorithm);
    data.fileDigest = Bytes(digest);
    if (!data.fileDigestAlgorithm) return std::nullopt;
    return data;
}

// The signer's signature: its messageDigest attribute is the digest of the content, its
// contentType attribute names the content (unless contentOid is nullptr: a counter-signature),
// and its signature over the signed attributes verifies with the signer's key.
QString SignerProblem(PKCS7_SIGNER_INFO* signer, X509* certificate, const QByteArray& content,
                      const char* contentOid) {
    // The same digest serves the messageDigest check and the verification of the signature over
    // the attributes.
    const EVP_MD* md = EVP_get_digestbyobj(signer->digest_alg->algorithm);
    if (!md) return QStringLiteral("an unknown digest algorithm");
    ASN1_TYPE* type = PKCS7_get_signed_attribute(signer, NID_pkcs9_contentType);
    if (contentOid &&
        (!type || type->type != V_ASN1_OBJECT || !IsOid(type->value.object, contentOid)))
        return QStringLiteral("no content type among the signed attributes");
    ASN1_TYPE* digest = PKCS7_get_signed_attribute(signer, NID_pkcs9_messageDigest);
    if (!digest || digest->type != V_ASN1_OCTET_STRING ||
        Bytes(digest->value.octet_string) != Digest(md, content))
        return QStringLiteral("the signed attributes do not match the signed content");
    // PKCS7_ATTR_VERIFY encodes the attributes with a universal SET tag, not the [0] tag they
    // carry inside SignerInfo, because that SET encoding is what the signature covers.
    unsigned char* attributes = nullptr;
    const int length = ASN1_item_i2d(reinterpret_cast<ASN1_VALUE*>(signer->auth_attr), &attributes,
                                     ASN1_ITEM_rptr(PKCS7_ATTR_VERIFY));
    // Frees the encoding on every return below, including the failure returns.
    const std::unique_ptr<unsigned char, OpenSslFree> owned(attributes);
    // The key is borrowed from the certificate and is not freed here.
    EVP_PKEY* key = X509_get0_pubkey(certificate);
    const DigestContext context(EVP_MD_CTX_new());
    if (length <= 0 || !key || !context ||
        EVP_DigestVerifyInit(context.get(), nullptr, md, nullptr, key) != 1 ||
        EVP_DigestVerify(context.get(), signer->enc_digest->data,
                         size_t(signer->enc_digest->length), attributes, size_t(length)) != 1)
        return QStringLiteral("the signer's signature does not verify");
    return {};
}

// A certificate without an extended key usage extension lacks EXFLAG_XKUSAGE and so fails for
// every usage.
bool HasExtendedUsage(X509* certificate, uint32_t usage) {
    return (X509_get_extension_flags(certificate) & EXFLAG_XKUSAGE) &&
           (X509_get_extended_key_usage(certificate) & usage);
}

// A chain from the signer to an anchor of the store, at the time given. The signer must be for
// the usage (code signing, or time stamping for a counter-signature); the certificates between it
// and a root of the system store as well (pinned anchors are the administrator's word: there a
// certificate between need only not exclude it).
bool ChainConfirmed(X509_STORE* store, bool pinned, X509* signer, STACK_OF(X509) * others,
                    time_t at, uint32_t usage = XKU_CODE_SIGN) {
    const StoreContext context(X509_STORE_CTX_new());
    if (!context || X509_STORE_CTX_init(context.get(), store, signer, others) != 1) return false;
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(context.get());
    X509_VERIFY_PARAM_set_time(param, at);
    // Partial chains let a certificate in the pinned file serve as anchor, even if it is an
    // intermediate or the signer itself.
    if (pinned) X509_VERIFY_PARAM_set_flags(param, X509_V_FLAG_PARTIAL_CHAIN);
    if (X509_verify_cert(context.get()) != 1) return false;
    if (!HasExtendedUsage(signer, usage) || !(X509_get_key_usage(signer) & KU_DIGITAL_SIGNATURE))
        return false;
    STACK_OF(X509)* chain = X509_STORE_CTX_get0_chain(context.get());
    // Skips the signer at index 0 and the anchor at the top. In a chain of three, only index 1 is
    // checked.
    for (int i = 1; i + 1 < sk_X509_num(chain); ++i) {
        X509* between = sk_X509_value(chain, i);
        const bool restricted = X509_get_extension_flags(between) & EXFLAG_XKUSAGE;
        // With the system store every certificate in between must list the usage. With pinned
        // anchors one without the extension passes, but one whose extension omits the usage fails.
        if (!HasExtendedUsage(between, usage) && (!pinned || restricted)) return false;
    }
    return true;
}

struct Stores {
    Store pinned;
    Store system;
};

// A pinned file that cannot be loaded, or default paths that cannot be set, leave that store null
// rather than failing; with both null, no chain can be confirmed.
Stores StoresOf(const SignatureTrust& trust) {
    Stores stores;
    if (!trust.anchorsFile.isEmpty()) {
        Store pinned(X509_STORE_new());
        const QByteArray path = QFile::encodeName(trust.anchorsFile);
        if (pinned && X509_STORE_load_file(pinned.get(), path.constData()) == 1)
            stores.pinned = std::move(pinned);
    }
    if (trust.systemStore) {
        stores.system.reset(X509_STORE_new());
        if (stores.system && X509_STORE_set_default_paths(stores.system.get()) != 1)
            stores.system.reset();
    }
    return stores;
}

std::optional<time_t> TimeOf(const ASN1_GENERALIZEDTIME* time) {
    struct tm parts = {};
    if (!time || ASN1_TIME_to_tm(time, &parts) != 1) return std::nullopt;
    // ASN1_TIME_to_tm yields UTC fields, so timegm converts them without a local time zone offset.
    return timegm(&parts);
}

// The time of a valid Authenticode counter-signature (PKCS #9) over the signer's signature: its
// messageDigest is the digest of the signature, its signature verifies, and its signer chains for
// time stamping to an anchor at the signing time it names.
std::optional<time_t> CounterSignature(PKCS7* p7, PKCS7_SIGNER_INFO* signer, const Stores& stores) {
    // Each counter-signature is tried in turn, and the first that passes every check gives the
    // time.
    for (ASN1_TYPE* value : UnsignedValues(signer, kCounterSignature)) {
        if (value->type != V_ASN1_SEQUENCE) continue;
        const QByteArray der = Bytes(value->value.sequence);
        const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
        const CounterSigner counter(d2i_PKCS7_SIGNER_INFO(nullptr, &p, long(der.size())));
        if (!counter) continue;
        X509* certificate = SignerCertificate(p7, counter.get());
        ASN1_TYPE* signingTime = PKCS7_get_signed_attribute(counter.get(), NID_pkcs9_signingTime);
        if (!certificate || !signingTime ||
            (signingTime->type != V_ASN1_UTCTIME && signingTime->type != V_ASN1_GENERALIZEDTIME) ||
            !SignerProblem(counter.get(), certificate, Bytes(signer->enc_digest), nullptr)
                 .isEmpty())
            continue;
        const std::optional<time_t> at = TimeOf(signingTime->value.asn1_string);
        if (!at) continue;
        // The pinned store is tried first, then the system store, both at the counter-signer's own
        // signing time.
        if ((stores.pinned && ChainConfirmed(stores.pinned.get(), true, certificate,
                                             p7->d.sign->cert, *at, XKU_TIMESTAMP)) ||
            (stores.system && ChainConfirmed(stores.system.get(), false, certificate,
                                             p7->d.sign->cert, *at, XKU_TIMESTAMP)))
            return at;
    }
    return std::nullopt;
}

// The time of a valid RFC 3161 time stamp over the signer's signature: the token's imprint is the
// digest of the signature, and the token verifies with a time-stamping chain to an anchor, at its
// own time. Else the time of a valid Authenticode counter-signature.
std::optional<time_t> TimeStamp(PKCS7* p7, PKCS7_SIGNER_INFO* signer, const Stores& stores) {
    for (ASN1_TYPE* value : UnsignedValues(signer, kRfc3161TimeStamp)) {
        if (value->type != V_ASN1_SEQUENCE) continue;
        const std::shared_ptr<PKCS7> token = ReadPkcs7(Bytes(value->value.sequence));
        if (!token) continue;
        const TimeStampInfo info(PKCS7_to_TS_TST_INFO(token.get()));
        if (!info) continue;
        TS_MSG_IMPRINT* imprint = TS_TST_INFO_get_msg_imprint(info.get());
        const EVP_MD* md = EVP_get_digestbyobj(TS_MSG_IMPRINT_get_algo(imprint)->algorithm);
        // A null imprint algorithm makes Digest return empty, and an empty imprint would then
        // compare equal to it. The second test rejects that case.
        if (Bytes(TS_MSG_IMPRINT_get_msg(imprint)) != Digest(md, Bytes(signer->enc_digest)) ||
            Digest(md, {}).isEmpty())
            continue;
        const std::optional<time_t> at = TimeOf(TS_TST_INFO_get_time(info.get()));
        if (!at) continue;
        for (const Store* store : {&stores.pinned, &stores.system}) {
            if (!*store) continue;
            // The time and flags go into the store's own parameters because the time stamp
            // verifier takes a store, not a context. The stores are made fresh for each judge
            // call.
            X509_VERIFY_PARAM* param = X509_STORE_get0_param(store->get());
            X509_VERIFY_PARAM_set_time(param, *at);
            if (store == &stores.pinned)
                X509_VERIFY_PARAM_set_flags(param, X509_V_FLAG_PARTIAL_CHAIN);
            const VerifyContext context(TS_VERIFY_CTX_new());
            // The verify context frees the store it holds, so it gets its own reference while the
            // Stores member keeps the original.
            if (!context || X509_STORE_up_ref(store->get()) != 1) continue;
            TS_VERIFY_CTX_set_store(context.get(), store->get());  // takes the reference
            // Only the token's signature and chain are verified here, because the imprint was
            // already compared by hand above.
            TS_VERIFY_CTX_set_flags(context.get(), TS_VFY_SIGNATURE);
            if (TS_RESP_verify_token(context.get(), token.get()) == 1) return at;
        }
    }
    // Reached when no RFC 3161 token verifies with either store.
    return CounterSignature(p7, signer, stores);
}

// Takes the first entry of that kind in the name, converted to UTF-8. Inner runs of white space
// are collapsed and ends trimmed.
QString NameEntry(X509_NAME* name, int nid) {
    const int index = X509_NAME_get_index_by_NID(name, nid, -1);
    if (index < 0) return {};
    unsigned char* text = nullptr;
    const int length =
        ASN1_STRING_to_UTF8(&text, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index)));
    const std::unique_ptr<unsigned char, OpenSslFree> owned(text);
    if (length < 0) return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(text), length).simplified();
}

// Prefers the organisation name and falls back to the common name; the result is empty when
// neither exists.
QString Publisher(X509* certificate) {
    X509_NAME* subject = X509_get_subject_name(certificate);
    const QString organisation = NameEntry(subject, NID_organizationName);
    return organisation.isEmpty() ? NameEntry(subject, NID_commonName) : organisation;
}

bool Weak(const EVP_MD* md) {
    // A digest shorter than 32 bytes counts as weak: MD5 gives 16 bytes and SHA-1 gives 20. An
    // unknown algorithm counts as weak too.
    return !md || EVP_MD_get_size(md) < 32;  // MD5 and SHA-1
}

// Depth-first: a signature is listed before the signatures nested in it, in attribute order.
void AddNested(const std::shared_ptr<PKCS7>& p7, int depth, std::vector<Signature>& found) {
    found.emplace_back(p7);
    PKCS7_SIGNER_INFO* signer = OnlySigner(p7.get());
    // A signature without exactly one signer is still listed, but it is not searched for nested
    // signatures.
    if (!signer || depth >= kMaxNesting) return;
    for (ASN1_TYPE* value : UnsignedValues(signer, kNestedSignature)) {
        if (found.size() >= kMaxSignatures) return;
        if (value->type != V_ASN1_SEQUENCE) continue;
        if (const auto nested = ReadPkcs7(Bytes(value->value.sequence)))
            AddNested(nested, depth + 1, found);
    }
}

}  // namespace

// problem is written only when the outer blob is not PKCS#7, and the result is then empty.
std::vector<Signature> ReadSignatures(const QByteArray& der, QString* problem) {
    std::vector<Signature> found;
    const std::shared_ptr<PKCS7> outer = ReadPkcs7(der);
    if (!outer) {
        *problem = QStringLiteral("the signature is no PKCS#7 structure");
        return found;
    }
    AddNested(outer, 0, found);
    return found;
}

QByteArray Signature::fileDigestName() const {
    const std::optional<IndirectData> data = ReadIndirectData(signedData_.get());
    if (!data) return {};
    // The OpenSSL short name of the algorithm, which Digests::add accepts. It is empty when the
    // indirect data cannot be read.
    return QByteArray(OBJ_nid2sn(EVP_MD_get_type(data->fileDigestAlgorithm)));
}

Judgement Signature::judge(const QByteArray& fileDigest, const SignatureTrust& trust) const {
    Judgement judgement;
    PKCS7* p7 = signedData_.get();
    const std::optional<IndirectData> data = ReadIndirectData(p7);
    PKCS7_SIGNER_INFO* signer = data ? OnlySigner(p7) : nullptr;
    X509* certificate = signer ? SignerCertificate(p7, signer) : nullptr;
    if (!certificate) {
        judgement.detail = QStringLiteral("an unreadable signature");
        return judgement;
    }
    // An empty fileDigest is refused outright, so a missing digest can never match.
    if (fileDigest.isEmpty() || fileDigest != data->fileDigest) {
        judgement.detail = QStringLiteral("the file does not match its signature");
        return judgement;
    }
    judgement.detail = SignerProblem(signer, certificate, data->signedBytes, kIndirectData);
    if (!judgement.detail.isEmpty()) return judgement;

    judgement.publisher = Publisher(certificate);
    const Stores stores = StoresOf(trust);
    // Stores are built for each judgement, so changes the time stamp check makes to their
    // parameters end with this call.
    const std::optional<time_t> stamped = TimeStamp(p7, signer, stores);
    const QDateTime now = trust.now.isValid() ? trust.now : QDateTime::currentDateTimeUtc();
    // With a valid stamp the chain is checked at the signing time, so a certificate that expired
    // since then still confirms. Without a stamp it is checked at trust.now, or at the current UTC
    // time.
    const time_t at = stamped ? *stamped : time_t(now.toSecsSinceEpoch());
    if (stamped) judgement.signedAt = QDateTime::fromSecsSinceEpoch(qint64(*stamped), Qt::UTC);
    const bool weak =
        Weak(data->fileDigestAlgorithm) || Weak(EVP_get_digestbyobj(signer->digest_alg->algorithm));
    bool confirmed = false;
    if (stores.pinned)
        confirmed = ChainConfirmed(stores.pinned.get(), true, certificate, p7->d.sign->cert, at);
    if (!confirmed && stores.system)
        confirmed = ChainConfirmed(stores.system.get(), false, certificate, p7->d.sign->cert, at);
    judgement.verdict =
        confirmed && !weak ? SignatureVerdict::Confirmed : SignatureVerdict::Untrusted;
    // Adds 4 for confirmed and not weak, 2 for not weak, 1 for stamped. Confirmed SHA-256 with a
    // stamp gives 7, unconfirmed SHA-256 with a stamp gives 3, and confirmed SHA-1 without a stamp
    // gives 0.
    judgement.strength = (confirmed && !weak ? 4 : 0) + (weak ? 0 : 2) + (stamped ? 1 : 0);
    judgement.detail = confirmed && weak ? QStringLiteral("a weak digest (MD5 or SHA-1)")
                       : confirmed       ? QStringLiteral("publisher confirmed")
                                         : QStringLiteral("no chain to a trusted anchor");
    if (stamped) judgement.detail += QStringLiteral(", time-stamped");
    return judgement;
}

// One algorithm in progress: its name, its open context, and its result once it has been
// finalised.
struct Digests::Running {
    QByteArray name;
    DigestContext context;
    QByteArray result;
};

Digests::Digests() = default;
Digests::~Digests() = default;

// A name already running returns true without a second context. An unknown name or a failed init
// returns false and adds nothing.
bool Digests::add(const QByteArray& name) {
    for (const auto& running : running_)
        if (running->name == name) return true;
    const EVP_MD* md = EVP_get_digestbyname(name.constData());
    DigestContext context(EVP_MD_CTX_new());
    if (!md || !context || EVP_DigestInit_ex(context.get(), md, nullptr) != 1) return false;
    running_.push_back(std::make_unique<Running>(Running{name, std::move(context), {}}));
    return true;
}

// Every running algorithm receives the same bytes, so one pass over the file serves all of them;
// the update results are not checked.
void Digests::update(const char* data, qint64 size) {
    for (const auto& running : running_)
        EVP_DigestUpdate(running->context.get(), data, size_t(size));
}

QByteArray Digests::result(const QByteArray& name) {
    for (const auto& running : running_) {
        if (running->name != name) continue;
        // A context can be finalised only once, so the result is cached and later calls return the
        // same bytes.
        if (running->result.isEmpty()) {
            unsigned char out[EVP_MAX_MD_SIZE];
            unsigned int length = 0;
            if (EVP_DigestFinal_ex(running->context.get(), out, &length) != 1) return {};
            running->result = QByteArray(reinterpret_cast<const char*>(out), int(length));
        }
        return running->result;
    }
    // An unknown name gives an empty result, which judge then rejects as a mismatch.
    return {};
}

}  // namespace kv::authenticode
