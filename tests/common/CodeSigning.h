#pragma once
// Code signing of the tests' own: certificate authorities, publishers and a time-stamping
// authority made with libcrypto (any validity, any key usage), and osslsigncode, which signs the
// tests' own setups with them (it is never run on a file the program downloaded).
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <memory>

namespace kv::test {

// A key and its certificate, written as PEM files NAME.pem and NAME.key in a folder.
class Certified {
  public:
    struct Options {
        QString commonName;
        QString organisation;
        qint64 validFromDays = -30;  // relative to now
        qint64 validToDays = 30;
        bool authority = false;
        const char* extendedUsage = "codeSigning";  // nullptr for none
    };

    // Self-signed when issuer is nullptr.
    Certified(const QString& folder, const QString& name, const Options& options,
              const Certified* issuer = nullptr)
        : certificateFile_(folder + QLatin1Char('/') + name + QStringLiteral(".pem")),
          keyFile_(folder + QLatin1Char('/') + name + QStringLiteral(".key")),
          key_(EVP_EC_gen("P-256"), EVP_PKEY_free),
          certificate_(X509_new(), X509_free) {
        static long serial = 1000;
        X509* x = certificate_.get();
        X509_set_version(x, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(x), ++serial);
        X509_gmtime_adj(X509_getm_notBefore(x), long(options.validFromDays * 86400));
        X509_gmtime_adj(X509_getm_notAfter(x), long(options.validToDays * 86400));
        X509_NAME* name_ = X509_get_subject_name(x);
        Add(name_, "CN", options.commonName);
        if (!options.organisation.isEmpty()) Add(name_, "O", options.organisation);
        X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer->certificate_.get()) : name_);
        X509_set_pubkey(x, key_.get());
        X509V3_CTX context;
        X509V3_set_ctx(&context, issuer ? issuer->certificate_.get() : x, x, nullptr, nullptr, 0);
        Extend(&context, NID_subject_key_identifier, "hash");
        Extend(&context, NID_authority_key_identifier, "keyid:always");
        Extend(&context, NID_basic_constraints,
               options.authority ? "critical,CA:TRUE" : "critical,CA:FALSE");
        Extend(&context, NID_key_usage,
               options.authority ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
        if (options.extendedUsage) Extend(&context, NID_ext_key_usage, options.extendedUsage);
        signed_ = X509_sign(x, issuer ? issuer->key_.get() : key_.get(), EVP_sha256()) > 0 &&
                  Write(certificateFile_, [x](BIO* bio) { return PEM_write_bio_X509(bio, x); }) &&
                  Write(keyFile_, [this](BIO* bio) {
                      return PEM_write_bio_PrivateKey(bio, key_.get(), nullptr, nullptr, 0, nullptr,
                                                      nullptr);
                  });
    }

    bool made() const { return signed_; }
    X509* certificate() const { return certificate_.get(); }
    EVP_PKEY* key() const { return key_.get(); }
    const QString& certificateFile() const { return certificateFile_; }
    const QString& keyFile() const { return keyFile_; }

  private:
    static void Add(X509_NAME* name, const char* field, const QString& value) {
        const QByteArray utf8 = value.toUtf8();
        X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(utf8.constData()), -1, -1,
                                   0);
    }
    void Extend(X509V3_CTX* context, int nid, const char* value) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, context, nid, value);
        if (!extension) return;
        X509_add_ext(certificate_.get(), extension, -1);
        X509_EXTENSION_free(extension);
    }
    template <typename Writer>
    static bool Write(const QString& path, Writer writer) {
        BIO* bio = BIO_new_file(QFile::encodeName(path).constData(), "w");
        if (!bio) return false;
        const bool written = writer(bio) == 1;
        BIO_free(bio);
        return written;
    }

    QString certificateFile_, keyFile_;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
    std::unique_ptr<X509, decltype(&X509_free)> certificate_;
    bool signed_ = false;
};

// Joins PEM files into one (a chain for osslsigncode, or an anchors file).
inline bool JoinPem(const QString& target, const QStringList& parts) {
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return false;
    for (const QString& part : parts) {
        QFile in(part);
        if (!in.open(QIODevice::ReadOnly)) return false;
        out.write(in.readAll());
    }
    return true;
}

// What osslsigncode signs with: the chain (the signer first), its key, and optionally a time
// stamp from a time-stamping authority of the tests' own at a given time.
struct Signing {
    QString chainFile;
    QString keyFile;
    QString digest = QStringLiteral("sha256");
    QString timeStampChainFile;  // empty: no time stamp
    QString timeStampKeyFile;
    QDateTime timeStampAt;
    bool nest = false;         // adds a signature to those the file has
    bool msiExtended = false;  // an .msi: the extended form, which signs the metadata too
};

// Signs `in` into `out`; the tool's output on failure, empty on success.
inline QString SignWithOsslsigncode(const QString& in, const QString& out, const Signing& signing) {
    QStringList arguments{
        QStringLiteral("sign"), QStringLiteral("-certs"), signing.chainFile,
        QStringLiteral("-key"), signing.keyFile,          QStringLiteral("-h"),
        signing.digest,         QStringLiteral("-n"),     QStringLiteral("Kuvero")};
    if (signing.nest) arguments << QStringLiteral("-nest");
    if (signing.msiExtended) arguments << QStringLiteral("-add-msi-dse");
    if (!signing.timeStampChainFile.isEmpty())
        arguments << QStringLiteral("-TSA-certs") << signing.timeStampChainFile
                  << QStringLiteral("-TSA-key") << signing.timeStampKeyFile
                  << QStringLiteral("-TSA-time")
                  << QString::number(signing.timeStampAt.toSecsSinceEpoch());
    QFile::remove(out);
    arguments << QStringLiteral("-in") << in << QStringLiteral("-out") << out;
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("osslsigncode"), arguments);
    if (!tool.waitForFinished(60000)) return QStringLiteral("osslsigncode did not end");
    const QString output = QString::fromUtf8(tool.readAll());
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return output.isEmpty() ? QStringLiteral("osslsigncode failed") : output;
    return {};
}

// Adds an Authenticode counter-signature (PKCS #9, the form before RFC 3161 time stamps) by
// `by` at `at` to the signature of the signed PE file `in`, written to `out`: the signature is
// taken out with osslsigncode, counter-signed here, and put back into the unsigned file. The
// tool's output or what failed; empty on success.
// osslsigncode checks the signature it puts back against `authorities` at that time.
inline QString AddCounterSignature(const QString& in, const QString& unsignedFile,
                                   const QString& out, const Certified& by, const QDateTime& at,
                                   const QString& authorities) {
    const QString extracted = out + QStringLiteral(".p7");
    const auto tool = [](const QStringList& arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("osslsigncode"), arguments);
        if (!process.waitForFinished(60000)) return QStringLiteral("osslsigncode did not end");
        return process.exitCode() == 0 ? QString() : QString::fromUtf8(process.readAll());
    };
    QFile::remove(extracted);
    QString problem = tool({QStringLiteral("extract-signature"), QStringLiteral("-in"), in,
                            QStringLiteral("-out"), extracted});
    if (!problem.isEmpty()) return problem;
    QFile file(extracted);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("no signature taken out");
    const QByteArray der = file.readAll();
    file.close();
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    std::unique_ptr<PKCS7, decltype(&PKCS7_free)> p7(d2i_PKCS7(nullptr, &p, long(der.size())),
                                                     PKCS7_free);
    if (!p7) return QStringLiteral("the signature is unreadable");
    PKCS7_SIGNER_INFO* signer = sk_PKCS7_SIGNER_INFO_value(PKCS7_get_signer_info(p7.get()), 0);
    PKCS7_SIGNER_INFO* counter = PKCS7_SIGNER_INFO_new();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(signer->enc_digest->data, size_t(signer->enc_digest->length), digest, &length,
               EVP_sha256(), nullptr);
    ASN1_OCTET_STRING* messageDigest = ASN1_OCTET_STRING_new();
    ASN1_OCTET_STRING_set(messageDigest, digest, int(length));
    const bool made =
        PKCS7_SIGNER_INFO_set(counter, by.certificate(), by.key(), EVP_sha256()) == 1 &&
        PKCS7_add_signed_attribute(counter, NID_pkcs9_contentType, V_ASN1_OBJECT,
                                   OBJ_nid2obj(NID_pkcs7_data)) == 1 &&
        PKCS7_add_signed_attribute(counter, NID_pkcs9_signingTime, V_ASN1_UTCTIME,
                                   ASN1_UTCTIME_set(nullptr, time_t(at.toSecsSinceEpoch()))) == 1 &&
        PKCS7_add_signed_attribute(counter, NID_pkcs9_messageDigest, V_ASN1_OCTET_STRING,
                                   messageDigest) == 1 &&
        PKCS7_SIGNER_INFO_sign(counter) == 1;
    unsigned char* counterDer = nullptr;
    const int counterLength = made ? i2d_PKCS7_SIGNER_INFO(counter, &counterDer) : -1;
    PKCS7_SIGNER_INFO_free(counter);
    if (counterLength <= 0) return QStringLiteral("the counter-signature could not be made");
    ASN1_STRING* sequence = ASN1_STRING_new();
    ASN1_STRING_set(sequence, counterDer, counterLength);
    OPENSSL_free(counterDer);
    if (PKCS7_add_attribute(signer, NID_pkcs9_countersignature, V_ASN1_SEQUENCE, sequence) != 1 ||
        PKCS7_add_certificate(p7.get(), by.certificate()) != 1)
        return QStringLiteral("the counter-signature could not be added");
    unsigned char* outDer = nullptr;
    const int outLength = i2d_PKCS7(p7.get(), &outDer);
    if (!file.open(QIODevice::WriteOnly)) return QStringLiteral("the signature cannot be written");
    file.write(reinterpret_cast<const char*>(outDer), outLength);
    file.close();
    OPENSSL_free(outDer);
    QFile::remove(out);
    return tool({QStringLiteral("attach-signature"), QStringLiteral("-sigin"), extracted,
                 QStringLiteral("-CAfile"), authorities, QStringLiteral("-TSA-CAfile"), authorities,
                 QStringLiteral("-time"), QString::number(at.toSecsSinceEpoch()),
                 QStringLiteral("-in"), unsignedFile, QStringLiteral("-out"), out});
}

}  // namespace kv::test
