#include "admin/InstallCommand.h"

#include <unistd.h>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>

#include "admin/InstallationCheck.h"
#include "admin/TerminalProgress.h"
#include "base/AppState.h"
#include "platform/FileSystem.h"
#include "platform/SupportLog.h"
#include "selection/CantonLaunch.h"
#include "selection/DownloadRoad.h"
#include "selection/SelectionModel.h"
#include "settings/ModRegistry.h"
#include "startup/StartUp.h"
#include "system/FileVersion.h"
#include "system/HttpFetch.h"
#include "system/SetupShare.h"
#include "text/BuiltinText.h"
#include "text/Texts.h"

namespace kv {
namespace {

// Machine setting of the administrator (docs/settings.md): the arguments with which a setup runs
// unattended under --install, such as "/S".
const QString kSetupArguments = QStringLiteral("UnattendedSetupArguments");
const QString kAll = QStringLiteral("all");

enum class Outcome { Installed, AlreadyInstalled, NotOffered, Failed };

struct CantonResult {
    QString canton;
    Outcome outcome = Outcome::Failed;
    QString detail;  // the version, or why not
};

void Print(const QString& text) {
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void Log(const QString& text) {
    SupportLog(QStringLiteral("install"), text);
}

QString VersionText(const std::optional<ProductVersion>& version) {
    return version ? ProductVersionText(*version) : QStringLiteral("?");
}

// Whether the offered version ("1.2.0.7") is above the installed program's; an installed program
// whose version cannot be read is left alone.
bool OfferIsNewer(const QString& offered, const std::optional<ProductVersion>& installed) {
    if (!installed) return false;
    const QStringList parts = offered.trimmed().split(QLatin1Char('.'));
    const quint16 have[] = {installed->major, installed->minor, installed->build,
                            installed->revision};
    for (int i = 0; i < 4; ++i) {
        const int offeredPart = parts.value(i).trimmed().toInt();
        if (offeredPart != have[i]) return offeredPart > have[i];
    }
    return false;
}

QStringList CantonsAsked(const QStringList& arguments) {
    QStringList cantons;
    for (const QString& argument : arguments) {
        if (argument.compare(kAll, Qt::CaseInsensitive) == 0) {
            for (int i = 1; i <= kCantonSlots; ++i) cantons << CantonCodeAt(i);
        } else {
            cantons << argument.toUpper();
        }
    }
    cantons.removeDuplicates();
    return cantons;
}

QString StepText(SetupStep step, const QString& canton, const QString& file) {
    switch (step) {
        case SetupStep::ShareWait:
            //: A step of kuvero-start --install. %1: canton code.
            //% "%1: Ein anderer Arbeitsplatz lädt das Setup in die Ablage, bitte warten"
            return qtTrId("install.step.shareWait").arg(canton);
        case SetupStep::ShareCopy:
            //: A step of kuvero-start --install. %1: canton code, %2: file name.
            //% "%1: %2 wird aus der Ablage kopiert"
            return qtTrId("install.step.shareCopy").arg(canton, file);
        case SetupStep::Download:
            //: A step of kuvero-start --install. %1: canton code, %2: file name.
            //% "%1: %2 wird heruntergeladen"
            return qtTrId("install.step.download").arg(canton, file);
        case SetupStep::Check:
            //: A step of kuvero-start --install. %1: canton code.
            //% "%1: Das Setup wird geprüft"
            return qtTrId("install.step.check").arg(canton);
        case SetupStep::Run:
            //: A step of kuvero-start --install. %1: canton code.
            //% "%1: Das Setup läuft unter Wine"
            return qtTrId("install.step.run").arg(canton);
    }
    return {};
}

QString ResultText(const CantonResult& result) {
    switch (result.outcome) {
        case Outcome::Installed:
            //: A line of the summary of kuvero-start --install. %1: canton code, %2: version.
            //% "%1: installiert, Version %2"
            return qtTrId("install.result.installed").arg(result.canton, result.detail);
        case Outcome::AlreadyInstalled:
            //: A line of the summary of kuvero-start --install. %1: canton code, %2: version.
            //% "%1: schon installiert, Version %2"
            return qtTrId("install.result.already").arg(result.canton, result.detail);
        case Outcome::NotOffered:
            //: A line of the summary of kuvero-start --install. %1: canton code, %2: the servers'
            //: message.
            //% "%1: nicht angeboten: %2"
            return qtTrId("install.result.notOffered").arg(result.canton, result.detail);
        case Outcome::Failed:
            //: A line of the summary of kuvero-start --install. %1: canton code, %2: why.
            //% "%1: NICHT installiert: %2"
            return qtTrId("install.result.failed").arg(result.canton, result.detail);
    }
    return {};
}

class Installer {
  public:
    Installer(int year, bool terminal) : year_(QString::number(year)), progress_(stdout, terminal) {
        arguments_ = RegReadText(RegRoot::LocalMachine, App().ProductKey, kSetupArguments, {});
    }
    TerminalProgress& progress() { return progress_; }

    CantonResult install(const QString& canton) {
        CantonResult result{canton, Outcome::Failed, {}};
        LaunchRequest launch = CaptureLaunch(canton, year_, true);
        const PackageOffer offer = AskPackageServers(launch);
        if (!offer.listAnswered || offer.status.kind == PackageStatus::NoAnswer) {
            result.detail = BuiltinText(QStringLiteral("keineVerbindung"));
            return result;
        }
        const std::optional<ProductVersion> installed =
            ReadProductVersion(fsys::NativePath(launch.programPath));
        const bool present = fsys::FileExists(launch.programPath);
        if (offer.status.kind != PackageStatus::Ready || offer.status.downloadTarget.isEmpty()) {
            if (present) return {canton, Outcome::AlreadyInstalled, VersionText(installed)};
            result.outcome = Outcome::NotOffered;
            result.detail = offer.status.message.simplified();
            return result;
        }
        if (present && !OfferIsNewer(offer.status.version, installed))
            return {canton, Outcome::AlreadyInstalled, VersionText(installed)};
        const QString& target = offer.status.downloadTarget;
        const DownloadRoute route{App().PackageServerUrl, offer.readyServer, target,
                                  MaskedForLog(target), offer.redirects};
        if (!SetupRoadAvailable(route)) {
            //: kuvero-start --install cannot take a canton's setup. %1: the download address.
            //% "Das Setup kann hier nicht installiert werden: Wine fehlt, oder die Adresse %1 "
            //% "ist weder https noch auf diesem Computer."
            result.detail = qtTrId("install.notInside").arg(MaskedForLog(target));
            return result;
        }
        return runSetup(launch, route);
    }

  private:
    CantonResult runSetup(const LaunchRequest& launch, const DownloadRoute& route) {
        SetupRoadSteps steps;
        steps.arguments = arguments_;
        const QString file = QUrl(route.target).fileName();
        steps.onStep = [&](SetupStep step) { Print(StepText(step, launch.canton, file)); };
        // No one to ask: the publisher, or the warning that it is not confirmed, is printed, and
        // a setup the check admits runs (the machine setting may refuse unconfirmed ones).
        steps.confirm = [&](const CheckedSetup& setup, qint64) {
            Print(launch.canton + QStringLiteral(": ") +
                  SignatureText(setup.signature).simplified());
            return true;
        };
        const SetupReport report = RunSetupRoad(launch, route, steps);
        CantonResult result{launch.canton, Outcome::Failed, {}};
        if (report.verdict == SetupVerdict::Installed) {
            result.outcome = Outcome::Installed;
            result.detail = VersionText(ReadProductVersion(fsys::NativePath(launch.programPath)));
        } else {
            result.detail = SetupFailureText(launch, report).simplified();
        }
        return result;
    }

    QString year_;
    QString arguments_;
    TerminalProgress progress_;
};

// Registers the watcher for the command's downloads and takes it away again.
class WatcherInUse {
  public:
    explicit WatcherInUse(DownloadWatcher& watcher) { SetDownloadWatcher(&watcher); }
    ~WatcherInUse() { SetDownloadWatcher(nullptr); }
    WatcherInUse(const WatcherInUse&) = delete;
    WatcherInUse& operator=(const WatcherInUse&) = delete;
};

// With "all", a canton not offered is no failure: it has no program to install for the year.
int ExitCodeOf(const std::vector<CantonResult>& results, bool onlyOffered) {
    int failed = 0, done = 0;
    for (const CantonResult& result : results) {
        if (result.outcome == Outcome::Failed ||
            (result.outcome == Outcome::NotOffered && !onlyOffered))
            ++failed;
        if (result.outcome == Outcome::Installed || result.outcome == Outcome::AlreadyInstalled)
            ++done;
    }
    if (failed == 0) return 0;
    return done > 0 ? ExitSomeNotInstalled : 1;
}

// The installation and the user's language, as the start-up would find them; false when the
// settings name no installation.
bool PrepareInstallation(const QString& mode) {
    InitRegistryKeys();
    App().CurrentMode = mode;
    ChooseInterfaceLanguage();
    InstallTexts();
    const InstallationFolders folders = FindInstallationFolders(mode);
    App().InstallFolder = folders.install;
    App().DatabaseFolder = folders.database;
    App().PackageServerUrl = PackageServerAddress(mode);
    return !folders.install.isEmpty();
}

}  // namespace

bool ValidInstallCanton(const QString& argument) {
    if (argument.compare(kAll, Qt::CaseInsensitive) == 0) return true;
    for (int i = 1; i <= kCantonSlots; ++i)
        if (argument.compare(CantonCodeAt(i), Qt::CaseInsensitive) == 0) return true;
    return false;
}

int RunInstallCommand(const InstallRequest& request) {
    if (!PrepareInstallation(request.mode)) {
        std::fputs((qtTrId("startup.notInRegistry") + QLatin1Char('\n')).toUtf8().constData(),
                   stderr);
        return ExitNotInRegistry;
    }
    ReleaseShareLockOnSignals();
    const bool onlyOffered =
        request.cantons.contains(kAll, Qt::CaseInsensitive);  // "all": what is offered
    Installer installer(request.year, ::isatty(STDOUT_FILENO) == 1);
    const WatcherInUse watcher(installer.progress());
    std::vector<CantonResult> results;
    for (const QString& canton : CantonsAsked(request.cantons)) {
        results.push_back(installer.install(canton));
        Log(QStringLiteral("%1 %2 %3: %4")
                .arg(canton, QString::number(request.year), request.mode,
                     ResultText(results.back())));
        if (results.back().outcome != Outcome::NotOffered || !onlyOffered)
            Print(ResultText(results.back()));
    }
    //: The heading of the summary of kuvero-start --install. %1: the tax year.
    //% "Zusammenfassung %1:"
    Print(QLatin1Char('\n') + qtTrId("install.summary").arg(request.year));
    for (const CantonResult& result : results)
        if (result.outcome != Outcome::NotOffered || !onlyOffered) Print(ResultText(result));
    const int code = ExitCodeOf(results, onlyOffered);
    Log(QStringLiteral("--install ended with %1").arg(code));
    return code;
}

}  // namespace kv
