#include "selection/DownloadRoad.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "base/AppState.h"
#include "base/SelectionWindowHost.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/SupportLog.h"
#include "platform/UserInterface.h"
#include "platform/WinePrefix.h"
#include "selection/SetupCheck.h"
#include "settings/ModRegistry.h"
#include "system/ChildProcesses.h"
#include "system/Download.h"
#include "system/DownloadProgress.h"
#include "system/SetupShare.h"
#include "system/ShellProcess.h"
#include "system/WindowsCommandLine.h"
#include "system/WineDrivePaths.h"
#include "system/WineReadyAhead.h"
#include "system/WineStart.h"
#include "text/BuiltinText.h"

namespace kv {
namespace {

// Machine settings of the administrator (docs/settings.md).
const QString kDownloadInBrowserSetting = QStringLiteral("DownloadInBrowser");
const QString kLimitSetting = QStringLiteral("DownloadLimitMB");
const QString kShareSetting = QStringLiteral("SetupShare");
constexpr qint64 kDefaultLimitMB = 8192;
// Parts and kept setups that no try has touched for this long are no longer of use.
constexpr int kKeptDays = 30;
// For the tests' own certificate authority; never set on a user's machine.
constexpr char kTestAuthorities[] = "KUVERO_TEST_CA_FILE";

void Log(const QString& text) {
    SupportLog(QStringLiteral("download"), text);
}

void Note(const QString& text) {
    if (App().SelectionWindow) App().SelectionWindow->showNote(text);
}

bool LoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
        host == QLatin1String("::1"))
        return true;
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts[0] != QLatin1String("127")) return false;
    for (const QString& part : parts) {
        bool ok = false;
        if (part.toUInt(&ok) > 255 || !ok) return false;
    }
    return true;
}

// The last name of the target's path, when it is a plain file name.
QString FileNameOf(const QString& target) {
    const QString name = QUrl(target).fileName();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) return {};
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') &&
            c != QLatin1Char('-') && c != QLatin1Char('_'))
            return {};
    }
    return name;
}

QString DownloadName(const LaunchRequest& launch, const QString& target) {
    const QString name = FileNameOf(target);
    if (!name.isEmpty()) return name;
    return QStringLiteral("Kuvero-%1-%2-%3").arg(launch.canton, launch.year, launch.mode);
}

qint64 SizeLimit() {
    bool ok = false;
    const qint64 megabytes =
        RegReadText(RegRoot::LocalMachine, App().ProductKey, kLimitSetting, QString())
            .trimmed()
            .toLongLong(&ok);
    return (ok && megabytes > 0 ? megabytes : kDefaultLimitMB) * 1024 * 1024;
}

void ShowFailure(const QString& text) {
    ShowMessage(text, kStyleError, BuiltinText(QStringLiteral("nichtmoeglich")));
}

QString FailureText(const DownloadResult& result, const QString& file, const QString& host,
                    const QString& folder) {
    switch (result.failure) {
        case DownloadFailure::NotFound:
            //: Download failure: the server has no such file (404). %1: file name, %2: host.
            //% "Die Datei %1 ist auf dem Server %2 nicht vorhanden. Bitte versuchen Sie es "
            //% "später nochmals; besteht der Fehler weiter, wenden Sie sich an den Support."
            return qtTrId("download.notFound").arg(file, host);
        case DownloadFailure::ServerError:
            //: Download failure: another HTTP status. %1: file name, %2: host, %3: the status.
            //% "Der Server %2 hat die Datei %1 nicht geliefert (HTTP-Status %3). Bitte "
            //% "versuchen Sie es später nochmals."
            return qtTrId("download.serverError")
                .arg(file, host, QString::number(result.httpStatus));
        case DownloadFailure::CertificateRefused:
            //: Download failure: the server's certificate is not trusted. %1: file, %2: host.
            //% "Die Verbindung zu %2 wurde abgelehnt, weil dem Zertifikat des Servers nicht "
            //% "vertraut wird; von %1 wurde nichts heruntergeladen. Prüfen Sie Datum und "
            //% "Uhrzeit dieses Computers; besteht der Fehler weiter, wenden Sie sich an Ihren "
            //% "Administrator."
            return qtTrId("download.certificate").arg(file, host);
        case DownloadFailure::NoConnection:
        case DownloadFailure::NetworkLibrary:
            //: Download failure: no connection, or lost. %1: file name, %2: host.
            //% "Die Verbindung zu %2 ist abgebrochen. Was von %1 schon heruntergeladen ist, "
            //% "bleibt erhalten: der nächste Versuch setzt dort fort."
            return qtTrId("download.noConnection").arg(file, host);
        case DownloadFailure::Stalled:
            //: Download failure: no byte for a while. %1: file, %2: host, %3: seconds.
            //% "Von %2 ist seit %3 Sekunden nichts mehr angekommen. Was von %1 schon "
            //% "heruntergeladen ist, bleibt erhalten: der nächste Versuch setzt dort fort."
            return qtTrId("download.stalled")
                .arg(file, host, QString::number(CurrentDownloadLimits().stallSeconds));
        case DownloadFailure::ShortReply:
            //: Download failure: the reply ended before its announced length. %1: file, %2: host.
            //% "%2 hat die Verbindung beendet, bevor %1 vollständig war. Was schon angekommen "
            //% "ist, bleibt erhalten: der nächste Versuch setzt dort fort."
            return qtTrId("download.shortReply").arg(file, host);
        case DownloadFailure::DiskFull:
            //: Download failure: no room on the disk. %1: file name, %2: the folder.
            //% "Im Ordner %2 ist nicht genug Platz für %1. Geben Sie Platz frei und versuchen "
            //% "Sie es nochmals."
            return qtTrId("download.diskFull").arg(file, folder);
        case DownloadFailure::TooLarge:
            //: Download failure: above the size ceiling. %1: file name, %2: the ceiling.
            //% "%1 ist grösser als die Obergrenze für Downloads (%2). Ihr Administrator kann "
            //% "sie erhöhen; oder laden Sie die Datei im Browser herunter."
            return qtTrId("download.tooLarge").arg(file, SizeText(SizeLimit()));
        case DownloadFailure::NotWindowsSetup:
            //: Download failure: the file is not a Windows setup. %1: file name, %2: host.
            //% "%1 von %2 ist kein Windows-Setup und wurde verworfen. Bitte versuchen Sie es "
            //% "später nochmals; besteht der Fehler weiter, wenden Sie sich an den Support."
            return qtTrId("download.notSetup").arg(file, host);
        case DownloadFailure::RedirectRefused:
            //: Download failure: the server redirected to an address without https, or too often.
            //: %1: file name, %2: host.
            //% "%2 hat den Download von %1 an eine Adresse weitergeleitet, die nicht sicher ist "
            //% "(kein https), oder zu oft weitergeleitet; es wurde nichts heruntergeladen. Bitte "
            //% "wenden Sie sich an den Support."
            return qtTrId("download.redirectRefused").arg(file, host);
        case DownloadFailure::FolderUnusable:
            //: Download failure: the download folder cannot be made or written. %1: file name,
            //: %2: the folder.
            //% "Der Ordner %2 kann nicht angelegt oder beschrieben werden; %1 wurde nicht "
            //% "heruntergeladen. Prüfen Sie die Rechte des Ordners, oder wenden Sie sich an Ihren "
            //% "Administrator."
            return qtTrId("download.folderUnusable").arg(file, folder);
        case DownloadFailure::NotRenamed:
            //: Download failure: complete, but the file could not take its name. %1: file name,
            //: %2: the folder.
            //% "%1 ist vollständig heruntergeladen, kann im Ordner %2 aber nicht unter seinem "
            //% "Namen abgelegt werden. Die Datei bleibt erhalten: der nächste Versuch setzt dort "
            //% "fort. Besteht der Fehler weiter, wenden Sie sich an Ihren Administrator."
            return qtTrId("download.notRenamed").arg(file, folder);
        case DownloadFailure::None:
        case DownloadFailure::Cancelled:
            break;
    }
    return {};
}

QString LoggedResult(const DownloadResult& result) {
    static const char* const names[] = {
        "complete",         "cancelled",           "not found",
        "server error",     "certificate refused", "no connection",
        "stalled",          "short reply",         "disk full",
        "too large",        "not a Windows setup", "network library",
        "redirect refused", "folder unusable",     "not renamed"};
    QString text = QLatin1String(names[int(result.failure)]);
    if (result.httpStatus != 0) text += QStringLiteral(", HTTP %1").arg(result.httpStatus);
    text += QStringLiteral(", %1 bytes on disk").arg(result.size);
    if (result.resumed) text += QStringLiteral(", resumed");
    if (result.wasWhole) text += QStringLiteral(", already whole");
    if (!result.detail.isEmpty()) text += QStringLiteral(" (") + result.detail + QLatin1Char(')');
    return text;
}

// What the canton program's file is now; an install has happened when it appears or changes.
struct ProgramFileState {
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
    bool operator==(const ProgramFileState&) const = default;
};

ProgramFileState ProgramFileStateOf(const LaunchRequest& launch) {
    const QFileInfo info(fsys::NativePath(launch.programPath));
    if (!info.isFile()) return {};
    return {true, info.size(), info.lastModified()};
}

// A Windows Installer package runs through the prefix's msiexec.
QString SetupCommandLine(const QString& file) {
    if (!file.endsWith(QLatin1String(".msi"), Qt::CaseInsensitive)) return QuotedProgram(file);
    const QString msiexec =
        wine::PrefixPath() + QStringLiteral("/drive_c/windows/system32/msiexec.exe");
    return QuotedProgram(msiexec) + QStringLiteral(" /i \"") + WineDrivePath(file) +
           QLatin1Char('"');
}

// The downloaded setup named by what its bytes say it is, so that Wine runs it as such.
QString WithEndingOfItsKind(const QString& file) {
    if (!QFileInfo(file).isFile() || NamedLikeWindowsSetup(file)) return file;
    const QString named =
        file + (IsWindowsExecutable(file) ? QStringLiteral(".exe") : QStringLiteral(".msi"));
    QFile::remove(named);
    return QFile::rename(file, named) ? named : file;
}

// The question before the setup runs, under what its signature says; No is the default answer
// when the publisher is not confirmed.
bool UserConfirms(const CheckedSetup& setup, qint64 size, const QString& host) {
    //: Question before a downloaded setup runs. %1: file name, %2: its size, %3: the host.
    //% "%1 (%2) von %3 ist heruntergeladen.\r\n\r\nJetzt installieren? Das Setup läuft unter "
    //% "Wine und stellt seine eigenen Fragen."
    const QString question =
        qtTrId("download.confirm").arg(QFileInfo(setup.file).fileName(), SizeText(size), host);
    const int style = setup.admission == SetupAdmission::Ask
                          ? kStyleYesNo + kStyleQuestion
                          : kStyleYesNo + kStyleWarning + kStyleDefaultStep;
    return ShowMessage(SignatureText(setup.signature) + QStringLiteral("\r\n\r\n") + question,
                       style, QString()) == kAnswerYes;
}

QString InstallTitle() {
    //: Title of the messages about a canton program's installation.
    //% "Installation"
    return qtTrId("install.title");
}

QString CantonName(const LaunchRequest& launch) {
    return BuiltinText(launch.canton) + QLatin1Char(' ') + launch.year;
}

QString ExitCodeText(const std::optional<quint32>& code) {
    return code ? QStringLiteral("0x%1").arg(*code, 8, 16, QLatin1Char('0'))
                : QStringLiteral("no exit code");
}

// Runs the setup through the starter in the family's prefix, waits for it and judges it by the
// canton program's file.
SetupReport RunAndJudge(const LaunchRequest& launch, const SetupRoadSteps& steps,
                        SetupReport report) {
    AwaitWinePrefix();
    const ProgramFileState before = ProgramFileStateOf(launch);
    // What Wine runs is the file that was checked: a change since then is refused.
    if (!StillAsChecked(report.checked)) {
        QFile::remove(report.file);
        if (!report.record.isEmpty()) QFile::remove(report.record);
        Log(LaunchLogName(launch) + QStringLiteral(": the setup changed after its check; removed"));
        report.verdict = SetupVerdict::Changed;
        return report;
    }
    QString commandLine = SetupCommandLine(report.file);
    if (!steps.arguments.trimmed().isEmpty())
        commandLine += QLatin1Char(' ') + steps.arguments.trimmed();
    // A setup may hand over to its installer and end: judged once every process it started has
    // ended.
    const qint64 process = StartProgram(commandLine, &report.reason, {}, WaitFor::ProcessTree);
    Log(LaunchLogName(launch) + QStringLiteral(": setup ") + commandLine +
        (process == 0 ? QStringLiteral(": not started: ") + report.reason
                      : QStringLiteral(": started, process %1").arg(process)));
    if (process == 0) {
        report.verdict = SetupVerdict::NotStarted;
        return report;
    }
    if (steps.onStep) steps.onStep(SetupStep::Run);
    Ui().waitWithoutInput([process] { return child::EndStatus(pid_t(process)).has_value(); });
    report.exitCode = WindowsExitCode(process);
    const ProgramFileState after = ProgramFileStateOf(launch);
    // A setup that ended with 0 and left the program file as it was (the same version, found
    // there) has not failed.
    const bool installed =
        after.exists && (!(after == before) || (report.exitCode && *report.exitCode == 0));
    Log(LaunchLogName(launch) +
        QStringLiteral(": setup ended with %1; %2 %3")
            .arg(ExitCodeText(report.exitCode), launch.programPath,
                 installed ? QStringLiteral("installed") : QStringLiteral("not installed")));
    if (installed) {
        QFile::remove(report.file);
        if (!report.record.isEmpty()) QFile::remove(report.record);
        report.verdict = SetupVerdict::Installed;
    } else if (!report.exitCode || *report.exitCode >= kFirstExceptionCode) {
        report.verdict = SetupVerdict::Crashed;
    } else {
        report.verdict = SetupVerdict::NotInstalled;
    }
    return report;
}

// A setup kept under the name of its kind (WithEndingOfItsKind) takes the job's name again, so that
// the download finds it and asks the server whether it is still the file offered.
void TakeUpKeptByKind(const DownloadJob& job) {
    const QString file = QDir(job.folder).filePath(job.name);
    if (NamedLikeWindowsSetup(job.name) || QFileInfo::exists(file)) return;
    for (const QString& kind : {QStringLiteral(".exe"), QStringLiteral(".msi")}) {
        if (QFileInfo(file + kind).isFile() && QFile::rename(file + kind, file)) return;
    }
}

// The canton program is installed: the window shows it, and the user may start it at once.
LaunchOutcome OfferToStart(const LaunchRequest& launch) {
    if (App().SelectionWindow) App().SelectionWindow->checkInstallations();
    //: Question once a canton program is installed. %1: canton and year.
    //% "Das Programm für %1 ist installiert. Möchten Sie es jetzt starten?"
    if (ShowMessage(qtTrId("install.startNow").arg(CantonName(launch)),
                    kStyleYesNo + kStyleQuestion, InstallTitle()) != kAnswerYes)
        return LaunchOutcome::KeepWindow;
    LaunchRequest installedLaunch = launch;
    installedLaunch.needsDownload = false;
    // The servers have just given the newest setup there is: no offer of the definitive forms.
    installedLaunch.justInstalled = true;
    return LaunchSelectedCanton(installedLaunch);
}

QString DownloadFolder() {
    return UserCacheFolder() + QStringLiteral("/downloads");
}

// Parts and kept setups no try has touched for kKeptDays go, but a job's own files.
void CleanDownloadFolder(const QString& keepPrefix) {
    CleanDownloads(DownloadFolder(), keepPrefix, QDateTime::currentDateTime().addDays(-kKeptDays));
}

DownloadJob JobFor(const LaunchRequest& launch, const DownloadRoute& route) {
    DownloadJob job;
    job.url = route.target;
    job.folder = DownloadFolder();
    job.name = DownloadName(launch, route.target);
    job.maxBytes = SizeLimit();
    job.needsSetup = true;
    job.certificateAuthorities = qEnvironmentVariable(kTestAuthorities);
    return job;
}

// Downloads the setup from the server; false, with the report's verdict, when the road ends here.
bool DownloadSetup(const LaunchRequest& launch, const DownloadRoute& route, const DownloadJob& job,
                   const SetupRoadSteps& steps, SetupReport& report) {
    Log(LaunchLogName(launch) + QStringLiteral(": downloading ") + route.loggedTarget +
        QStringLiteral(" to ") + job.folder + QLatin1Char('/') + job.name);
    if (steps.onStep) steps.onStep(SetupStep::Download);
    TakeUpKeptByKind(job);
    FileDownload download(job);
    const DownloadChoice choice = WatchDownload(download, {BuiltinText(launch.canton), job.name});
    // What older tries left goes now that this one has ended: the start paid nothing for it.
    Ui().waitWithoutInput([&download] { return download.finished(); });
    CleanDownloadFolder(job.name);
    if (choice != DownloadChoice::Finished) {
        report.download = download.result();
        Log(LaunchLogName(launch) +
            (choice == DownloadChoice::InBrowser ? QStringLiteral(": the user chose the browser; ")
                                                 : QStringLiteral(": cancelled by the user; ")) +
            LoggedResult(report.download));
        report.verdict =
            choice == DownloadChoice::InBrowser ? SetupVerdict::InBrowser : SetupVerdict::Cancelled;
        return false;
    }
    report.download = download.result();
    Log(LaunchLogName(launch) + QStringLiteral(": download ") + LoggedResult(report.download));
    if (report.download.failure == DownloadFailure::NotWindowsSetup &&
        !NamedLikeWindowsSetup(job.name)) {
        report.verdict = SetupVerdict::InBrowser;  // a web page, or another file the browser's
        return false;
    }
    if (report.download.failure != DownloadFailure::None) {
        report.verdict = SetupVerdict::DownloadFailed;
        return false;
    }
    report.file = WithEndingOfItsKind(report.download.file);
    report.record = KeptRecordOf(QDir(job.folder).filePath(job.name));
    return true;
}

// The one check between the download and the run: every setup passes it, wherever it came from.
// A file that is no Windows setup, or changed after signing, is refused and not kept; one whose
// publisher is not confirmed is refused (and kept) where the administrator allows only confirmed
// ones. Nothing when the setup may be offered, else why not.
std::optional<QString> CheckSetup(const LaunchRequest& launch, const SetupRoadSteps& steps,
                                  SetupReport& report) {
    if (steps.onStep) steps.onStep(SetupStep::Check);
    std::optional<QString> refused;
    {
        QFile setup(report.file);
        if (!setup.open(QIODevice::ReadOnly))
            refused = setup.errorString();
        else if (!LooksLikeWindowsSetup(setup.read(8)))
            refused = QStringLiteral("its first bytes are no Windows setup's");
    }
    if (refused) {
        QFile::remove(report.file);
    } else {
        report.checked = CheckDownloadedSetup(report.file, LaunchLogName(launch));
        if (!report.checked.refusal.isEmpty())
            refused = QStringLiteral("signature ") + VerdictName(report.checked.signature.verdict);
    }
    if (refused)
        Log(LaunchLogName(launch) + QStringLiteral(": ") + QFileInfo(report.file).fileName() +
            QStringLiteral(" refused: ") + *refused);
    // A setup the check removed leaves no record of a download to take up again.
    if (!report.record.isEmpty() && !QFileInfo::exists(report.file)) QFile::remove(report.record);
    return refused;
}

// The office's share of setups, when the administrator has named one and the server tells the
// setup's size and validator.
struct OfficeShare {
    SetupShare share;
    RemoteFile now;
};

std::optional<OfficeShare> OfficeShareFor(const LaunchRequest& launch, const DownloadJob& job) {
    const QString folder =
        RegReadText(RegRoot::LocalMachine, App().ProductKey, kShareSetting, QString()).trimmed();
    if (folder.isEmpty()) return std::nullopt;
    const QString native = fsys::NativePath(folder);
    if (!QFileInfo(native).isDir()) {
        Log(LaunchLogName(launch) + QStringLiteral(": the share of setups ") + native +
            QStringLiteral(" is not there; downloading without it"));
        return std::nullopt;
    }
    const RemoteFile now = AskFileInfo(job);
    if (!now.known || now.validator.isEmpty()) {
        Log(LaunchLogName(launch) + QStringLiteral(": the server tells no size and validator of ") +
            job.name +
            QStringLiteral(" (HTTP %1); downloading without the share").arg(now.httpStatus));
        return std::nullopt;
    }
    return OfficeShare{SetupShare(native, job.name), now};
}

// A setup from the share, copied into the private cache and checked there; empty when there is
// none to use. A copy that fails a check is logged and removed.
QString TakeFromShare(const LaunchRequest& launch, const OfficeShare& office,
                      const DownloadJob& job, const SetupRoadSteps& steps, SetupReport& report,
                      std::unique_ptr<ShareLock>& lock) {
    const QString target = QDir(job.folder).filePath(job.name);
    QDir().mkpath(job.folder);
    ShareTurn turn = AwaitShareTurn(office.share, office.now, target, [&] {
        Log(LaunchLogName(launch) +
            QStringLiteral(": waiting for another workstation's download of ") + job.name +
            QStringLiteral(" into the share"));
        if (steps.onStep) steps.onStep(SetupStep::ShareWait);
    });
    lock = std::move(turn.lock);
    if (!turn.refused.isEmpty())
        Log(LaunchLogName(launch) + QStringLiteral(": the share's ") + job.name +
            QStringLiteral(" refused: ") + turn.refused +
            (turn.found.lookup == ShareLookup::Hit
                 ? QStringLiteral("; another workstation replaced it")
                 : QStringLiteral("; downloading it anew")));
    if (turn.found.lookup != ShareLookup::Hit) return {};
    Log(LaunchLogName(launch) + QStringLiteral(": ") + job.name +
        QStringLiteral(" copied from the share ") + office.share.folder());
    if (steps.onStep) steps.onStep(SetupStep::ShareCopy);
    report.file = WithEndingOfItsKind(target);
    report.download.size = office.now.size;
    report.fromShare = true;
    if (CheckSetup(launch, steps, report) && report.checked.admission != SetupAdmission::Refused) {
        Log(LaunchLogName(launch) + QStringLiteral(": the share's ") + job.name +
            QStringLiteral(" failed the check; downloading it anew"));
        report.file.clear();
        report.fromShare = false;
    }
    return report.file;
}

void PlaceIntoShare(const LaunchRequest& launch, const OfficeShare& office,
                    const SetupReport& report) {
    QString detail;
    const bool placed = office.share.place(report.file, office.now, &detail);
    Log(LaunchLogName(launch) + QStringLiteral(": ") + QFileInfo(report.file).fileName() +
        (placed ? QStringLiteral(" placed into the share ") + office.share.folder()
                : QStringLiteral(" not placed into the share: ") + detail));
}

}  // namespace

bool TrustedDownloadAddress(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") ||
           (scheme == QLatin1String("http") && LoopbackHost(url.host()));
}

bool SetupRoadAvailable(const DownloadRoute& route) {
    if (QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty()) return false;
    if (UserCacheFolder().isEmpty()) return false;
    for (const QString& redirect : route.redirects) {
        if (QUrl(redirect).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
            return false;
    }
    return TrustedDownloadAddress(route.serverList) && TrustedDownloadAddress(route.statusServer) &&
           TrustedDownloadAddress(route.target);
}

bool DownloadStaysInside(const DownloadRoute& route) {
    if (SettingNumber(RegReadText(RegRoot::LocalMachine, App().ProductKey,
                                  kDownloadInBrowserSetting, QString())) != 0)
        return false;
    return SetupRoadAvailable(route);
}

SetupReport RunSetupRoad(const LaunchRequest& launch, const DownloadRoute& route,
                         const SetupRoadSteps& steps) {
    MakeWineReadyAhead();
    const DownloadJob job = JobFor(launch, route);
    SetupReport report;
    report.host = QUrl(route.target).host();
    report.folder = job.folder;
    report.name = job.name;
    const std::optional<OfficeShare> office = OfficeShareFor(launch, job);
    std::unique_ptr<ShareLock> lock;  // held from before the download until it is in the share
    if (office) TakeFromShare(launch, *office, job, steps, report, lock);
    if (report.file.isEmpty()) {
        if (!DownloadSetup(launch, route, job, steps, report)) return report;
        if (const std::optional<QString> refused = CheckSetup(launch, steps, report)) {
            report.reason = *refused;
            report.verdict = SetupVerdict::Refused;
            return report;
        }
        if (office) PlaceIntoShare(launch, *office, report);
    }
    lock.reset();
    if (report.checked.admission == SetupAdmission::Refused) {
        report.reason = report.checked.refusal;
        report.verdict = SetupVerdict::Refused;
        return report;
    }
    const bool confirmed = !steps.confirm || steps.confirm(report.checked, report.download.size);
    Log(LaunchLogName(launch) + QStringLiteral(": installing ") +
        QFileInfo(report.file).fileName() +
        (confirmed ? QStringLiteral(": confirmed") : QStringLiteral(": declined; the file stays")));
    if (!confirmed) {
        report.verdict = SetupVerdict::Declined;
        return report;
    }
    return RunAndJudge(launch, steps, report);
}

QString SetupFailureText(const LaunchRequest& launch, const SetupReport& report) {
    const QString name = QFileInfo(report.file).fileName();
    switch (report.verdict) {
        case SetupVerdict::DownloadFailed:
            return FailureText(report.download, report.name, report.host, report.folder);
        case SetupVerdict::Refused:
            if (!report.checked.refusal.isEmpty()) return report.checked.refusal;
            //: The downloaded setup failed the check before it runs. %1: file name, %2: why.
            //% "Das Setup %1 wurde bei der Prüfung abgelehnt und nicht ausgeführt (%2). Bitte "
            //% "versuchen Sie es später nochmals; besteht der Fehler weiter, wenden Sie sich an "
            //% "den Support."
            return qtTrId("install.refused").arg(name, report.reason);
        case SetupVerdict::Changed:
            //: The downloaded setup changed between its check and its start. %1: file name.
            //% "%1 hat sich nach der Prüfung seiner Signatur verändert und wurde verworfen; es "
            //% "wurde nichts installiert. Bitte versuchen Sie es nochmals."
            return qtTrId("signature.changed").arg(name);
        case SetupVerdict::NotStarted:
            //: The downloaded setup could not be started. %1: file, %2: why.
            //% "Das Setup %1 konnte nicht gestartet werden.\r\n\r\n%2"
            return qtTrId("install.notStarted").arg(name, report.reason);
        case SetupVerdict::Crashed:
            //: The setup crashed. %1: file name, %2: the exception code (0xC0000005).
            //% "Das Setup %1 ist abgestürzt (Ausnahme %2); das Programm wurde nicht "
            //% "installiert. Die heruntergeladene Datei bleibt erhalten: versuchen Sie es "
            //% "nochmals, oder wenden Sie sich an den Support."
            return qtTrId("install.crashed")
                .arg(name, report.exitCode ? QStringLiteral("0x") +
                                                 QString::number(*report.exitCode, 16).toUpper()
                                           : QStringLiteral("?"));
        case SetupVerdict::NotInstalled:
            //: The setup ended without installing the program. %1: file name, %2: canton and year.
            //% "Das Setup %1 ist beendet, ohne das Programm für %2 zu installieren. Die "
            //% "heruntergeladene Datei bleibt erhalten: versuchen Sie es nochmals, oder "
            //% "wenden Sie sich an den Support."
            return qtTrId("install.notInstalled").arg(name, CantonName(launch));
        case SetupVerdict::Installed:
        case SetupVerdict::Declined:
        case SetupVerdict::Cancelled:
        case SetupVerdict::InBrowser:
            break;
    }
    return {};
}

void CleanOldDownloads() {
    if (!UserCacheFolder().isEmpty()) CleanDownloadFolder(QString());
}

std::optional<LaunchOutcome> TakeDownloadInside(const LaunchRequest& launch,
                                                const DownloadRoute& route) {
    if (!DownloadStaysInside(route)) return std::nullopt;
    SetupRoadSteps steps;
    steps.confirm = [host = QUrl(route.target).host()](const CheckedSetup& setup, qint64 size) {
        return UserConfirms(setup, size, host);
    };
    bool noted = false;
    steps.onStep = [&launch, &noted](SetupStep step) {
        if (step == SetupStep::ShareWait) {
            //: A note in the selection window while another workstation downloads the setup into
            //: the office's share. %1: canton and year.
            //% "Ein anderer Arbeitsplatz lädt das Setup für %1 herunter …"
            Note(qtTrId("install.shareWait").arg(CantonName(launch)));
            noted = true;
            return;
        }
        if (step != SetupStep::Run) {
            if (noted) Note(QString());  // the wait is over
            noted = false;
            return;
        }
        //: A note in the selection window while a canton program's setup runs. %1: canton and
        //: year.
        //% "%1 wird installiert …"
        Note(qtTrId("install.underWay").arg(CantonName(launch)));
        noted = true;
    };
    const SetupReport report = RunSetupRoad(launch, route, steps);
    if (noted) Note(QString());
    switch (report.verdict) {
        case SetupVerdict::InBrowser:
            return std::nullopt;
        case SetupVerdict::Installed:
            return OfferToStart(launch);
        case SetupVerdict::DownloadFailed:
        case SetupVerdict::Refused:
            ShowFailure(SetupFailureText(launch, report));
            return LaunchOutcome::KeepWindow;
        case SetupVerdict::Changed:
        case SetupVerdict::NotStarted:
        case SetupVerdict::Crashed:
        case SetupVerdict::NotInstalled:
            ShowMessage(SetupFailureText(launch, report), kStyleError, InstallTitle());
            return LaunchOutcome::KeepWindow;
        case SetupVerdict::Declined:
        case SetupVerdict::Cancelled:
            break;
    }
    return LaunchOutcome::KeepWindow;
}

}  // namespace kv
