#include "selection/SetupCheck.h"

#include <QFile>
#include <QFileInfo>

#include "base/AppState.h"
#include "platform/SupportLog.h"
#include "settings/ModRegistry.h"

namespace kv {
namespace {

// Machine settings of the administrator (docs/settings.md).
const QString kAnchorsSetting = QStringLiteral("DownloadTrustedPublishers");
const QString kPolicySetting = QStringLiteral("DownloadUnconfirmedPublisher");
const QString kDefaultAnchors = QStringLiteral("/etc/kuvero/trusted-publishers.pem");

QString MachineSetting(const QString& name) {
    return RegReadText(RegRoot::LocalMachine, App().ProductKey, name, QString()).trimmed();
}

bool RefusesUnconfirmed() {
    return MachineSetting(kPolicySetting).compare(QLatin1String("refuse"), Qt::CaseInsensitive) ==
           0;
}

QString Warned(const QString& text) {
    //: The warning under a setup whose publisher is not confirmed.
    //% "Warnung: Installieren Sie dieses Setup nur, wenn Sie sicher wissen, woher es stammt."
    return text + QStringLiteral("\r\n\r\n") + qtTrId("signature.warning");
}

QString RefusalText(const CheckedSetup& setup) {
    const QString name = QFileInfo(setup.file).fileName();
    if (setup.admission == SetupAdmission::Broken) {
        //: A downloaded setup changed after signing, or whose signature fails. %1: file name.
        //% "%1 wurde verworfen: Die Datei ist nach dem Signieren verändert worden, oder ihre "
        //% "Signatur ist ungültig. Es wurde nichts installiert. Bitte versuchen Sie es später "
        //% "nochmals; besteht der Fehler weiter, wenden Sie sich an den Support."
        return qtTrId("signature.broken").arg(name);
    }
    //: A setup whose publisher is not confirmed, where the administrator allows only confirmed
    //: ones. %1: file name, %2: what is known of its signature (publisher, SHA-256).
    //% "%1 wird nicht installiert: Sein Herausgeber ist nicht bestätigt, und auf diesem Computer "
    //% "werden nur Setups bestätigter Herausgeber installiert. Wenden Sie sich an Ihren "
    //% "Administrator.\r\n\r\n%2"
    return qtTrId("signature.refused").arg(name, SignatureText(setup.signature));
}

}  // namespace

SignatureTrust MachineSetupTrust() {
    SignatureTrust trust;
    const QString anchors = MachineSetting(kAnchorsSetting);
    trust.anchorsFile = anchors.isEmpty() ? kDefaultAnchors : anchors;
    return trust;
}

SetupAdmission AdmissionOf(const SetupSignature& signature) {
    switch (signature.verdict) {
        case SignatureVerdict::Confirmed:
            return SetupAdmission::Ask;
        case SignatureVerdict::Untrusted:
        case SignatureVerdict::Unsigned:
            return RefusesUnconfirmed() ? SetupAdmission::Refused : SetupAdmission::AskWarned;
        case SignatureVerdict::Broken:
            break;
    }
    return SetupAdmission::Broken;
}

QString SignatureText(const SetupSignature& signature) {
    const QString sha256 = QString::fromLatin1(signature.sha256);
    switch (signature.verdict) {
        case SignatureVerdict::Confirmed:
            //: The publisher of a setup whose signature was checked. %1: the publisher (the
            //: signer's organisation), %2: the file's SHA-256.
            //% "Herausgeber: %1 (geprüft)\r\nSHA-256: %2"
            return qtTrId("signature.confirmed").arg(signature.publisher, sha256);
        case SignatureVerdict::Untrusted:
            //: A setup signed by somebody this computer does not trust. %1: the signer's name,
            //: %2: the file's SHA-256.
            //% "Herausgeber: %1 (nicht bestätigt: Diesem Herausgeber vertraut dieser Computer "
            //% "nicht)\r\nSHA-256: %2"
            return Warned(qtTrId("signature.untrusted").arg(signature.publisher, sha256));
        case SignatureVerdict::Unsigned:
            //: A setup without a signature. %1: the file's SHA-256.
            //% "Herausgeber: kann nicht geprüft werden (das Setup ist nicht signiert)\r\n"
            //% "SHA-256: %1"
            return Warned(qtTrId("signature.unsigned").arg(sha256));
        case SignatureVerdict::Broken:
            break;
    }
    //: A setup changed after signing, or whose signature fails. %1: the file's SHA-256.
    //% "Die Signatur passt nicht zur Datei: Sie ist nach dem Signieren verändert worden.\r\n"
    //% "SHA-256: %1"
    return qtTrId("signature.mismatch").arg(sha256);
}

CheckedSetup CheckDownloadedSetup(const QString& nativePath, const QString& what) {
    CheckedSetup setup;
    setup.file = nativePath;
    setup.signature = VerifySetupSignature(nativePath, MachineSetupTrust());
    setup.admission = AdmissionOf(setup.signature);
    SupportLog(QStringLiteral("download"),
               what + QStringLiteral(": signature ") + VerdictName(setup.signature.verdict) +
                   QStringLiteral(" (") + setup.signature.detail + QStringLiteral(")") +
                   (setup.signature.publisher.isEmpty()
                        ? QString()
                        : QStringLiteral(", signer ") + setup.signature.publisher) +
                   QStringLiteral(", SHA-256 ") + QString::fromLatin1(setup.signature.sha256));
    if (setup.admission == SetupAdmission::Broken) {
        QFile::remove(nativePath);
        SupportLog(QStringLiteral("download"),
                   what + QStringLiteral(": refused and removed: ") + nativePath);
    } else if (setup.admission == SetupAdmission::Refused) {
        SupportLog(QStringLiteral("download"),
                   what + QStringLiteral(": refused: the publisher is not confirmed"));
    }
    if (setup.admission == SetupAdmission::Broken || setup.admission == SetupAdmission::Refused)
        setup.refusal = RefusalText(setup);
    return setup;
}

bool StillAsChecked(const CheckedSetup& setup) {
    const QByteArray now = FileSha256(setup.file);
    return !now.isEmpty() && now == setup.signature.sha256;
}

}  // namespace kv
