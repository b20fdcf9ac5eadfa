#pragma once
// LaunchSelectedCanton: what a release on a canton slot does. The window sets LastCanton and
// LastYear (the captured canton and year) before the call.
//
// Errors: every failure is shown to the user through ShowMessage (the download road's messages,
// or the reason why a canton program could not be started); nothing is thrown.
#include <QDate>
#include <QString>
#include <functional>

namespace kv {

enum class LaunchOutcome { KeepWindow, EndProgram };

// launchNeedsDownload: the slot's canton program is not installed (not CantonInstalled).
// EndProgram: a program was started or a download handed over; the window closes.
LaunchOutcome LaunchSelectedCanton(bool launchNeedsDownload);

// What a download server's status reply ("status|version|x|y|target or message") says.
struct PackageStatus {
    enum Kind { NoAnswer, Message, Ready };
    Kind kind = NoAnswer;
    QString message;         // the text to show (made displayable), also for a Ready reply
                             // whose target is no web address
    QString version;         // Ready: the version of the package offered
    QString downloadTarget;  // Ready: an http or https address; empty when the target is none
};
PackageStatus ReadPackageStatusReply(const QString& reply);

// The forms level of a version text: the number of its second "."-separated part; 0 (the
// provisional forms) when there is none or it is no number.
int FormsLevel(const QString& versionText);

// The status query of one download server for LastCanton, LastYear and CurrentMode.
QString StatusQueryUrl(const QString& server, bool fullPackage);

// Today's date for the offer of the definitive forms; tests set a fixed day (empty: the clock).
void SetLaunchToday(std::function<QDate()> today);

}  // namespace kv
