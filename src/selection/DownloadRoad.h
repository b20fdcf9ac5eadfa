#pragma once
// The download road inside Kuvero Start: a ready server's Windows setup is downloaded with
// progress, confirmed by the user, run through the starter in the family's Wine prefix, judged by
// the canton program's file appearing, and the installed program offered to start. It stays
// inside only when the download target is a Windows setup, Wine is installed, every address on
// the way is https (with its certificate checked) or loopback, and the administrator has not
// turned the road off; in every other case the caller hands the target to the browser.
//
// Errors: every failure is told to the user through ShowMessage, with what to do; nothing is
// thrown. The support log records each step.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "selection/CantonLaunch.h"
#include "selection/SetupCheck.h"
#include "system/Download.h"

namespace kv {

// The addresses on the way to a ready download.
struct DownloadRoute {
    QString serverList;     // the page that lists the servers
    QString statusServer;   // the server whose status reply was ready
    QString target;         // the download target of that reply
    QString loggedTarget;   // the target as the support log may show it
    QStringList redirects;  // where the list and the ready status reply were redirected to
};

// Whether the road stays inside, before a byte is fetched: the setting, Wine, the addresses (and
// every redirection on the way to them, which must lead to https).
// The target's name may leave open whether it is a Windows setup; its first bytes then decide.
bool DownloadStaysInside(const DownloadRoute& route);
// The same without the administrator's setting: Wine, the user's cache folder and the addresses.
bool SetupRoadAvailable(const DownloadRoute& route);

// An address that may carry what is run here: https, or http on a loopback address.
bool TrustedDownloadAddress(const QString& address);

// Removes what downloads left in the user's cache and no try has touched for 30 days (parts, and
// setups kept after a No or a failure); for the work after the first paint, which it costs a
// look at one folder.
void CleanOldDownloads();

// Takes the road inside. Nothing when the target goes to the browser after all (it is no Windows
// setup, or the user chose the browser): the caller hands it over as before.
std::optional<LaunchOutcome> TakeDownloadInside(const LaunchRequest& launch,
                                                const DownloadRoute& route);

// The road of a setup without a window, shared by the click and kuvero-start --install: the
// download (shown by the registered DownloadWatcher; from the office's share when the machine
// setting "SetupShare" names one that holds it, system/SetupShare.h), the check, the run under
// Wine through the starter, and the verdict by the canton program's file. It shows no message:
// the caller tells the report. The support log records each step.
enum class SetupStep {
    ShareWait,  // another workstation downloads the setup into the office's share
    ShareCopy,  // the setup is copied from the share
    Download,
    Check,
    Run,
};
enum class SetupVerdict {
    Installed,       // the canton program's file appeared or changed
    NotInstalled,    // the setup ended without it
    Crashed,         // the setup ended with an exception code, or none could be read
    NotStarted,      // Wine could not start it (reason)
    DownloadFailed,  // download.failure says why
    Refused,         // the check refused the file; it is not run (reason; checked.refusal)
    Changed,         // the file changed between its check and its start: removed, not run
    Declined,        // the caller did not confirm; the file stays
    Cancelled,       // the user cancelled the download
    InBrowser,       // the user chose the browser, or the target is no Windows setup
};
struct SetupRoadSteps {
    std::function<void(SetupStep)> onStep;  // told as each step begins
    // Asked once the setup has passed the check; without it, a setup the check admits runs.
    std::function<bool(const CheckedSetup& setup, qint64 size)> confirm;
    QString arguments;  // added to the setup's command line (an unattended setup's "/S")
};
struct SetupReport {
    SetupVerdict verdict = SetupVerdict::DownloadFailed;
    DownloadResult download;
    QString file;          // the setup that was checked (and run)
    CheckedSetup checked;  // what its check found: signature, publisher, admission
    QString record;        // the kept download's record (its validator), gone with the file
    QString reason;        // why it was not started, or refused
    std::optional<quint32> exitCode;
    QString host, folder, name;  // where it came from, and where and as what it is kept
    bool fromShare = false;      // the setup checked is a copy from the office's share
};
SetupReport RunSetupRoad(const LaunchRequest& launch, const DownloadRoute& route,
                         const SetupRoadSteps& steps);

// What the user is told of a report that installed nothing, with what to do; empty for the
// verdicts that need no message (installed, declined, cancelled, the browser).
QString SetupFailureText(const LaunchRequest& launch, const SetupReport& report);

}  // namespace kv
