#pragma once
// A certificate authority of the test's own, made with the openssl tool, and a server
// certificate for 127.0.0.1 that it signed: the package server serves https with it, and the
// program trusts it only when told to (KUVERO_TEST_CA_FILE).
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace kv::test {

class TestAuthority {
  public:
    TestAuthority() {
        const QString ext = dir_.filePath(QStringLiteral("server.ext"));
        QFile file(ext);
        if (file.open(QIODevice::WriteOnly))
            file.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
        file.close();
        // A new elliptic-curve key on prime256v1, written unencrypted (-nodes) so that the server
        // can load it without a passphrase.
        const QStringList key{
            QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        // Three steps joined by &&: a failure stops the later ones and leaves made_ false. The
        // self-signed authority comes first, then the server key and request, and last the
        // authority signs that request with the extension file.
        made_ = run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + key +
                    QStringList{QStringLiteral("-keyout"), at("ca.key"), QStringLiteral("-out"),
                                authority(), QStringLiteral("-days"), QStringLiteral("3"),
                                QStringLiteral("-subj"),
                                QStringLiteral("/CN=Kuvero Test Authority")}) &&
                run(QStringList{QStringLiteral("req")} + key +
                    QStringList{QStringLiteral("-keyout"), at("server.key"), QStringLiteral("-out"),
                                at("server.csr"), QStringLiteral("-subj"),
                                QStringLiteral("/CN=127.0.0.1")}) &&
                run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                     at("server.csr"), QStringLiteral("-CA"), authority(), QStringLiteral("-CAkey"),
                     at("ca.key"), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                     at("server.pem"), QStringLiteral("-days"), QStringLiteral("3"),
                     QStringLiteral("-extfile"), ext});
    }

    bool made() const { return made_; }
    QString authority() const { return at("ca.pem"); }
    // The package server's options for https with the signed certificate.
    QStringList serverOptions() const {
        return {QStringLiteral("--tls-cert"), at("server.pem"), QStringLiteral("--tls-key"),
                at("server.key")};
    }

  private:
    QString at(const char* name) const { return dir_.filePath(QLatin1String(name)); }
    static bool run(const QStringList& arguments) {
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.setStandardOutputFile(QProcess::nullDevice());
        openssl.start(QStringLiteral("openssl"), arguments);
        // True only when openssl ended normally with status 0 within 60 seconds; its output is
        // discarded.
        return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit &&
               openssl.exitCode() == 0;
    }

    QTemporaryDir dir_;
    bool made_ = false;
};

}  // namespace kv::test
