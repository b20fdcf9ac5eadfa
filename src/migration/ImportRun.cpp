#include "migration/ImportRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "base/AppState.h"
#include "base/SelectionWindowHost.h"
#include "migration/DelimitedFields.h"
#include "migration/MigrationState.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/SupportLog.h"
#include "platform/UserInterface.h"
#include "settings/ModRegistry.h"
#include "system/ProgramRunner.h"
#include "system/ShellProcess.h"
#include "system/WindowsCommandLine.h"
#include "text/BuiltinText.h"
#include "text/Catalogue.h"
#include "text/CodePage.h"

namespace kv {

QString ImportCrashedText() {
    //: Line of the import log for a canton program that crashed during its import; the command line
    //: follows in brackets.
    //% "Das Importprogramm wurde unerwartet beendet"
    return qtTrId("import.crashed");
}

QString ImportLogStoredElsewhereText(const QString& wanted, const QString& stored) {
    //: The import log could not be written to its place. %1: the place it was meant for; %2: the
    //: place it was written to.
    //% "Das Importprotokoll konnte nicht unter %1 gespeichert werden. Es wurde unter %2 abgelegt."
    return qtTrId("import.logElsewhere").arg(wanted, stored);
}

QString ImportLogNotStoredText(const QString& wanted) {
    //: The import log could be written nowhere; the log itself follows on the next lines. %1: the
    //: place it was meant for.
    //% "Das Importprotokoll konnte nicht unter %1 gespeichert werden:"
    return qtTrId("import.logNotStored").arg(wanted);
}

namespace {

constexpr int kShowNormal = 1;
const QString kLogName = QStringLiteral("_IMPORT.LOG");

QString Timestamp() {
    return MigrationNow().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss"));
}

bool HasXmlFiles(const QString& code) {
    return !fsys::ListFolder(MigrationFolder() + code, QStringLiteral("*.xml"), fsys::ListFiles)
                .isEmpty();
}

QString Quoted(const QString& text) {
    if (!text.contains(u' ')) return text;
    QString quoted = text;
    if (!quoted.startsWith(u'"')) quoted.prepend(u'"');
    if (!quoted.endsWith(u'"')) quoted.append(u'"');
    return quoted;
}

bool WriteWindows1252File(const QString& path, const QString& text) {
    QSaveFile file(fsys::NativePath(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = EncodeWindows1252(text);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// The archive name for now; a second archiving within the same second gets a number, so that
// it does not replace the first.
QString ArchivePath(const QString& folder) {
    const QString stamp = Timestamp();
    QString path = folder + stamp + QStringLiteral("_Kopie") + kLogName;
    for (int n = 2; fsys::Exists(path); ++n) {
        path = folder + stamp + QStringLiteral("-%1_Kopie").arg(n) + kLogName;
    }
    return path;
}

// Moves the earlier combined log aside. False when it exists and could not be copied, which
// leaves it in place: the new log must then go elsewhere.
bool ArchiveCombinedLog(const QString& logPath) {
    if (!fsys::FileExists(logPath)) return true;
    if (!fsys::CopyFile(logPath, ArchivePath(MigrationFolder()), false)) return false;
    fsys::DeleteFile(logPath);
    return true;
}

// Where the combined log goes when the migration folder takes no file: a folder "Kuvero" of the
// user's documents, else the user's folder in the temporary folder; either only the user may
// enter, since the log names taxpayers. Empty when neither can be had.
QString FallbackLogPath() {
    const QString documents = PersonalDocumentsFolder();
    QString folder;
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        folder = PrivateFolder(QDir(documents).filePath(QStringLiteral("Kuvero")));
    if (folder.isEmpty()) folder = PrivateTemporaryFolder();
    if (folder.isEmpty()) return {};
    return QDir(folder).filePath(QStringLiteral("Kuvero_") + Timestamp() + kLogName);
}

bool WritePrivateWindows1252File(const QString& path, const QString& text) {
    if (path.isEmpty() || !WriteWindows1252File(path, text)) return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// Writes the combined log; the path it was written to, empty when nowhere would take it.
QString StoreCombinedLog(const QString& logPath, bool archived, const QString& text) {
    if (archived && WriteWindows1252File(logPath, text)) return logPath;
    const QString fallback = FallbackLogPath();
    if (WritePrivateWindows1252File(fallback, text)) {
        ShowMessage(
            ImportLogStoredElsewhereText(fsys::NativePath(logPath), fsys::NativePath(fallback)),
            kStyleOk);
        return fallback;
    }
    ShowMessage(ImportLogNotStoredText(fsys::NativePath(logPath)) + QStringLiteral("\r\n") + text,
                kStyleOk);
    return {};
}

}  // namespace

QString& ImportLogText() {
    static QString text;
    return text;
}

QString ExporterCommandLine() {
    return TrimBlanks(QuotedProgram(ExporterProgram()) + QStringLiteral(" /Kanton:CH /NatJur:") +
                      App().CurrentMode + QStringLiteral("P /Aktiv:0"));
}

QString CantonImportProgram(const QString& code) {
    return App().InstallFolder + QStringLiteral("PGMS\\TAX") + App().CurrentMode + code +
           QStringLiteral("10.exe");
}

QString CantonImportCommandLine(const QString& code) {
    return TrimBlanks(QuotedProgram(CantonImportProgram(code)) +
                      QStringLiteral(" <0000000000><PEBEIMPORT2>"));
}

bool RunExporter() {
    if (MigrationState().ExportDone) return true;
    QString folder = ExporterFolder();
    if (!fsys::FileExists(folder + QStringLiteral("\\ExportKuvero.EXE"))) return false;
    BusyPointer busy;
    qint64 exporter = 0;
    // An exporter that crashed has not exported: it is not recorded, so it can run again.
    const bool exported = ShellRun(ExporterCommandLine(), false, 0, folder, false, &exporter) &&
                          !ProcessCrashed(exporter);
    SupportLog(QStringLiteral("migration"),
               QStringLiteral("exporter ") + ExporterCommandLine() +
                   (exported        ? QStringLiteral(": ended")
                    : exporter != 0 ? QStringLiteral(": crashed")
                                    : QStringLiteral(": not started")));
    if (exported) {
        if (const auto error = RecordExportDone()) {
            ShowMessage(MigrationErrorText(*error, QStringLiteral("RecordExportDone")), kStyleOk);
        }
    }
    return exported;
}

void RunImportAndReport(SelectionWindowHost* window) {
    if (IsImportPending()) {
        RunCantonImports(window);
        WriteImportLog(ImportLogText());
    }
    if (window) window->refreshImportEntry();
}

void RunCantonImports(SelectionWindowHost* window) {
    BusyPointer busy;
    if (window) window->hideWindow();
    for (const QString& code : MigrationCantonCodes()) {
        if (!HasXmlFiles(code)) continue;
        if (!fsys::FileExists(CantonImportProgram(code))) continue;
        QString noFolder;
        const QString commandLine = CantonImportCommandLine(code);
        qint64 importer = 0;
        const bool started = ShellRun(commandLine, false, 0, noFolder, false, &importer);
        SupportLog(QStringLiteral("migration"),
                   QStringLiteral("import ") + code + QStringLiteral(" ") + commandLine +
                       (!started                   ? QStringLiteral(": not started")
                        : ProcessCrashed(importer) ? QStringLiteral(": crashed")
                                                   : QStringLiteral(": ended")));
        if (!started) {
            // The canton's data was not imported: the report must not call the run a success.
            ImportLogText() += CatalogueText(QStringLiteral("Datei nicht gefunden")) +
                               QStringLiteral(" (") + commandLine + QStringLiteral(")\r\n");
        } else if (ProcessCrashed(importer)) {
            ImportLogText() +=
                ImportCrashedText() + QStringLiteral(" (") + commandLine + QStringLiteral(")\r\n");
        }
        CollectCantonLog(code);
    }
    if (window) {
        window->showWindow();
        window->setNormalWindowState();
    }
}

void CollectCantonLog(const QString& code) {
    const QString path = MigrationFolder() + code + QStringLiteral("\\") + kLogName;
    if (!fsys::FileExists(path)) return;
    QFile file(fsys::NativePath(path));
    if (!file.open(QIODevice::ReadOnly)) {
        // A log that exists but cannot be read may hold errors: report it rather than success.
        ImportLogText() += path + QStringLiteral("\r\n");
        return;
    }
    const QStringList fields = ReadDelimitedFields(DecodeWindows1252(file.readAll()));
    for (const QString& field : fields) ImportLogText() += field + QStringLiteral("\r\n");
}

void WriteImportLog(const QString& text) {
    const QString logPath = MigrationFolder() + kLogName;
    const bool archived = ArchiveCombinedLog(logPath);
    SupportLog(
        QStringLiteral("migration"),
        QStringLiteral("import log ") + fsys::NativePath(logPath) +
            (TrimBlanks(text).isEmpty()
                 ? QStringLiteral(": no errors")
                 : QStringLiteral(": %1 lines of errors").arg(text.count(QLatin1Char('\n')))));
    // Blanks only: a log of line ends is not empty.
    if (TrimBlanks(text).isEmpty()) {
        ShowMessage(BuiltinText(QStringLiteral("Datenmigrationabgeschlossen")), kStyleOk);
        return;
    }
    const QString written = StoreCombinedLog(logPath, archived, text);
    if (written.isEmpty()) return;
    if (ShowMessage(BuiltinText(QStringLiteral("DatenmigrationFehler")), kStyleYesNo) ==
        kAnswerYes) {
        OpenWithShell(QStringLiteral("Notepad"), written, kShowNormal);
    }
}

void OpenWithShell(const QString& file, const QString& parameters, int showCommand) {
    // The platform's editor always opens in a normal window, the only show command used here.
    Q_UNUSED(showCommand);
    ShellExecute(QStringLiteral("Open"), Quoted(file), Quoted(parameters));
}

}  // namespace kv
