#include "selection/CantonLaunch.h"

#include <QStringList>

#include "base/AppState.h"
#include "base/SelectionWindowHost.h"
#include "platform/FileSystem.h"
#include "platform/UserInterface.h"
#include "selection/SelectionModel.h"
#include "settings/ModRegistry.h"
#include "system/FileVersion.h"
#include "system/HttpFetch.h"
#include "system/ShellProcess.h"
#include "text/BuiltinText.h"
#include "text/Catalogue.h"

namespace kv {
namespace {

constexpr int kStyleQuestionYesNoCheck = 1060;
constexpr int kStyleError = 16;
constexpr int kStyleInformation = 64;
constexpr int kAnswerYes = 6;
constexpr int kCheckBoxTicked = 16;
const QString kReady = QStringLiteral("bereit");
const QString kCommandLineTail = QStringLiteral("<0000000000><  >");
// A reply that is not well formed is shown whole; beyond this it would not fit any window.
constexpr qsizetype kShownReplyLimit = 2000;

std::function<QDate()>& todayFunction() {
    static std::function<QDate()> today;
    return today;
}

QDate Today() {
    return todayFunction() ? todayFunction()() : QDate::currentDate();
}

int ProgramYear() {
    return App().LastYear.trimmed().toInt() + 1;
}

QString ProgramPath() {
    return CantonProgramPath(App().LastYear.trimmed().toInt(), App().CurrentMode, App().LastCanton);
}

QString AskNoMoreKey() {
    return App().ProductKey + QLatin1Char('\\') + QString::number(ProgramYear()) +
           QLatin1Char('\\') + App().CurrentMode + QLatin1Char('\\') + App().LastCanton;
}

bool AskNoMoreSet() {
    const QString value =
        ReadUserSetting(AskNoMoreKey(), QStringLiteral("UJ_Shw"), QStringLiteral("0")).trimmed();
    return SettingNumber(value) != 0 ||
           value.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

bool OnlyProvisionalForms() {
    return FormsLevel(GetFileVersion(ProgramPath())) == 0;
}

// Ask whether to look for the definitive forms; true when the user wants to.
bool UserWantsDefinitiveForms() {
    QString text = BuiltinText(QStringLiteral("abfrageNachDefFormular"));
    text.replace(QStringLiteral("{KT}"), BuiltinText(App().LastCanton));
    int answer = ShowMessage(text, kStyleQuestionYesNoCheck,
                             BuiltinText(QStringLiteral("abfrageNachDefFormularTitel")));
    if (answer > kCheckBoxTicked) {
        answer -= kCheckBoxTicked;
        RegWriteValue(RegRoot::CurrentUser, AskNoMoreKey(), QStringLiteral("UJ_Shw"),
                      QStringLiteral("-1"));
    }
    return answer == kAnswerYes;
}

bool DefinitiveFormsOffered() {
    return App().LastYear.trimmed().toInt() >= 2008 && App().CurrentMode == QLatin1String("N") &&
           App().WebUpdateMode == 1;
}

LaunchOutcome StartInstalledProgram() {
    if (App().SelectionWindow) App().SelectionWindow->setNormalWindowState();
    const QString path = ProgramPath();
    const QString commandLine = QLatin1Char('"') + path + QLatin1Char('"') + kCommandLineTail;
    QString reason;
    if (StartProgram(commandLine, false, &reason) == 0) {
        // The Windows program stayed silent here; the user learns which program failed and why.
        QString text = CatalogueText(QStringLiteral("Datei nicht gefunden"));
        text += QStringLiteral(" (") + path + QLatin1Char(')');
        if (!reason.isEmpty()) text += QStringLiteral("\r\n\r\n") + reason;
        ShowMessage(text, kStyleError, QString());
        return LaunchOutcome::KeepWindow;
    }
    const QString mode = App().CurrentMode;
    RegWriteValue(RegRoot::CurrentUser, App().ProductKey, QStringLiteral("Kanton_") + mode,
                  App().LastCanton);
    RegWriteValue(RegRoot::CurrentUser, App().ProductKey, QStringLiteral("Jahr_") + mode,
                  App().LastYear);
    RegWriteValue(RegRoot::CurrentUser, App().ProductKey, QStringLiteral("NatJur"), mode);
    if (App().CommandLine.join(QLatin1Char(' ')) == QLatin1String("autologin"))
        return LaunchOutcome::KeepWindow;
    return LaunchOutcome::EndProgram;
}

void RepairMachineSetting(const QString& name, const QString& alternativeName,
                          const QString& value) {
    const QString missing = QStringLiteral("#fehlt#");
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
        if (c.unicode() < 0x20 && c != QLatin1Char('\r') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    if (reply.size() > kShownReplyLimit) text += QChar(0x2026);
    return text;
}

QStringList ServerEntries(const QString& serverList) {
    QStringList entries;
    for (const QString& entry : serverList.split(QLatin1Char(';'))) {
        // Blanks and line ends around an entry, and empty entries, name no server.
        const QString trimmed = entry.trimmed();
        if (!trimmed.isEmpty()) entries << trimmed;
    }
    return entries;
}

LaunchOutcome TakeDownloadRoad(bool definitiveFormsWanted) {
    const QString mode = App().CurrentMode;
    RepairMachineSetting(QStringLiteral("Pfad_") + mode, QStringLiteral("Pfad"),
                         App().InstallFolder);
    RepairMachineSetting(QStringLiteral("DB_Pfad_") + mode, QStringLiteral("DB_Pfad"),
                         App().DatabaseFolder);
    const QString databaseFile =
        mode == QLatin1String("J") ? QStringLiteral("KuveroJur.mdb") : QStringLiteral("Kuvero.mdb");
    const bool fullPackage = !fsys::FileExists(App().DatabaseFolder + databaseFile);

    const QStringList servers = ServerEntries(FetchUrlText(App().PackageServerUrl, 0));
    if (servers.isEmpty()) {
        ShowNoConnection();
        return LaunchOutcome::KeepWindow;
    }
    QString reply;
    for (const QString& server : servers) {
        reply = FetchUrlText(StatusQueryUrl(server, fullPackage), 0);
        if (reply.contains(QLatin1Char('|')) && reply.section(QLatin1Char('|'), 0, 0) == kReady)
            break;
    }
    const PackageStatus status = ReadPackageStatusReply(reply);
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
    if (definitiveFormsWanted && FormsLevel(status.version) == 0) {
        QString text = BuiltinText(QStringLiteral("defnochnichtvorhanden"));
        text.replace(QStringLiteral("{KT}"), BuiltinText(App().LastCanton) + QLatin1Char(' ') +
                                                 BuiltinText(QStringLiteral("mnuBEnat")) +
                                                 QLatin1Char(' ') + App().LastYear);
        ShowMessage(text, kStyleInformation,
                    BuiltinText(QStringLiteral("defnochnichtvorhandentitel")));
        return StartInstalledProgram();
    }
    if (status.downloadTarget.isEmpty()) {
        ShowDownloadMessage(status.message, kStyleInformation);
        return LaunchOutcome::KeepWindow;
    }
    const QString& target = status.downloadTarget;
    if (App().SelectionWindow) App().SelectionWindow->unhookWindow();
    ShellExecute(QStringLiteral("open"), target, QString());
    return LaunchOutcome::EndProgram;
}

}  // namespace

PackageStatus ReadPackageStatusReply(const QString& reply) {
    PackageStatus status;
    if (reply.isEmpty()) return status;
    const QStringList fields = reply.split(QLatin1Char('|'));
    status.kind = PackageStatus::Message;
    if (fields.size() != 5) {
        status.message = Displayable(reply);
        return status;
    }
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
    const QStringList parts = versionText.split(QLatin1Char('.'));
    if (parts.size() < 2) return 0;
    bool ok = false;
    const int level = parts[1].trimmed().toInt(&ok);
    return ok ? level : 0;
}

QString StatusQueryUrl(const QString& server, bool fullPackage) {
    QString url = server + QStringLiteral("?canton=") + App().LastCanton +
                  QStringLiteral("&year=") + QString::number(ProgramYear()) +
                  QStringLiteral("&forms=") + App().CurrentMode;
    if (fullPackage) url += QStringLiteral("&type=full");
    return url + QStringLiteral("&lang=") + App().CurrentLanguageCode;
}

void SetLaunchToday(std::function<QDate()> today) {
    todayFunction() = std::move(today);
}

LaunchOutcome LaunchSelectedCanton(bool launchNeedsDownload) {
    if (App().LastCanton.isEmpty() || App().LastYear.isEmpty()) return LaunchOutcome::KeepWindow;
    if (launchNeedsDownload) return TakeDownloadRoad(false);
    if (!fsys::FileExists(ProgramPath())) return LaunchOutcome::KeepWindow;
    if (DefinitiveFormsOffered() && OnlyProvisionalForms() && !AskNoMoreSet() &&
        Today() >= QDate(ProgramYear(), 1, 30) && UserWantsDefinitiveForms())
        return TakeDownloadRoad(true);
    return StartInstalledProgram();
}

}  // namespace kv
