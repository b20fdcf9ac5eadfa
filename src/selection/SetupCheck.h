#pragma once
// The check of a downloaded setup before anyone is asked to run it: its Authenticode signature
// (system/SetupSignature.h) against the machine's trust and policy. Every road that runs a
// downloaded setup (the window's download road, the administrator's command line) takes its
// verdict from here, so that each gets the same one.
//
// Errors: none are thrown; what is wrong with a setup is its admission and its message.
#include <QString>

#include "system/SetupSignature.h"

namespace kv {

// Whom a setup's signature must chain to: the anchors of the machine setting
// "DownloadTrustedPublishers" (a PEM file; /etc/kuvero/trusted-publishers.pem when unset) and the
// code-signing roots of the system's store.
SignatureTrust MachineSetupTrust();

// What becomes of a setup after its signature check.
enum class SetupAdmission {
    Ask,        // a confirmed publisher: the usual question
    AskWarned,  // signed by nobody trusted, or unsigned: a warning, No the default answer
    Refused,    // the same under the machine setting "DownloadUnconfirmedPublisher" = refuse
    Broken,     // changed after signing, or a signature that fails: refused whatever the settings
};
SetupAdmission AdmissionOf(const SetupSignature& signature);

// What the user reads of a signature (translated): the publisher, "geprüft" or not confirmed, the
// file's SHA-256, and the warning where there is one.
QString SignatureText(const SetupSignature& signature);

struct CheckedSetup {
    QString file;  // native path of the setup that was checked
    SetupSignature signature;
    SetupAdmission admission = SetupAdmission::Broken;
    QString refusal;  // Refused and Broken: the message shown instead of the question
};
// Checks a downloaded setup in the user's cache. The support log records the verdict; a broken
// setup is removed at once. `what` names the download in the log.
CheckedSetup CheckDownloadedSetup(const QString& nativePath, const QString& what);

// Whether the setup is still the file that was checked: its SHA-256 again, just before it runs.
bool StillAsChecked(const CheckedSetup& setup);

}  // namespace kv
