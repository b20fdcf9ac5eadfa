#pragma once
// The Authenticode signature of a downloaded Windows setup, checked here with OpenSSL's libcrypto
// and never by a tool run on the file: a PE file's signature in its certificate table, a Windows
// Installer package's in the "\005DigitalSignature" stream of its compound file.
//
// A signature counts when the digest of the file, computed by the Authenticode rules, is the one
// it signs, its signer's signature over the signed attributes verifies, and (for a PE file) it is
// the last thing in the file. Its publisher is confirmed when the signer's chain ends in a pinned
// anchor of the administrator's file, or in a root of the system's store with the code-signing
// key usage on the signer and every certificate between; each certificate judged at the time of a
// valid time stamp (RFC 3161, or an Authenticode counter-signature), else now. Of several
// signatures the strongest that counts decides.
//
// Errors: none are thrown. What is wrong with a file is its verdict (Broken, with the reason in
// `detail`, for the support log); a file that cannot be read is Broken too.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kv {

enum class SignatureVerdict {
    Confirmed,  // signed, and the publisher chains to a trusted anchor
    Untrusted,  // signed and unchanged, but by nobody trusted (or an expired signer)
    Unsigned,   // no signature, or one of a kind not checked here
    Broken,     // changed after signing, data after the signature, or a signature that fails
};

struct SetupSignature {
    SignatureVerdict verdict = SignatureVerdict::Unsigned;
    QString publisher;   // the signer's organisation, else its common name; empty when unsigned
    QByteArray sha256;   // the whole file's SHA-256, lower-case hex
    QDateTime signedAt;  // the time of the time stamp that counted; invalid without one
    QString detail;      // why, in English, for the support log
};

// Whom the check trusts.
struct SignatureTrust {
    QString anchorsFile;      // PEM file of pinned anchors (roots or publisher certificates)
    bool systemStore = true;  // the roots of OpenSSL's default store, for code signing
    QDateTime now;            // the current time; invalid: the clock's
};

// Reads the file once, in pieces (memory stays flat whatever its size).
SetupSignature VerifySetupSignature(const QString& nativePath, const SignatureTrust& trust);

// The file's SHA-256 (lower-case hex) as it is now; empty when it cannot be read. The caller
// compares it with the verdict's just before the file runs.
QByteArray FileSha256(const QString& nativePath);

// The verdict's name for the support log ("confirmed", "untrusted", "unsigned", "broken").
QString VerdictName(SignatureVerdict verdict);

}  // namespace kv
