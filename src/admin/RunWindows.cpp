#include "admin/RunWindows.h"

#include <QFileInfo>
#include <cstdio>

#include "admin/CheckTexts.h"
#include "admin/CommandLineOptions.h"
#include "admin/InstallationCheck.h"
#include "base/AppState.h"
#include "platform/SupportLog.h"
#include "selection/SetupCheck.h"
#include "settings/ModRegistry.h"
#include "system/ChildProcesses.h"
#include "system/ShellProcess.h"
#include "system/WindowsCommandLine.h"
#include "system/WineStart.h"
#include "text/Texts.h"

namespace kv {
namespace {

int tell(const QString& text, int exitCode) {
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stderr);
    std::fflush(stderr);
    return exitCode;
}

}  // namespace

int RunWindowsProgram(const QStringList& arguments) {
    InitRegistryKeys();
    ChooseInterfaceLanguage();
    // Every message from here on, those of the process layer included, in the user's language.
    InstallTexts();
    const auto t = [](const char* id) { return CheckText(id, App().CurrentLanguage); };
    if (arguments.isEmpty() || arguments.first().isEmpty()) return tell(t("run.usage"), ExitUsage);
    const QString program = QFileInfo(arguments.first()).absoluteFilePath();
    if (!QFileInfo(program).isFile())
        return tell(child::StartFailureText(child::StartFailure::NotFound, program, {}), 1);
    if (!IsWindowsExecutable(program)) return tell(t("run.notwindows").arg(program), 1);
    // Under Wine a "\" separates folders and a quote ends a name: the Windows program would name
    // another file than the one checked.
    if (program.contains(QLatin1Char('"')) || program.contains(QLatin1Char('\\')))
        return tell(t("run.unnameable").arg(program), 1);

    // Its signature, as the download road checks a setup: the publisher is told, a file changed
    // after signing never runs, and unconfirmed publishers only where the machine allows them.
    const SetupSignature signature = VerifySetupSignature(program, MachineSetupTrust());
    SupportLog(QStringLiteral("run-windows"),
               program + QStringLiteral(": signature ") + VerdictName(signature.verdict) +
                   QStringLiteral(" (") + signature.detail + QLatin1Char(')'));
    const SetupAdmission admission = AdmissionOf(signature);
    if (admission == SetupAdmission::Broken) return tell(t("run.broken").arg(program), 1);
    const QString told =
        SignatureText(signature).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::fputs((told + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
    if (admission == SetupAdmission::Refused) return tell(t("run.refused").arg(program), 1);

    // The program checked is handed on as the path it is, never as text to be resolved again.
    ResolvedCommandLine resolved;
    resolved.program = program;
    resolved.arguments = JoinWindowsArguments(arguments.mid(1));
    QString commandLine = QuotedProgram(program);
    resolved.programBegin = commandLine.indexOf(program);
    resolved.programEnd = resolved.programBegin + program.size();
    if (arguments.size() > 1) commandLine += QLatin1Char(' ') + resolved.arguments;
    QString reason;
    // A setup may hand over to its installer and end: the command returns when all have ended.
    const qint64 process =
        StartWindowsProgram(program, commandLine, resolved, &reason, {}, WaitFor::ProcessTree);
    SupportLog(QStringLiteral("run-windows"),
               commandLine + (process == 0 ? QStringLiteral(": not started: ") + reason
                                           : QStringLiteral(": started, process %1").arg(process)));
    if (process == 0) return tell(reason, 1);
    WaitForProcess(process);
    const std::optional<quint32> code = WindowsExitCode(process);
    SupportLog(QStringLiteral("run-windows"),
               QStringLiteral("process %1 ended: %2")
                   .arg(process)
                   .arg(code ? QStringLiteral("0x%1").arg(*code, 8, 16, QLatin1Char('0'))
                             : QStringLiteral("no exit code")));
    if (!code || *code >= kFirstExceptionCode) {
        const QString exception =
            code ? QStringLiteral("0x") +
                       QString::number(*code, 16).toUpper().rightJustified(8, QLatin1Char('0'))
                 : QStringLiteral("?");
        return tell(t("run.crashed").arg(program, exception), 1);
    }
    if (*code != 0) return tell(t("run.ended").arg(program, QString::number(*code)), 1);
    return 0;
}

}  // namespace kv
