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
#include "settings/ModRegistry.h"
#include "system/ChildProcesses.h"
#include "system/Download.h"
#include "system/ShellProcess.h"
#include "system/WindowsCommandLine.h"
#include "system/WinePrefixAhead.h"
#include "system/WineStart.h"
#include "text/BuiltinText.h"

namespace kv {
namespace {

// Machine settings of the administrator (docs/settings.md).
const QString kTurnedOff = QStringLiteral("DownloadInBrowser");
const QString kLimitSetting = QStringLiteral("DownloadLimitMB");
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

QString Describe(const LaunchRequest& launch) {
    return launch.canton + QLatin1Char(' ') + launch.year + QLatin1Char(' ') + launch.mode;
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
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const LaunchRequest& launch) {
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
QString NamedByKind(const QString& file) {
    if (!QFileInfo(file).isFile() || NamedLikeWindowsSetup(file)) return file;
    const QString named =
        file + (IsWindowsExecutable(file) ? QStringLiteral(".exe") : QStringLiteral(".msi"));
    QFile::remove(named);
    return QFile::rename(file, named) ? named : file;
}

bool UserConfirms(const QString& file, qint64 size, const QString& host) {
    //: Question before a downloaded setup runs. %1: file name, %2: its size, %3: the host.
    //% "%1 (%2) von %3 ist heruntergeladen.\r\n\r\nJetzt installieren? Das Setup läuft unter "
    //% "Wine und stellt seine eigenen Fragen."
    const QString text =
        qtTrId("download.confirm").arg(QFileInfo(file).fileName(), SizeText(size), host);
    return ShowMessage(text, kStyleYesNo + kStyleQuestion, QString()) == kAnswerYes;
}

QString InstallTitle() {
    //: Title of the messages about a canton program's installation.
    //% "Installation"
    return qtTrId("install.title");
}

QString CantonName(const LaunchRequest& launch) {
    return BuiltinText(launch.canton) + QLatin1Char(' ') + launch.year;
}

// A setup kept under the name of its kind (NamedByKind) takes the job's name again, so that the
// download finds it and asks the server whether it is still the file offered.
void TakeUpKeptByKind(const DownloadJob& job) {
    const QString file = QDir(job.folder).filePath(job.name);
    if (NamedLikeWindowsSetup(job.name) || QFileInfo::exists(file)) return;
    for (const QString& kind : {QStringLiteral(".exe"), QStringLiteral(".msi")}) {
        if (QFileInfo(file + kind).isFile() && QFile::rename(file + kind, file)) return;
    }
}

// Runs the setup through the starter in the family's prefix and waits for it, the window
// painting and noting the installation. The file and its record go once it has installed.
LaunchOutcome Install(const LaunchRequest& launch, const QString& file, const QString& record) {
    AwaitWinePrefix();
    const FileStamp before = StampOf(launch);
    QString reason;
    const QString commandLine = SetupCommandLine(file);
    const qint64 process = StartProgram(commandLine, &reason);
    Log(Describe(launch) + QStringLiteral(": setup ") + commandLine +
        (process == 0 ? QStringLiteral(": not started: ") + reason
                      : QStringLiteral(": started, process %1").arg(process)));
    if (process == 0) {
        //: The downloaded setup could not be started. %1: file, %2: why.
        //% "Das Setup %1 konnte nicht gestartet werden.\r\n\r\n%2"
        ShowMessage(qtTrId("install.notStarted").arg(QFileInfo(file).fileName(), reason),
                    kStyleError, InstallTitle());
        return LaunchOutcome::KeepWindow;
    }
    //: A note in the selection window while a canton program's setup runs. %1: canton and year.
    //% "%1 wird installiert …"
    Note(qtTrId("install.underWay").arg(CantonName(launch)));
    Ui().waitWithoutInput([process] { return child::EndStatus(pid_t(process)).has_value(); });
    Note(QString());
    const std::optional<quint32> code = WindowsExitCode(process);
    const FileStamp after = StampOf(launch);
    const bool installed = after.exists && !(after == before);
    Log(Describe(launch) +
        QStringLiteral(": setup ended with %1; %2 %3")
            .arg(code ? QStringLiteral("0x%1").arg(*code, 8, 16, QLatin1Char('0'))
                      : QStringLiteral("no exit code"),
                 launch.programPath,
                 installed ? QStringLiteral("installed") : QStringLiteral("not installed")));
    if (installed) {
        QFile::remove(file);
        QFile::remove(record);
        if (App().SelectionWindow) App().SelectionWindow->checkInstallations();
        //: Question once a canton program is installed. %1: canton and year.
        //% "Das Programm für %1 ist installiert. Möchten Sie es jetzt starten?"
        if (ShowMessage(qtTrId("install.startNow").arg(CantonName(launch)),
                        kStyleYesNo + kStyleQuestion, InstallTitle()) != kAnswerYes)
            return LaunchOutcome::KeepWindow;
        LaunchRequest installedLaunch = launch;
        installedLaunch.needsDownload = false;
        return LaunchSelectedCanton(installedLaunch);
    }
    const QString name = QFileInfo(file).fileName();
    if (!code || *code >= kFirstExceptionCode) {
        //: The setup crashed. %1: file name, %2: the exception code (0xC0000005).
        //% "Das Setup %1 ist abgestürzt (Ausnahme %2); das Programm wurde nicht installiert. "
        //% "Die heruntergeladene Datei bleibt erhalten: versuchen Sie es nochmals, oder wenden "
        //% "Sie sich an den Support."
        ShowMessage(
            qtTrId("install.crashed")
                .arg(name, code ? QStringLiteral("0x") + QString::number(*code, 16).toUpper()
                                : QStringLiteral("?")),
            kStyleError, InstallTitle());
    } else {
        //: The setup ended without installing the program. %1: file name, %2: canton and year.
        //% "Das Setup %1 ist beendet, ohne das Programm für %2 zu installieren. Die "
        //% "heruntergeladene Datei bleibt erhalten: versuchen Sie es nochmals, oder wenden Sie "
        //% "sich an den Support."
        ShowMessage(qtTrId("install.notInstalled").arg(name, CantonName(launch)), kStyleError,
                    InstallTitle());
    }
    return LaunchOutcome::KeepWindow;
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

}  // namespace

bool TrustedDownloadAddress(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") ||
           (scheme == QLatin1String("http") && LoopbackHost(url.host()));
}

bool DownloadStaysInside(const DownloadRoute& route) {
    if (SettingNumber(
            RegReadText(RegRoot::LocalMachine, App().ProductKey, kTurnedOff, QString())) != 0)
        return false;
    if (QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty()) return false;
    return TrustedDownloadAddress(route.serverList) && TrustedDownloadAddress(route.statusServer) &&
           TrustedDownloadAddress(route.target);
}

void CleanOldDownloads() {
    if (!UserCacheFolder().isEmpty()) CleanDownloadFolder(QString());
}

std::optional<LaunchOutcome> TakeDownloadInside(const LaunchRequest& launch,
                                                const DownloadRoute& route) {
    if (!DownloadStaysInside(route)) return std::nullopt;
    if (UserCacheFolder().isEmpty()) return std::nullopt;
    PrepareWindowsProgramsAhead();
    const DownloadJob job = JobFor(launch, route);
    const QString host = QUrl(route.target).host();
    Log(Describe(launch) + QStringLiteral(": downloading ") + route.loggedTarget +
        QStringLiteral(" to ") + job.folder + QLatin1Char('/') + job.name);
    TakeUpKeptByKind(job);
    FileDownload download(job);
    const DownloadChoice choice = WatchDownload(download, {BuiltinText(launch.canton), job.name});
    // What older tries left goes now that this one has ended: the start paid nothing for it.
    Ui().waitWithoutInput([&download] { return download.finished(); });
    CleanDownloadFolder(job.name);
    if (choice != DownloadChoice::Finished) {
        Log(Describe(launch) +
            (choice == DownloadChoice::InBrowser ? QStringLiteral(": the user chose the browser; ")
                                                 : QStringLiteral(": cancelled by the user; ")) +
            LoggedResult(download.result()));
        if (choice == DownloadChoice::InBrowser) return std::nullopt;
        return LaunchOutcome::KeepWindow;
    }
    const DownloadResult& result = download.result();
    Log(Describe(launch) + QStringLiteral(": download ") + LoggedResult(result));
    if (result.failure == DownloadFailure::NotWindowsSetup && !NamedLikeWindowsSetup(job.name))
        return std::nullopt;  // a web page, or another file that is the browser's
    if (result.failure != DownloadFailure::None) {
        ShowFailure(FailureText(result, job.name, host, job.folder));
        return LaunchOutcome::KeepWindow;
    }
    const QString file = NamedByKind(result.file);
    const bool confirmed = UserConfirms(file, result.size, host);
    Log(Describe(launch) + QStringLiteral(": installing ") + QFileInfo(file).fileName() +
        (confirmed ? QStringLiteral(": confirmed") : QStringLiteral(": declined; the file stays")));
    if (!confirmed) return LaunchOutcome::KeepWindow;
    return Install(launch, file, KeptRecordOf(QDir(job.folder).filePath(job.name)));
}

}  // namespace kv
