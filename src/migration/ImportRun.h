#pragma once
// The two stages of the abx-tax.pro migration: the Abraxas exporter, then this product's canton
// programs of tax year 2009 in import mode, whose logs are combined into the migration's import
// log and reported to the user.
#include <QString>

namespace kv {

class SelectionWindowHost;

// The log lines collected during the current migration run (fields ended by CR LF).
QString& ImportLogText();

// Runs the exporter (window state as ShellRun leaves it) and records the export; true when the
// export has been done, now or earlier.
bool RunExporter();
// Imports and report when an import is pending; then the window recomputes its entry.
void RunImportAndReport(SelectionWindowHost* window);
// Each canton with XML files and its program, in canton order; the window hidden meanwhile.
void RunCantonImports(SelectionWindowHost* window);
// Appends the fields of the canton's "_IMPORT.LOG" to ImportLogText.
void CollectCantonLog(const QString& code);
// Archives the earlier combined log, then reports success, or writes the new combined log and
// offers to open it.
void WriteImportLog(const QString& text);
// The shell's "Open" on file with parameters, each quoted when it holds a blank.
void OpenWithShell(const QString& file, const QString& parameters, int showCommand);

// The messages and log lines of the run in the current language.
QString ImportCrashedText();  // log line for a canton program that crashed during its import
// The combined log could not be stored at wanted and went to stored instead.
QString ImportLogStoredElsewhereText(const QString& wanted, const QString& stored);
// The combined log could be stored nowhere; the caller appends the log itself.
QString ImportLogNotStoredText(const QString& wanted);

// Command lines, trimmed as they are run.
QString ExporterCommandLine();
QString CantonImportProgram(const QString& code);
QString CantonImportCommandLine(const QString& code);

}  // namespace kv
