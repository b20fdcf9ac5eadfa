#pragma once
// LaunchSelectedCanton: what a release on a canton slot does. The release captures the canton,
// the year and everything else the launch needs into a LaunchRequest; the launch reads only that
// value, so a handler that runs while it waits (a window activation, a timer) cannot change the
// canton or year it works on.
//
// Errors: every failure is shown to the user through ShowMessage (the download road's messages,
// or the reason why a canton program could not be started); nothing is thrown.
#include <QDate>
#include <QString>
#include <functional>

namespace kv {

enum class LaunchOutcome { KeepWindow, EndProgram };

// One launch, as the user asked for it at the release.
struct LaunchRequest {
    QString canton;  // the slot's tag (LastCanton at the release)
    QString year;    // the tax year as text (LastYear at the release)
    QString mode;    // "N" or "J"
    QString languageCode;
    QString installFolder;
    QString databaseFolder;
    bool needsDownload = false;  // the slot's program is not installed (not CantonInstalled)
    QString programPath;         // CantonProgramPath of year, mode and canton
    QString commandLine;         // the quoted program path, then "<0000000000><  >"
    // The start that the user asked for once the download road had installed the program: the
    // servers have just given the newest setup there is, so the definitive forms are not offered.
    bool justInstalled = false;

    int taxYear() const { return year.trimmed().toInt(); }
    int programYear() const { return taxYear() + 1; }
};

// Captures a launch of canton and year in the current mode, language and installation.
LaunchRequest CaptureLaunch(const QString& canton, const QString& year, bool needsDownload);

// EndProgram: a program was started or a download handed over; the window closes.
LaunchOutcome LaunchSelectedCanton(const LaunchRequest& launch);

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

// What the download servers offer for a launch: the server list asked, then its servers one after
// the other until one is ready, all within one time limit. The support log records each answer.
struct PackageOffer {
    bool listAnswered = false;  // the server list named at least one server
    PackageStatus status;       // the last reply read (the ready one when a server was ready)
    QString readyServer;        // the server whose reply was ready
    QStringList redirects;      // where the list and the last reply read were redirected to
};
PackageOffer AskPackageServers(const LaunchRequest& launch);

// The forms level of a version text: the number of its second "."-separated part; 0 (the
// provisional forms) when there is none or it is no number.
int FormsLevel(const QString& versionText);

// "ZH 2010 N": what the support log names a launch by.
QString LaunchLogName(const LaunchRequest& launch);

// The status query of one download server for the launch's canton, year and mode.
QString StatusQueryUrl(const LaunchRequest& launch, const QString& server, bool fullPackage);

// Today's date for the offer of the definitive forms; tests set a fixed day (empty: the clock).
void SetLaunchToday(std::function<QDate()> today);

}  // namespace kv
