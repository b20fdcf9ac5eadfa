/*
 * Decides what a launch of a canton program does: start the installed program, ask about the
 * definitive forms, or take the download road. LaunchSelectedCanton works only from a captured
 * LaunchRequest. TakeDownloadRoad asks the package servers through AskPackageServers, whose
 * replies ReadPackageStatusReply turns into a PackageStatus. It then shows the server's message,
 * starts the installed program, installs through TakeDownloadInside or hands the address to the
 * shell. StartInstalledProgram writes the canton, year and mode settings only once the start has
 * succeeded. A process-wide date function, set by SetLaunchToday, decides from when the
 * definitive-forms question may appear.
 */
#include "selection/CantonLaunch.h"

#include <QStringList>
#include <chrono>

#include "base/AppState.h"
#include "base/SelectionWindowHost.h"
#include "platform/FileSystem.h"
#include "platform/SupportLog.h"
#include "platform/UserInterface.h"
#include "selection/DownloadRoad.h"
#include "selection/SelectionModel.h"
#include "settings/ModRegistry.h"
#include "system/FileVersion.h"
#include "system/HttpFetch.h"
#include "system/ShellProcess.h"
#include "system/WineReadyAhead.h"
#include "system/WineStart.h"
#include "text/BuiltinText.h"
#include "text/Catalogue.h"

namespace kv {
namespace {

// The styles are added together; an answer with the box ticked comes back above
// kAnswerNoMoreTicked, which UserWantsDefinitiveForms subtracts.
constexpr int kStyleQuestionYesNoCheck = kStyleYesNo + kStyleQuestion + kStyleNoMoreBox;
// The first field of a status reply that marks a server as ready; compared exactly, letter case
// included.
const QString kReady = QStringLiteral("bereit");
// Appended unchanged after the quoted program path in every command line CaptureLaunch builds.
const QString kCommandLineTail = QStringLiteral("<0000000000><  >");
// A reply that is not well formed is shown whole; beyond this it would not fit any window.
constexpr qsizetype kShownReplyLimit = 2000;

// A function-local static, so the empty function exists before first use; empty means the system
// clock.
std::function<QDate()>& todayFunction() {
    static std::function<QDate()> today;
    return today;
}

QDate Today() {
    return todayFunction() ? todayFunction()() : QDate::currentDate();
}

// One setting per program year, mode and canton: tax year 2010 in mode N for ZH gives
// ProductKey\2011\N\ZH.
QString AskNoMoreKey(const LaunchRequest& launch) {
    return App().ProductKey + QLatin1Char('\\') + QString::number(launch.programYear()) +
           QLatin1Char('\\') + launch.mode + QLatin1Char('\\') + launch.canton;
}

bool AskNoMoreSet(const LaunchRequest& launch) {
    const QString value =
        ReadUserSetting(AskNoMoreKey(launch), QStringLiteral("UJ_Shw"), QStringLiteral("0"))
            .trimmed();
    // A missing value reads as "0"; any nonzero number, such as the "-1" that
    // UserWantsDefinitiveForms writes, or "true" in any case, counts as set.
    return SettingNumber(value) != 0 ||
           value.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

bool OnlyProvisionalForms(const LaunchRequest& launch) {
    // The installed program's file version decides: "10.0.3" has forms level 0, the provisional
    // forms.
    return FormsLevel(GetFileVersion(launch.programPath)) == 0;
}

// Ask whether to look for the definitive forms; true when the user wants to.
bool UserWantsDefinitiveForms(const LaunchRequest& launch) {
    QString text = BuiltinText(QStringLiteral("abfrageNachDefFormular"));
    text.replace(QStringLiteral("{KT}"), BuiltinText(launch.canton));
    int answer = ShowMessage(text, kStyleQuestionYesNoCheck,
                             BuiltinText(QStringLiteral("abfrageNachDefFormularTitel")));
    // Subtracting the tick leaves the plain button, and the stored "-1" makes AskNoMoreSet stop
    // the question for this year, mode and canton.
    if (answer > kAnswerNoMoreTicked) {
        answer -= kAnswerNoMoreTicked;
        RegWriteValue(RegRoot::CurrentUser, AskNoMoreKey(launch), QStringLiteral("UJ_Shw"),
                      QStringLiteral("-1"));
    }
    return answer == kAnswerYes;
}

bool DefinitiveFormsOffered(const LaunchRequest& launch) {
    // Offered only for tax years from 2008, in mode N, and when the web update mode is 1.
    return launch.taxYear() >= 2008 && launch.mode == QLatin1String("N") &&
           App().WebUpdateMode == 1;
}

// A server's reply as the support log shows it: each field that is an address (the last one
// is the download link) masked.
QString LoggedReply(const QString& reply) {
    // The reply is cut before splitting, so a huge reply cannot fill the log; each "|" field is
    // masked on its own.
    QStringList fields = reply.left(kShownReplyLimit).split(QLatin1Char('|'));
    for (QString& field : fields) field = MaskedForLog(field);
    return fields.join(QLatin1Char('|'));
}

QString LoggedList(const QStringList& addresses) {
    QStringList shown;
    for (const QString& address : addresses) shown << MaskedForLog(address);
    return shown.join(QStringLiteral("; "));
}

LaunchOutcome StartInstalledProgram(const LaunchRequest& launch) {
    if (App().SelectionWindow) App().SelectionWindow->setNormalWindowState();
    AwaitWinePrefix();
    QString reason;
    // Written below once the program runs; a Windows program finds them from its start on.
    const std::vector<UserSetting> written{{QStringLiteral("Kanton_") + launch.mode, launch.canton},
                                           {QStringLiteral("Jahr_") + launch.mode, launch.year},
                                           {QStringLiteral("NatJur"), launch.mode}};
    // A result of 0 means not started, with reason filled in for the message below.
    const qint64 process = StartProgram(launch.commandLine, &reason, written);
    // The window stays open only when the whole command line is exactly "autologin".
    const bool staysOpen = App().CommandLine.join(QLatin1Char(' ')) == QLatin1String("autologin");
    SupportLog(
        QStringLiteral("launch"),
        LaunchLogName(launch) + QStringLiteral(" ") + launch.programPath +
            (process == 0 ? QStringLiteral(": not started: ") + reason
             : staysOpen
                 ? QStringLiteral(": started, process %1; the window stays open "
                                  "(autologin)")
                       .arg(process)
                 : QStringLiteral(": started, process %1; the start program ends").arg(process)));
    if (process == 0) {
        // The Windows program stayed silent here; the user learns which program failed and why.
        QString text = CatalogueText(QStringLiteral("Datei nicht gefunden"));
        text += QStringLiteral(" (") + launch.programPath + QLatin1Char(')');
        if (!reason.isEmpty()) text += QStringLiteral("\r\n\r\n") + reason;
        ShowMessage(text, kStyleError, QString());
        return LaunchOutcome::KeepWindow;
    }
    // Written only after a successful start, so a failed start leaves the previous canton, year
    // and mode in place.
    for (const UserSetting& setting : written)
        RegWriteValue(RegRoot::CurrentUser, App().ProductKey, setting.name, setting.value);
    // The caller closes the window on EndProgram.
    if (!staysOpen) return LaunchOutcome::EndProgram;
    // The window stays: the next Windows program finds its starter ready, as the first did.
    if (IsWindowsProgram(process)) MakeStarterReady();
    return LaunchOutcome::KeepWindow;
}

void WriteMissingFolderSetting(const QString& name, const QString& alternativeName,
                               const QString& value) {
    const QString missing = QStringLiteral("#fehlt#");
    // The sentinel default makes the write happen only when neither name nor alternative name
    // holds a value, so an existing path is kept.
    if (ReadMachineSetting(App().ProductKey, name, missing, alternativeName) == missing)
        RegWriteValue(RegRoot::LocalMachine, App().ProductKey, name, value);
}

void ShowDownloadMessage(const QString& text, int style) {
    ShowMessage(text, style, BuiltinText(QStringLiteral("nichtmoeglich")));
}

void ShowNoConnection() {
    ShowDownloadMessage(BuiltinText(QStringLiteral("keineVerbindung")), kStyleError);
}

// A reply that is not well formed may be anything: control characters become blanks and a
// huge reply is cut, so that the message stays readable.
QString Displayable(const QString& reply) {
    QString text = reply.left(kShownReplyLimit);
    for (QChar& c : text) {
        // Control characters other than CR, LF and tab become blanks; a reply longer than the
        // limit is cut and ends with an ellipsis.
        if (c.unicode() < 0x20 && c != QLatin1Char('\r') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    if (reply.size() > kShownReplyLimit) text += QChar(0x2026);
    return text;
}

QStringList ServerEntries(const QString& serverList) {
    QStringList entries;
    // "a; b;;c " gives the three entries a, b and c.
    for (const QString& entry : serverList.split(QLatin1Char(';'))) {
        // Blanks and line ends around an entry, and empty entries, name no server.
        const QString trimmed = entry.trimmed();
        if (!trimmed.isEmpty()) entries << trimmed;
    }
    return entries;
}

// The whole enquiry, the server list and every server asked, ends within twice the time one
// reply may take: a list of servers that keep silent would otherwise hold the window for each
// of them in turn.
std::chrono::seconds EnquiryLimit() {
    // With 30 seconds allowed for one reply, the list and every server together get 60 seconds.
    return std::chrono::seconds(2 * CurrentFetchLimits().totalSeconds);
}

LaunchOutcome TakeDownloadRoad(const LaunchRequest& launch, bool definitiveFormsWanted) {
    // The install and database folders are recorded first, and only where no value exists yet.
    WriteMissingFolderSetting(QStringLiteral("Pfad_") + launch.mode, QStringLiteral("Pfad"),
                              launch.installFolder);
    WriteMissingFolderSetting(QStringLiteral("DB_Pfad_") + launch.mode, QStringLiteral("DB_Pfad"),
                              launch.databaseFolder);
    const PackageOffer offer = AskPackageServers(launch);
    // An empty server list shows the same no-connection message as a list whose servers all kept
    // silent.
    if (!offer.listAnswered) {
        ShowNoConnection();
        return LaunchOutcome::KeepWindow;
    }
    const PackageStatus& status = offer.status;
    switch (status.kind) {
        case PackageStatus::NoAnswer:
            // No server answered: an empty message would tell the user nothing.
            ShowNoConnection();
            return LaunchOutcome::KeepWindow;
        case PackageStatus::Message:
            ShowDownloadMessage(status.message, kStyleInformation);
            return LaunchOutcome::KeepWindow;
        case PackageStatus::Ready:
            break;
    }
    // The user asked for definitive forms but the server has only provisional ones: the user is
    // told, and the installed program starts instead.
    if (definitiveFormsWanted && FormsLevel(status.version) == 0) {
        QString text = BuiltinText(QStringLiteral("defnochnichtvorhanden"));
        text.replace(QStringLiteral("{KT}"), BuiltinText(launch.canton) + QLatin1Char(' ') +
                                                 BuiltinText(QStringLiteral("mnuBEnat")) +
                                                 QLatin1Char(' ') + launch.year);
        ShowMessage(text, kStyleInformation,
                    BuiltinText(QStringLiteral("defnochnichtvorhandentitel")));
        return StartInstalledProgram(launch);
    }
    // A ready reply whose target is no web address carries the target's text as its message.
    if (status.downloadTarget.isEmpty()) {
        ShowDownloadMessage(status.message, kStyleInformation);
        return LaunchOutcome::KeepWindow;
    }
    const QString& target = status.downloadTarget;
    // No outcome means the download cannot stay inside or the user chose the browser; either way
    // the address goes to the shell below.
    if (const std::optional<LaunchOutcome> inside =
            TakeDownloadInside(launch, {App().PackageServerUrl, offer.readyServer, target,
                                        MaskedForLog(target), offer.redirects}))
        return *inside;
    SupportLog(
        QStringLiteral("download"),
        LaunchLogName(launch) + QStringLiteral(": handed to the browser: ") + MaskedForLog(target));
    // The window hook is removed before the shell opens the address, and the program ends.
    if (App().SelectionWindow) App().SelectionWindow->removeWindowHook();
    ShellExecute(QStringLiteral("open"), target, QString());
    return LaunchOutcome::EndProgram;
}

}  // namespace

QString LaunchLogName(const LaunchRequest& launch) {
    return launch.canton + QLatin1Char(' ') + launch.year + QLatin1Char(' ') + launch.mode;
}

PackageOffer AskPackageServers(const LaunchRequest& launch) {
    // The database file depends on the mode; when it is missing the query asks for the full
    // package.
    const QString databaseFile = launch.mode == QLatin1String("J") ? QStringLiteral("KuveroJur.mdb")
                                                                   : QStringLiteral("Kuvero.mdb");
    const bool fullPackage = !fsys::FileExists(launch.databaseFolder + databaseFile);

    // One deadline covers the list and every server, so silent servers cannot each take a full
    // wait.
    const FetchDeadline deadline = std::chrono::steady_clock::now() + EnquiryLimit();
    QStringList listRedirects;
    const QStringList servers =
        ServerEntries(FetchUrlText(App().PackageServerUrl, 0, deadline, &listRedirects));
    // The address is followed by a blank: the log masks a link's query up to the next blank.
    SupportLog(QStringLiteral("download"),
               LaunchLogName(launch) + QStringLiteral(": server list ") +
                   MaskedForLog(App().PackageServerUrl) +
                   (servers.isEmpty() ? QStringLiteral(" gave no answer")
                                      : QStringLiteral(" names ") + LoggedList(servers)));
    PackageOffer offer;
    offer.redirects = listRedirects;
    // No servers: listAnswered stays false and status keeps its default NoAnswer.
    if (servers.isEmpty()) return offer;
    offer.listAnswered = true;
    QString reply;
    // Servers are asked in list order until one is ready or the time is up; reply keeps only the
    // last answer.
    for (qsizetype next = 0; next < servers.size(); ++next) {
        const QString& server = servers[next];
        if (std::chrono::steady_clock::now() >= deadline) {
            SupportLog(QStringLiteral("download"),
                       QStringLiteral("the time for the enquiry is up; not asked: ") +
                           LoggedList(servers.mid(next)));
            break;
        }
        QStringList replyRedirects;
        reply =
            FetchUrlText(StatusQueryUrl(launch, server, fullPackage), 0, deadline, &replyRedirects);
        // Only the list's redirects and those of the last server asked are kept.
        offer.redirects = listRedirects + replyRedirects;
        SupportLog(QStringLiteral("download"),
                   MaskedForLog(server) + QStringLiteral(" answered: ") +
                       (reply.isEmpty() ? QStringLiteral("nothing") : LoggedReply(reply)));
        // Ready only when the reply has a "|" and its first field is exactly kReady.
        if (reply.contains(QLatin1Char('|')) && reply.section(QLatin1Char('|'), 0, 0) == kReady) {
            offer.readyServer = server;
            break;
        }
    }
    // With no ready server the last reply decides: if the last server answered nothing, or none
    // was asked, the status is NoAnswer even when earlier servers sent messages.
    offer.status = ReadPackageStatusReply(reply);
    return offer;
}

PackageStatus ReadPackageStatusReply(const QString& reply) {
    PackageStatus status;
    if (reply.isEmpty()) return status;
    const QStringList fields = reply.split(QLatin1Char('|'));
    status.kind = PackageStatus::Message;
    // Exactly five fields are needed; any other shape shows the whole reply as the message.
    if (fields.size() != 5) {
        status.message = Displayable(reply);
        return status;
    }
    // A reply that is not ready carries its message in the fifth field.
    if (fields[0] != kReady) {
        status.message = Displayable(fields[4]);
        return status;
    }
    status.kind = PackageStatus::Ready;
    status.version = fields[1];
    // Only a web address from a server goes to the shell; anything else (a path, a program,
    // another scheme) is shown as the server's message.
    const QString target = fields[4].trimmed();
    if (IsWebAddress(target))
        status.downloadTarget = target;
    else
        status.message = Displayable(fields[4]);
    return status;
}

int FormsLevel(const QString& versionText) {
    // "10.1.3" gives 1, while "10" and "10.x" give 0.
    const QStringList parts = versionText.split(QLatin1Char('.'));
    if (parts.size() < 2) return 0;
    bool ok = false;
    const int level = parts[1].trimmed().toInt(&ok);
    return ok ? level : 0;
}

QString StatusQueryUrl(const LaunchRequest& launch, const QString& server, bool fullPackage) {
    QString url = server + QStringLiteral("?canton=") + launch.canton + QStringLiteral("&year=") +
                  QString::number(launch.programYear()) + QStringLiteral("&forms=") + launch.mode;
    if (fullPackage) url += QStringLiteral("&type=full");
    return url + QStringLiteral("&lang=") + launch.languageCode;
}

void SetLaunchToday(std::function<QDate()> today) {
    todayFunction() = std::move(today);
}

LaunchRequest CaptureLaunch(const QString& canton, const QString& year, bool needsDownload) {
    const AppState& app = App();
    LaunchRequest launch;
    launch.canton = canton;
    launch.year = year;
    launch.mode = app.CurrentMode;
    launch.languageCode = app.CurrentLanguageCode;
    launch.installFolder = app.InstallFolder;
    launch.databaseFolder = app.DatabaseFolder;
    launch.needsDownload = needsDownload;
    // The program path comes from the tax year, mode and canton captured just above, so later
    // changes to the app state do not affect it.
    launch.programPath = CantonProgramPath(launch.taxYear(), launch.mode, launch.canton);
    launch.commandLine =
        QLatin1Char('"') + launch.programPath + QLatin1Char('"') + kCommandLineTail;
    return launch;
}

LaunchOutcome LaunchSelectedCanton(const LaunchRequest& launch) {
    // A launch without canton or year does nothing and keeps the window.
    if (launch.canton.isEmpty() || launch.year.isEmpty()) return LaunchOutcome::KeepWindow;
    if (launch.needsDownload) return TakeDownloadRoad(launch, false);
    // A program file that is not there keeps the window without a message.
    if (!fsys::FileExists(launch.programPath)) return LaunchOutcome::KeepWindow;
    // The question comes last, so the user is asked only when every other condition holds; the
    // offer starts on January 30 of the program year, so from 2011-01-30 for tax year 2010.
    if (!launch.justInstalled && DefinitiveFormsOffered(launch) && OnlyProvisionalForms(launch) &&
        !AskNoMoreSet(launch) && Today() >= QDate(launch.programYear(), 1, 30) &&
        UserWantsDefinitiveForms(launch))
        return TakeDownloadRoad(launch, true);
    return StartInstalledProgram(launch);
}

}  // namespace kv
