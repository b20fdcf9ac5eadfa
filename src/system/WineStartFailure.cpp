#include "system/WineStartFailure.h"

#include <sys/wait.h>

#include "platform/WineInstallation.h"
#include "system/ChildProcesses.h"
#include "system/FileVersion.h"
#include "system/WineStarter.h"

namespace kv {
namespace {

constexpr quint32 kBadExeFormat = 193;

}  // namespace

Verdict judgeNotLoaded(const QString& nativeProgram, const StarterReport& report, pid_t starter) {
    const StarterReport::Outcome outcome = report.outcome();
    // What the program file itself tells before Wine is asked.
    const PeFileHeader program = ReadPeFileHeader(nativeProgram);
    if (!program.whole) return {WindowsStartFailure::NotLoadable};
    const bool bits32 = program.machine == kPeMachineI386;
    const bool wineRan = outcome != StarterReport::Outcome::Waiting;
    if (bits32 || !wineRan) {
        switch (wine::ThirtyTwoBitSupport()) {
            case wine::Bits32::Missing:
                if (bits32) return {WindowsStartFailure::NeedsWine32};
                break;
            case wine::Bits32::CannotRun:
                return {bits32 ? WindowsStartFailure::Wine32CannotRun
                               : WindowsStartFailure::Wine32StopsWine};
            case wine::Bits32::Runs:
                break;
        }
    }
    if (outcome == StarterReport::Outcome::EndedEarly ||
        (outcome == StarterReport::Outcome::Failed && report.code() == kBadExeFormat))
        return {WindowsStartFailure::NotLoadable};
    if (outcome == StarterReport::Outcome::Failed)
        return {WindowsStartFailure::NotStartable, QStringLiteral("Wine: %1").arg(report.code())};
    // Wine itself did not run (a damaged prefix, one of another user, ...).
    const int status = child::EndStatus(starter).value_or(0);
    return {WindowsStartFailure::NotStartable,
            QStringLiteral("wine: %1").arg(WIFEXITED(status) ? WEXITSTATUS(status) : -1)};
}

QString WindowsStartFailureText(WindowsStartFailure failure, const QString& program,
                                const QString& detail) {
    switch (failure) {
        case WindowsStartFailure::NeedsWine:
            //: A Windows program cannot start without Wine. %1: the program.
            //% "%1 ist ein Windows-Programm; zum Starten wird Wine benötigt, das nicht "
            //% "installiert ist. Installieren Sie das Paket „wine“."
            return qtTrId("start.needsWine").arg(program);
        case WindowsStartFailure::NeedsWine32:
            //: A 32-bit Windows program needs the 32-bit part of Wine; the commands install it on
            //: Debian and stay as they are. %1: the program.
            //% "%1 ist ein 32-Bit-Windows-Programm, und Wine kann auf diesem Computer keine "
            //% "32-Bit-Programme ausführen. Installieren Sie die 32-Bit-Unterstützung von Wine "
            //% "(Paket „wine32“) als Administrator (root) mit: dpkg --add-architecture i386 && "
            //% "apt-get update && apt-get install wine32"
            return qtTrId("start.needsWine32").arg(program);
        case WindowsStartFailure::Wine32CannotRun:
            //: A 32-bit Windows program, and the 32-bit part of Wine is installed but the
            //: kernel does not run 32-bit programs. %1: the program.
            //% "%1 ist ein 32-Bit-Windows-Programm. Die 32-Bit-Unterstützung von Wine (Paket "
            //% "„wine32“) ist installiert, kann auf diesem Computer aber nicht laufen: Der "
            //% "Linux-Kernel führt keine 32-Bit-Programme aus. Starten Sie Linux mit einem "
            //% "Kernel, der 32-Bit-Programme ausführt, oder installieren Sie die 64-Bit-Ausgabe "
            //% "des Programms."
            return qtTrId("start.wine32CannotRun").arg(program);
        case WindowsStartFailure::Wine32StopsWine:
            //: Wine starts no program at all: its installed 32-bit part cannot run on this kernel
            //: and is picked for every program. The command stays as it is. %1: the program.
            //% "Wine kann %1 nicht starten: Die 32-Bit-Unterstützung von Wine (Paket „wine32“) "
            //% "ist installiert, kann auf diesem Computer aber nicht laufen, weil der "
            //% "Linux-Kernel keine 32-Bit-Programme ausführt; solange sie installiert ist, "
            //% "startet Wine kein Programm. Entfernen Sie sie als Administrator (root) mit: "
            //% "apt-get remove wine32"
            return qtTrId("start.wine32StopsWine").arg(program);
        case WindowsStartFailure::NotLoadable:
            //: Wine cannot load a program. %1: the program.
            //% "Wine kann %1 nicht laden: Die Datei ist beschädigt oder kein Windows-Programm."
            return qtTrId("start.notLoadable").arg(program);
        case WindowsStartFailure::CommandLineTooLong:
            //: A Windows program's command line is too long. %1: the program; %2: the length of
            //: the command line.
            //% "Die Befehlszeile für %1 ist %2 Zeichen lang; ein Windows-Programm erhält "
            //% "höchstens 32766 Zeichen."
            return qtTrId("start.commandLineTooLong").arg(program, detail);
        case WindowsStartFailure::NotStartable:
            break;
    }
    // The words every program that cannot be started gets, native or Windows.
    return child::StartFailureText(child::StartFailure::NotStartable, program, detail);
}

}  // namespace kv
