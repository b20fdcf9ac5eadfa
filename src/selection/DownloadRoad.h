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
#include <optional>

#include "selection/CantonLaunch.h"

namespace kv {

// The addresses on the way to a ready download.
struct DownloadRoute {
    QString serverList;    // the page that lists the servers
    QString statusServer;  // the server whose status reply was ready
    QString target;        // the download target of that reply
    QString loggedTarget;  // the target as the support log may show it
};

// Whether the road stays inside, before a byte is fetched: the setting, Wine, the addresses.
// The target's name may leave open whether it is a Windows setup; its first bytes then decide.
bool DownloadStaysInside(const DownloadRoute& route);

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

}  // namespace kv
